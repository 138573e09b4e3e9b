// Selecting field boxes by click and Shift, the outlines and grips, select all,
// publishing a clicked field to the main window and the tool keyword.

#include "canvas_fixture.h"

#include "shell/resource_pictures.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

using namespace canvastest;

namespace {

// Shown when Ctrl or Alt is held without Shift while nothing is selected; the selection stays
// empty.
const QString kSinSeleccion = QStringLiteral(
    "Ahora no tiene ningún objeto seleccionado. Para seleccionar un objeto no es necesario pulsar ninguna tecla.");
// Shown for the same click while boxes are selected; the selection stays as it was but the grips
// hide.
const QString kUsaShift =
    QStringLiteral("Si desea añadir o quitar este objeto a/de la selección debe pulsar la tecla Shift (mayúsculas).");

class SelectionTest : public CanvasTest {};

} // namespace

TEST_F(SelectionTest, ClickRulesWithAndWithoutShift)
{
    struct Case {
        const char* name;
        std::vector<std::pair<Integer, Integer>> before; // (box, shift) clicks that set the scene
        // shift is a modifier mask as the case names use it: 0 for none, 1 for Shift, 2 for Ctrl
        // and 4 for Alt.
        Integer box, shift;
        std::vector<Integer> selected;
        Integer seleccionado;
        const QString* message;
    };
    // Trace of "shift removes the second of three": clicks 1, Shift 2 and Shift 3 give {1,2,3}
    // with seleccionado 3. Shift on 2 drops it, leaving {1,3} with seleccionado still 3. Where the
    // dropped box is seleccionado, seleccionado moves to the remaining box 1.
    const Case cases[] = {
        {"plain click replaces three", {{1, 0}, {2, 1}, {3, 1}}, 4, 0, {4}, 4, nullptr},
        {"shift on the only one empties", {{2, 0}}, 2, 1, {}, kNingunoSeleccionado, nullptr},
        {"shift into nothing selects", {}, 3, 1, {3}, 3, nullptr},
        {"shift adds", {{1, 0}}, 3, 1, {1, 3}, 3, nullptr},
        {"shift removes the second of three", {{1, 0}, {2, 1}, {3, 1}}, 2, 1, {1, 3}, 3, nullptr},
        {"shift removes the named box", {{1, 0}, {2, 1}}, 2, 1, {1}, 1, nullptr},
        {"ctrl keeps two", {{1, 0}, {2, 1}}, 3, 2, {1, 2}, 2, &kUsaShift},
        {"alt keeps two", {{1, 0}, {2, 1}}, 3, 4, {1, 2}, 2, &kUsaShift},
        {"ctrl with nothing", {}, 3, 2, {}, kNingunoSeleccionado, &kSinSeleccion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own four-box document and replays its before clicks to build the
        // selection.
        Form3& w = OpenNumbered(4);
        for (const auto& [box, shift] : c.before)
            w.VISUAL(box, shift);
        // Cleared after the setup clicks, so the check below sees only the tested click.
        w.Modificado = false;
        // Counted from here, so only a message shown by the tested click is matched.
        const size_t shownBefore = services().messages->shown.size();
        // A refused click shows one message box, so its OK reply is registered before the click.
        if (c.message)
            services().messages->expect(platform::vbOK);
        w.VISUAL(c.box, c.shift);
        EXPECT_FALSE(w.Modificado) << "selecting changes nothing";
        EXPECT_EQ(Selected(w), c.selected);
        EXPECT_EQ(w.seleccionado, c.seleccionado);
        // SELECCIONADOS holds only with two or more boxes selected.
        EXPECT_EQ(w.SELECCIONADOS, c.selected.size() > 1);
        EXPECT_EQ(LoadedOutlines(w), static_cast<int>(c.selected.size()));
        // Shape9's upper bound follows the selection count and is 0 when nothing is selected.
        EXPECT_EQ(w.Shape9->UBound(), static_cast<int>(c.selected.size()));
        // The grips are hidden by a refused click and with nothing selected.
        EXPECT_EQ(GripsShown(w), !c.message && !c.selected.empty());
        const auto& shown = services().messages->shown;
        ASSERT_EQ(shown.size(), shownBefore + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(shown.back().text, *c.message);
            EXPECT_EQ(shown.back().title, QStringLiteral("Velantrio"));
        }
        // Every outline frames its own box 1 mm outside.
        for (Integer i = 1; i <= w.SelNum(); ++i) {
            const FieldBox& box = (*w.PICTEXT)[w.Sel.at(static_cast<size_t>(i)).indice];
            const CanvasShape& o = (*w.Shape8)[i];
            EXPECT_TRUE(o.Visible);
            EXPECT_FLOAT_EQ(o.Left, box.Left() - 1);
            EXPECT_FLOAT_EQ(o.Top, box.Top() - 1);
            EXPECT_FLOAT_EQ(o.Width, box.Width() + 2);
            EXPECT_FLOAT_EQ(o.Height, box.Height() + 2);
        }
    }
}

TEST_F(SelectionTest, GripsGoAroundOneLiveBoxOrAroundTheStoredSelection)
{
    Form3& w = OpenNumbered(3);
    (*w.PICTEXT)[2].Move(100, 120);
    // With one box selected, the grip frame is that box's live rectangle, so it follows the box
    // moved above.
    w.VISUAL(2, 0);
    const FieldBox& box = (*w.PICTEXT)[2];
    const RectMm one = GripFrame(w);
    EXPECT_NEAR(one.Left, 100, 1e-4);
    EXPECT_NEAR(one.Top, 120, 1e-4);
    EXPECT_NEAR(one.Width, box.Width(), 1e-4);
    EXPECT_NEAR(one.Height, box.Height(), 1e-4);
    // Grip 0 is as wide as the grip size checked in the geometry test.
    EXPECT_NEAR(w.Picture7.at(0)->Width, 1.4993, 1e-4);

    // Around a selection the stored rectangles count, not where the boxes are now.
    w.VISUAL(3, 1);
    // The stored entries are overwritten after the click with rectangles away from the boxes.
    // ColocaTiradoresSeleccion then places the grips from Sel and gives the union 10, 2 sized 24
    // by 20.
    w.Sel.at(1) = Seleccion{2, 10, 10, 5, 5};
    w.Sel.at(2) = Seleccion{3, 30, 2, 4, 20};
    w.ColocaTiradoresSeleccion();
    const RectMm both = GripFrame(w);
    EXPECT_NEAR(both.Left, 10, 1e-4);
    EXPECT_NEAR(both.Top, 2, 1e-4);
    EXPECT_NEAR(both.Width, 24, 1e-4);
    EXPECT_NEAR(both.Height, 20, 1e-4);
    EXPECT_TRUE(GripsShown(w));
    EXPECT_TRUE(w.SELECCIONADOS);

    // Clearing hides the grips, drops seleccionado to none and unloads every outline.
    w.LimpiaSeleccion();
    EXPECT_FALSE(GripsShown(w));
    EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
    EXPECT_EQ(LoadedOutlines(w), 0);
}

TEST_F(SelectionTest, SelectAllFramesEveryBox)
{
    // One, two and five boxes cover the single and multiple cases. Either way seleccionado names
    // box 1, and the frame runs from the first box's left edge to the last box's right edge.
    for (int n : {1, 2, 5}) {
        SCOPED_TRACE(n);
        Form3& w = OpenNumbered(n);
        w.Campos.at(1).persiana = QStringLiteral("ROTACION");
        w.e14->trigger();
        ASSERT_EQ(w.SelNum(), n);
        EXPECT_EQ(LoadedOutlines(w), n);
        EXPECT_EQ(w.seleccionado, 1);
        EXPECT_EQ(w.SELECCIONADOS, n > 1);
        EXPECT_TRUE(GripsShown(w));
        const FieldBox& first = (*w.PICTEXT)[1];
        const FieldBox& last = (*w.PICTEXT)[n];
        const RectMm frame = GripFrame(w);
        EXPECT_NEAR(frame.Left, first.Left(), 1e-4);
        EXPECT_NEAR(frame.Width, last.Left() + last.Width() - first.Left(), 1e-4);
        // Entry 1's valor stays 0 even though field 1 carries a keyword in persiana.
        EXPECT_EQ(w.Sel.at(1).valor, 0);
    }
}

TEST_F(SelectionTest, MarcaSeleccionRedrawsTheFramesAndNamesTheFirstEntry)
{
    Form3& w = OpenNumbered(3);
    // Slot 0 is left empty and entry 1 names box 3. MarcaSeleccion takes seleccionado from entry 1
    // and SELECCIONADOS from the entry count.
    w.Sel = {Seleccion{}, Seleccion{3}};
    w.MarcaSeleccion();
    EXPECT_EQ(w.seleccionado, 3);
    EXPECT_FALSE(w.SELECCIONADOS);
    EXPECT_EQ(LoadedOutlines(w), 1);
    // A second entry raises the outlines and Shape9's bound to two, while seleccionado still names
    // the first entry, box 3.
    w.Sel.push_back(Seleccion{1});
    w.MarcaSeleccion();
    EXPECT_TRUE(w.SELECCIONADOS);
    EXPECT_EQ(w.seleccionado, 3);
    EXPECT_EQ(w.Shape9->UBound(), 2);
}

TEST_F(SelectionTest, AClickPublishesTheFieldToTheMainWindow)
{
    frmMain& m = Instance<frmMain>();
    // fields[0] stays a default record; the two fields go in at 1 and 2, the indices the clicks
    // use.
    std::vector<StoredField> fields(1);
    Campo centred = NumberField(1, 20, 30);
    centred.alineacion = 6;
    centred.negrita = true;
    centred.compx = 0.5f;
    Campo odd = NumberField(2, 60, 30);
    odd.alineacion = 3;
    // A negative tamano reaches Combo1 as its magnitude, 14.
    odd.tamano = -14;
    fields.push_back(Stored(centred, 0xFFFFFF, 0));
    fields.push_back(Stored(odd, 0x0000FF, 0x00FF00));
    Form3& w = Open(fields);
    // Counts inver toggles made while m.NIN is clear, reset after the unchecking below. The count
    // stays 0 while the click checks inver, so the click sets inver with m.NIN raised.
    int inverClicks = 0;
    QObject::connect(m.inver, &QToolButton::toggled, [&] {
        if (!m.NIN)
            ++inverClicks;
    });
    m.inver->setChecked(false);
    inverClicks = 0;

    w.VISUAL(1, 0);
    w.PICTEXT_Click(1);
    EXPECT_TRUE(m.tbToolBar->Buttons(14)->isChecked());
    EXPECT_TRUE(m.tbToolBar->Buttons(9)->isChecked());
    EXPECT_TRUE(m.COMPENSADO);
    EXPECT_TRUE(m.inver->isChecked()); // a black box
    EXPECT_EQ(inverClicks, 0);
    EXPECT_EQ(m.Picture8->styleSheet(), QStringLiteral("background: #000000"));
    EXPECT_EQ(m.Picture9->styleSheet(), QStringLiteral("background: #ffffff"));

    // Alignment 3 presses none of the three buttons; no compensation shows SCOMP.
    w.VISUAL(2, 0);
    w.PICTEXT_Click(2);
    EXPECT_TRUE(m.tbToolBar->Buttons(14)->isChecked());
    EXPECT_FALSE(m.tbToolBar->Buttons(9)->isChecked());
    EXPECT_FALSE(m.COMPENSADO);
    EXPECT_EQ(m.Image2->pixmap().toImage(), LoadResPicture(QStringLiteral("SCOMP")).toImage());
    EXPECT_FALSE(m.inver->isChecked());
    // The font controls stay enabled within their window after switching fields.
    EXPECT_EQ(m.Combo1->currentText(), QStringLiteral("14"));
    EXPECT_TRUE(m.FONT->isEnabledTo(m.FONT->parentWidget()));
    EXPECT_TRUE(m.Combo1->isEnabledTo(m.Combo1->parentWidget()));

    // With the tool panel open, only a selected box goes to CampoActual.
    Form2Abierto = -1;
    Herramienta = HerrSeleccion;
    w.PERSIANA = QStringLiteral("ESCALA");
    CampoActual = Campo{};
    w.PICTEXT_Click(1); // not selected after the click on 2
    EXPECT_EQ(CampoActual, Campo{});
    // The copy and the stored field 2 both take the document's PERSIANA, ESCALA.
    w.PICTEXT_Click(2);
    EXPECT_EQ(CampoActual.numcampo, 2);
    EXPECT_EQ(CampoActual.persiana, QStringLiteral("ESCALA"));
    EXPECT_EQ(w.Campos.at(2).persiana, QStringLiteral("ESCALA"));
    // Reset so the global does not leave the panel marked open.
    Form2Abierto = 0;
}

TEST_F(SelectionTest, AToolKeywordGoesToTheSelectedFieldOrOnlyToTheDocument)
{
    Form3& w = OpenNumbered(2);
    const std::vector<Campo> before = w.Campos;
    CampoActual = Campo{};
    // With nothing selected, Deflector with 13 sets only the document's PERSIANA; no field
    // changes, and neither does CampoActual.
    w.Deflector(13, QStringLiteral("ROTACION"));
    EXPECT_EQ(w.PERSIANA, QStringLiteral("ROTACION"));
    EXPECT_EQ(CampoActual, Campo{});
    EXPECT_EQ(w.Campos, before);

    // Once box 2 is selected, the keyword also goes into field 2, and CampoActual becomes that
    // field.
    w.VISUAL(2, 0);
    w.Deflector(13, QStringLiteral("POSICION"));
    EXPECT_EQ(w.PERSIANA, QStringLiteral("POSICION"));
    EXPECT_EQ(w.Campos.at(2).persiana, QStringLiteral("POSICION"));
    EXPECT_EQ(CampoActual, w.Campos.at(2));

    // A selection naming no field is reported, not read past the records.
    w.seleccionado = 7;
    services().messages->expect(platform::vbOK);
    w.Deflector(13, QStringLiteral("ESCALA"));
    EXPECT_EQ(w.PERSIANA, QStringLiteral("POSICION"));
    ASSERT_FALSE(services().messages->shown.empty());
    EXPECT_TRUE(services().messages->shown.back().text.startsWith(QStringLiteral(" 9:")));
    EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
}

TEST_F(SelectionTest, ARealClickOnABoxPublishesIt)
{
    frmMain& m = Instance<frmMain>();
    Form3& w = OpenNumbered(2);
    // Set to a text no field gives, so reading 12 afterwards shows that the press and release
    // reached box 2.
    m.Combo1->setCurrentText(QStringLiteral("x"));
    // The canvas paints the boxes and takes their events.
    const QPointF at = QPointF((*w.PICTEXT)[2].pos()) + QPointF(2, 2);
    QWidget* canvas = w.Picture2;
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QApplication::sendEvent(canvas, &release);
    EXPECT_EQ(m.Combo1->currentText(), QStringLiteral("12"));
}
