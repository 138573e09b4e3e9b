// The transformation panel: what each tool shows, the refusals of its boxes, the
// rotation angle's folding, and what the active document applies on "Aplicar".

#include "canvas_fixture.h"

#include "canvas/canvas_support.h"

#include "document/field_limits.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "tools/transformation_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using canvastest::CanvasTest;

namespace {

QString SelectedText(const Form2& p)
{
    const auto items = p.List1->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

// What the panel says of a value that would take field k beyond what its record
// carries back: the field, and which way to correct the value.
QString Beyond(int k, const char* correction)
{
    return QStringLiteral("El campo %1 quedaría mayor de lo que su archivo puede guardar tal como queda; se deja como "
                          "estaba. Escriba un valor %2.")
        .arg(k)
        .arg(QLatin1String(correction));
}

void Type(Form2& p, const QString& keyword, const QString& text1, const QString& text2 = QString())
{
    p.selecciona(keyword);
    p.Text1->setText(text1);
    p.Text2->setText(text2);
}

} // namespace

TEST_F(CanvasTest, PanelLoadsWithNoEntrySelectedAndTheDocumentOnCompensation)
{
    Form3& w = OpenThree();
    MakeActive(w);
    w.PERSIANA = QStringLiteral("ROTACION");
    CampoActual.compx = 0.5f;
    CampoActual.compy = -2;
    Form2& p = Instance<Form2>();
    EXPECT_EQ(Form2Abierto, -1);
    EXPECT_EQ(w.PERSIANA, QStringLiteral("COMPENSAR"));
    EXPECT_TRUE(p.List1->selectedItems().isEmpty());
    EXPECT_EQ(p.List1->count(), 7);
    EXPECT_EQ(p.List1->item(6)->text(), QStringLiteral("Tamaño"));
    EXPECT_EQ(p.Text1->text(), QStringLiteral(" .5"));
    EXPECT_EQ(p.Text2->text(), QStringLiteral("-2"));
    EXPECT_EQ(p.Combo1->currentText(), QStringLiteral("Actualizar ángulo"));
    p.Form_Activate(); // nothing selected: nothing shown again
    EXPECT_EQ(p.Text1->text(), QStringLiteral(" .5"));
    p.Unload();
    EXPECT_EQ(Form2Abierto, 0);
}

TEST_F(CanvasTest, PanelShowsEachToolsValues)
{
    Form3& w = OpenThree();
    MakeActive(w);
    Form2& p = Instance<Form2>();
    CampoActual.tamanooriginal = -10;
    CampoActual.tamano = -12;
    CampoActual.angulo = 90;
    CampoActual.compx = 1.5f;
    CampoActual.compy = 0.25f;
    CampoActual.x = 12;
    CampoActual.y = 3.14159;
    CampoActual.anchonominal = 20;
    CampoActual.altonominal = 6.5;
    EscalaX = 150;
    EscalaY = 100;
    struct {
        const char* keyword;
        const char* caption1;
        const char* text1;
        const char* unit1;
        const char* text2; // nullptr: row 2 hidden
        bool combo;
    } cases[] = {
        {"BORRAR", "Tamaño", "10", "puntos", "90", false},
        {"COMPENSAR", "Eje X", "1.5", "paso/s", "0.25", false},
        {"ESCALA", "Eje X", "150", "%", "100", false},
        {"POSICION", "Horizontal", "12.0", "mm", "3.142", false},
        {"REESCALAR", "Tamaño", "12", "puntos", nullptr, false},
        {"ROTACION", "Ángulo", "90", "grados", nullptr, true},
        {"TAMAÑO", "Horizontal", "20.0", "mm", "6.5", false},
    };
    p.show();
    for (const auto& k : cases) {
        const QString keyword = QString::fromUtf8(k.keyword);
        SCOPED_TRACE(k.keyword);
        p.selecciona(keyword);
        EXPECT_EQ(w.PERSIANA, keyword);
        EXPECT_EQ(p.Label1->text(), QString::fromUtf8(k.caption1));
        EXPECT_EQ(p.Text1->text(), QString::fromUtf8(k.text1));
        EXPECT_EQ(p.Label3->text(), QString::fromUtf8(k.unit1));
        EXPECT_EQ(p.Text2->isVisible(), k.text2 != nullptr);
        if (k.text2) {
            EXPECT_EQ(p.Text2->text(), QString::fromUtf8(k.text2));
        }
        EXPECT_EQ(p.Combo1->isVisible(), k.combo);
        EXPECT_EQ(p.Text1->isEnabled(), keyword != QStringLiteral("BORRAR"));
    }
    // Shown again, the font size takes its sign place.
    p.selecciona(QStringLiteral("REESCALAR"));
    p.Form_Activate();
    EXPECT_EQ(p.Text1->text(), QStringLiteral(" 12"));
    // A keyword in another case is none of the seven.
    p.selecciona(QStringLiteral("rotacion"));
    EXPECT_EQ(SelectedText(p), QStringLiteral("Reescalado de fuente"));
}

// Clicking a field on the page while the panel is open shows that field's values.
TEST_F(CanvasTest, PanelFollowsTheFieldClickedOnThePage)
{
    Form3& w = OpenThree();
    MakeActive(w);
    w.Campos[1].angulo = 30;
    w.Campos[2].angulo = 0;
    Form2& p = Instance<Form2>();
    p.show();
    p.selecciona(QStringLiteral("ROTACION"));
    for (const auto& [box, angle] : {std::pair{1, "30"}, std::pair{2, "0"}, std::pair{1, "30"}}) {
        w.PICTEXT_MouseDown(static_cast<Integer>(box), 1, 0, 0, 0);
        w.PICTEXT_Click(static_cast<Integer>(box));
        EXPECT_EQ(p.Text1->text(), QString::fromLatin1(angle)) << "field " << box;
        EXPECT_EQ(SelectedText(p), QStringLiteral("Rotación"));
    }
}

TEST_F(CanvasTest, PanelRefusesToDeformARotatedField)
{
    Form3& w = OpenThree();
    MakeActive(w);
    Form2& p = Instance<Form2>();
    p.show();
    for (Integer angle : {45, 360}) {
        SCOPED_TRACE(angle);
        CampoActual.angulo = angle;
        services().messages->expect(platform::vbOK);
        p.selecciona(QStringLiteral("ESCALA"));
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_EQ(services().messages->shown.at(0).text, QStringLiteral("Este elemento no se puede deformar, por estar rotado."));
        EXPECT_EQ(services().messages->shown.at(0).title, QStringLiteral("A T E N C I O N"));
        EXPECT_EQ(SelectedText(p), QStringLiteral("Rotación"));
        EXPECT_EQ(p.Text1->text(), QString::number(angle));
        EXPECT_FALSE(p.Combo1->isVisible());
        EXPECT_EQ(w.PERSIANA, QStringLiteral("ROTACION"));
        services().messages->shown.clear();
    }
}

TEST_F(CanvasTest, PanelRefusesBoxesItCannotApplyAndSendsNothing)
{
    Form3& w = OpenThree();
    MakeActive(w);
    Select(w, {1});
    Form2& p = Instance<Form2>();
    p.show();
    struct {
        const char* keyword;
        const char* text1;
        const char* text2;
        int error;
        bool onText1;
        const char* beyond = nullptr; // a value beyond the field's record: which way to correct it
    } cases[] = {
        {"COMPENSAR", "abc", "1", 13, true},
        {"COMPENSAR", "1", "", 13, false},
        {"COMPENSAR", "1e39", "1", 6, true}, // beyond single precision
        {"ESCALA", "0", "100", 380, true},
        {"ESCALA", "100", "-5", 380, false},
        {"TAMAÑO", "50", "0", 380, false},
        {"TAMAÑO", "5 0", "20", 13, true},
        {"REESCALAR", "0", "", 380, true},
        {"REESCALAR", "-3", "", 380, true},
        {"BORRAR", "12", "40000", 6, false}, // beyond a 16-bit angle
        {"BORRAR", "0", "0", 380, true},
        {"ROTACION", "1e12", "", 6, true},
        {"ROTACION", "90abc", "", 13, true},
        {"POSICION", "1e999", "0", 6, true},
        // Beyond what the page canvas spans at the smallest zoom: no box could stand there.
        {"POSICION", "1e30", "0", 6, true},
        {"POSICION", "7001", "0", 6, true},
        {"POSICION", "0", "-5001", 6, false},
        // Beyond what the field's record carries back: the box that takes it there.
        {"COMPENSAR", "5000", "0", 6, true, "menor"},
        {"COMPENSAR", "0", "-1000.5", 6, false, "mayor"},
        {"REESCALAR", "20000", "", 6, true, "menor"},
        {"REESCALAR", "1500", "", 6, true, "menor"}, // a number's text at 1500 points
        {"ESCALA", "100000", "100", 6, true, "menor"},
        {"ESCALA", "100", "100000", 6, false, "menor"},
        {"TAMAÑO", "10000", "10", 6, true, "menor"},
        {"TAMAÑO", "10", "10000", 6, false, "menor"},
        {"BORRAR", "12", "5000", 6, false, "menor"}, // the angle 4640 a font escapement cannot hold
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.keyword << " " << k.text1 << " / " << k.text2);
        CampoActual = w.Campos.at(1);
        CampoActual.persiana = QStringLiteral("COMPENSAR");
        const Campo before = CampoActual;
        const Campo field = w.Campos.at(1);
        EscalaX = EscalaY = 100;
        AnguloRelativo = 1;
        w.Modificado = false;
        Type(p, QString::fromUtf8(k.keyword), QString::fromUtf8(k.text1), QString::fromUtf8(k.text2));
        QLineEdit* refused = k.onText1 ? p.Text1 : p.Text2;
        const QString typed = refused->text();
        services().messages->expect(platform::vbOK);
        p.Command2_Click();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_EQ(services().messages->shown.at(0).text, k.beyond ? Beyond(1, k.beyond) : rt::DefaultDescription(k.error));
        EXPECT_EQ(CampoActual, before);
        EXPECT_EQ(EscalaX, 100);
        EXPECT_EQ(EscalaY, 100);
        EXPECT_EQ(AnguloRelativo, 1);
        // The refused box keeps its text, selected for correction.
        EXPECT_EQ(refused->text(), typed);
        EXPECT_EQ(refused->hasSelectedText(), !typed.isEmpty());
        // No command reached the document.
        EXPECT_FALSE(w.Modificado);
        EXPECT_EQ(w.Campos.at(1), field);
        services().messages->shown.clear();
    }
}

