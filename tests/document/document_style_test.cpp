// The text-style, colour and inversion commands on a document's selected fields and
// its defaults, and what the document shows in the main window's bars.

#include "document_window_fixture.h"

#include "platform/painter_device_context.h"
#include "shell/state.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include <functional>
#include <utility>

using namespace doctest;

namespace {

std::vector<StoredField> ThreeFields()
{
    return {StoredField{}, Stored(NumberField(7, 20, 30)), Stored(NumberField(8, 20, 60)),
            Stored(LabelField(QStringLiteral("Hola"), 60, 40))};
}

class DocumentStyleTest : public DocumentWindowTest {
protected:
    Form3& OpenThree()
    {
        const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), ThreeFields());
        Form3& w = NewWindow();
        w.AbreDocumento(path);
        return w;
    }
    static void Select(Form3& w, std::initializer_list<Integer> fields)
    {
        w.Sel.assign(1, Seleccion{});
        for (Integer i : fields)
            w.Sel.push_back(Seleccion{i});
        w.seleccionado = fields.size() ? *fields.begin() : kNingunoSeleccionado;
    }
    static std::vector<qint64> Pictures(const Form3& w)
    {
        std::vector<qint64> keys;
        for (int i = 1; i <= w.PICTEXT->UBound(); ++i)
            keys.push_back((*w.PICTEXT)[i].Picture().cacheKey());
        return keys;
    }
};

} // namespace

