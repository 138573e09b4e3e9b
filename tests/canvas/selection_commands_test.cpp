// The document's transformation and alignment commands on its selected field
// boxes: what moves, what is drawn again, and what an empty selection or a
// failure leaves.

#include "canvas_fixture.h"

#include "shell/state.h"
#include "tools/transformation_panel.h"

using canvastest::CanvasTest;

namespace {

// Each test sets up a tool in CampoActual, then calls Deflector and checks the field records,
// where the boxes sit on the canvas, the selection list Sel and the Modificado flag. Code 12
// applies the tool named by CampoActual.persiana to every selected field. Code 45 aligns or
// distributes the selected fields according to its two further arguments. BoxPlace and PlaceOf
// read a box's canvas corner, so the tests can compare it with page millimetres through
// OrigenLienzoX and FactorZoom.
struct BoxPlace {
    Single left, top;
};

// Returns the box's current left and top on the canvas, the same units Sel stores, so the two can
// be compared directly.
BoxPlace PlaceOf(const Form3& w, Integer i)
{
    const FieldBox& b = (*w.PICTEXT)[i];
    return {b.Left(), b.Top()};
}

} // namespace

TEST_F(CanvasTest, PositionPutsEverySelectedBoxOnOnePoint)
{
    Form3& w = OpenThree();
    ASSERT_EQ(w.Zoom, 100);
    Select(w, {1, 2, 3});
    CampoActual.persiana = QStringLiteral("POSICION");
    CampoActual.x = 12.5;
    CampoActual.y = 40;
    w.Deflector(12);
    for (Integer i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.Campos.at(i).x, 12.5);
        EXPECT_EQ(w.Campos.at(i).y, 40);
        // With the zoom asserted at 100 %, one page millimetre is one canvas millimetre, so x 12.5
        // lands at the page origin 245 plus 12.5, which is 257.5.
        EXPECT_FLOAT_EQ(PlaceOf(w, i).left, 245 + 12.5f);
        EXPECT_FLOAT_EQ(PlaceOf(w, i).top, 102 + 40.0f);
        EXPECT_EQ(w.Sel.at(static_cast<size_t>(i)).left, PlaceOf(w, i).left);
        EXPECT_EQ(w.Sel.at(static_cast<size_t>(i)).top, PlaceOf(w, i).top);
        EXPECT_TRUE((*w.PICTEXT)[i].isVisible());
    }
    // Applying the tool also marks the document changed and copies the tool's name into its own
    // PERSIANA.
    EXPECT_TRUE(w.Modificado);
    EXPECT_EQ(w.PERSIANA, QStringLiteral("POSICION"));
}

TEST_F(CanvasTest, RescaleRedrawsTheSelectedBoxesAndRecordsTheirNewSize)
{
    Form3& w = OpenThree();
    Select(w, {1, 3});
    const Campo untouched = w.Campos.at(2);
    // Field 1 is turned to 90 degrees beforehand, to show that the tool's angle 0 is not written
    // over each field's own angle.
    w.Campos.at(1).angulo = 90;
    CampoActual.persiana = QStringLiteral("REESCALAR");
    CampoActual.tamano = -24;
    CampoActual.angulo = 0;
    w.Deflector(12);
    for (Integer i : {1, 3}) {
        SCOPED_TRACE(i);
        const FieldBox& box = (*w.PICTEXT)[i];
        const Campo& c = w.Campos.at(i);
        EXPECT_EQ(c.tamano, -24);
        // altopx is the size in points taken to pixels: -24 / 72 * 96 gives -32.
        EXPECT_DOUBLE_EQ(c.altopx, -32);
        EXPECT_FLOAT_EQ(static_cast<float>(c.anchomm), box.Width());
        EXPECT_FLOAT_EQ(static_cast<float>(c.altomm), box.Height());
        // Sel is indexed by selection order, so field 1 is its first entry and field 3 its second.
        EXPECT_FLOAT_EQ(static_cast<float>(w.Sel.at(i == 1 ? 1 : 2).width), box.Width());
        EXPECT_FLOAT_EQ(static_cast<float>(w.Sel.at(i == 1 ? 1 : 2).height), box.Height());
    }
    // Each field keeps its own angle: the first is drawn turned, taller than wide.
    EXPECT_EQ(w.Campos.at(1).angulo, 90);
    EXPECT_EQ(w.Campos.at(3).angulo, 0);
    EXPECT_GT((*w.PICTEXT)[1].Height(), (*w.PICTEXT)[1].Width());
    EXPECT_LT((*w.PICTEXT)[3].Height(), (*w.PICTEXT)[3].Width());
    EXPECT_EQ(w.Campos.at(2), untouched);
}

TEST_F(CanvasTest, AnEmptySelectionChangesNothing)
{
    Form3& w = OpenThree();
    Select(w, {});
    const std::vector<Campo> fields = w.Campos;
    w.Modificado = false;
    w.PERSIANA = QStringLiteral("COMPENSAR");
    CampoActual.persiana = QStringLiteral("POSICION");
    CampoActual.angulo = 45;
    AnguloTrabajo = 7;
    // With nothing selected, neither entry touches the records, PERSIANA, AnguloTrabajo, the undo
    // list or Modificado.
    w.Deflector(12);
    w.Deflector(45, 0, 4);
    EXPECT_EQ(w.Campos, fields);
    EXPECT_FALSE(w.Modificado);
    EXPECT_EQ(w.PERSIANA, QStringLiteral("COMPENSAR"));
    EXPECT_EQ(AnguloTrabajo, 7);
    EXPECT_EQ(w.NumDeshacer, 0);
}