// A box that loses the focus shows its lenient reading in the position form; a
// number too large for the form's rounding still shows its digits, so Aplicar
// refuses it instead of moving the fields to 0.
TEST_F(CanvasTest, PanelReformatsABoxThatLosesTheFocus)
{
    Form3& w = OpenThree();
    MakeActive(w);
    Select(w, {1});
    Form2& p = Instance<Form2>();
    p.show();
    CampoActual = w.Campos.at(1);
    struct {
        const char* typed;
        const char* shown; // nullptr: the digits of the number typed
    } cases[] = {
        {"12", "12.0"}, {"abc", "0.0"}, {"", "0.0"}, {"3.14159", "3.142"}, {"1e308", nullptr}, {"-1e306", nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        Type(p, QStringLiteral("POSICION"), QString::fromUtf8(k.typed), QStringLiteral("0"));
        p.Text1_LostFocus();
        if (k.shown) {
            EXPECT_EQ(p.Text1->text(), QString::fromUtf8(k.shown));
        } else {
            EXPECT_TRUE(p.Text1->text().endsWith(QStringLiteral(".0"))) << p.Text1->text().toStdString();
            EXPECT_EQ(rt::Val(p.Text1->text()), rt::Val(QString::fromUtf8(k.typed)));
        }
    }
    const Campo field = w.Campos.at(1);
    services().messages->expect(platform::vbOK);
    p.Command2_Click();
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_EQ(services().messages->shown.at(0).text, rt::DefaultDescription(6));
    EXPECT_EQ(w.Campos.at(1), field);
}

TEST_F(CanvasTest, PanelFoldsTheRotationAngle)
{
    Form2& p = Instance<Form2>();
    struct {
        const char* typed;
        const char* shown;
        Integer angle;
    } cases[] = {{"725", "5", 5},       {"-90", "270", 270},    {"-400", "320", 320},
                 {"720", "0", 0},       {"360", "360", 360},    {"-360", "0", 0},
                 {"400.5", "40.5", 40}, {"719.6", "359.6", 360}, {"45", "45", 45}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        Type(p, QStringLiteral("ROTACION"), QString::fromUtf8(k.typed));
        p.Command2_Click();
        EXPECT_EQ(p.Text1->text(), QString::fromUtf8(k.shown));
        EXPECT_EQ(CampoActual.angulo, k.angle);
        EXPECT_EQ(CampoActual.persiana, QStringLiteral("ROTACION"));
        EXPECT_EQ(AnguloRelativo, 0);
    }
    p.Combo1->setCurrentText(QStringLiteral("Ángulo relativo"));
    p.Command2_Click();
    EXPECT_EQ(AnguloRelativo, 1);
    p.Combo1->setCurrentText(QStringLiteral("ángulo relativo"));
    p.Command2_Click();
    EXPECT_EQ(AnguloRelativo, 0);
}

TEST_F(CanvasTest, PanelAppliesThroughTheActiveDocument)
{
    Form3& w = OpenThree();
    MakeActive(w);
    Form2& p = Instance<Form2>();
    p.show();
    Select(w, {1, 3});
    w.Campos.at(3).angulo = 30;
    const Campo second = w.Campos.at(2);

    // Relative rotation, twice: each click adds 90 to every selected field.
    CampoActual = w.Campos.at(1);
    Type(p, QStringLiteral("ROTACION"), QStringLiteral("90"));
    p.Combo1->setCurrentText(QStringLiteral("Ángulo relativo"));
    p.Command2_Click();
    p.Command2_Click();
    EXPECT_EQ(w.Campos.at(1).angulo, 180);
    EXPECT_EQ(w.Campos.at(3).angulo, 210);
    EXPECT_EQ(p.Text1->text(), QStringLiteral("90"));
    EXPECT_EQ(w.PERSIANA, QStringLiteral("ROTACION"));

    // Position right after: leniently read, every field on one point, angles kept.
    Type(p, QStringLiteral("POSICION"), QStringLiteral("12abc"), QStringLiteral("abc"));
    p.Command2_Click();
    EXPECT_EQ(AnguloRelativo, 0);
    for (Integer i : {1, 3}) {
        EXPECT_EQ(w.Campos.at(i).x, 12);
        EXPECT_EQ(w.Campos.at(i).y, 0);
        EXPECT_FLOAT_EQ((*w.PICTEXT)[i].Left(), 245 + 12.0f);
    }
    EXPECT_EQ(w.Campos.at(1).angulo, 180);
    EXPECT_EQ(w.Campos.at(3).angulo, 210);
    // The farthest point the canvas spans at the smallest zoom is still taken.
    Type(p, QStringLiteral("POSICION"), QStringLiteral("-7000"), QStringLiteral("5000"));
    p.Command2_Click();
    for (Integer i : {1, 3}) {
        EXPECT_EQ(w.Campos.at(i).x, -7000);
        EXPECT_EQ(w.Campos.at(i).y, 5000);
    }
    Type(p, QStringLiteral("POSICION"), QStringLiteral("12"), QStringLiteral("0"));
    p.Command2_Click();

    // Size 50 x 20 mm: the boxes take that size.
    w.Campos.at(1).angulo = w.Campos.at(3).angulo = 0;
    CampoActual.angulo = 0;
    Type(p, QStringLiteral("TAMAÑO"), QStringLiteral("50"), QStringLiteral("20"));
    p.Command2_Click();
    for (Integer i : {1, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.Campos.at(i).anchonominal, 50);
        EXPECT_EQ(w.Campos.at(i).altonominal, 20);
        EXPECT_FALSE(w.Campos.at(i).sindeformar);
        EXPECT_NEAR((*w.PICTEXT)[i].Width(), 50, 0.3);
        EXPECT_NEAR((*w.PICTEXT)[i].Height(), 20, 0.3);
    }
    EXPECT_EQ(CampoActual.anchonominal, 50);

    // Scale 200 % across: the nominal box doubles its width.
    Type(p, QStringLiteral("ESCALA"), QStringLiteral("200"), QStringLiteral("100"));
    p.Command2_Click();
    EXPECT_EQ(EscalaX, 200);
    EXPECT_EQ(w.Campos.at(1).anchonominal, 100);
    EXPECT_EQ(w.Campos.at(1).altonominal, 20);
    EXPECT_NEAR((*w.PICTEXT)[1].Width(), 100, 0.3);

    // Reset: back to the size at creation, the explicit width cleared.
    Type(p, QStringLiteral("BORRAR"), QStringLiteral("12"), QStringLiteral("400"));
    p.Command2_Click();
    EXPECT_EQ(CampoActual.angulo, 400);
    for (Integer i : {1, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.Campos.at(i).angulo, 40);
        EXPECT_EQ(w.Campos.at(i).tamano, -12);
        EXPECT_TRUE(w.Campos.at(i).sindeformar);
        EXPECT_EQ(w.Campos.at(i).persiana, QStringLiteral("BORRAR"));
        EXPECT_EQ(w.Campos.at(i).x, 12);
    }
    EXPECT_EQ(w.Campos.at(2), second);

    // Position at 150 %: the point typed is on the page, in millimetres; the boxes,
    // their selection entries and the grips stand where the zoom shows it.
    PasoZoom = 50;
    w.AplicaZoom(300, 200, 1);
    ASSERT_EQ(w.Zoom, 150);
    Type(p, QStringLiteral("POSICION"), QStringLiteral("12"), QStringLiteral("8"));
    p.Command2_Click();
    for (size_t e = 1; e <= 2; ++e) {
        const Integer i = w.Sel.at(e).indice;
        SCOPED_TRACE(i);
        const FieldBox& box = (*w.PICTEXT)[i];
        EXPECT_EQ(w.Campos.at(i).x, 12);
        EXPECT_EQ(w.Campos.at(i).y, 8);
        EXPECT_FLOAT_EQ(box.Left(), w.OrigenLienzoX + 18);
        EXPECT_FLOAT_EQ(box.Top(), w.OrigenLienzoY + 12);
        EXPECT_FLOAT_EQ(static_cast<Single>(w.Sel.at(e).left), box.Left());
        EXPECT_FLOAT_EQ(static_cast<Single>(w.Sel.at(e).top), box.Top());
    }
    EXPECT_NEAR(GripFrame(w).Left, w.OrigenLienzoX + 18, 0.01);
    EXPECT_NEAR(GripFrame(w).Top, w.OrigenLienzoY + 12, 0.01);
    // Back at 100 % the boxes stand at the page point itself.
    w.AplicaZoom(300, 200, 2);
    ASSERT_EQ(w.Zoom, 100);
    for (Integer i : {1, 3}) {
        EXPECT_FLOAT_EQ((*w.PICTEXT)[i].Left(), w.OrigenLienzoX + 12) << i;
        EXPECT_FLOAT_EQ((*w.PICTEXT)[i].Top(), w.OrigenLienzoY + 8) << i;
    }
}

// Up to what a field's record carries back, a tool applies as it always did; a step
// beyond is refused and the fields keep the values at the bound.
TEST_F(CanvasTest, PanelAppliesUpToWhatTheFieldsRecordsCarryBack)
{
    Form3& w = OpenThree();
    MakeActive(w);
    Form2& p = Instance<Form2>();
    p.show();
    Select(w, {1, 3});
    CampoActual = w.Campos.at(1);
    const struct {
        const char* keyword;
        const char* at1;
        const char* at2;
        const char* beyond1;
        const char* beyond2;
        double Campo::* field; // nullptr: compx and compy
        double value;
        const char* correction; // which way the value beyond is to be corrected
    } cases[] = {
        {"COMPENSAR", "1000", "-1000", "1000", "-1001", nullptr, 1000, "mayor"},
        {"TAMAÑO", "5000", "6", "5001", "6", &Campo::anchonominal, 5000, "menor"},
        // Six hundred millimetres high, "Nº 007" in a font of about 1200 points; a
        // metre high its six characters no longer fit the largest picture.
        {"TAMAÑO", "20", "600", "20", "1000", &Campo::altonominal, 600, "menor"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.keyword << " " << k.at1 << " / " << k.at2);
        Type(p, QString::fromUtf8(k.keyword), QString::fromUtf8(k.at1), QString::fromUtf8(k.at2));
        p.Command2_Click();
        EXPECT_TRUE(Messages().empty());
        Type(p, QString::fromUtf8(k.keyword), QString::fromUtf8(k.beyond1), QString::fromUtf8(k.beyond2));
        services().messages->expect(platform::vbOK);
        p.Command2_Click();
        EXPECT_EQ(Messages(), std::vector<QString>{Beyond(1, k.correction)});
        services().messages->shown.clear();
        for (Integer i : {1, 3}) {
            SCOPED_TRACE(i);
            const Campo& c = w.Campos.at(i);
            if (k.field) {
                EXPECT_EQ(c.*k.field, k.value);
            } else {
                EXPECT_EQ(c.compx, k.value);
                EXPECT_EQ(c.compy, -k.value);
            }
            EXPECT_TRUE(FieldFileKeeps(c, w.Pref));
        }
    }
}

// A tool that measures the field's text again can find it too wide for its font only
// once measured (a fixed-width face is wider than the panel can tell): every selected
// field then keeps what it had, and the document names the field and says what to
// type instead, the panel left open for it. The refused apply is as if it had not
// been: on an empty history and on a full one (whose oldest point a stored point
// would push out) it leaves the undo history and its menu item as they were and the
// document not modified, so undoing then walks back over the applies that stood, to
// the fields as opened.
TEST_F(CanvasTest, AFieldMeasuredBeyondItsRecordGivesTheWholeApplyBack)
{
    std::vector<StoredField> fields = canvastest::ThreeFields();
    Campo& wide = fields[3].campo;
    wide.anterior = QStringLiteral("MMMMMMMMMMMMMMMMMMMM"); // 20 characters
    wide.fuente = QStringLiteral("Courier New");
    Form3& w = Open(fields);
    Form2& p = Instance<Form2>();
    p.show();
    Select(w, {1, 3});
    const std::vector<Campo> opened = w.Campos;
    const auto refused = [&] {
        SCOPED_TRACE(testing::Message() << w.NumDeshacer << " points stored");
        const std::vector<Campo> before = w.Campos;
        const std::vector<PuntoDeshacer> points = w.Deshacer;
        const Integer num = w.NumDeshacer;
        const Integer pos = w.PosDeshacer;
        const bool undo = w.e1->isEnabled();
        w.Modificado = false; // as saved
        CampoActual = w.Campos.at(1);
        // 656 points: 20 characters as wide as the font is high fit the largest
        // picture; at the face's own width (six tenths of its height, taken twice)
        // they do not.
        Type(p, QStringLiteral("REESCALAR"), QStringLiteral("656"));
        services().messages->expect(platform::vbOK);
        p.Command2_Click();
        EXPECT_EQ(Messages(), std::vector<QString>{Beyond(3, "menor")});
        services().messages->shown.clear();
        EXPECT_EQ(w.Campos, before);
        EXPECT_EQ(CampoActual.tamano, -656) << "the panel's values were sent";
        EXPECT_TRUE(p.isVisible());
        for (Integer i : {1, 3})
            EXPECT_FALSE((*w.PICTEXT)[i].isHidden()) << i;
        EXPECT_EQ(w.NumDeshacer, num);
        EXPECT_EQ(w.PosDeshacer, pos);
        EXPECT_EQ(std::vector<PuntoDeshacer>(w.Deshacer.begin(), w.Deshacer.begin() + num + 1),
                  std::vector<PuntoDeshacer>(points.begin(), points.begin() + num + 1));
        EXPECT_EQ(w.e1->isEnabled(), undo);
        EXPECT_FALSE(w.Modificado);
    };
    refused();
    const Integer limit = MaxPuntosDeshacer();
    for (int k = 0; k < limit; ++k) {
        CampoActual = w.Campos.at(1);
        Type(p, QStringLiteral("REESCALAR"), QString::number(20 + k));
        p.Command2_Click();
        ASSERT_TRUE(Messages().empty()) << k;
    }
    ASSERT_EQ(w.NumDeshacer, limit);
    refused();
    for (int k = 0; k < limit; ++k)
        w.e1_Click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(w.Campos, opened);
    EXPECT_FALSE(w.e1->isEnabled());
}
