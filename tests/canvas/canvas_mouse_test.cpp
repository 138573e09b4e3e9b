// The page canvas's press, move and release: what every press resets, the tools and
// buttons, grabbing, dragging and dropping guides and the marks they leave in the
// boxes, the rubber band, the zoom tool, the origin, the status line and the
// auto-scroll of a drag.

#include "canvas_fixture.h"

#include "document/preferences_file.h"
#include "runtime/numbers.h"
#include "tools/label_text_dialog.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

using namespace canvastest;

namespace {

// Key code handed to BorraSeleccion in the Shift-band test; the same call also passes a shift
// state of 0.
constexpr Integer kTeclaSuprimir = 46;

// Fixture for the page canvas's mouse handlers. It drives Picture2_MouseDown, Picture2_MouseMove
// and Picture2_MouseUp directly with a button code, a shift code and canvas millimetres, then
// reads the window's state. Each case opens its own window, so no press, band or grabbed guide
// carries over from an earlier case.
class CanvasMouseTest : public CanvasTest {
protected:
    // The base set-up runs first. The main window is then kept in main for the swatch,
    // status-panel and invert-button checks.
    void SetUp() override
    {
        CanvasTest::SetUp();
        main = &Instance<frmMain>();
    }

    // One press, a single move to the end point and a release there, all with the same button and
    // shift. The band or guide therefore ends exactly at (x1, y1), with no points in between.
    static void Drag(Form3& w, Integer button, Integer shift, Single x0, Single y0, Single x1, Single y1)
    {
        w.Picture2_MouseDown(button, shift, x0, y0);
        w.Picture2_MouseMove(button, shift, x1, y1);
        w.Picture2_MouseUp(button, shift, x1, y1);
    }
    // A field box's rectangle in canvas millimetres, indexed from 1 like the fields. The band
    // tests build their corners from it so they can land exactly on a box's edges.
    static RectMm Box(const Form3& w, int i)
    {
        const FieldBox& b = (*w.PICTEXT)[i];
        return {b.Left(), b.Top(), b.Width(), b.Height()};
    }
    // The popup of the edit menu element. The tests read whether a press opened it, then hide it
    // so the next press starts with it closed.
    static QMenu* EditMenu(const Form3& w) { return w.ElementoMenu(QStringLiteral("mnueditar"))->menu(); }
    // The fields carry no guide mark, as a new field does.
    static void NoMarks(Form3& w)
    {
        // Starts at 1 like the boxes; entry 0 of Campos is left as it is.
        for (size_t i = 1; i < w.Campos.size(); ++i) {
            // An offset of -10 with both erased flags set is the state the guide tests expect
            // after a mark is taken away, so the first crossing starts from a box with no mark.
            w.Campos.at(i).marcaguiah = w.Campos.at(i).marcaguiav = -10;
            w.Campos.at(i).borradah = w.Campos.at(i).borradav = true;
        }
    }
    // Moves only the line item: both ends are set, so the guide stays horizontal or vertical. The
    // preference lists of guide positions are not touched.
    static void PutGuide(ItemArray<CanvasLine>& lines, int i, Single at, bool horizontal)
    {
        CanvasLine& g = lines[i];
        if (horizontal)
            g.Y1 = g.Y2 = at;
        else
            g.X1 = g.X2 = at;
    }
    // The ASSERT returns from this helper only, not from the test. Error messages are matched by a
    // leading space, the number and a colon, as in " 11:".
    void ExpectError(int number)
    {
        ASSERT_FALSE(services().messages->shown.empty());
        EXPECT_TRUE(Messages().back().startsWith(QStringLiteral(" %1:").arg(number))) << Messages().back().toStdString();
    }

    frmMain* main = nullptr;
};

} // namespace

