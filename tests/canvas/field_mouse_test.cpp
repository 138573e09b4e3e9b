// Pressing, moving and releasing on a field box: selecting by click, moving the
// selection with the right button (outlines only, or the boxes live with Shift),
// the rulers' marks and status line during a drag, undoing a move, dropping a new
// guide, the origin cross-hair, and the zoom tool.

#include "canvas_fixture.h"

#include "canvas/selection_geometry.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/control_widgets.h"
#include "tools/label_text_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <map>

using namespace canvastest;

namespace {

using Handler = void (Form3::*)(Integer, Integer, Integer, Single, Single);

// Fixture whose helpers drive Form3's box mouse handlers with canvas millimetres, read the status
// line, and check that a selection ends up framed by outlines and grips.
class FieldMouseTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The pointer is kept because Status reads the first panel of this window's status line.
        main = &Instance<frmMain>(); // loaded before the document takes the active-document provider
    }

    // The pointer at canvas (cx, cy) as box `index` reports it: from its corner.
    static void At(Form3& w, Handler h, Integer index, Integer button, Integer shift, double cx, double cy)
    {
        // The handlers take coordinates from the box's corner, so the canvas point is shifted by
        // the box's Left and Top. For example, a box at Left 40 pressed at canvas x 42 receives x
        // 2. Down, Move and Up reuse this through a member-function pointer.
        const FieldBox& b = (*w.PICTEXT)[index];
        (w.*h)(index, button, shift, static_cast<Single>(cx - b.Left()), static_cast<Single>(cy - b.Top()));
    }
    static void Down(Form3& w, Integer i, Integer button, Integer shift, double cx, double cy)
    {
        At(w, &Form3::PICTEXT_MouseDown, i, button, shift, cx, cy);
    }
    static void Move(Form3& w, Integer i, Integer button, Integer shift, double cx, double cy)
    {
        At(w, &Form3::PICTEXT_MouseMove, i, button, shift, cx, cy);
    }
    static void Up(Form3& w, Integer i, Integer button, Integer shift, double cx, double cy)
    {
        At(w, &Form3::PICTEXT_MouseUp, i, button, shift, cx, cy);
    }
    static FieldBox& Box(Form3& w, Integer i) { return (*w.PICTEXT)[i]; }
    // Finds the 1-based selection entry whose indice is the given box by scanning entries 1 to
    // SelNum. Returns 0 when the box is not selected.
    static Integer EntryOf(const Form3& w, Integer box)
    {
        for (Integer e = 1; e <= w.SelNum(); ++e)
            if (w.Sel.at(static_cast<size_t>(e)).indice == box)
                return e;
        return 0;
    }
    // The image's cache key changes whenever the box is painted again, so an equal key shows the
    // box was only moved, not redrawn.
    static qint64 PictureKey(Form3& w, Integer i) { return Box(w, i).Picture().cacheKey(); }
    // Panel 1 of the main window is where the canvas writes pointer and move positions.
    QString Status() const { return main->Panels.at(1)->text(); }

    // A view laid out at 200 %, beyond the zoom commands' steps.
    static void LayOutAt200(Form3& w)
    {
        // Zoom and FactorZoom are set together, then RecolocaCampos places every box at the new
        // factor, without going through the zoom commands.
        w.Zoom = 200;
        w.FactorZoom = 2;
        w.RecolocaCampos();
    }

    // Every selected box shown and framed 1 mm outside, the grips around them all.
    static void ExpectFramedWithGrips(Form3& w)
    {
        // all starts at 1e9, and right and bottom at -1e9, so the first selected box sets each
        // bound. The grip frame must then equal the union of the selected boxes.
        RectMm all{1e9, 1e9, 0, 0};
        double right = -1e9, bottom = -1e9;
        for (Integer i = 1; i <= w.SelNum(); ++i) {
            const FieldBox& box = Box(w, w.Sel.at(static_cast<size_t>(i)).indice);
            const CanvasShape& o = (*w.Shape8)[i];
            EXPECT_TRUE(box.isVisibleTo(w.Picture2));
            EXPECT_TRUE(o.Visible);
            // Each outline stands 1 mm outside its box on every side. For example, a box at Left
            // 40 and 20 wide gives an outline at Left 39 and 22 wide.
            EXPECT_FLOAT_EQ(o.Left, box.Left() - 1);
            EXPECT_FLOAT_EQ(o.Top, box.Top() - 1);
            EXPECT_FLOAT_EQ(o.Width, box.Width() + 2);
            EXPECT_FLOAT_EQ(o.Height, box.Height() + 2);
            all.Left = std::min<double>(all.Left, box.Left());
            all.Top = std::min<double>(all.Top, box.Top());
            right = std::max<double>(right, box.Left() + box.Width());
            bottom = std::max<double>(bottom, box.Top() + box.Height());
        }
        EXPECT_TRUE(GripsShown(w));
        const RectMm grips = GripFrame(w);
        EXPECT_NEAR(grips.Left, all.Left, 1e-4);
        EXPECT_NEAR(grips.Top, all.Top, 1e-4);
        EXPECT_NEAR(grips.Width, right - all.Left, 1e-4);
        EXPECT_NEAR(grips.Height, bottom - all.Top, 1e-4);
    }

    // Set in SetUp. It stays valid for the whole test.
    frmMain* main = nullptr;
};

} // namespace