TEST_F(CanvasTest, AFailureOnTheSecondFieldStopsThereAndClosesThePanel)
{
    Form3& w = OpenThree();
    Form2& panel = Instance<Form2>();
    panel.show();
    MakeActive(w);
    Select(w, {1, 2, 3});
    w.Campos.at(2).altonominal = 0; // no height to take a ratio of
    const Campo third = w.Campos.at(3);
    CampoActual.persiana = QStringLiteral("TAMAÑO");
    CampoActual.anchotexto = 40;
    CampoActual.altotexto = 12;
    services().messages->expect(platform::vbOK);
    // The error raised on field 2 ends the loop: field 1 already holds the new size and field 3 is
    // never reached.
    w.Deflector(12);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    const auto& shown = services().messages->shown.at(0);
    EXPECT_EQ(shown.text, QStringLiteral("SE HA PRODUCIDO EL ERROR: 11"));
    EXPECT_EQ(shown.title, QStringLiteral("A V I S O"));
    EXPECT_EQ(shown.style & platform::vbCritical, platform::vbCritical);
    EXPECT_EQ(w.Campos.at(1).anchonominal, 40);
    EXPECT_EQ(w.Campos.at(1).altonominal, 12);
    EXPECT_EQ(w.Campos.at(3), third);
    // The failure unloads the transformation panel and clears Form2Abierto, but it keeps the
    // selection.
    EXPECT_FALSE(panel.IsLoaded());
    EXPECT_EQ(Form2Abierto, 0);
    EXPECT_NE(w.seleccionado, kNingunoSeleccionado); // the selection stays
}

TEST_F(CanvasTest, AlignMovesTheBoxesAndWritesTheirPagePositions)
{
    Form3& w = OpenThree();
    for (Integer zoom : {100, 150}) {
        SCOPED_TRACE(zoom);
        if (zoom == 150) {
            PasoZoom = 50;
            // With a step of 50, this call takes the zoom from 100 to 150 %, which the next line
            // asserts.
            w.AplicaZoom(300, 200, 1);
            ASSERT_EQ(w.Zoom, 150);
        }
        // The selection order 3, 1, 2 makes field 3 the first entry in Sel, so Sel.at(1) follows
        // field 3's box.
        Select(w, {3, 1, 2});
        const Single top3 = PlaceOf(w, 3).top;
        const double y3 = w.Campos.at(3).y;
        w.Modificado = false;
        // Left: every box on the leftmost box's left, field 1's (x 20 mm).
        w.Deflector(45, 0, -1);
        EXPECT_TRUE(w.Modificado);
        for (Integer i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(PlaceOf(w, i).left, w.OrigenLienzoX + 20 * w.FactorZoom);
            EXPECT_NEAR(w.Campos.at(i).x, 20, 1e-4);
        }
        EXPECT_EQ(PlaceOf(w, 3).top, top3);
        EXPECT_EQ(w.Campos.at(3).y, y3);
        EXPECT_EQ(w.Sel.at(1).left, PlaceOf(w, 3).left);

        // Top: every box on field 1's top (y 30 mm); at 150 % a move of 75 mm on
        // the canvas changes the field's y by 50.
        const double y2 = w.Campos.at(2).y;
        const Single top2 = PlaceOf(w, 2).top;
        w.Deflector(45, 3, 0);
        EXPECT_NEAR(w.Campos.at(2).y, 30, 1e-4);
        // A canvas move divided by FactorZoom gives the page move: 75 mm at 1.5 is 50 mm.
        EXPECT_NEAR(w.Campos.at(2).y - y2, (PlaceOf(w, 2).top - top2) / w.FactorZoom, 1e-4);
        EXPECT_EQ(w.Sel.at(3).top, PlaceOf(w, 2).top);

        // Put them back for the next zoom.
        for (Integer i = 1; i <= 3; ++i)
            w.Campos.at(i) = canvastest::ThreeFields()[static_cast<size_t>(i)].campo;
        // Boxes are laid out again from the restored records, so the next zoom pass starts from
        // the same places.
        w.RecolocaCampos();
    }
}

TEST_F(CanvasTest, DistributionNeedsTwoFieldsAndALaidOutView)
{
    Form3& w = OpenThree();
    Select(w, {2});
    const std::vector<Campo> fields = w.Campos;
    w.Modificado = false;
    // With a single field selected, distributing moves no record, yet the document is still marked
    // changed.
    w.Deflector(45, 4, 4);
    EXPECT_EQ(w.Campos, fields);
    EXPECT_TRUE(w.Modificado);

    // Without a zoom factor no page position can be worked out.
    Select(w, {1, 2});
    // A zero factor makes the page conversion fail; the error report starts with " 11: " and no
    // record is changed.
    w.FactorZoom = 0;
    services().messages->expect(platform::vbOK);
    w.Deflector(45, 4, -1);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown.at(0).text.startsWith(QStringLiteral(" 11: ")));
    EXPECT_EQ(w.Campos, fields);
}
