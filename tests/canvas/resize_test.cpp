// Resizing the selection with the eight grips: the frame a drag moves, the smallest
// boxes it leaves, the records the release scales, the warnings for rotated fields
// and the undo of a resize.

#include "canvas_fixture.h"

#include "document/field_limits.h"
#include "shell/control_widgets.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

using namespace canvastest;

namespace {

constexpr double kTwipsPorMm = 56.7; // the grips' travel unit
constexpr Single kPress = 40;        // the press point inside the grip, twips

struct Rect {
    double left, top, width, height;
};

Rect FrameOf(const CanvasShape& s)
{
    return {s.Left, s.Top, s.Width, s.Height};
}

Rect BoxOf(const Form3& w, Integer i)
{
    const FieldBox& b = (*w.PICTEXT)[i];
    return {b.Left(), b.Top(), b.Width(), b.Height()};
}

class ResizeTest : public CanvasTest {
protected:
    // Number fields at (x, 30) page millimetres, each with its own nominal width.
    Form3& OpenWidths(std::initializer_list<double> widths, Integer angle = 0, const Preferencias& pref = doctest::RoundPreferences())
    {
        std::vector<StoredField> fields(1);
        Integer k = 0;
        for (double width : widths) {
            ++k;
            Campo c = NumberField(k, 20 + 60.0 * (k - 1), 30);
            c.anchonominal = width;
            c.altonominal = 6;
            c.anchofuente = 5;
            c.altotexto = 14;
            c.anchotexto = 40;
            c.angulo = angle;
            fields.push_back(Stored(c));
        }
        return Open(fields, pref);
    }
    static void SelectAll(Form3& w)
    {
        for (Integer i = 1; i <= w.PICTEXT->UBound(); ++i)
            w.VISUAL(i, i == 1 ? 0 : 1);
    }
    static void Press(Form3& w, Integer grip) { w.Picture7_MouseDown(grip, 1, 0, kPress, kPress); }
    // A left-button move of the pointer by (dx, dy) millimetres from the press.
    static void MoveBy(Form3& w, Integer grip, double dx, double dy, Integer button = 1)
    {
        w.Picture7_MouseMove(grip, button, 0, static_cast<Single>(kPress + dx * kTwipsPorMm),
                             static_cast<Single>(kPress + dy * kTwipsPorMm));
    }
    static void Release(Form3& w, Integer grip, Integer button = 1) { w.Picture7_MouseUp(grip, button, 0, kPress, kPress); }
    static void Drag(Form3& w, Integer grip, double dx, double dy)
    {
        Press(w, grip);
        MoveBy(w, grip, dx, dy);
        Release(w, grip);
    }
};

TEST_F(ResizeTest, PressAndReleaseWithoutMovingKeepsTheFieldsAndLeavesAnUndoPoint)
{
    Form3& w = OpenWidths({20, 35});
    SelectAll(w);
    const std::vector<Campo> before = w.Campos;
    const Rect boxes[] = {BoxOf(w, 1), BoxOf(w, 2)};
    const RectMm grips = GripFrame(w);

    Press(w, 3);
    EXPECT_EQ(w.alargar, 3);
    EXPECT_FALSE(GripsShown(w));
    ASSERT_TRUE(w.Shape4->Visible);
    EXPECT_FLOAT_EQ(w.Shape4->Left, grips.Left);
    EXPECT_FLOAT_EQ(w.Shape4->Top, grips.Top);
    EXPECT_FLOAT_EQ(w.Shape4->Width, grips.Width);
    EXPECT_FLOAT_EQ(w.Shape4->Height, grips.Height);
    EXPECT_EQ(w.MarcoAncho, w.Shape4->Width);
    for (Integer i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE((*w.PICTEXT)[i].isHidden());
        // The blue outlines lie on the boxes' rectangles while the frame is dragged.
        const CanvasShape& o = (*w.Shape8)[i];
        EXPECT_TRUE(o.Visible);
        EXPECT_EQ(o.Left, boxes[i - 1].left);
        EXPECT_EQ(o.Width, boxes[i - 1].width);
    }
    EXPECT_EQ(w.NumDeshacer, 1);
    EXPECT_EQ(w.Deshacer.at(1).tipo, 5);

    Release(w, 3);
    EXPECT_EQ(w.alargar, -1);
    EXPECT_FALSE(w.Shape4->Visible);
    EXPECT_TRUE(GripsShown(w));
    for (Integer i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const Campo& c = w.Campos.at(static_cast<size_t>(i));
        const Campo& old = before[static_cast<size_t>(i)];
        EXPECT_FALSE(c.sindeformar);
        EXPECT_EQ(c.x, old.x);
        EXPECT_EQ(c.y, old.y);
        EXPECT_DOUBLE_EQ(c.tamano, old.tamano);
        EXPECT_DOUBLE_EQ(c.anchofuente, old.anchofuente);
        EXPECT_DOUBLE_EQ(c.anchonominal, old.anchonominal);
        EXPECT_DOUBLE_EQ(c.altonominal, old.altonominal);
        EXPECT_DOUBLE_EQ(c.altopx, -16);
        EXPECT_DOUBLE_EQ(c.anchopx, 5.0 / 72 * 96);
        const Rect now = BoxOf(w, i);
        EXPECT_FALSE((*w.PICTEXT)[i].isHidden());
        EXPECT_FLOAT_EQ(now.width, boxes[i - 1].width);
        EXPECT_FLOAT_EQ(now.height, boxes[i - 1].height);
        const CanvasShape& o = (*w.Shape8)[i];
        EXPECT_FLOAT_EQ(o.Left, now.left - 1);
        EXPECT_FLOAT_EQ(o.Width, now.width + 2);
        EXPECT_FALSE((*w.Shape9)[i].Visible);
        EXPECT_FLOAT_EQ(w.Sel.at(static_cast<size_t>(i)).width, now.width);
    }
    EXPECT_EQ(w.Deshacer.at(1).campos.at(1), before[1]);
}

TEST_F(ResizeTest, EachGripMovesItsOwnEdgesOfTheFrameAndOfTheField)
{
    // One field 20 x 6 mm; the pointer goes 5 mm left and 3 mm up. The bottom edge
    // would leave 3 mm, below the corner grips' 5 mm: that axis stays.
    struct Case {
        Integer grip;
        double dLeft, dTop, dWidth, dHeight;
    };
    const Case cases[] = {
        {0, -5, -3, 5, 3}, {1, 0, -3, -5, 3}, {2, -5, 0, 5, 0}, {3, 0, 0, -5, 0},
        {4, 0, -3, 0, 3},  {5, 0, 0, 0, -3},  {6, 0, 0, -5, 0}, {7, -5, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grip);
        Form3& w = OpenWidths({20});
        w.VISUAL(1, 0);
        Press(w, c.grip);
        const Rect start = FrameOf(*w.Shape4);
        MoveBy(w, c.grip, -5, -3);
        const Rect frame = FrameOf(*w.Shape4);
        EXPECT_NEAR(frame.left - start.left, c.dLeft, 1e-4);
        EXPECT_NEAR(frame.top - start.top, c.dTop, 1e-4);
        EXPECT_NEAR(frame.width - start.width, c.dWidth, 1e-4);
        EXPECT_NEAR(frame.height - start.height, c.dHeight, 1e-4);
        Release(w, c.grip);
        const Campo& f = w.Campos.at(1);
        EXPECT_NEAR(f.x, 20 + c.dLeft, 1e-4);
        EXPECT_NEAR(f.y, 30 + c.dTop, 1e-4);
        EXPECT_NEAR(f.anchonominal, 20 + c.dWidth, 1e-4);
        EXPECT_NEAR(f.altonominal, 6 + c.dHeight, 1e-4);
        // The font follows the nominal size: width along the text, height across it.
        EXPECT_NEAR(f.anchofuente, 5 * (20 + c.dWidth) / 20, 1e-4);
        EXPECT_NEAR(f.tamano, -12 * (6 + c.dHeight) / 6, 1e-4);
        EXPECT_NEAR(f.altopx, f.tamano / 72 * 96, 1e-9);
        // The box takes the new nominal size.
        EXPECT_NEAR(BoxOf(w, 1).width, 20 + c.dWidth, 0.3);
        EXPECT_NEAR(BoxOf(w, 1).height, 6 + c.dHeight, 0.3);
    }
}

TEST_F(ResizeTest, NoBoxGetsSmallerThanItsGripAllowsAndTheDragResumes)
{
    // Two fields 20 and 30 mm wide, both about 6 mm high; the narrower one decides.
    struct Step {
        double dx, dy;
        double width, height; // the frame's change kept after the move
    };
    struct Case {
        Integer grip;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {6, {{-10, 0, -10, 0}, {-13, 0, -10, 0}, {-11.5, 0, -11.5, 0}, {5, 0, 5, 0}}},
        {5, {{0, -4.5, 0, -4.5}, {0, -5.5, 0, -4.5}}},
        {4, {{0, 4.5, 0, -4.5}, {0, 5.5, 0, -4.5}}},
        {3, {{0, -1, 0, -1}, {0, -1.5, 0, -1}, {-12, -4.5, -12, -1}, {-13, 0, -12, 0}}},
        {0, {{13, 1.5, 0, 0}, {11, 1, -11, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grip);
        Form3& w = OpenWidths({20, 30});
        SelectAll(w);
        ASSERT_GT((*w.PICTEXT)[1].Height(), 6);
        ASSERT_LT((*w.PICTEXT)[1].Height(), 6.2);
        Press(w, c.grip);
        const Rect start = FrameOf(*w.Shape4);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.dx + s.dy);
            MoveBy(w, c.grip, s.dx, s.dy);
            EXPECT_NEAR(w.Shape4->Width - start.width, s.width, 1e-4);
            EXPECT_NEAR(w.Shape4->Height - start.height, s.height, 1e-4);
        }
        Release(w, c.grip);
    }
}

// At 10 % a short drag makes a box metres long: the frame stops where the field,
// scaled as the release scales it, would no longer read back from the field file as
// it is (its box, or its text in its font, too large), and goes on again below that.
TEST_F(ResizeTest, NoFieldGrowsBeyondWhatItsRecordCarriesBack)
{
    struct Step {
        double dx, dy;         // canvas millimetres
        double width, height;  // the frame's change kept after the move
    };
    struct Case {
        const char* what;
        Integer grip;
        double fontWidth; // anchofuente, points
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // The box alone: 5000 mm across at 100 %.
        {"box", 6, 0, {{400, 0, 400, 0}, {600, 0, 400, 0}, {497, 0, 497, 0}, {499, 0, 497, 0}}},
        // "Nº 001" in a font 5 points wide: its six characters, each taken twice as
        // wide as the font, fit the largest picture up to about 4724 mm.
        {"text along", 6, 5, {{400, 0, 400, 0}, {480, 0, 400, 0}, {460, 0, 460, 0}}},
        // Higher, the same six characters fill the largest picture's area at about 665 mm.
        {"text across", 5, 5, {{0, 50, 0, 50}, {0, 70, 0, 50}, {0, 60, 0, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Preferencias pref = doctest::RoundPreferences();
        pref.zoom = 10;
        Form3& w = OpenWidths({20}, 0, pref);
        ASSERT_EQ(w.Zoom, 10);
        w.Campos.at(1).anchofuente = c.fontWidth;
        w.VISUAL(1, 0);
        Press(w, c.grip);
        const Rect start = FrameOf(*w.Shape4);
        const Step* last = nullptr;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.dx + s.dy);
            MoveBy(w, c.grip, s.dx, s.dy);
            EXPECT_NEAR(w.Shape4->Width - start.width, s.width, 1e-3);
            EXPECT_NEAR(w.Shape4->Height - start.height, s.height, 1e-3);
            last = &s;
        }
        Release(w, c.grip);
        const Campo& f = w.Campos.at(1);
        EXPECT_NEAR(f.anchonominal, 20 + last->width * 10, 0.01);
        EXPECT_NEAR(f.altonominal, 6 + last->height * 10, 0.01);
        EXPECT_LE(f.anchonominal, kMaxBoxMm);
        EXPECT_TRUE(FieldFileKeeps(f, w.Pref));
    }
}

TEST_F(ResizeTest, SeveralBoxesGrowAndMoveByTheFramesChange)
{
    struct Case {
        Integer grip;
        double dx, dy;
        double dPlaceX, dPlaceY, dWidth, dHeight;
    };
    const Case cases[] = {
        {6, 10, 0, 0, 0, 10, 0},
        {7, -10, 0, -10, 0, 10, 0},
        {3, 7, 4, 0, 0, 7, 4},
        {0, 2, 1, 2, 1, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grip);
        Form3& w = OpenWidths({20, 40});
        SelectAll(w);
        const Rect boxes[] = {BoxOf(w, 1), BoxOf(w, 2)};
        Press(w, c.grip);
        MoveBy(w, c.grip, c.dx, c.dy);
        // The red outlines show where each box will end.
        for (Integer i = 1; i <= 2; ++i) {
            const CanvasShape& red = (*w.Shape9)[i];
            EXPECT_TRUE(red.Visible);
            EXPECT_NEAR(red.Left, boxes[i - 1].left + c.dPlaceX, 1e-4);
            EXPECT_NEAR(red.Top, boxes[i - 1].top + c.dPlaceY, 1e-4);
            EXPECT_NEAR(red.Width, boxes[i - 1].width + c.dWidth, 1e-4);
            EXPECT_NEAR(red.Height, boxes[i - 1].height + c.dHeight, 1e-4);
        }
        Release(w, c.grip);
        const double widths[] = {20, 40};
        for (Integer i = 1; i <= 2; ++i) {
            SCOPED_TRACE(i);
            const Campo& f = w.Campos.at(static_cast<size_t>(i));
            EXPECT_NEAR(f.anchonominal, widths[i - 1] + c.dWidth, 1e-4);
            EXPECT_NEAR(f.altonominal, 6 + c.dHeight, 1e-4);
            if (c.dPlaceX == 0 && c.dPlaceY == 0) {
                // The frame's edges did not move: the places are exactly kept.
                EXPECT_EQ(f.x, 20 + 60.0 * (i - 1));
                EXPECT_EQ(f.y, 30);
            }
            EXPECT_NEAR(f.x, 20 + 60.0 * (i - 1) + c.dPlaceX, 1e-4);
            EXPECT_NEAR(f.y, 30 + c.dPlaceY, 1e-4);
            EXPECT_NEAR(w.Sel.at(static_cast<size_t>(i)).left, boxes[i - 1].left + c.dPlaceX, 1e-4);
            EXPECT_FALSE((*w.Shape9)[i].Visible);
            EXPECT_FALSE((*w.PICTEXT)[i].isHidden());
        }
    }
}

TEST_F(ResizeTest, StatusTextAndRulerMarksAtTheHighestZoom)
{
    frmMain& m = Instance<frmMain>();
    Preferencias pref = doctest::RoundPreferences();
    pref.zoom = 160;
    Form3& w = OpenWidths({20}, 0, pref);
    ASSERT_FLOAT_EQ(w.FactorZoom, 1.6f);
    // The field near the paper's corner is scrolled into view, as the user does at
    // this zoom before taking its grip.
    w.HScroll1->setValue(static_cast<int>((*w.PICTEXT)[1].Left()) - 30);
    w.VScroll1->setValue(static_cast<int>((*w.PICTEXT)[1].Top()) - 30);
    w.VISUAL(1, 0);
    Press(w, 3);
    // A frame 50.8 x 12.7 canvas millimetres is 31.75 x 7.9375 at 100 %; the text
    // gives the frame as it stood before the move it comes with.
    const double dx = 50.8 - w.MarcoAncho;
    const double dy = 12.7 - w.MarcoAlto;
    MoveBy(w, 3, dx, dy);
    MoveBy(w, 3, dx + 1, dy + 1);
    EXPECT_EQ(m.Panels.at(1)->text(), QStringLiteral("Ancho: 31.75 mm -  Alto: 7.94 mm"));
    // The rulers mark the pointer: the grip's place plus the pointer in it, in
    // exact twips, less the scroll.
    const CanvasShape& grip = *w.Picture7.at(3);
    const Single X = static_cast<Single>(kPress + (dx + 1) * kTwipsPorMm);
    const Single Y = static_cast<Single>(kPress + (dy + 1) * kTwipsPorMm);
    const double x = X * 25.4 / 1440 + grip.Left - w.HScroll1->value();
    const double y = Y * 25.4 / 1440 + grip.Top - w.VScroll1->value();
    EXPECT_EQ(w.REGH->get_posx(), std::lround(x * 96 / 25.4));
    EXPECT_EQ(w.REGV->get_posx(), std::lround(y * 96 / 25.4));
    // One field resized: its style goes to the toolbar.
    w.Campos.at(1).cursiva = true;
    m.tbToolBar->Buttons(10)->setChecked(false);
    Release(w, 3);
    EXPECT_NEAR(w.Campos.at(1).anchonominal, 20 + (50.8 + 1 - w.MarcoAncho) / 1.6, 1e-4);
    EXPECT_TRUE(m.tbToolBar->Buttons(10)->isChecked());
}

TEST_F(ResizeTest, RotatedFieldsKeepTheirSizesWithAWarning)
{
    const QString one = QStringLiteral("Este elemento no se deformará, por estar rotado.");
    const QString some = QStringLiteral("Algunos elementos no se deformarán, por estar rotados.");
    struct Case {
        std::vector<Integer> angles;
        QString message;
    };
    const Case cases[] = {{{45}, one}, {{30, 60, 0}, some}, {{0, 360}, some}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angles.front());
        std::vector<StoredField> fields(1);
        for (size_t k = 0; k < c.angles.size(); ++k) {
            Campo f = NumberField(static_cast<Integer>(k + 1), 20 + 60.0 * k, 30);
            f.angulo = c.angles[k];
            fields.push_back(Stored(f));
        }
        Form3& w = Open(fields);
        SelectAll(w);
        const std::vector<Campo> before = w.Campos;
        std::vector<Rect> boxes;
        for (Integer i = 1; i <= w.SelNum(); ++i)
            boxes.push_back(BoxOf(w, i));
        const size_t shown = Messages().size();
        w.PERSIANA = before[1].persiana; // the release publishes the tool into one record
        services().messages->expect(platform::vbOK);
        Drag(w, 6, 10, 0);
        ASSERT_EQ(Messages().size(), shown + 1);
        const auto& m = services().messages->shown.back();
        EXPECT_EQ(m.text, c.message);
        EXPECT_EQ(m.title, QStringLiteral("A T E N C I O N"));
        EXPECT_EQ(m.style, platform::vbExclamation | platform::vbOKOnly);
        for (Integer i = 1; i <= w.SelNum(); ++i) {
            SCOPED_TRACE(i);
            const Campo& f = w.Campos.at(static_cast<size_t>(i));
            const bool straight = f.angulo == 0;
            EXPECT_NEAR(f.anchonominal, straight ? 30 : 20, 1e-4);
            if (!straight) {
                EXPECT_EQ(f, before[static_cast<size_t>(i)]);
            }
            EXPECT_FALSE((*w.PICTEXT)[i].isHidden());
            EXPECT_FLOAT_EQ((*w.Shape8)[i].Left, BoxOf(w, i).left - 1);
            EXPECT_FLOAT_EQ((*w.Shape8)[i].Width, BoxOf(w, i).width + 2);
            if (!straight) {
                EXPECT_EQ(BoxOf(w, i).width, boxes[static_cast<size_t>(i - 1)].width);
            }
        }
        EXPECT_TRUE(GripsShown(w));
        EXPECT_FALSE(w.Shape4->Visible);
    }
}

TEST_F(ResizeTest, TheFontFollowsThePageAxesByTheRotation)
{
    // Widening by 10 mm: across a field at 0 degrees the font gets wider, across one
    // at 90 degrees it gets taller.
    struct Case {
        Integer angle;
        double tamano, anchofuente;
    };
    const Case cases[] = {{0, -12, 5 * 1.5}, {90, -12 * 1.5, 5}, {270, -12 * 1.5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Form3& w = OpenWidths({20}, c.angle);
        w.VISUAL(1, 0);
        Drag(w, 6, 10, 0);
        const Campo& f = w.Campos.at(1);
        EXPECT_NEAR(f.tamano, c.tamano, 1e-4);
        EXPECT_NEAR(f.anchofuente, c.anchofuente, 1e-4);
        EXPECT_NEAR(f.anchonominal, 30, 1e-4);
        EXPECT_NEAR(f.altonominal, 6, 1e-4);
        EXPECT_NEAR(f.anchopx, f.anchofuente / 72 * 96, 1e-9);
    }
}

TEST_F(ResizeTest, OnlyAPressOfTheLeftButtonAloneResizes)
{
    Form3& w = OpenWidths({20});
    w.VISUAL(1, 0);
    w.PERSIANA = QStringLiteral("ROTACION");
    const Campo before = w.Campos.at(1);

    // A right press starts nothing; its release only publishes the tool.
    w.Picture7_MouseDown(3, 2, 0, kPress, kPress);
    EXPECT_EQ(w.alargar, -1);
    EXPECT_TRUE(GripsShown(w));
    EXPECT_FALSE((*w.PICTEXT)[1].isHidden());
    EXPECT_EQ(w.NumDeshacer, 0);
    MoveBy(w, 3, 10, 10, 2);
    Release(w, 3, 2);
    EXPECT_EQ(w.Campos.at(1).persiana, QStringLiteral("ROTACION"));
    EXPECT_EQ(CampoActual.persiana, QStringLiteral("ROTACION"));
    Campo published = w.Campos.at(1);
    published.persiana = before.persiana;
    EXPECT_EQ(published, before);

    // Both buttons held: the frame stays.
    Press(w, 3);
    const Rect start = FrameOf(*w.Shape4);
    MoveBy(w, 3, 10, 10, 3);
    EXPECT_EQ(FrameOf(*w.Shape4).width, start.width);
    EXPECT_EQ(FrameOf(*w.Shape4).height, start.height);
    MoveBy(w, 3, 10, 0);
    Release(w, 3);
    EXPECT_NEAR(w.Campos.at(1).anchonominal, 30, 1e-4);

    // A second release with no press before it (a double click's) applies nothing again.
    Release(w, 3);
    EXPECT_NEAR(w.Campos.at(1).anchonominal, 30, 1e-4);
    EXPECT_EQ(w.NumDeshacer, 1);
}

TEST_F(ResizeTest, FieldsWithoutANominalSizeAndFailedReleasesShowEveryBoxAgain)
{
    Form3& w = OpenWidths({20, 20, 30});
    SelectAll(w);
    w.Campos.at(2).altonominal = 0;
    const Campo empty = w.Campos.at(2);
    const Rect box2 = BoxOf(w, 2);
    Drag(w, 6, 10, 0);
    EXPECT_NEAR(w.Campos.at(1).anchonominal, 30, 1e-4);
    EXPECT_EQ(w.Campos.at(2), empty);
    EXPECT_EQ(BoxOf(w, 2).width, box2.width);
    EXPECT_NEAR(w.Campos.at(3).anchonominal, 40, 1e-4);
    for (Integer i = 1; i <= 3; ++i)
        EXPECT_FALSE((*w.PICTEXT)[i].isHidden()) << i;

    // A release that fails part way still brings back every box the press hid.
    // The error report leaves nothing selected, and the screen shows no selection.
    Press(w, 6);
    MoveBy(w, 6, 5, 0);
    w.Campos.resize(2); // field 2 and 3 no longer have records
    services().messages->expect(platform::vbOK);
    Release(w, 6);
    EXPECT_TRUE(Messages().back().startsWith(QStringLiteral(" 9: "))) << Messages().back().toStdString();
    EXPECT_NEAR(w.Campos.at(1).anchonominal, 35, 1e-4);
    for (Integer i = 1; i <= 3; ++i) {
        EXPECT_FALSE((*w.PICTEXT)[i].isHidden()) << i;
        EXPECT_FALSE(w.Shape9->Loaded(i)) << i;
    }
    EXPECT_FALSE(w.Shape4->Visible);
    EXPECT_EQ(w.alargar, -1);
    EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
    EXPECT_EQ(w.SelNum(), 0);
    for (const CanvasShape* g : w.Picture7)
        EXPECT_FALSE(g->Visible);
    w.Campos.resize(4);
}

TEST_F(ResizeTest, UndoGivesBackTheRecordsAndSizesOfAResize)
{
    Form3& w = OpenWidths({20, 40});
    SelectAll(w);
    const std::vector<Campo> before = w.Campos;
    const Rect boxes[] = {BoxOf(w, 1), BoxOf(w, 2)};
    Drag(w, 0, -6, -2);
    ASSERT_NEAR(w.Campos.at(2).anchonominal, 46, 1e-4);
    w.e1_Click();
    for (Integer i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.Campos.at(static_cast<size_t>(i)), before[static_cast<size_t>(i)]);
        const Rect now = BoxOf(w, i);
        EXPECT_FLOAT_EQ(now.left, boxes[i - 1].left);
        EXPECT_FLOAT_EQ(now.top, boxes[i - 1].top);
        EXPECT_FLOAT_EQ(now.width, boxes[i - 1].width);
        EXPECT_FLOAT_EQ(now.height, boxes[i - 1].height);
    }
    EXPECT_EQ(Selected(w), (std::vector<Integer>{1, 2}));
}

TEST_F(ResizeTest, AGripDraggedWithTheMouseOnTheCanvasResizes)
{
    Form3& w = OpenWidths({20});
    w.VISUAL(1, 0);
    const CanvasShape& grip = *w.Picture7.at(6);
    PageCanvas& canvas = *w.Picture2;
    const QPointF at((grip.Left + grip.Width / 2) * canvas.PxPerMmX(), (grip.Top + grip.Height / 2) * canvas.PxPerMmY());
    const QPointF to = at + QPointF(10 * canvas.PxPerMmX(), 0);
    auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, p, canvas.mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &e);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w.alargar, 6);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.alargar, -1);
    // 10 mm in exact twips, taken at the grips' 56.7 twips to the millimetre.
    EXPECT_NEAR(w.Campos.at(1).anchonominal, 20 + 10 * 1440 / 25.4 / 56.7, 1e-4);
    EXPECT_TRUE(GripsShown(w));
}

} // namespace