TEST_F(FieldMouseTest, ALeftPressSelectsByClickWithShiftAddingOrRemoving)
{
    // Each case is a sequence of left presses, given as (box, shift) pairs, and the selection
    // expected after all of them.
    const struct {
        const char* name;
        std::vector<std::pair<Integer, Integer>> presses; // (box, shift)
        std::vector<Integer> selected;
    } cases[] = {
        {"plain press", {{2, 0}}, {2}},
        {"plain press replaces", {{1, 0}, {2, 1}, {3, 0}}, {3}},
        {"shift adds", {{1, 0}, {3, 1}}, {1, 3}},
        {"shift removes", {{1, 0}, {3, 1}, {1, 1}}, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = OpenNumbered(3);
        // Each press lands 1 mm inside the box's top-left corner.
        for (const auto& [box, shift] : c.presses)
            Down(w, box, 1, shift, Box(w, box).Left() + 1, Box(w, box).Top() + 1);
        EXPECT_EQ(Selected(w), c.selected);
        // One outline is loaded per selected field, no more.
        EXPECT_EQ(LoadedOutlines(w), static_cast<int>(c.selected.size()));
        EXPECT_EQ(w.CampoArrastrado, kNingunoSeleccionado); // a left press starts no move
        // Selecting by click stores no undo point.
        EXPECT_EQ(w.NumDeshacer, 0);
    }
}

// Boxes stack on the screen in field order, later fields in front, as printing
// draws them: a new group, a label inserted over it and a move keep that order,
// and the document saved and opened again shows the same.
TEST_F(FieldMouseTest, BoxesStackInFieldOrderAsPrintingDrawsThemBeforeAndAfterASave)
{
    // Maps the canvas's stacking order, back to front, onto field numbers. Box 0 is dropped
    // because fields are counted from 1.
    auto stacked = [](Form3& f) {
        std::vector<const FieldBox*> order = f.Picture2->BoxOrder();
        order.erase(std::remove(order.begin(), order.end(), &Box(f, 0)), order.end());
        std::vector<Integer> fields;
        for (const FieldBox* box : order)
            for (Long i = 1; i <= f.PICTEXT->UBound(); ++i)
                if (&Box(f, i) == box)
                    fields.push_back(i);
        return fields;
    };
    // The document starts with one empty stored field. The number created next therefore becomes
    // field 2.
    Form3& w = Open({StoredField{}}, doctest::RoundPreferences());
    w.Pref.autom = false;
    w.Pref.AUTOCLAVE = true;
    main->Text4->setText(QStringLiteral("7"));
    // Herramienta is global: tool 3 makes the canvas press create a number field, and tool 4 a
    // label.
    Herramienta = 3;
    w.Picture2_MouseDown(1, 0, 300, 200);
    ASSERT_EQ(w.PICTEXT->UBound(), 2);
    Herramienta = 4;
    // The label dialog's answer is queued before the press that opens it. The dialog is filled and
    // its first command button is clicked.
    services().dialogs->expect([](QWidget* d) {
        auto* e = static_cast<EDETI*>(d);
        e->Text1->setText(QStringLiteral("SORTEO"));
        e->Command1[0]->click();
    });
    w.Picture2_MouseDown(1, 0, 301, 201); // over the number field
    // The tool is set back so later presses select rather than create.
    Herramienta = 1;
    ASSERT_EQ(w.PICTEXT->UBound(), 3);
    EXPECT_EQ(stacked(w), (std::vector<Integer>{1, 2, 3}));

    // A right drag of the key field puts it behind the others while it moves, and
    // back in its place when it is dropped.
    w.VISUAL(2, 0);
    const double x0 = Box(w, 2).Left() + 1, y0 = Box(w, 2).Top() + 1;
    // A right press with Shift on box 2 starts a move.
    Down(w, 2, 2, 1, x0, y0);
    Move(w, 2, 2, 1, x0 + 3, y0 + 2);
    EXPECT_EQ(stacked(w), (std::vector<Integer>{2, 1, 3}));
    Up(w, 2, 2, 1, x0 + 3, y0 + 2);
    EXPECT_EQ(stacked(w), (std::vector<Integer>{1, 2, 3}));

    const QString path = Path(QStringLiteral("stacked.dv0"));
    // The save shows one note that must be answered with OK.
    services().messages->expect(platform::vbOK); // no table yet: saved all the same
    w.GuardaDocumento(path);
    // A fresh window reopens the saved file. The stacking order must come from the file's field
    // order.
    Form3& again = NewWindow();
    again.AbreDocumento(path);
    ASSERT_EQ(again.PICTEXT->UBound(), 3);
    EXPECT_EQ(stacked(again), (std::vector<Integer>{1, 2, 3}));
}

TEST_F(FieldMouseTest, ARightDragMovesTheOutlinesAndRecordsAndTheReleaseShowsTheBoxes)
{
    // 20 canvas millimetres right and 10 down, in two events.
    for (const bool at200 : {false, true}) {
        SCOPED_TRACE(at200 ? "200 %" : "100 %");
        Form3& w = OpenNumbered(4);
        if (at200)
            LayOutAt200(w);
        // At 200 % a canvas millimetre is half a page millimetre, so the records move by the
        // canvas distance divided by f.
        const double f = w.FactorZoom;
        w.VISUAL(3, 0);
        // A second argument of 1 adds to the selection, so entry 1 is field 3 and entry 2 is field
        // 1.
        w.VISUAL(1, 1); // the last entry is field 1, the pressed box field 3
        const std::vector<Integer> all{1, 2, 3, 4};
        std::map<Integer, std::pair<double, double>> place, record;
        std::map<Integer, qint64> pictures;
        for (Integer i : all) {
            place[i] = {Box(w, i).Left(), Box(w, i).Top()};
            record[i] = {w.Campos.at(i).x, w.Campos.at(i).y};
            pictures[i] = PictureKey(w, i);
        }
        const double x0 = place[3].first + 2, y0 = place[3].second + 1;
        Down(w, 3, 2, 0, x0, y0);
        // The press stores the move's undo point, of tipo 4, before anything moves.
        // CampoArrastrado becomes field 1, the last entry's field, not the pressed box 3.
        EXPECT_EQ(w.NumDeshacer, 1);
        EXPECT_EQ(w.Deshacer.at(1).tipo, 4);
        EXPECT_EQ(w.CampoArrastrado, 1);
        EXPECT_FALSE(GripsShown(w));
        // The moved boxes go behind the others.
        const std::vector<const FieldBox*> stack = w.Picture2->BoxOrder();
        // A box's index in the back-to-front order. Lower means further behind.
        auto level = [&](Integer i) { return std::find(stack.begin(), stack.end(), &Box(w, i)) - stack.begin(); };
        EXPECT_LT(std::max(level(1), level(3)), std::min(level(2), level(4)));
        // At the press, the outlines cover the hidden boxes exactly, not 1 mm outside as after the
        // release.
        for (Integer e = 1; e <= 2; ++e) { // outlines on the boxes' own rectangles
            const FieldBox& box = Box(w, w.Sel.at(static_cast<size_t>(e)).indice);
            const CanvasShape& o = (*w.Shape8)[e];
            EXPECT_TRUE(o.Visible);
            EXPECT_FALSE(box.isVisibleTo(w.Picture2));
            EXPECT_EQ(std::vector<Single>({o.Left, o.Top, o.Width, o.Height}),
                      std::vector<Single>({box.Left(), box.Top(), box.Width(), box.Height()}));
        }
        Move(w, 3, 2, 0, x0 + 8, y0 + 3);
        // The two moves add up to 20 mm right and 10 down from the press. At 200 % the records
        // grow by 10 and 5 page millimetres.
        Move(w, 3, 2, 0, x0 + 20, y0 + 10);
        EXPECT_TRUE(w.MoviendoSel);
        EXPECT_EQ(w.EntradaArrastrada, 1);
        for (Integer i : all) {
            SCOPED_TRACE(i);
            const bool moved = i == 1 || i == 3;
            const FieldBox& box = Box(w, i);
            EXPECT_FLOAT_EQ(box.Left(), place[i].first + (moved ? 20 : 0));
            EXPECT_FLOAT_EQ(box.Top(), place[i].second + (moved ? 10 : 0));
            EXPECT_NEAR(w.Campos.at(i).x, record[i].first + (moved ? 20 / f : 0), 1e-4);
            EXPECT_NEAR(w.Campos.at(i).y, record[i].second + (moved ? 10 / f : 0), 1e-4);
            EXPECT_EQ(box.isVisibleTo(w.Picture2), !moved);
            // Moving only repositions a box. Its picture is never drawn again.
            EXPECT_EQ(PictureKey(w, i), pictures[i]); // moved, never drawn again
            if (!moved)
                continue;
            const Integer e = EntryOf(w, i);
            const CanvasShape& o = (*w.Shape8)[e];
            EXPECT_FLOAT_EQ(o.Left, box.Left());
            EXPECT_FLOAT_EQ(o.Top, box.Top());
            // The selection entries' left and top follow their boxes during the drag.
            EXPECT_FLOAT_EQ(w.Sel.at(static_cast<size_t>(e)).left, box.Left());
            EXPECT_FLOAT_EQ(w.Sel.at(static_cast<size_t>(e)).top, box.Top());
        }
        // During the drag the corner marker and the position label are shown. The release hides
        // both.
        EXPECT_TRUE(w.Shape5->Visible);
        EXPECT_TRUE(w.labelx->isVisibleTo(w.Picture2));

        // PERSIANA and a blank CampoActual let the release's refresh be seen. Afterwards
        // CampoActual is field 1, and field 1's persiana is POSICION.
        w.PERSIANA = QStringLiteral("POSICION");
        CampoActual = Campo{};
        Up(w, 3, 2, 0, x0 + 20, y0 + 10);
        EXPECT_FALSE(w.MoviendoSel);
        EXPECT_EQ(w.CampoArrastrado, kNingunoSeleccionado);
        EXPECT_FALSE(w.Shape5->Visible);
        EXPECT_FALSE(w.labelx->isVisibleTo(w.Picture2));
        ExpectFramedWithGrips(w);
        EXPECT_EQ(w.seleccionado, 1);
        EXPECT_EQ(CampoActual.numcampo, 1);
        EXPECT_DOUBLE_EQ(CampoActual.x, w.Campos.at(1).x);
        EXPECT_EQ(w.Campos.at(1).persiana, QStringLiteral("POSICION"));
        for (Integer i : all)
            EXPECT_EQ(PictureKey(w, i), pictures[i]);
        // The release adds no undo point, so one undo restores the whole drag.
        EXPECT_EQ(w.NumDeshacer, 1); // the release stores no further point
    }
}

TEST_F(FieldMouseTest, ShiftShowsTheBoxesMovingLiveAndCtrlOrAltKeepWhatIsShown)
{
    const struct {
        Integer shift;
        // Shift bits: 1 shows the boxes live and 0 shows the outlines. Bit 2 or 4 alone keeps what
        // the previous event showed, as in the {0, false} then {2, false} pair.
        bool boxShown;
    } steps[] = {{0, false}, {1, true}, {2, true}, {4, true}, {0, false}, {2, false}, {1, true}};
    // A press with Shift shows the boxes from the start. Without Shift they hide behind their
    // outlines.
    for (const Integer pressShift : {0, 1}) {
        SCOPED_TRACE(pressShift);
        Form3& w = OpenNumbered(3);
        w.VISUAL(1, 0);
        w.VISUAL(2, 1);
        double x = Box(w, 2).Left() + 1;
        const double y = Box(w, 2).Top() + 1;
        Down(w, 2, 2, pressShift, x, y);
        for (Integer e = 1; e <= 2; ++e) {
            EXPECT_EQ(Box(w, e).isVisibleTo(w.Picture2), pressShift != 0);
            EXPECT_TRUE((*w.Shape8)[e].Visible);
        }
        const double start = Box(w, 1).Left();
        for (const auto& s : steps) {
            SCOPED_TRACE(s.shift);
            // Each of the seven steps moves the pointer 1 mm right, so box 1 ends 7 mm to the
            // right.
            x += 1;
            Move(w, 2, 2, s.shift, x, y);
            for (Integer e = 1; e <= 2; ++e) {
                EXPECT_EQ(Box(w, e).isVisibleTo(w.Picture2), s.boxShown);
                EXPECT_EQ((*w.Shape8)[e].Visible, !s.boxShown);
            }
        }
        EXPECT_FLOAT_EQ(Box(w, 1).Left(), start + 7);
        Up(w, 2, 2, 0, x, y);
        ExpectFramedWithGrips(w);
    }
}

TEST_F(FieldMouseTest, TheStatusLineAndRulersShowWhereThePreviousEventLeftTheOutline)
{
    Form3& w = OpenNumbered(3);
    // Field 2 stands at (40, 30) from the origin, 20 x 6 millimetres.
    Move(w, 2, 0, 0, w.OrigenLienzoX + 52.5, w.OrigenLienzoY + 33);
    EXPECT_EQ(Status(), QStringLiteral("Cursor en posición de seleccionar: (X): 52.50 mm -  (Y): 33.00 mm"));
    // The rulers' mark is the canvas millimetre, minus the scroll value, converted to pixels at 96
    // per inch. For example, 25.4 mm after the scroll gives 96.
    EXPECT_EQ(w.REGH->get_posx(), rt::CInt((w.OrigenLienzoX + 52.5 - w.HScroll1->value()) * 96 / 25.4));
    EXPECT_EQ(w.REGV->get_posx(), rt::CInt((w.OrigenLienzoY + 33 - w.VScroll1->value()) * 96 / 25.4));

    w.VISUAL(2, 0);
    const double x0 = Box(w, 2).Left() + 2, y0 = Box(w, 2).Top() + 2;
    Down(w, 2, 2, 0, x0, y0);
    // Each event shows where the outline stood before it. The move to +10, +5 still shows 40, 30.
    // The next event shows 50, 35. Repeating the same pointer then shows 40 + 25 = 65 and 30 − 4 =
    // 26.
    const struct {
        double dx, dy;    // pointer from the press point
        double shownX, shownY; // page position shown: the outline before this event
        const char* label;
    } events[] = {
        {0, 0, 40, 30, "L: 040.00 -  T: 030.00"},
        {10, 5, 40, 30, "L: 040.00 -  T: 030.00"},
        {25, -4, 50, 35, "L: 050.00 -  T: 035.00"},
        {25, -4, 65, 26, "L: 065.00 -  T: 026.00"},
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.label);
        Move(w, 2, 2, 0, x0 + e.dx, y0 + e.dy);
        EXPECT_EQ(Status(), QStringLiteral("Moviendo la selección a -> (Izquierda): %1 mm -  (Superior): %2 mm")
                                .arg(rt::Format(e.shownX, QStringLiteral("0.00")),
                                     rt::Format(e.shownY, QStringLiteral("0.00"))));
        const double left = w.OrigenLienzoX + e.shownX, top = w.OrigenLienzoY + e.shownY;
        EXPECT_EQ(w.REGH->get_posx(), rt::CInt((left - w.HScroll1->value()) * 96 / 25.4));
        EXPECT_EQ(w.REGV->get_posx(), rt::CInt((top - w.VScroll1->value()) * 96 / 25.4));
        // The label beside the pointer and the marker at the box's corner, both
        // from where the box stood before this event.
        EXPECT_EQ(w.labelx->text(), QString::fromUtf8(e.label));
        const double kx = w.Picture2->PxPerMmX(), ky = w.Picture2->PxPerMmY();
        // The label sits 5 mm right of and below the pointer, converted with the canvas's pixels
        // per millimetre.
        EXPECT_EQ(w.labelx->pos(), QPoint(static_cast<int>(std::lround((x0 + e.dx + 5) * kx)),
                                          static_cast<int>(std::lround((y0 + e.dy + 5) * ky))));
        // The corner marker stands half a millimetre up and left of the shown corner.
        EXPECT_FLOAT_EQ(w.Shape5->Left, static_cast<Single>(left - 0.5));
        EXPECT_FLOAT_EQ(w.Shape5->Top, static_cast<Single>(top - 0.5));
    }
}