// Each case opens a fresh window with boxes 1 and 2 selected and the document unmodified. It then
// presses at (400, 300) and checks the selection, the outlines, the grips, the menu, the swatches,
// the band, the zoom frame and any inserted box.
TEST_F(CanvasMouseTest, APressResetsTheSelectionAndActsByToolAndButton)
{
    // keeps: the selection 1, 2 survives the press. menu: the edit menu pops up and the grips
    // show. band: a rubber band starts at the press point. zoomFrame: the zoom rectangle starts
    // there. inserted: the number of boxes the press adds.
    struct Case {
        const char* name;
        Integer tool, button, shift;
        bool keeps, menu, band, zoomFrame;
        int inserted;
    };
    // Shift codes as the case names use them: 1 Shift, 2 Ctrl, 3 both. The line tool keeps the
    // selection with Shift alone, not with Shift and Ctrl. The select tool keeps it for a right or
    // middle-with-Shift press. The label tool keeps it only for the right press with Shift.
    const Case cases[] = {
        {"no tool", 0, 1, 0, false, false, false, false, 0},
        {"line tool with Shift alone", 6, 1, 1, true, false, false, false, 0},
        {"rectangle tool with Shift and Ctrl", 7, 2, 3, false, false, false, false, 0},
        {"select, left", 1, 1, 0, false, false, true, false, 0},
        {"select, middle with Shift", 1, 4, 1, true, false, true, false, 0},
        {"select, right", 1, 2, 0, true, true, false, false, 0},
        {"select, right with Ctrl", 1, 2, 2, true, true, false, false, 0},
        {"number tool, right", 3, 2, 0, false, false, false, false, 0},
        {"number tool, middle", 3, 4, 0, false, false, false, false, 0},
        {"number tool, left with Shift", 3, 1, 1, false, false, false, false, 1},
        {"label tool, right with Shift", 4, 2, 1, true, false, false, false, 1},
        {"label tool, middle", 4, 4, 0, false, false, false, false, 1},
        {"zoom tool, right", 5, 2, 0, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = OpenNumbered(3);
        main->Text4->setText(QStringLiteral("7"));
        // Box 1 is picked with shift 0 and box 2 with shift 1, so both are selected before the
        // press.
        w.VISUAL(1, 0);
        w.VISUAL(2, 1);
        // The swatch styles from before the press. The press is expected to leave them only when
        // it opens the menu.
        const QString back = main->Picture8->styleSheet();
        const QString fore = main->Picture9->styleSheet();
        // Guards the check below: if the swatch were already white, the reset to the number
        // defaults could not be seen.
        ASSERT_NE(back, QStringLiteral("background: #ffffff"));
        // Cleared so that the EXPECT_TRUE below shows the press itself marks the document
        // modified, in every case.
        w.Modificado = false;
        Herramienta = c.tool;
        // The label tool asks for the text in a dialog. The queued handler fills it in and clicks
        // the first command button, so one label box is inserted at the press point.
        if (c.tool == HerrEtiqueta)
            services().dialogs->expect([](QWidget* d) {
                auto* e = static_cast<EDETI*>(d);
                e->Text1->setText(QStringLiteral("SORTEO"));
                e->Command1[0]->click();
            });

        w.Picture2_MouseDown(c.button, c.shift, 400, 300);

        EXPECT_TRUE(w.Modificado);
        EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
        EXPECT_EQ(Selected(w), (c.keeps ? std::vector<Integer>{1, 2} : std::vector<Integer>{}));
        EXPECT_EQ(LoadedOutlines(w), c.keeps ? 2 : 0);
        EXPECT_EQ(GripsShown(w), c.menu);
        EXPECT_EQ(EditMenu(w)->isVisible(), c.menu);
        // Hidden here so a menu opened by this case is not still visible for the next one.
        EditMenu(w)->hide();
        // The swatches show the number defaults, white on black, after every press
        // but the one that opens the menu.
        EXPECT_EQ(main->Picture8->styleSheet(), c.menu ? back : QStringLiteral("background: #ffffff"));
        EXPECT_EQ(main->Picture9->styleSheet(), c.menu ? fore : QStringLiteral("background: #000000"));
        EXPECT_EQ(w.BandaActiva, c.band);
        EXPECT_EQ(w.GRID->Visible, c.band);
        EXPECT_EQ(w.ZoomMarco, c.zoomFrame);
        EXPECT_EQ(w.Shape13->Visible, c.zoomFrame);
        // An ASSERT, so that the inserted box 4 read below exists before it is indexed.
        ASSERT_EQ(w.PICTEXT->UBound(), 3 + c.inserted);
        if (c.inserted) {
            EXPECT_FLOAT_EQ((*w.PICTEXT)[4].Left(), 400);
            EXPECT_FLOAT_EQ((*w.PICTEXT)[4].Top(), 300);
        }
        if (c.band) {
            EXPECT_FLOAT_EQ(w.AnclaBandaX, 400);
            EXPECT_FLOAT_EQ(w.AnclaBandaY, 300);
        }
        if (c.zoomFrame) {
            EXPECT_FLOAT_EQ(w.AnclaZoomX, 400);
            EXPECT_FLOAT_EQ(w.Shape13->Top, 300);
            EXPECT_EQ(w.Shape13->Width, 0);
        }
    }
}

// Each case sets the four default backgrounds and a starting state of the invert button. After one
// press it checks the button's state and how many of its toggles happened with NIN clear.
TEST_F(CanvasMouseTest, ThePressSetsTheInvertBoxFromTheFourDefaultBacks)
{
    // backs -1 stands for the mixed case: number, key and series get 0 while fraction gets
    // 0x808080.
    const struct {
        const char* name;
        Long backs;      // number, key, series and fraction alike, or mixed (-1)
        bool before, after;
        int clicks;      // changes that reached the box's own handler
        Integer tool, button;
    } cases[] = {
        {"all black switches it on", 0, false, true, 1, 0, 1},
        {"all black, already on", 0, true, true, 0, 0, 1},
        {"all white switches it off", 0xFFFFFF, true, false, 1, 0, 1},
        {"mixed leaves it on", -1, true, true, 0, 0, 1},
        {"mixed leaves it off", -1, false, false, 0, 0, 1},
        {"a right press for the menu too", 0, false, true, 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = OpenNumbered(1);
        // Set before the counter is connected, so this set-up toggle is not counted.
        main->inver->setChecked(c.before);
        int clicks = 0;
        // Toggles made while main->NIN is set are not counted. clicks therefore counts only
        // changes that reach the box's own handling.
        const auto counter = QObject::connect(main->inver, &QToolButton::toggled, [&] {
            if (!main->NIN)
                ++clicks;
        });
        // Worked example: backs -1 gives back 0 and a fraction background of 0x808080, three black
        // and one grey, so the press leaves the box as it was. backs 0xFFFFFF makes all four white
        // and switches it off.
        const Long back = c.backs < 0 ? 0 : c.backs;
        w.Pref.fondonumero = w.Pref.fondoclave = w.Pref.fondoserie = back;
        w.Pref.fondofraccion = c.backs < 0 ? 0x808080 : back;
        Herramienta = c.tool;
        // The last case presses the right button with the select tool, so the menu opens and the
        // box is still set.
        w.Picture2_MouseDown(c.button, 0, 400, 300);
        EditMenu(w)->hide();
        // Disconnected before the next case because the lambda holds a reference to this case's
        // clicks.
        QObject::disconnect(counter);
        EXPECT_EQ(main->inver->isChecked(), c.after);
        EXPECT_EQ(clicks, c.clicks);
    }
}

// A guide within half a millimetre of the press is grabbed, across or down. A press away from
// every guide starts a band instead.
TEST_F(CanvasMouseTest, APressGrabsTheGuidesWithinHalfAMillimetreOrStartsABand)
{
    // Horizontal guides 1 and 2 lie 0.8 mm apart at 152 and 152.8, the vertical
    // guide 1 at 275 (the page origin is at (245, 102)).
    struct Case {
        const char* name;
        Integer button;
        Single x, y;
        Integer v, h; // guide grabbed, 0 none
        bool hidden = false, rulersHidden = false;
    };
    // Traced: y 152.4 is 0.4 from both horizontal guides, and the lower index 1 wins. y 152.5 is
    // exactly 0.5 from guide 1, which is not within, and 0.3 from guide 2. y 151.5 is exactly 0.5
    // from guide 1, so nothing is grabbed. The same strict bound holds for the vertical guide at
    // 275.
    const Case cases[] = {
        {"near both: the lower index", 1, 300, 152.4f, 0, 1},
        {"exactly 0.5 from the first", 1, 300, 152.5f, 0, 2},
        {"exactly 0.5 above the first", 1, 300, 151.5f, 0, 0},
        {"vertical within", 4, 275.49f, 400, 1, 0},
        {"vertical exactly 0.5 right", 1, 275.5f, 400, 0, 0},
        {"at a crossing both", 1, 274.6f, 152.1f, 1, 1},
        {"hidden guides are grabbed", 1, 300, 152.4f, 0, 1, true},
        {"without rulers at the guide", 1, 275, 400, 1, 0, false, true},
        {"without rulers a ruler's width right", 1, 275 + 8.731f, 400, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = OpenNumbered(1);
        // The second horizontal guide is put 0.8 mm below the first, so one press can lie within
        // reach of both.
        PutGuide(*w.Line1, 2, 152.8f, true);
        // The document's first guides stand at page (30, 50), which is canvas 275 and 152 with the
        // page origin at (245, 102).
        ASSERT_FLOAT_EQ((*w.Line1)[1].Y1, 152);
        ASSERT_FLOAT_EQ((*w.Line2)[1].X1, 275);
        if (c.hidden)
            w.OcultaGuias();
        if (c.rulersHidden) {
            // Hiding the rulers and resizing moves the view's left edge to 0, while the guide line
            // keeps its canvas position. Guides are therefore found in canvas millimetres with no
            // ruler offset: a point a ruler's width to the right is not taken for the guide.
            w.OcultaReglas();
            w.Form_Resize();
            ASSERT_EQ(w.Picture1Left, 0);
            ASSERT_FLOAT_EQ((*w.Line2)[1].X1, 275);
        }
        w.Picture2_MouseDown(c.button, 0, c.x, c.y);
        EXPECT_EQ(w.GuiaVCogida, c.v != 0);
        EXPECT_EQ(w.GuiaHCogida, c.h != 0);
        if (c.v) {
            EXPECT_EQ(w.GuiaVActual, c.v);
        }
        if (c.h) {
            EXPECT_EQ(w.GuiaHActual, c.h);
        }
        // A band starts only when neither guide is grabbed.
        EXPECT_EQ(w.BandaActiva, c.v == 0 && c.h == 0);
    }
}

// A press with Ctrl (shift 2) shows the page position in labelx. Any later press without Ctrl
// alone hides it.
TEST_F(CanvasMouseTest, CtrlShowsThePagePositionInTheCoordinatesBox)
{
    Form3& w = OpenNumbered(1);
    // The pixel scale across, used below for both coordinates of the label's position.
    const double k = w.Picture2->PxPerMmX();
    // The move comes first: the expected label position is 5 mm right of and below this move point
    // (200, 300), not the press point.
    w.Picture2_MouseMove(0, 0, 200, 300);
    w.Picture2_MouseDown(1, 2, 265, 132.5f);
    EXPECT_TRUE(w.labelx->isVisible());
    // Page position of the press: 265 - 245 = 20 and 132.5 - 102 = 30.5, each shown with three
    // integer digits and two decimals.
    EXPECT_EQ(w.labelx->text(), QStringLiteral("X: 020.00 -  Y: 030.50"));
    EXPECT_EQ(w.labelx->pos(), QPoint(static_cast<int>(std::lround(205 * k)), static_cast<int>(std::lround(305 * k))));

    // Ctrl with Shift (3) hides the label just as no key (0) does, so only Ctrl alone shows it.
    for (Integer shift : {3, 0}) {
        w.Picture2_MouseDown(1, 2, 265, 132.5f);
        ASSERT_TRUE(w.labelx->isVisible());
        w.Picture2_MouseDown(1, shift, 265, 132.5f);
        EXPECT_FALSE(w.labelx->isVisible()) << shift;
    }
}

// A band selects only the boxes lying wholly inside it, with edges counted as inside. Shift adds
// to the earlier selection, and a band without Shift, or with Ctrl and Shift, replaces it.
TEST_F(CanvasMouseTest, ABandSelectsTheBoxesWhollyInsideItEdgesIncluded)
{
    struct Case {
        const char* name;
        std::vector<Integer> before; // selected first, by click
        Integer shift;
        int from, to;                // the boxes whose corners the band spans
        Single dl, dt, dr, db;       // moved inward from those corners
        bool reverse;                // dragged from the bottom-right corner
        std::vector<Integer> after;
        Integer seleccionado;
    };
    // Moving any one edge 0.01 mm inward leaves the box out. seleccionado is the last box caught,
    // 3 for all three. When nothing is caught it is kNingunoSeleccionado, or, with Shift, the box
    // that was already selected.
    const Case cases[] = {
        {"exactly one box", {}, 0, 1, 1, 0, 0, 0, 0, false, {1}, 1},
        {"exactly one box, dragged backwards", {}, 0, 1, 1, 0, 0, 0, 0, true, {1}, 1},
        {"left edge 0.01 inside", {}, 0, 1, 1, 0.01f, 0, 0, 0, false, {}, kNingunoSeleccionado},
        {"top edge 0.01 inside", {}, 0, 1, 1, 0, 0.01f, 0, 0, false, {}, kNingunoSeleccionado},
        {"right edge 0.01 inside", {}, 0, 1, 1, 0, 0, 0.01f, 0, false, {}, kNingunoSeleccionado},
        {"bottom edge 0.01 inside", {}, 0, 1, 1, 0, 0, 0, 0.01f, false, {}, kNingunoSeleccionado},
        {"all three", {}, 0, 1, 3, 0, 0, 0, 0, false, {1, 2, 3}, 3},
        {"a band without Shift replaces", {1}, 0, 2, 2, 0, 0, 0, 0, false, {2}, 2},
        {"Shift keeps and adds", {2}, 1, 3, 3, 0, 0, 0, 0, false, {2, 3}, 3},
        {"Shift and nothing caught", {2}, 1, 3, 3, 0.01f, 0, 0, 0, false, {2}, 2},
        {"Ctrl with Shift clears", {2}, 3, 3, 3, 0, 0, 0, 0, false, {3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = OpenNumbered(3);
        for (Integer b : c.before)
            w.VISUAL(b, 0);
        // A known tool name and an empty current record, so the checks below can see which entry
        // is published and that its record takes the document's tool.
        w.PERSIANA = QStringLiteral("ESCALA");
        CampoActual = Campo{};
        const RectMm a = Box(w, c.from);
        const RectMm b = Box(w, c.to);
        const Single l = static_cast<Single>(a.Left) + c.dl;
        const Single t = static_cast<Single>(a.Top) + c.dt;
        const Single r = static_cast<Single>(b.Left) + static_cast<Single>(b.Width) - c.dr;
        const Single bottom = static_cast<Single>(b.Top) + static_cast<Single>(b.Height) - c.db;
        if (c.reverse)
            Drag(w, 1, c.shift, r, bottom, l, t);
        else
            Drag(w, 1, c.shift, l, t, r, bottom);
        EXPECT_FALSE(w.BandaActiva);
        EXPECT_FALSE(w.GRID->Visible);
        EXPECT_EQ(Selected(w), c.after);
        EXPECT_EQ(LoadedOutlines(w), static_cast<int>(c.after.size()));
        EXPECT_EQ(w.seleccionado, c.seleccionado);
        // SELECCIONADOS is true only for more than one selected box.
        EXPECT_EQ(w.SELECCIONADOS, c.after.size() > 1);
        // The press hid the grips; only a box joining shows them again.
        const bool joined = c.after.size() > (c.shift == 1 ? c.before.size() : 0u);
        EXPECT_EQ(GripsShown(w), joined);
        if (c.after.empty()) {
            EXPECT_EQ(CampoActual, Campo{}); // nothing published
            continue;
        }
        // The last entry is published with the document's tool.
        EXPECT_EQ(CampoActual.numcampo, c.seleccionado);
        EXPECT_EQ(w.Campos.at(static_cast<size_t>(c.seleccionado)).persiana, QStringLiteral("ESCALA"));
        for (size_t i = 0; i < c.after.size(); ++i) {
            const RectMm box = Box(w, c.after[i]);
            // Outlines are 1-based in selection order, each 1 mm larger than its box on every
            // side.
            const CanvasShape& o = (*w.Shape8)[static_cast<int>(i) + 1];
            EXPECT_TRUE(o.Visible);
            EXPECT_NEAR(o.Left, box.Left - 1, 1e-4);
            EXPECT_NEAR(o.Width, box.Width + 2, 1e-4);
        }
        if (!joined)
            continue;
        const RectMm first = Box(w, c.after.front());
        const RectMm last = Box(w, c.after.back());
        // The boxes lie at growing x (20 i), so the first and last selected are the leftmost and
        // rightmost. The grips therefore enclose exactly from the first box's left edge to the
        // last box's right edge.
        const RectMm frame = GripFrame(w);
        EXPECT_NEAR(frame.Left, first.Left, 1e-3);
        EXPECT_NEAR(frame.Left + frame.Width, last.Left + last.Width, 1e-3);
    }
}

// A band started by a middle press goes on through moves and releases of other buttons. Only a
// move with the left button widens it, and only a left release ends it.
TEST_F(CanvasMouseTest, ABandGoesOnUntilALeftRelease)
{
    Form3& w = OpenNumbered(3);
    const RectMm a = Box(w, 1);
    const RectMm c = Box(w, 3);
    w.Picture2_MouseDown(4, 0, static_cast<Single>(a.Left - 1), static_cast<Single>(a.Top - 1));
    w.Picture2_MouseMove(4, 0, 400, 300); // not the left button: the band stays
    EXPECT_EQ(w.GRID->Width, 0);
    w.Picture2_MouseUp(2, 0, 400, 300);
    EXPECT_TRUE(w.BandaActiva);
    EXPECT_TRUE(w.GRID->Visible);
    w.Picture2_MouseMove(1, 0, static_cast<Single>(c.Left + c.Width + 1), static_cast<Single>(c.Top + c.Height + 1));
    // The band runs from 1 mm left of box 1 to 1 mm right of box 3, so its width is box 3's right
    // edge minus box 1's left edge plus 2.
    EXPECT_NEAR(w.GRID->Width, c.Left + c.Width - a.Left + 2, 1e-3);
    w.Picture2_MouseUp(1, 0, static_cast<Single>(c.Left + c.Width + 1), static_cast<Single>(c.Top + c.Height + 1));
    EXPECT_FALSE(w.BandaActiva);
    EXPECT_EQ(Selected(w), (std::vector<Integer>{1, 2, 3}));
}

// Box 1 is already selected when a Shift band catches boxes 1 and 2. The selection holds each box
// once, with two outlines, so the delete removes two boxes and leaves only box 3.
TEST_F(CanvasMouseTest, AShiftBandSkipsSelectedBoxesSoDeleteRemovesOnlyThoseOnce)
{
    Form3& w = OpenNumbered(3);
    w.VISUAL(1, 0);
    const RectMm a = Box(w, 1);
    const RectMm b = Box(w, 2);
    Drag(w, 1, 1, static_cast<Single>(a.Left - 1), static_cast<Single>(a.Top - 1),
         static_cast<Single>(b.Left + b.Width + 1), static_cast<Single>(b.Top + b.Height + 1));
    EXPECT_EQ(Selected(w), (std::vector<Integer>{1, 2}));
    EXPECT_EQ(LoadedOutlines(w), 2);
    w.BorraSeleccion(kTeclaSuprimir, 0);
    ASSERT_EQ(w.PICTEXT->UBound(), 1);
    // The remaining size of 2 is the entry at index 0 plus the record of field 3.
    EXPECT_EQ(w.Campos.size(), 2u);
    EXPECT_EQ(w.Campos.at(1).numcampo, 3);
}

// The zoom tool steps the zoom by a click and fits a drawn rectangle to the view. Either way it
// centres the view on the chosen point.
TEST_F(CanvasMouseTest, TheZoomToolZoomsByClickOrToTheRectangle)
{
    // Zoom 50 in a viewport of 200 x 120 mm, PasoZoom 15.
    struct Case {
        const char* name;
        Integer button;
        Single w, h; // the rectangle drawn, 0 x 0 for a click
        Integer zoom;
        bool aroundCentre; // else around the release point
    };
    // Traced with PasoZoom 15: a left click gives 50 + 15, a right click 50 - 15, a middle click
    // leaves 50. A rectangle is fitted by its longer side: 100 x 60 by width gives 50 * 200 / 100
    // = 100. 80 x 80 by width gives 125. 20 x 60 by height gives 50 * 120 / 60 = 100. 40 x 20
    // would give 250 and is held at 160. 12 x 8 and 8 x 40 count as clicks.
    const Case cases[] = {
        {"left click", 1, 0, 0, 65, false},
        {"right click", 2, 0, 0, 35, false},
        {"middle click", 4, 0, 0, 50, false},
        {"left rectangle", 1, 100, 60, 100, true},
        {"right rectangle", 2, 100, 60, 70, true},
        {"middle rectangle", 4, 100, 60, 85, true},
        {"40 x 20 is clamped", 1, 40, 20, 160, true},
        {"12 x 8 is a click", 1, 12, 8, 65, false},
        {"8 x 40 is a click", 1, 8, 40, 65, false},
        {"a square by its width", 1, 80, 80, 125, true},
        {"a tall one by its height", 1, 20, 60, 100, true},
    };
    Preferencias p = doctest::RoundPreferences();
    p.zoom = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = Open(ThreeFields(), p);
        ASSERT_EQ(w.Zoom, 50);
        // The view size is set directly, so the fitting ratios above are known.
        w.Picture1Width = 200;
        w.Picture1Height = 120;
        Herramienta = HerrZoom;
        const Single x0 = 330, y0 = 240;
        const Single x1 = x0 + c.w, y1 = y0 + c.h;
        // A click centres on the release point, a rectangle on its own middle.
        const double centreX = c.aroundCentre ? x0 + c.w / 2 : x1;
        const double centreY = c.aroundCentre ? y0 + c.h / 2 : y1;
        // The page point (from the work area) that should end in the middle of the view.
        const double pageX = (centreX - w.Shape1->Left) / w.FactorZoom;
        const double pageY = (centreY - w.Shape1->Top) / w.FactorZoom;
        w.Picture2_MouseDown(c.button, 0, x0, y0);
        if (c.w != 0)
            w.Picture2_MouseMove(c.button, 0, x1, y1);
        w.Picture2_MouseUp(c.button, 0, x1, y1);
        EXPECT_EQ(w.Zoom, c.zoom);
        EXPECT_FALSE(w.ZoomMarco);
        EXPECT_FALSE(w.Shape13->Visible);
        const double f = w.FactorZoom;
        // After the zoom, the view's middle is the scroll value plus half of 200 or 120. Mapped
        // back to page millimetres with the new factor, it must meet that page point within one
        // canvas unit.
        EXPECT_NEAR((w.HScroll1->value() + 100 - w.Shape1->Left) / f, pageX, 1 / f);
        EXPECT_NEAR((w.VScroll1->value() + 60 - w.Shape1->Top) / f, pageY, 1 / f);
    }
}

// With the select tool, a hover move within half a millimetre of a guide shows a bar on it: Shape6
// for a horizontal guide, Shape7 for a vertical one. No bar shows with the zoom tool or while a
// new guide is being placed.
TEST_F(CanvasMouseTest, TheHoverBarMarksTheGuideUnderThePointer)
{
    Form3& w = OpenNumbered(1);
    PutGuide(*w.Line1, 2, 152.8f, true);
    const struct {
        Integer tool;
        bool creating;
        Single x, y;
        bool h, v;
        Single at; // the guide marked
    } cases[] = {
        {1, false, 300, 152.4f, true, false, 152},
        {1, false, 300, 152.5f, true, false, 152.8f},
        {1, false, 300, 151.5f, false, false, 0},
        {1, false, 275.3f, 400, false, true, 275},
        {1, false, 275.5f, 400, false, false, 0},
        {1, false, 274.8f, 152.2f, true, true, 0},
        {5, false, 300, 152.4f, false, false, 0},
        {1, true, 300, 152.4f, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " tool " << c.tool);
        // Both bars are hidden before each case, so each visibility check reflects only this move.
        w.Shape6->Visible = w.Shape7->Visible = false;
        Herramienta = c.tool;
        w.CreandoGuia = c.creating;
        w.Picture2_MouseMove(0, 0, c.x, c.y);
        EXPECT_EQ(w.Shape6->Visible, c.h);
        EXPECT_EQ(w.Shape7->Visible, c.v);
        if (c.h && !c.v) {
            EXPECT_FLOAT_EQ(w.Shape6->Top, c.at);
            // The horizontal bar is centred on the pointer across; the vertical bar below is
            // centred on it down.
            EXPECT_FLOAT_EQ(w.Shape6->Left, c.x - w.Shape6->Width / 2);
        }
        if (c.v && !c.h) {
            EXPECT_FLOAT_EQ(w.Shape7->Left, c.at);
            EXPECT_FLOAT_EQ(w.Shape7->Top, c.y - w.Shape7->Height / 2);
        }
    }
    // A shown bar goes when the pointer leaves every guide.
    Herramienta = HerrSeleccion;
    w.CreandoGuia = false;
    w.Picture2_MouseMove(0, 0, 300, 152.4f);
    w.Picture2_MouseMove(0, 0, 300, 170);
    EXPECT_FALSE(w.Shape6->Visible);
    // With no guide at all the bar keeps its state.
    w.Picture2_MouseMove(0, 0, 300, 152.4f);
    // Leaves only entry 0 of Line1, which the origin tool uses as its cross-hair.
    w.Line1->UnloadAbove(0);
    w.Picture2_MouseMove(0, 0, 300, 170);
    // With no guide to test against, the move leaves the bar shown.
    EXPECT_TRUE(w.Shape6->Visible);
}

// A grabbed guide follows the pointer. Its tag shows the page position, and that position is
// written to the preferences on release. The same holds with the rulers hidden, so the ruler width
// plays no part.
TEST_F(CanvasMouseTest, ADraggedGuideStandsAtThePointerAndStoresItsPagePosition)
{
    for (bool rulers : {true, false}) {
        SCOPED_TRACE(rulers ? "rulers shown" : "rulers hidden");
        Form3& w = OpenNumbered(1);
        if (!rulers) {
            w.OcultaReglas();
            w.Form_Resize();
        }
        // The origin at (20, 20) at zoom 50.
        w.Zoom = 50;
        // Set directly without redrawing, so the guides keep their canvas places (152, 275) while
        // positions are worked out with factor 0.5 from origin (20, 20).
        w.FactorZoom = 0.5f;
        w.OrigenLienzoX = w.OrigenLienzoY = 20;

        w.Picture2_MouseDown(1, 0, 300, 152);
        ASSERT_TRUE(w.GuiaHCogida);
        w.Picture2_MouseMove(1, 0, 300, 90);
        w.Picture2_MouseMove(1, 0, 300, 70);
        const CanvasLine& h = (*w.Line1)[1];
        EXPECT_FLOAT_EQ(h.Y1, 70);
        EXPECT_FLOAT_EQ(h.Y2, 70);
        // Worked example: (70 - 20) / 0.5 = 100, written with a leading space.
        EXPECT_EQ(h.Tag, QStringLiteral(" 100"));
        w.Picture2_MouseUp(1, 0, 300, 70);
        EXPECT_FALSE(w.GuiaHCogida);
        EXPECT_DOUBLE_EQ(w.Pref.guiash.at(1), 100);
        EXPECT_DOUBLE_EQ(rt::Val(h.Tag), w.Pref.guiash.at(1));
        EXPECT_DOUBLE_EQ(w.Pref.guiash.at(2), 120.5); // the other one is left alone

        w.Picture2_MouseDown(4, 0, 275, 400);
        ASSERT_TRUE(w.GuiaVCogida);
        w.Picture2_MouseMove(4, 0, 95.5f, 400);
        const CanvasLine& v = (*w.Line2)[1];
        EXPECT_FLOAT_EQ(v.X1, 95.5f);
        // Worked example: (95.5 - 20) / 0.5 = 151.
        EXPECT_EQ(v.Tag, QStringLiteral(" 151"));
        w.Picture2_MouseUp(2, 0, 95.5f, 400); // any button drops it
        EXPECT_FALSE(w.GuiaVCogida);
        EXPECT_DOUBLE_EQ(w.Pref.guiasv.at(1), 151);
        // Dropping the guide does not start a band.
        EXPECT_FALSE(w.BandaActiva);

        // The origin cross-hair follows the pointer the same way.
        w.SITO_Click();
        w.Picture2_MouseMove(0, 0, 123, 77);
        EXPECT_FLOAT_EQ((*w.Line1)[0].Y1, 77);
        EXPECT_FLOAT_EQ((*w.Line2)[0].X1, 123);
    }
}

// While a guide crosses a box, the box shows an inverted pixel line at the guide's offset and its
// record keeps that offset. Leaving the box, or dropping the guide, restores the picture and marks
// the record as erased with offset -10.
TEST_F(CanvasMouseTest, AGuideMarksTheBoxesItCrossesAndTheDropRemovesTheMarks)
{
    Form3& w = OpenNumbered(2);
    NoMarks(w);
    const QImage before1 = (*w.PICTEXT)[1].Picture();
    const QImage before2 = (*w.PICTEXT)[2].Picture();
    const RectMm a = Box(w, 1);
    const RectMm b = Box(w, 2);
    PutGuide(*w.Line2, 1, 450, false);
    PutGuide(*w.Line1, 1, 400, true);
    // One pixel column of a picture, alpha masked off, so pictures can be compared column by
    // column.
    const auto column = [](const QImage& img, int x) {
        std::vector<QRgb> out;
        for (int y = 0; y < img.height(); ++y)
            out.push_back(img.pixel(x, y) & 0xFFFFFFu);
        return out;
    };
    const auto inverted = [](std::vector<QRgb> v) {
        for (QRgb& p : v)
            p ^= 0xFFFFFFu;
        return v;
    };

    // A vertical guide crosses box 1, then box 2.
    w.Picture2_MouseDown(1, 0, 450, 300);
    ASSERT_TRUE(w.GuiaVCogida);
    w.Picture2_MouseMove(1, 0, static_cast<Single>(a.Left + 3), 300);
    // Worked example: a 3 mm offset at 96 dpi is round(11.34) = 11 pixels.
    const int px = static_cast<int>(std::lround(3 * 96 / 25.4));
    EXPECT_NEAR(w.Campos.at(1).marcaguiav, 3, 1e-4);
    EXPECT_FALSE(w.Campos.at(1).borradav);
    EXPECT_TRUE(w.Campos.at(2).borradav);
    EXPECT_EQ(column((*w.PICTEXT)[1].Picture(), px), inverted(column(before1, px)));
    // Only the one column is inverted; its neighbour keeps the old pixels.
    EXPECT_EQ(column((*w.PICTEXT)[1].Picture(), px + 1), column(before1, px + 1));
    EXPECT_EQ((*w.PICTEXT)[2].Picture(), before2);

    // Moving within the box takes the old mark away and draws a new one, so column 11 shows its
    // old pixels again.
    w.Picture2_MouseMove(1, 0, static_cast<Single>(a.Left + 4), 300); // the mark follows
    EXPECT_EQ(column((*w.PICTEXT)[1].Picture(), px), column(before1, px));
    w.Picture2_MouseMove(1, 0, static_cast<Single>(b.Left + 2), 300);
    EXPECT_EQ((*w.PICTEXT)[1].Picture(), before1);
    EXPECT_EQ(w.Campos.at(1).marcaguiav, -10);
    EXPECT_TRUE(w.Campos.at(1).borradav);
    EXPECT_NE((*w.PICTEXT)[2].Picture(), before2);
    w.Picture2_MouseUp(1, 0, static_cast<Single>(b.Left + 2), 300);
    EXPECT_EQ((*w.PICTEXT)[2].Picture(), before2);
    EXPECT_EQ(w.Campos.at(2).marcaguiav, -10);
    EXPECT_TRUE(w.Campos.at(2).borradav);

    // A horizontal guide through both boxes marks both; the drop clears both.
    w.Picture2_MouseDown(1, 0, 500, 400);
    ASSERT_TRUE(w.GuiaHCogida);
    // Both boxes stand at y 30, so a guide 2 mm below box 1's top crosses box 2 at the same 2 mm.
    w.Picture2_MouseMove(1, 0, 500, static_cast<Single>(a.Top + 2));
    EXPECT_NE((*w.PICTEXT)[1].Picture(), before1);
    EXPECT_NE((*w.PICTEXT)[2].Picture(), before2);
    EXPECT_NEAR(w.Campos.at(2).marcaguiah, 2, 1e-4);
    w.Picture2_MouseUp(1, 0, 500, static_cast<Single>(a.Top + 2));
    EXPECT_EQ((*w.PICTEXT)[1].Picture(), before1);
    EXPECT_EQ((*w.PICTEXT)[2].Picture(), before2);
    EXPECT_TRUE(w.Campos.at(1).borradah);
    EXPECT_EQ(w.Campos.at(2).marcaguiah, -10);
}

// A record may name a mark its box does not show: read so from a file (offset 0,
// not erased), or the box drawn again while the guide crossed it. Taking such a
// mark away must not draw a line into the box.
TEST_F(CanvasMouseTest, AMarkTheBoxDoesNotShowLeavesNoLineWhenTakenAway)
{
    // Offsets of 0 with the erased flags clear stand for marks read from a file that the pictures
    // do not show.
    Form3& w = OpenNumbered(2);
    for (size_t i = 1; i < w.Campos.size(); ++i) {
        w.Campos.at(i).marcaguiah = w.Campos.at(i).marcaguiav = 0;
        w.Campos.at(i).borradah = w.Campos.at(i).borradav = false;
    }
    const QImage before1 = (*w.PICTEXT)[1].Picture();
    const QImage before2 = (*w.PICTEXT)[2].Picture();
    const RectMm a = Box(w, 1);
    PutGuide(*w.Line2, 1, 450, false);

    // The guide crosses box 1 and leaves it; box 2 is never crossed.
    w.Picture2_MouseDown(1, 0, 450, 300);
    ASSERT_TRUE(w.GuiaVCogida);
    w.Picture2_MouseMove(1, 0, static_cast<Single>(a.Left + 3), 300);
    EXPECT_EQ((*w.PICTEXT)[2].Picture(), before2);
    // Box 2 was never crossed; its mark is dropped by setting the flag, and its picture is left
    // alone.
    EXPECT_TRUE(w.Campos.at(2).borradav);
    // Box 1 is drawn again under the guide: its mark is gone with the old picture.
    const Campo& c = w.Campos.at(1);
    // Box 1 is drawn again from its own record while the guide crosses it, which removes the
    // inverted line from its picture.
    w.PintaCampo(true, false, false, 1, c.anchofuente, c.tamano, c.angulo, c.fuente, (*w.PICTEXT)[1].Tag, 0, c.compx,
                 c.compy);
    const QImage redrawn = (*w.PICTEXT)[1].Picture();
    w.Picture2_MouseMove(1, 0, 450, 300);
    EXPECT_EQ((*w.PICTEXT)[1].Picture(), redrawn);
    w.Picture2_MouseUp(1, 0, 450, 300);
    EXPECT_EQ((*w.PICTEXT)[1].Picture(), redrawn);
    EXPECT_EQ((*w.PICTEXT)[2].Picture(), before2);
    // The redraw gives back the box's first picture, so the checks above show that no line was
    // drawn back in when the marks were taken away.
    EXPECT_EQ(redrawn, before1);
}

// A press on a ruler adds a guide, 3 across or 2 down for this document. The guide follows the
// pointer with no button held, and the next click drops it.
TEST_F(CanvasMouseTest, ANewGuideFromARulerFollowsThePointerUntilAClickDropsIt)
{
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        Form3& w = OpenNumbered(1);
        if (horizontal)
            w.REGH_MouseDown(1, 0, 10, 5);
        else
            w.REGV_MouseDown(1, 0, 5, 10);
        ItemArray<CanvasLine>& lines = horizontal ? *w.Line1 : *w.Line2;
        const int n = horizontal ? 3 : 2;
        ASSERT_EQ(lines.UBound(), n);
        ASSERT_TRUE(w.CreandoGuia);
        w.Picture2_MouseMove(0, 0, 300, 180);
        w.Picture2_MouseMove(0, 0, 310, 190);
        EXPECT_FLOAT_EQ(horizontal ? lines[n].Y1 : lines[n].X1, horizontal ? 190 : 310);
        // While placing the new guide, no hover bar is shown over it.
        EXPECT_FALSE(w.Shape6->Visible || w.Shape7->Visible); // no hover bar over the new guide

        w.Picture2_MouseDown(1, 0, 310, 190);
        // The click that drops the guide does not start a band.
        EXPECT_FALSE(w.BandaActiva);
        w.Picture2_MouseUp(1, 0, 310, 190);
        EXPECT_FALSE(w.GuiaHCogida || w.GuiaVCogida);
        EXPECT_FALSE(w.CreandoGuia);
        const std::vector<double>& stored = horizontal ? w.Pref.guiash : w.Pref.guiasv;
        ASSERT_EQ(stored.size(), static_cast<size_t>(n) + 1);
        // Worked example: canvas 190 - 102 = 88 page mm across, and 310 - 245 = 65 down the other
        // way.
        EXPECT_DOUBLE_EQ(stored[static_cast<size_t>(n)], horizontal ? 190 - 102 : 310 - 245);
        EXPECT_EQ(horizontal ? w.Pref.nguiash : w.Pref.nguiasv, n);
    }
}

// The origin tool makes the clicked point the page corner. It sets the indents from the work block
// and re-expresses the boxes and guides in the new frame without moving them on the page.
TEST_F(CanvasMouseTest, TheOriginToolMakesThePointTheCornerAndReexpressesThePositions)
{
    const struct {
        Integer zoom;
        Single dx, dy;  // the point, left of and above the work block, canvas mm
        double izq, sup;
        double fieldX, fieldY; // of field 1, at page (20, 30) before
        // Worked example with the document's indents 5 and 8: a point 15 left and 10 above at zoom
        // 100 gives indents 15 and 10. Positions across then grow by 15 - 5 = 10 (20 to 30, guide
        // 30 to 40) and down by 10 - 8 = 2 (30 to 32, guide 50 to 52). At zoom 50 the same offsets
        // double to 30 and 20, shifting by 25 and 12. The third case shows the indent rounded to
        // two decimals.
        double guiaH, guiaV;   // guide 1 of each, at 50 and 30 before
    } cases[] = {
        {100, 15, 10, 15, 10, 30, 32, 52, 40},
        {50, 15, 10, 30, 20, 45, 42, 62, 55},
        {100, 12.3456f, 10, 12.35, 10, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.dx);
        Preferencias p = doctest::RoundPreferences();
        p.zoom = c.zoom;
        Form3& w = Open(ThreeFields(), p);
        const Single x = w.Shape1->Left - c.dx;
        const Single y = w.Shape1->Top - c.dy;
        const double f = w.FactorZoom;
        // Where the boxes stand from the work block's corner, page mm.
        const double fromBlock = ((*w.PICTEXT)[2].Left() - w.Shape1->Left) / f;
        w.SITO_Click();
        ASSERT_TRUE(w.FijandoOrigen);
        w.Picture2_MouseMove(0, 0, x, y);
        EXPECT_FLOAT_EQ((*w.Line1)[0].Y1, y);
        EXPECT_FLOAT_EQ((*w.Line2)[0].X2, x);
        w.Picture2_MouseUp(1, 0, x, y);
        EXPECT_FALSE(w.FijandoOrigen);
        EXPECT_FALSE((*w.Line1)[0].Visible || (*w.Line2)[0].Visible);
        EXPECT_EQ((*w.Line2)[0].BorderColor, 0xFF0000);
        EXPECT_DOUBLE_EQ(w.Pref.sangriaizq, c.izq);
        EXPECT_DOUBLE_EQ(w.Pref.sangriasup, c.sup);
        // Shown afresh, the origin stands where it was set, the indents from the block.
        EXPECT_NEAR((w.Shape1->Left - w.OrigenLienzoX) / w.FactorZoom, c.izq, 1e-2);
        EXPECT_NEAR((w.Shape1->Top - w.OrigenLienzoY) / w.FactorZoom, c.sup, 1e-2);
        if (c.fieldX == 0)
            continue;
        EXPECT_NEAR(w.Campos.at(1).x, c.fieldX, 1e-3);
        EXPECT_NEAR(w.Campos.at(1).y, c.fieldY, 1e-3);
        EXPECT_NEAR(w.Pref.guiash.at(1), c.guiaH, 1e-3);
        EXPECT_NEAR(w.Pref.guiasv.at(1), c.guiaV, 1e-3);
        EXPECT_NEAR(rt::Val((*w.Line1)[1].Tag), c.guiaH, 1e-3);
        EXPECT_NEAR(rt::Val((*w.Line2)[1].Tag), c.guiaV, 1e-3);
        // Nothing moved on the page: the view shown afresh keeps every box and
        // guide where it stood from the work block.
        const double g = w.FactorZoom;
        EXPECT_NEAR(((*w.PICTEXT)[2].Left() - w.Shape1->Left) / g, fromBlock, 1e-2);
        // Guide 1 stands at its new page position less the top indent below the block, 52 - 10 =
        // 42 at zoom 100.
        EXPECT_NEAR(((*w.Line1)[1].Y1 - w.Shape1->Top) / g, c.guiaH - c.sup, 1e-2);
    }
}

// The new origin stands at most a metre from the work block either way, the
// indents a document holds: a point further away is refused with the preferences
// window's words, and the origin, the indents and the positions stay as they were.
TEST_F(CanvasMouseTest, TheOriginToolRefusesAPointFurtherThanTheIndentsBound)
{
    // At zoom 10 the factor is 0.1, so 100 canvas mm from the block is exactly 1000 page mm. A
    // point to the right gives a negative left indent, and a point above gives a positive top
    // indent.
    const struct {
        const char* what;
        Single dx, dy; // from the work block's corner, canvas mm at zoom 10
        const char* says; // empty: the point is taken
        double izq, sup;
    } cases[] = {
        {"a metre right of the block's corner", 100, 0, "", -1000, 0},
        {"a metre above it", 0, -100, "", 0, 1000},
        {"further right", 100.001f, 0, "«Sangría izquierda» no puede ser menor que -1000", 5, 8},
        {"further above", 0, -100.001f, "«Sangría superior» no puede ser mayor que 1000", 5, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Preferencias p = doctest::RoundPreferences();
        p.zoom = 10;
        Form3& w = Open(ThreeFields(), p);
        const Single originX = w.OrigenLienzoX;
        const double fieldX = w.Campos.at(1).x;
        services().messages->shown.clear();
        // Only a refused point shows a message box; the queued OK answers it.
        if (*c.says)
            services().messages->expect(platform::vbOK);
        w.SITO_Click();
        const Single x = w.Shape1->Left + c.dx;
        const Single y = w.Shape1->Top + c.dy;
        w.Picture2_MouseMove(0, 0, x, y);
        w.Picture2_MouseUp(1, 0, x, y);
        EXPECT_FALSE(w.FijandoOrigen);
        // A refused point leaves the indents at the document's 5 and 8.
        EXPECT_EQ(w.Pref.sangriaizq, c.izq);
        EXPECT_EQ(w.Pref.sangriasup, c.sup);
        if (*c.says) {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_TRUE(Messages()[0].contains(QString::fromUtf8(c.says))) << Messages()[0].toStdString();
            EXPECT_EQ(w.OrigenLienzoX, originX);
            EXPECT_EQ(w.Campos.at(1).x, fieldX);
        } else {
            EXPECT_TRUE(Messages().empty());
            // An accepted bound value must survive encoding and decoding of the preferences whole,
            // with no entry replaced.
            const PreferencesReading read = DecodePreferences(EncodePreferences(w.Pref), Preferencias());
            EXPECT_TRUE(read.whole()) << read.replaced.join(u',').toStdString();
            EXPECT_EQ(read.pref.sangriaizq, c.izq);
            EXPECT_EQ(read.pref.sangriasup, c.sup);
        }
    }
}

// A move writes the page position on the status panel, keeps the pointer as the last point, and
// sets each ruler's mark from its own axis's screen dpi.
TEST_F(CanvasMouseTest, TheMoveWritesThePagePositionAndTheRulerMarks)
{
    Form3& w = OpenNumbered(1);
    // A screen whose two axes differ shows which axis each ruler takes.
    struct Dpi {
        Integer x = DpiPantallaX, y = DpiPantallaY;
        // Puts back the global dpi values when the test ends, whatever its outcome.
        ~Dpi() { DpiPantallaX = x, DpiPantallaY = y; }
    } saved;
    DpiPantallaX = 96;
    DpiPantallaY = 120;
    w.Picture2_MouseMove(0, 0, 257.5f, 105);
    // Worked example: 257.5 - 245 = 12.5 and 105 - 102 = 3, with no zero padding, unlike the Ctrl
    // label.
    EXPECT_EQ(main->Panels.at(1)->text(), QStringLiteral("X: 12.50 -  Y: 3.00"));
    EXPECT_FLOAT_EQ(w.UltimoX, 257.5f);
    EXPECT_FLOAT_EQ(w.UltimoY, 105);
    // The horizontal ruler takes the X dpi and the vertical one the Y dpi. Each converts
    // millimetres past its scroll value to pixels at 25.4 mm per inch.
    EXPECT_EQ(w.REGH->get_posx(), rt::CInt((257.5 - w.HScroll1->value()) * 96 / 25.4));
    EXPECT_EQ(w.REGV->get_posx(), rt::CInt((105.0 - w.VScroll1->value()) * 120 / 25.4));
    w.Picture2_MouseMove(0, 0, 240, 102);
    EXPECT_EQ(main->Panels.at(1)->text(), QStringLiteral("X: -5.00 -  Y: 0.00"));
}

// AutoScroll steps a scroll bar by 5 when the pointer is within less than 5 mm of a view edge.
// Each step is held between 0 and the bar's maximum. Points are given as scroll value plus offset
// from the view's edge.
TEST_F(CanvasMouseTest, AutoScrollStepsTowardsTheEdgeThePointerIsNear)
{
    Form3& w = OpenNumbered(1);
    QScrollBar& h = *w.HScroll1;
    QScrollBar& v = *w.VScroll1;
    ASSERT_GT(v.maximum(), 20);
    ASSERT_GT(h.maximum(), 20);
    ASSERT_NEAR(w.Picture1Top, 8.731, 1e-3);
    const double top = w.Picture1Top, left = w.Picture1Left;
    const double height = w.Picture1Height, width = w.Picture1Width;
    const int vm = v.maximum();
    struct Case {
        const char* name;
        int h0, v0;
        double x, y; // from the viewport's left and top edge
        int h1, v1;
        // Zero means the window's own view top or height.
        double viewTop = 0, viewHeight = 0; // when not the window's own
    };
    // Traced: with a view 100 high, y 95 is exactly 5 mm from the bottom and does not scroll,
    // while 95.1 scrolls down. The top zone ends 5 mm past the view's top, 8.75 + 5 = 13.75. In
    // the low view, y 8 lies in both zones: the down step runs first and stops at vm, then the up
    // step gives vm - 5.
    const Case cases[] = {
        {"middle", 10, 10, width / 2, height / 2, 10, 10},
        {"10 mm below the top scrolls up", 10, 10, width / 2, 10, 10, 5},
        {"10 mm above the bottom does not", 10, 10, width / 2, height - 10, 10, 10},
        {"exactly 5 mm from the bottom does not", 10, 10, width / 2, 95, 10, 10, 0, 100},
        {"4.9 mm from the bottom scrolls down", 10, 10, width / 2, 95.1, 10, 15, 0, 100},
        {"the top zone ends 5 mm past the view's offset", 10, 10, width / 2, 13.75, 10, 10, 8.75},
        {"just inside the top zone", 10, 10, width / 2, 13.7, 10, 5, 8.75},
        {"left zone", 10, 10, left + 4.9, height / 2, 5, 10},
        {"right zone", 10, 10, width - 4.9, height / 2, 15, 10},
        {"down stops at the maximum", 10, vm - 3, width / 2, height + 20, 10, vm},
        {"up stops at 0", 10, 3, width / 2, -20, 10, 0},
        {"at the maximum", 10, vm, width / 2, height + 20, 10, vm},
        {"at 0", 0, 0, -20, -20, 0, 0},
        {"below and right at once", 10, 10, width + 3, height + 3, 15, 15},
        {"both vertical zones in a low view", 10, vm - 3, width / 2, 8, 10, vm - 5, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Picture1Top = static_cast<Single>(c.viewTop != 0 ? c.viewTop : top);
        w.Picture1Height = static_cast<Single>(c.viewHeight != 0 ? c.viewHeight : height);
        h.setValue(c.h0);
        v.setValue(c.v0);
        w.AutoScroll(static_cast<Single>(c.h0 + c.x), static_cast<Single>(c.v0 + c.y));
        EXPECT_EQ(h.value(), c.h1);
        EXPECT_EQ(v.value(), c.v1);
    }
    // The view's own top and height are put back for the drag checks below.
    w.Picture1Top = static_cast<Single>(top);
    w.Picture1Height = static_cast<Single>(height);

    // Which drags scroll: a band with the left button, or the right button with the
    // select tool.
    const struct {
        Integer tool, pressButton, moveButton;
        bool scrolls;
    } drags[] = {
        {1, 1, 1, true}, {1, 4, 1, true}, {1, 2, 2, true}, {1, 4, 4, false}, {5, 1, 1, false}, {5, 2, 2, false},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(testing::Message() << "tool " << d.tool << " buttons " << d.pressButton << d.moveButton);
        Herramienta = d.tool;
        v.setValue(10);
        w.Picture2_MouseDown(d.pressButton, 0, 400, 50);
        EditMenu(w)->hide();
        // The move lands on the view's bottom edge, inside the bottom zone, so a scrolling drag
        // steps once from 10 to 15.
        w.Picture2_MouseMove(d.moveButton, 0, 400, static_cast<Single>(10 + height));
        EXPECT_EQ(v.value(), d.scrolls ? 15 : 10);
        w.Picture2_MouseUp(d.pressButton, 0, 400, 50);
        // The second, left release ends any band the first release left going.
        w.Picture2_MouseUp(1, 0, 400, 50);
    }
}

// With a zoom of 0, each handler shows error 11 and goes no further. Presses start no band, a
// grabbed guide is still dropped, and origin setting still ends.
TEST_F(CanvasMouseTest, AZeroZoomIsReportedNotDividedBy)
{
    Form3& w = OpenNumbered(1);
    w.FactorZoom = 0;
    services().messages->expect(platform::vbOK);
    w.Picture2_MouseDown(1, 2, 300, 300);
    ExpectError(11);
    EXPECT_FALSE(w.BandaActiva);
    services().messages->expect(platform::vbOK);
    w.Picture2_MouseMove(0, 0, 300, 300);
    ExpectError(11);

    // A guide dragged and dropped at zoom 0.
    w.FactorZoom = 1;
    w.Picture2_MouseDown(1, 0, 300, 152);
    ASSERT_TRUE(w.GuiaHCogida);
    w.Zoom = 0;
    services().messages->expect(platform::vbOK);
    w.Picture2_MouseMove(1, 0, 300, 160);
    ExpectError(11);
    w.FactorZoom = 0;
    services().messages->expect(platform::vbOK);
    w.Picture2_MouseUp(1, 0, 300, 160);
    ExpectError(11);
    EXPECT_FALSE(w.GuiaHCogida);

    // The origin set at zoom 0.
    w.SITO_Click();
    services().messages->expect(platform::vbOK);
    w.Picture2_MouseUp(1, 0, 200, 100);
    ExpectError(11);
    EXPECT_FALSE(w.FijandoOrigen);
}