TEST_F(DocumentStyleTest, StyleAndColourCommandsChangeAndRedrawExactlyTheSelectedFields)
{
    Form3& w = OpenThree();
    struct Case {
        Integer code;
        QVariant value;
        std::function<bool(const Campo&)> changed;
        bool redraws;
    } cases[] = {
        {15, true, [](const Campo& c) { return c.negrita; }, true},
        {16, 1, [](const Campo& c) { return c.cursiva; }, true},
        {17, true, [](const Campo& c) { return c.subrayado; }, true},
        {51, 0x00FF00, [](const Campo& c) { return c.color == 0x00FF00; }, true},
        {21, 6, [](const Campo& c) { return c.alineacion == 6; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Select(w, {1, 3});
        w.Modificado = false;
        const std::vector<qint64> before = Pictures(w);
        w.Deflector(c.code, c.value);
        const std::vector<qint64> after = Pictures(w);
        EXPECT_TRUE(w.Modificado);
        EXPECT_TRUE(c.changed(w.Campos[1]));
        EXPECT_TRUE(c.changed(w.Campos[3]));
        EXPECT_FALSE(c.changed(w.Campos[2]));
        EXPECT_EQ(after[0] != before[0], c.redraws);
        EXPECT_EQ(after[2] != before[2], c.redraws);
        EXPECT_EQ(after[1], before[1]);
    }
    EXPECT_EQ((*w.PICTEXT)[1].ForeColor, 0x00FF00); // kept with the field when saved
}

Form3* g_walked = nullptr;

// A field that fails its drawing while a style command walks the selection is
// reported once, and the command still does the other selected fields. A picture
// the system cannot make leaves the selection whole; any other error takes it
// away whole (entries, outlines, grips), but only once the command has walked it.
TEST_F(DocumentStyleTest, AFieldThatFailsWhileACommandWalksTheSelectionLeavesTheOthersDone)
{
    const struct {
        const char* what;
        double size; // of field 1
        QString told;
        bool selectionKept;
    } cases[] = {
        {"a picture too large", 300, QStringLiteral("Está cargando demasiado el sistema, se recomienda cerrar archivos"),
         true},
        {"a font beyond what can be drawn", 1e12, QStringLiteral(" 6: Desbordamiento"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form3& w = OpenThree();
        g_walked = &w;
        SetActiveDocumentProvider([] { return g_walked; });
        w.Campos[1].tamano = c.size;
        // Pictures of 300 pixels a side at most: field 1 at 300 points is larger.
        const platform::ScopedPictureLimit limit(platform::PictureLimit{300, 300 * 300});
        Select(w, {1, 2, 3});
        const std::vector<qint64> before = Pictures(w);
        services().messages->shown.clear();
        services().messages->expect(platform::vbOK);
        w.Deflector(15, true);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_EQ(services().messages->shown[0].text, c.told);
        const std::vector<qint64> after = Pictures(w);
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(w.Campos[static_cast<size_t>(i)].negrita) << i;
        EXPECT_NE(after[1], before[1]) << "field 2 redrawn";
        EXPECT_NE(after[2], before[2]) << "field 3 redrawn";
        if (c.selectionKept) {
            EXPECT_EQ(w.seleccionado, 1);
            ASSERT_EQ(w.SelNum(), 3);
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(w.Sel[static_cast<size_t>(i)].indice, i);
        } else {
            EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
            EXPECT_EQ(w.SelNum(), 0);
            for (const CanvasShape* g : w.Picture7)
                EXPECT_FALSE(g->Visible);
        }
        SetActiveDocumentProvider(nullptr);
        g_walked = nullptr;
        windows.clear();
    }
}

TEST_F(DocumentStyleTest, FaceAndSizeCommandsActOnlyWithASelection)
{
    frmMain& m = Instance<frmMain>();
    Form3& w = OpenThree();
    m.Combo1->setCurrentText(QStringLiteral(" 24"));
    Select(w, {});
    const Campo untouched = w.Campos[1];
    w.Modificado = false;
    w.Deflector(40);
    EXPECT_TRUE(w.Modificado);
    EXPECT_EQ(w.Campos[1], untouched);

    Select(w, {1});
    const Single widthBefore = (*w.PICTEXT)[1].Width();
    w.Deflector(40);
    const Campo& c = w.Campos[1];
    EXPECT_DOUBLE_EQ(c.altopx, -24.0 / 72 * 96);
    EXPECT_EQ(c.tamano0, -24.0f);
    EXPECT_TRUE(c.sindeformar);
    EXPECT_GT(c.anchopx, 0); // measured again from the font
    EXPECT_NEAR(c.tamano, -24, 0.01);
    const FieldBox& box = (*w.PICTEXT)[1];
    EXPECT_GT(box.Width(), widthBefore);
    EXPECT_FLOAT_EQ(static_cast<float>(w.Sel[1].width), box.Width());
    EXPECT_FLOAT_EQ(static_cast<float>(c.anchomm), box.Width());

    // The selected field's face and size go to the main window's boxes; showing
    // them changes nothing in the document.
    w.Modificado = false;
    w.Deflector(30);
    EXPECT_FALSE(w.Modificado);
    EXPECT_EQ(m.Combo1->currentText(), QStringLiteral("24"));
}

// A size that would take a selected field beyond what its record carries back is
// refused through the error reporter, and every selected field stays as it was:
// before any change when the size itself is too large, after its measuring when
// the text proves too wide for the font (a fixed-width face, "Nº 007" at 1265 points).
// Refused, it leaves nothing to undo and nothing to save.
TEST_F(DocumentStyleTest, ASizeTooLargeForAFieldsRecordLeavesTheSelectionAsItWas)
{
    frmMain& m = Instance<frmMain>();
    const struct {
        const char* size;
        const char* face;
    } cases[] = {{"20000", "Liberation Sans"}, {"1265", "Courier New"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.size);
        Form3& w = OpenThree();
        w.Campos[1].fuente = QString::fromUtf8(k.face);
        Select(w, {1, 3});
        const std::vector<Campo> before = w.Campos;
        w.Modificado = false;
        const bool undo = w.e1->isEnabled();
        testsupport::Services().messages->shown.clear();
        testsupport::Services().messages->expect(platform::vbOK);
        m.Combo1->setCurrentText(QString::fromUtf8(k.size));
        w.Deflector(40);
        ASSERT_EQ(testsupport::Services().messages->shown.size(), 1u);
        EXPECT_EQ(testsupport::Services().messages->shown[0].text,
                  QStringLiteral(" 6: El campo 1 quedaría mayor de lo que su archivo puede guardar tal como queda; se "
                                 "deja como estaba"));
        EXPECT_EQ(w.Campos, before);
        for (Integer i : {1, 3}) {
            EXPECT_TRUE(w.FieldStorable(i));
            EXPECT_FALSE((*w.PICTEXT)[i].isHidden()) << i;
        }
        EXPECT_FALSE(w.Modificado);
        EXPECT_EQ(w.NumDeshacer, 0);
        EXPECT_EQ(w.PosDeshacer, 0);
        EXPECT_EQ(w.e1->isEnabled(), undo);
        w.Unload();
    }
}

// A measured size has many decimals; the narrow size box shows it to one decimal,
// whether the interface poll or a click on the field shows it.
TEST_F(DocumentStyleTest, TheSizeBoxShowsTheSelectedFieldsSizeToOneDecimal)
{
    frmMain& m = Instance<frmMain>();
    Form3& w = OpenThree();
    Select(w, {1});
    const struct {
        double tamano;
        const char* shown; // "." stands for the user's decimal separator
    } cases[] = {
        {-12, "12"}, {-10.4999999999944, "10.5"}, {-7.15800000001, "7.2"}, {-8.04, "8"}, {-0.5, "0.5"},
    };
    const std::pair<const char*, std::function<void()>> shows[] = {
        {"poll", [&w] { w.Deflector(30); }},
        {"click", [&w] { w.PICTEXT_Click(1); }},
    };
    for (const auto& c : cases) {
        w.Campos[1].tamano = c.tamano;
        for (const auto& [how, show] : shows) {
            m.Combo1->setCurrentText(QStringLiteral("x"));
            show();
            EXPECT_EQ(m.Combo1->currentText(), QString::fromLatin1(c.shown).replace(u'.', QLocale().decimalPoint()))
                << c.tamano << " by " << how;
        }
    }
}

TEST_F(DocumentStyleTest, DefaultsChangeThePreferencesButNoField)
{
    Form3& w = OpenThree();
    Select(w, {});
    const std::vector<Campo> fields = w.Campos;
    w.Deflector(33, true);
    w.Deflector(34, 1);
    w.Deflector(35, false);
    EXPECT_TRUE(w.Pref.negrita);
    EXPECT_TRUE(w.Pref.cursiva);
    EXPECT_FALSE(w.Pref.subrayado);
    for (const auto& [alignment, item] : {std::pair{0, 0}, std::pair{6, 1}, std::pair{2, 2}}) {
        w.Deflector(36, alignment);
        EXPECT_EQ(w.Pref.alineacion, alignment);
        const QAction* items[3] = {w.e21, w.e22, w.e23};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(items[k]->isChecked(), k == item) << alignment;
    }
    Entorno.alineacion = 2;
    w.Deflector(37);
    EXPECT_EQ(w.Pref.alineacion, 2);
    EXPECT_EQ(w.Campos, fields);

    // What a new field takes.
    NegritaActual = true;
    w.Pref.comp = true;
    w.Pref.compx = 0.5f;
    w.Pref.compy = 0.25f;
    Entorno.alineacion = 6;
    w.AplicaEstiloDefecto(2);
    w.AplicaCompensacionDefecto(2);
    w.AplicaAlineacionDefecto(2);
    EXPECT_TRUE(w.Campos[2].negrita);
    EXPECT_FALSE(w.Campos[2].cursiva);
    EXPECT_EQ(w.Campos[2].compx, 0.5f);
    EXPECT_EQ(w.Campos[2].compy, 0.25f);
    EXPECT_EQ(w.Campos[2].alineacion, 6);
    Entorno.alineacion = 5;
    w.AplicaAlineacionDefecto(2);
    EXPECT_EQ(w.Campos[2].alineacion, 6);
}

TEST_F(DocumentStyleTest, InversionSetsDefaultsOrTheSelectedBoxesAndTheirTextColour)
{
    Form3& w = OpenThree();
    Select(w, {});
    const std::vector<Campo> fields = w.Campos;
    w.Deflector(49, true);
    for (Long back : {w.Pref.fondonumero, w.Pref.fondoserie, w.Pref.fondofraccion, w.Pref.fondoclave, w.Pref.fondoetiqueta})
        EXPECT_EQ(back, 0);
    for (Long fore : {w.Pref.colornumero, w.Pref.colorserie, w.Pref.colorfraccion, w.Pref.colorclave, w.Pref.coloretiqueta})
        EXPECT_EQ(fore, 0xFFFFFF);
    EXPECT_EQ(w.Campos, fields);
    EXPECT_EQ((*w.PICTEXT)[1].BackColor(), 0xFFFFFF);

    Select(w, {2});
    const std::vector<qint64> before = Pictures(w);
    w.Deflector(49, true);
    EXPECT_EQ((*w.PICTEXT)[2].BackColor(), 0);
    EXPECT_EQ((*w.PICTEXT)[2].ForeColor, 0xFFFFFF);
    EXPECT_EQ(w.Campos[2].color, 0xFFFFFF); // white text on the black box, not black on black
    EXPECT_EQ((*w.PICTEXT)[1].BackColor(), 0xFFFFFF);
    const std::vector<qint64> after = Pictures(w);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i], before[i]) << "every box is redrawn";
    // The box shows its text in white on black.
    const QImage picture = (*w.PICTEXT)[2].Picture();
    bool white = false;
    for (int y = 0; y < picture.height() && !white; ++y)
        for (int x = 0; x < picture.width() && !white; ++x)
            white = qGray(picture.pixel(x, y)) > 200;
    EXPECT_TRUE(white);

    w.Deflector(49, false);
    EXPECT_EQ((*w.PICTEXT)[2].BackColor(), 0xFFFFFF);
    EXPECT_EQ(w.Campos[2].color, 0);
}

TEST_F(DocumentStyleTest, ColourDialogCommandsSetBoxesOrTheNumberDefaults)
{
    Form3& w = OpenThree();
    Select(w, {});
    services().files->expectColour(0x112233);
    w.Deflector(25);
    EXPECT_EQ(w.Pref.fondonumero, 0x112233);
    EXPECT_EQ((*w.PICTEXT)[0].BackColor(), 0x112233);
    services().files->expectColour(std::nullopt); // cancelled: nothing changes
    w.Deflector(26);
    EXPECT_EQ(w.Pref.colornumero, 0);

    Select(w, {3});
    services().files->expectColour(0x445566);
    w.Deflector(26);
    EXPECT_EQ((*w.PICTEXT)[3].ForeColor, 0x445566);
    EXPECT_EQ(w.Campos[3].color, 0x445566);
    EXPECT_EQ(w.Campos[1].color, 0);
}

TEST_F(DocumentStyleTest, ActivationShowsTheDocumentInTheMainWindowsBars)
{
    frmMain& m = Instance<frmMain>();
    Entorno.Dh = 1;
    Entorno.fondonumero = Entorno.fondoserie = Entorno.fondofraccion = Entorno.fondoclave = 0;
    Entorno.correlativo = false;
    Entorno.alineacion = 6;
    Form3& w = NewWindow();
    w.IDEN = 12;
    m.inver->setChecked(false);
    w.Form_Activate();
    EXPECT_EQ(m.area->text(), QStringLiteral("(Area de  100 x 280 mm)."));
    EXPECT_TRUE(m.area->styleSheet().contains(QStringLiteral("#ff0000")));
    EXPECT_EQ(m.tipo->text(), QStringLiteral("A4, 210 x 297 mm"));
    EXPECT_EQ(m.CV->text(), QStringLiteral(" 2"));
    EXPECT_EQ(m.CH->text(), QStringLiteral(" 1"));
    EXPECT_TRUE(m.Check1->isChecked());
    EXPECT_TRUE(m.inver->isChecked());
    EXPECT_EQ(m.Text4->text(), QStringLiteral(" 12"));
    EXPECT_TRUE(w.e22->isChecked());
    EXPECT_TRUE(m.tbToolBar->Buttons(14)->isChecked());
    EXPECT_FALSE(m.NIN);

    // Mixed backgrounds leave the invert box as it is.
    m.inver->setChecked(false);
    w.Pref.fondoserie = 0xFFFFFF;
    w.ActualizaDocumento();
    EXPECT_FALSE(m.inver->isChecked());
}