TEST_F(FieldMouseTest, ARightPressSelectsAnUnselectedBoxOnlyWhenNothingIsSelected)
{
    const struct {
        const char* name;
        std::vector<Integer> before;
        std::vector<Integer> after;
        std::vector<Integer> moved;
    } cases[] = {
        {"nothing selected: the pressed box alone moves", {}, {2}, {2}},
        {"a box outside the selection moves nothing", {1}, {1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = OpenNumbered(3);
        for (Integer i : c.before)
            w.VISUAL(i, 1);
        // An entry of an earlier drag that is gone shows nothing on the status line.
        w.EntradaArrastrada = 5;
        main->Panels.at(1)->setText(QStringLiteral("before"));
        std::vector<double> xs;
        for (Integer i = 1; i <= 3; ++i)
            xs.push_back(w.Campos.at(i).x);
        const double x0 = Box(w, 2).Left() + 1, y0 = Box(w, 2).Top() + 1;
        // A right press on box 2 when box 1 is selected leaves the selection as it is, and the
        // move changes no record.
        Down(w, 2, 2, 0, x0, y0);
        Move(w, 2, 2, 0, x0 + 10, y0);
        EXPECT_EQ(Selected(w), c.after);
        // The selected boxes stay hidden behind their outlines until the release.
        for (Integer i : c.after)
            EXPECT_FALSE(Box(w, i).isVisibleTo(w.Picture2));
        for (Integer i = 1; i <= 3; ++i) {
            const bool moved = std::find(c.moved.begin(), c.moved.end(), i) != c.moved.end();
            EXPECT_DOUBLE_EQ(w.Campos.at(i).x, xs[static_cast<size_t>(i - 1)] + (moved ? 10 : 0));
        }
        // The status line is written only when something moved. Otherwise it keeps "before".
        EXPECT_EQ(Status().startsWith(QStringLiteral("Moviendo")), !c.moved.empty());
        Up(w, 2, 2, 0, x0 + 10, y0);
        ExpectFramedWithGrips(w);
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(FieldMouseTest, UndoPutsAMovedSelectionBack)
{
    // With d = 0, a press and release without motion still counts as a move. It stores an undo
    // point and marks the document modified.
    for (const double d : {0.0, 15.0}) {
        SCOPED_TRACE(d);
        Form3& w = OpenNumbered(3);
        w.VISUAL(1, 0);
        w.VISUAL(3, 1);
        w.Modificado = false;
        std::vector<std::pair<double, double>> records, places;
        for (Integer i = 1; i <= 3; ++i) {
            records.emplace_back(w.Campos.at(i).x, w.Campos.at(i).y);
            places.emplace_back(Box(w, i).Left(), Box(w, i).Top());
        }
        const double x0 = Box(w, 1).Left() + 1, y0 = Box(w, 1).Top() + 1;
        Down(w, 1, 2, 0, x0, y0);
        Move(w, 1, 2, 0, x0 + d, y0 + d / 3);
        Up(w, 1, 2, 0, x0 + d, y0 + d / 3);
        EXPECT_TRUE(w.Modificado);
        EXPECT_EQ(w.NumDeshacer, 1);
        EXPECT_EQ(w.Deshacer.at(1).tipo, 4);
        // At 100 % the record moves by the canvas distance, here 15 mm for d = 15.
        EXPECT_DOUBLE_EQ(w.Campos.at(3).x, records[2].first + d);
        ExpectFramedWithGrips(w);
        // e1_Click undoes the move. It restores every record and box position, and keeps fields 1
        // and 3 selected.
        w.e1_Click();
        for (Integer i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(w.Campos.at(i).x, records[static_cast<size_t>(i - 1)].first);
            EXPECT_DOUBLE_EQ(w.Campos.at(i).y, records[static_cast<size_t>(i - 1)].second);
            EXPECT_FLOAT_EQ(Box(w, i).Left(), static_cast<Single>(places[static_cast<size_t>(i - 1)].first));
            EXPECT_FLOAT_EQ(Box(w, i).Top(), static_cast<Single>(places[static_cast<size_t>(i - 1)].second));
        }
        EXPECT_EQ(Selected(w), (std::vector<Integer>{1, 3}));
    }
}

TEST_F(FieldMouseTest, APressDropsANewGuideWhereItsLineStandsUnderThePointer)
{
    const struct {
        const char* name;
        bool horizontal;
        Integer button;
        bool rulers;
    } cases[] = {
        {"horizontal, left press", true, 1, true},
        {"vertical, left press", false, 1, true},
        {"vertical, rulers hidden", false, 1, false},
        {"horizontal, right press also moves", true, 2, true},
        {"vertical, right press also moves", false, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = OpenNumbered(3);
        if (!c.rulers) {
            w.OcultaReglas();
            w.Form_Resize();
            ASSERT_EQ(w.Picture1Left, 0); // the rulers keep their thickness: the viewport no longer cancels it
        }
        // Every box's marks are cleared first, so any mark found after the move comes from the new
        // guide.
        for (Campo& f : w.Campos) { // no mark in any box yet
            f.marcaguiah = f.marcaguiav = -10;
            f.borradah = f.borradav = true;
        }
        w.VISUAL(1, 0);
        // A press on a ruler starts a new guide. The guide then follows the pointer until a press
        // on the canvas drops it.
        if (c.horizontal)
            w.REGH_MouseDown(1, 0, 0, 0);
        else
            w.REGV_MouseDown(1, 0, 0, 0);
        ASSERT_TRUE(w.CreandoGuia);
        const Integer g = c.horizontal ? w.GuiaHActual : w.GuiaVActual;
        FieldBox& box = Box(w, 2);
        const double cx = box.Left() + 4.5, cy = box.Top() + 2.25;
        // A copy of the unmarked picture. It is later compared to prove the mark is drawn and then
        // erased.
        const QImage clean = box.Picture().copy();
        Move(w, 2, 0, 0, cx, cy);
        const CanvasLine& line = c.horizontal ? (*w.Line1)[g] : (*w.Line2)[g];
        const double at = c.horizontal ? cy : cx;
        // The guide's page position is its canvas position minus the origin, and the line's Tag
        // holds it as text.
        const double page = c.horizontal ? (cy - w.OrigenLienzoY) : (cx - w.OrigenLienzoX);
        EXPECT_NEAR(c.horizontal ? line.Y1 : line.X1, at, 1e-4);
        EXPECT_NEAR(c.horizontal ? line.Y2 : line.X2, at, 1e-4);
        EXPECT_NEAR(rt::Val(line.Tag), page, 1e-3);
        const Campo& marked = w.Campos.at(2);
        EXPECT_FALSE(c.horizontal ? marked.borradah : marked.borradav);
        // The mark is stored in box coordinates: 2.25 mm from the top for a horizontal guide, 4.5
        // mm from the left for a vertical one.
        EXPECT_NEAR(c.horizontal ? marked.marcaguiah : marked.marcaguiav, c.horizontal ? 2.25 : 4.5, 1e-4);
        EXPECT_NE(box.Picture(), clean); // the mark is drawn into the box

        // The press drops the guide into the preferences at its index. It also erases the mark and
        // keeps the selection.
        Down(w, 2, c.button, 0, cx, cy);
        EXPECT_FALSE(w.CreandoGuia);
        EXPECT_FALSE(c.horizontal ? w.GuiaHCogida : w.GuiaVCogida);
        EXPECT_NEAR(c.horizontal ? w.Pref.guiash.at(g) : w.Pref.guiasv.at(g), page, 1e-4);
        EXPECT_TRUE(c.horizontal ? marked.borradah : marked.borradav);
        EXPECT_EQ(c.horizontal ? marked.marcaguiah : marked.marcaguiav, -10);
        EXPECT_EQ(box.Picture(), clean);
        EXPECT_EQ(Selected(w), std::vector<Integer>{1});
        // A right press also begins a move of the selected field 1, which hides its box. A left
        // press starts no move.
        EXPECT_EQ(w.CampoArrastrado, c.button == 2 ? 1 : kNingunoSeleccionado);
        EXPECT_EQ(Box(w, 1).isVisibleTo(w.Picture2), c.button != 2);
    }
}

TEST_F(FieldMouseTest, TheOriginCrossHairFollowsOverBoxesAndALeftPressThenSelectsNothing)
{
    Form3& w = OpenNumbered(3);
    w.VISUAL(1, 0);
    // SITO_Click starts setting the origin. Line index 0 of each guide array becomes the
    // cross-hair.
    w.SITO_Click();
    const double cx = Box(w, 2).Left() + 3, cy = Box(w, 2).Top() + 1.5;
    Move(w, 2, 0, 0, cx, cy);
    EXPECT_FLOAT_EQ((*w.Line1)[0].Y1, static_cast<Single>(cy));
    EXPECT_FLOAT_EQ((*w.Line1)[0].Y2, static_cast<Single>(cy));
    EXPECT_FLOAT_EQ((*w.Line2)[0].X1, static_cast<Single>(cx));
    EXPECT_FLOAT_EQ((*w.Line2)[0].X2, static_cast<Single>(cx));
    // A left press over a box while the origin is being set neither selects nor ends the setting.
    Down(w, 2, 1, 0, cx, cy);
    EXPECT_EQ(Selected(w), std::vector<Integer>{1});
    EXPECT_TRUE(w.FijandoOrigen);
}

TEST_F(FieldMouseTest, TheZoomToolZoomsAboutThePressAndOtherToolsDoNothing)
{
    const struct {
        Integer tool, button, zoom;
    } cases[] = {
        {HerrZoom, 1, 115}, {HerrZoom, 2, 85}, {HerrZoom, 4, 100}, {HerrNumero, 1, 100}, {HerrNumero, 2, 100},
        {HerrEtiqueta, 1, 100}, {HerrLinea, 1, 100}, {HerrRectangulo, 2, 100}, {HerrNinguna, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << "/" << c.button);
        // The tool is global, so it is reset before each window opens and once more after the
        // loop.
        Herramienta = HerrSeleccion;
        Form3& w = OpenNumbered(3);
        w.VISUAL(2, 0);
        w.Modificado = false;
        Herramienta = c.tool;
        // The pressed point, in page millimetres, stays in the middle of the view.
        const double px = 65, py = 33;
        // The press is at page (65, 33) mm, converted to canvas millimetres with the zoom factor.
        Down(w, 3, c.button, 0, w.OrigenLienzoX + px * w.FactorZoom, w.OrigenLienzoY + py * w.FactorZoom);
        EXPECT_EQ(w.Zoom, c.zoom);
        EXPECT_EQ(w.PICTEXT->UBound(), 3);
        EXPECT_EQ(Selected(w), std::vector<Integer>{2});
        EXPECT_EQ(w.NumDeshacer, 0);
        if (c.tool == HerrZoom) {
            // The view's middle is the horizontal scroll value plus half the viewport's width. The
            // pressed point must land within 1 mm of it.
            const double centreX = w.HScroll1->value() + w.Picture1Width / 2;
            EXPECT_NEAR(w.OrigenLienzoX + px * w.FactorZoom, centreX, 1.0);
            ExpectFramedWithGrips(w);
        } else {
            EXPECT_FALSE(w.Modificado);
        }
    }
    Herramienta = HerrSeleccion;
}

TEST_F(FieldMouseTest, BoxesAndSelectedFieldsThatAreNotThereAreReported)
{
    Form3& w = OpenNumbered(2);
    w.VISUAL(1, 0);
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"press on a box not loaded", [&] { w.PICTEXT_MouseDown(9, 2, 0, 1, 1); }},
        {"move over a box not loaded", [&] { w.PICTEXT_MouseMove(9, 0, 0, 1, 1); }},
        {"release with a selected field gone", [&] {
             w.seleccionado = 7;
             w.PICTEXT_MouseUp(1, 2, 0, 1, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = services().messages->shown.size();
        // Each message is answered with OK before the action that shows it.
        services().messages->expect(platform::vbOK);
        c.act();
        ASSERT_EQ(services().messages->shown.size(), before + 1);
        EXPECT_TRUE(services().messages->shown.back().text.startsWith(QStringLiteral(" 340:")));
    }
    EXPECT_EQ(w.NumDeshacer, 0); // the press raised before storing anything
}

TEST_F(FieldMouseTest, RealRightButtonEventsMoveTheSelectionThroughTheCanvas)
{
    Form3& w = OpenNumbered(2);
    w.VISUAL(2, 0);
    FieldBox& box = Box(w, 2);
    const double x = w.Campos.at(2).x;
    const double kx = w.Picture2->PxPerMmX();
    // The canvas paints the boxes and takes their events.
    const QPointF onCanvas = QPointF(box.pos()) + QPointF(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, onCanvas, w.Picture2->mapToGlobal(onCanvas), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w.Picture2, &press);
    // The canvas holds the pointer: the moves and the release reach it, not the hidden box.
    const QPointF to = onCanvas + QPointF(12 * kx, 0);
    QMouseEvent move(QEvent::MouseMove, to, w.Picture2->mapToGlobal(to), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.Picture2, &move);
    EXPECT_FALSE(box.isVisibleTo(w.Picture2));
    QMouseEvent release(QEvent::MouseButtonRelease, to, w.Picture2->mapToGlobal(to), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w.Picture2, &release);
    // At 100 % the 12 mm drag moves the record by 12 page millimetres.
    EXPECT_NEAR(w.Campos.at(2).x, x + 12, 0.01);
    ExpectFramedWithGrips(w);
}
