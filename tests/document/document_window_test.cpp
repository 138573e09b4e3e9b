// The document window as the user sees it: documents written by the codecs opened
// at their own zoom, scrolling, zoom steps, the rulers, saving and reopening, the
// close question, damaged table files and template loads.

#include "prefs/document_link.h"
#include "document_window_fixture.h"

#include "document/preferences_file.h"
#include "document/table_file.h"
#include "runtime/errors.h"
#include "support/document_fixtures.h"
#include "support/screen_ratio.h"
#include "tools/guide_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace doctest;
using platform::vbOK;

namespace {

constexpr double kPxPerMm = 96 / 25.4;

std::vector<StoredField> TwoFields()
{
    return {StoredField{}, Stored(NumberField(7, 20, 30), 0x0000FF), Stored(LabelField(QStringLiteral("Hola"), 60, 40))};
}

// Where the page origin lies at zoom z for RoundPreferences: the area centred on
// the 700 x 500 canvas, less the indents.
QPointF Origin(double z)
{
    return {(700 - 200 * z) / 2 - 5 * z, (500 - 280 * z) / 2 - 8 * z};
}

Form3* g_active = nullptr;
Form3* ActiveForTest()
{
    return g_active;
}

void AnswerQuestion(bool yes, bool closes)
{
    testsupport::Services().dialogs->expect([yes, closes](QWidget* w) { static_cast<dialog*>(w)->Answer(yes, closes); });
}

} // namespace

TEST_F(DocumentWindowTest, ANewWindowStartsModifiedAtAQuarterWithTheEnvironmentsPreferences)
{
    Form3& w = NewWindow();
    EXPECT_EQ(w.Zoom, 25);
    EXPECT_EQ(w.FactorZoom, 0.25f);
    EXPECT_EQ(w.Pref.anchopapel, 210);
    EXPECT_TRUE(w.Modificado);
    EXPECT_EQ(w.seleccionado, kNingunoSeleccionado);
    EXPECT_EQ(w.alargar, -1);
    EXPECT_EQ(w.PERSIANA, QStringLiteral("COMPENSAR"));
    EXPECT_EQ(w.Tbl.base, 1);
    EXPECT_FALSE(w.e1->isEnabled());
    EXPECT_FALSE(w.E11->isEnabled());
    EXPECT_EQ(w.Line1->UBound(), 2);
    EXPECT_EQ(w.Line2->UBound(), 1);
    ASSERT_TRUE(w.REGH);
    EXPECT_EQ(w.REGH->get_pas(), 0.25);
    EXPECT_TRUE(w.REGH->get_Orientation());
    EXPECT_FALSE(w.REGV->get_Orientation());
    // The area at a quarter, centred on the canvas; the paper around it.
    EXPECT_FLOAT_EQ(w.Shape1->Left, 325);
    EXPECT_FLOAT_EQ(w.Shape1->Top, 215);
    EXPECT_FLOAT_EQ(w.Shape14->Width, 52.5);
}

TEST_F(DocumentWindowTest, OpensAtItsOwnZoomWithBoxesGuidesAndRulersPlaced)
{
    // The window's own masks differ from the document's: the shown texts must use
    // the document's.
    Entorno.aliasnumero = QStringLiteral("0");
    for (const Integer zoom : {Integer(25), Integer(100), Integer(160)}) {
        SCOPED_TRACE(zoom);
        Preferencias pref = RoundPreferences();
        pref.zoom = zoom;
        const QString path = WriteDocument(QStringLiteral("z%1.dv0").arg(zoom), pref, TwoFields());
        // No table file: a table would rebuild the masks from its own figures.
        QFile::remove(Path(QStringLiteral("z%1.tv0").arg(zoom)));
        Form3& w = NewWindow();
        w.AbreDocumento(path);

        const double z = zoom / 100.0;
        const QPointF o = Origin(z);
        EXPECT_EQ(w.Zoom, zoom);
        EXPECT_FLOAT_EQ(w.FactorZoom, static_cast<float>(z));
        EXPECT_NEAR(w.OrigenLienzoX, o.x(), 1e-3);
        EXPECT_NEAR(w.OrigenLienzoY, o.y(), 1e-3);
        EXPECT_EQ(w.Caption(), path.chopped(4));
        ASSERT_EQ(w.PICTEXT->UBound(), 2);
        FieldBox& number = (*w.PICTEXT)[1];
        EXPECT_NEAR(number.Left(), z * 20 + o.x(), 1e-3);
        EXPECT_NEAR(number.Top(), z * 30 + o.y(), 1e-3);
        EXPECT_EQ(number.pos().x(), std::lround(number.Left() * kPxPerMm));
        EXPECT_TRUE(number.isVisible());
        EXPECT_EQ(number.Tag, QStringLiteral("Nº 007"));
        EXPECT_EQ(w.Campos[1].texto, QStringLiteral("Nº 007"));
        // Boxes take the field's nominal size at the zoom.
        EXPECT_NEAR(number.Width(), z * 20, 0.3);
        EXPECT_NEAR((*w.PICTEXT)[2].Left(), z * 60 + o.x(), 1e-3);

        EXPECT_NEAR((*w.Line1)[1].Y1, z * 50 + o.y(), 1e-3);
        EXPECT_NEAR((*w.Line1)[2].Y1, z * 120.5 + o.y(), 1e-3);
        EXPECT_NEAR((*w.Line2)[1].X1, z * 30 + o.x(), 1e-3);
        EXPECT_TRUE((*w.Line1)[1].Visible);

        EXPECT_EQ(w.REGH->get_pas(), static_cast<double>(static_cast<float>(z)));
        EXPECT_EQ(w.REGH->get_INICIx(), std::nearbyint((w.OrigenLienzoX - w.HScroll1->value()) * kPxPerMm));
        EXPECT_EQ(w.REGV->get_INICIx(), std::nearbyint((w.OrigenLienzoY - w.VScroll1->value()) * kPxPerMm));
        EXPECT_EQ(w.Pref.zoom, zoom);
        EXPECT_EQ(PeekInstance<frmprefs>()->windowTitle(), QStringLiteral("Preferencias para Nuevo documento"));
    }
}

TEST_F(DocumentWindowTest, ApplyingPreferencesPlacesCloneLinesZonesAndMargins)
{
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), TwoFields());
    Form3& w = NewWindow();
    w.AbreDocumento(path);
    w.Modificado = false;
    const Preferencias before = w.Pref;
    w.Deflector(9);
    w.Deflector(2);
    EXPECT_FALSE(w.Modificado) << "its own preferences taken back are no change";
    EXPECT_EQ(w.Zoom, 100);
    EXPECT_EQ(w.Pref.nguiash, before.nguiash);
    // At 100 % the area is at (250, 110).
    ASSERT_EQ(w.Line4->UBound(), 2);
    EXPECT_NEAR((*w.Line4)[1].Y1, 170, 1e-3);
    EXPECT_NEAR((*w.Line4)[2].Y1, 190, 1e-3);
    EXPECT_NEAR((*w.Line4)[1].X1, 260, 1e-3);
    EXPECT_NEAR((*w.Line4)[1].X2, 440, 1e-3);
    ASSERT_EQ(w.Line6->UBound(), 1);
    EXPECT_NEAR((*w.Line6)[1].X1, 300, 1e-3);
    EXPECT_TRUE((*w.Line6)[1].Visible);
    EXPECT_TRUE((*w.Shape12)[1].Visible);
    EXPECT_EQ((*w.Shape12)[1].FillColor, 0xFF0000); // the horizontal zone is always blue
    EXPECT_EQ((*w.Shape12)[0].FillColor, 0x00FFFF);
    EXPECT_NEAR((*w.Shape12)[0].Top, 150, 1e-3);
    EXPECT_TRUE(w.Line3->Visible);
    EXPECT_NEAR(w.Line3->Y1, 115, 1e-3);
    EXPECT_NEAR(w.Line5->Y1, 390, 1e-3); // a zero margin lies on the area's edge
    // The paper's corner stands the left indent left of the block and the top one above.
    EXPECT_NEAR(w.OrigenLienzoX, 245, 1e-3);
    EXPECT_NEAR(w.OrigenLienzoY, 102, 1e-3);

    // Fewer clones and guides unload the surplus lines; new indents move the corner.
    PrefsActivo = w.Pref;
    PrefsActivo.clonesv = 1;
    PrefsActivo.nguiash = 1;
    PrefsActivo.guiash.resize(2);
    PrefsActivo.sangriaizq = 3;
    PrefsActivo.sangriasup = 11;
    w.Deflector(2);
    EXPECT_EQ(w.Line4->UBound(), 1);
    EXPECT_EQ(w.Line1->UBound(), 1);
    EXPECT_NEAR((*w.Line4)[1].Y1, 180, 1e-3);
    EXPECT_NEAR(w.OrigenLienzoX, 247, 1e-3);
    EXPECT_NEAR(w.OrigenLienzoY, 99, 1e-3);
}

TEST_F(DocumentWindowTest, ScrollingMovesTheCanvasAndTheRulerOriginWithoutRedrawing)
{
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), TwoFields());
    Form3& w = NewWindow();
    w.AbreDocumento(path);
    const qint64 picture = (*w.PICTEXT)[1].Picture().cacheKey();
    const QPoint boxAt = (*w.PICTEXT)[1].pos();
    for (const int value : {37, 0, w.HScroll1->maximum(), 0}) {
        SCOPED_TRACE(value);
        w.HScroll1->setValue(value);
        EXPECT_EQ(w.Picture2->x(), std::lround(-value * kPxPerMm));
        EXPECT_EQ(w.REGH->get_INICIx(), std::nearbyint((w.OrigenLienzoX - value) * kPxPerMm));
    }
    w.VScroll1->setValue(0);
    EXPECT_EQ(w.Picture2->y(), 0);
    EXPECT_EQ(w.REGV->get_INICIx(), std::nearbyint(w.OrigenLienzoY * kPxPerMm));
    EXPECT_EQ((*w.PICTEXT)[1].Picture().cacheKey(), picture);
    EXPECT_EQ((*w.PICTEXT)[1].pos(), boxAt);

    // Hidden rulers are left alone; showing them again brings their origins up to date.
    w.Deflector(27);
    w.Deflector(10);
    EXPECT_EQ(w.Picture1Left, 0);
    EXPECT_FALSE(w.SITO->isVisible());
    w.HScroll1->setValue(20);
    EXPECT_EQ(w.REGH->get_INICIx(), std::nearbyint(w.OrigenLienzoX * kPxPerMm));
    w.Deflector(28);
    EXPECT_EQ(w.REGH->get_INICIx(), std::nearbyint((w.OrigenLienzoX - 20) * kPxPerMm));
    EXPECT_TRUE(w.Pref.reglas);
}

TEST_F(DocumentWindowTest, ZoomStepsClampAndARefusedZoomLeavesTheWholeViewAtTheOldZoom)
{
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), TwoFields());
    Form3& w = NewWindow();
    w.AbreDocumento(path);
    w.Zoom = 160;
    w.AplicaZoom(350, 250, 0);
    w.AplicaZoom(350, 250, 1); // 175 clamped silently
    EXPECT_EQ(w.Zoom, 160);
    w.Zoom = 20;
    w.AplicaZoom(350, 250, 0);
    w.AplicaZoom(350, 250, 2); // 5 raised to 10
    EXPECT_EQ(w.Zoom, 10);
    EXPECT_FLOAT_EQ(w.Shape1->Width, 20);

    // A caller that already set the factor for 175: refused, and nothing moves.
    const Single paperWidth = w.Shape14->Width;
    const Single boxLeft = (*w.PICTEXT)[1].Left();
    services().messages->expect(vbOK);
    w.Zoom = 175;
    w.FactorZoom = 1.75f;
    w.AplicaZoom(350, 250, 0);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_EQ(services().messages->shown[0].text, QStringLiteral("Máximo nivel de zoom alcanzado"));
    EXPECT_EQ(services().messages->shown[0].title, QStringLiteral("A T E N C I O N"));
    EXPECT_EQ(w.Zoom, 10);
    EXPECT_FLOAT_EQ(w.FactorZoom, 0.1f);
    EXPECT_FLOAT_EQ(w.Shape14->Width, paperWidth);
    EXPECT_FLOAT_EQ((*w.PICTEXT)[1].Left(), boxLeft);
    EXPECT_DOUBLE_EQ(w.REGH->get_pas(), static_cast<double>(0.1f));

    // About the canvas corners the bars go to their ends.
    w.Zoom = 100;
    w.AplicaZoom(0, 0, 0);
    EXPECT_EQ(w.HScroll1->value(), 0);
    EXPECT_EQ(w.VScroll1->value(), 0);
}

TEST_F(DocumentWindowTest, CommandEntryConvertsItsArgumentsAndIgnoresUnknownCodes)
{
    Form3& w = NewWindow();
    w.Modificado = false;
    const Preferencias before = w.Pref;
    for (const Integer code : {Integer(0), Integer(1), Integer(52), Integer(-1)})
        w.Deflector(code, 1, 1, 1, 1);
    EXPECT_FALSE(w.Modificado);
    EXPECT_EQ(w.Pref, before);

    struct Case {
        Integer code;
        QVariant arg;
        bool Preferencias::* field;
        bool expected;
    } setters[] = {
        {3, true, &Preferencias::correlativo, false},   {3, false, &Preferencias::correlativo, true},
        {3, QStringLiteral("True"), &Preferencias::correlativo, false},
        {4, 2, &Preferencias::AUTOCLAVE, true},           {29, 0, &Preferencias::autom, false},
        {6, 1, &Preferencias::comp, false},               {6, 0, &Preferencias::comp, true},
        {6, 2, &Preferencias::comp, true},                {33, -1, &Preferencias::negrita, true},
    };
    for (const Case& c : setters) {
        w.Modificado = false;
        w.Deflector(c.code, c.arg);
        EXPECT_EQ(w.Pref.*c.field, c.expected) << c.code << " " << c.arg.toString().toStdString();
        EXPECT_TRUE(w.Modificado) << c.code;
    }

    // A failed conversion is reported once and the command does nothing.
    for (const auto& [code, arg] : {std::pair<Integer, QVariant>{24, QStringLiteral("abc")},
                                    std::pair<Integer, QVariant>{8, 40000}, std::pair<Integer, QVariant>{3, "si"}}) {
        services().messages->expect(vbOK);
        const Integer zoom = w.Zoom;
        w.Deflector(code, arg, 0, 1);
        EXPECT_EQ(w.Zoom, zoom);
    }
    ASSERT_EQ(services().messages->shown.size(), 3u);
    EXPECT_TRUE(services().messages->shown[0].text.startsWith(QStringLiteral(" 13")));
    EXPECT_TRUE(services().messages->shown[1].text.startsWith(QStringLiteral(" 6")));
    EXPECT_EQ(services().messages->shown[1].title, QStringLiteral("Velantrio"));

    // 9 then 2 without a dialog between: same preferences, laid out again, nothing
    // to save; preferences that differ are a change to save.
    w.Deflector(9);
    w.Deflector(2);
    w.Modificado = false;
    const Preferencias kept = w.Pref;
    w.Deflector(9);
    w.Deflector(2);
    EXPECT_EQ(w.Pref, kept);
    EXPECT_FALSE(w.Modificado);
    w.Deflector(9);
    PrefsActivo.colorguias ^= 0x010101;
    w.Deflector(2);
    EXPECT_EQ(w.Pref.colorguias, kept.colorguias ^ 0x010101);
    EXPECT_TRUE(w.Modificado);
    w.Deflector(5);
    EXPECT_EQ(TablaActiva, w.Tbl);
}

TEST_F(DocumentWindowTest, SavingAndReopeningKeepsRecordsTableAndTextColours)
{
    Tabla oneRow = DesignTable();
    oneRow.filas = 1;
    oneRow.fila = {FilaTabla{}, {1, QStringLiteral("AB"), 1, 1}};
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), TwoFields(), oneRow);
    Form3& w = NewWindow();
    w.AbreDocumento(path);
    EXPECT_EQ(w.Campos[1].color, 0x0000FF); // the fore colour kept with the field
    // Blue text on field 1, field 2 inverted.
    w.Sel = {Seleccion{}, Seleccion{1}};
    w.seleccionado = 1;
    w.Deflector(51, 0xFF0000);
    w.Sel = {Seleccion{}, Seleccion{2}};
    w.seleccionado = 2;
    w.Deflector(49, true);
    w.Tbl.filas = 2;
    w.Tbl.hasta = 12;
    w.Tbl.fila = {FilaTabla{}, {1, QStringLiteral("AB"), 10, 1}, {2, QStringLiteral("CD"), 10, 2}};
    w.Imagenes = {Imagen{}, {QStringLiteral("logo.bmp"), 3.5, 4.25}};
    w.IMGS = 1;
    const QString copy = Path(QStringLiteral("copia.dv0"));
    w.GuardaDocumento(copy);
    EXPECT_FALSE(w.Modificado);

    Form3& again = NewWindow();
    again.AbreDocumento(copy);
    ASSERT_EQ(again.Campos.size(), w.Campos.size());
    for (size_t i = 1; i < w.Campos.size(); ++i) {
        Campo reopened = again.Campos[i];
        const Campo& saved = w.Campos[i];
        // Opening measures the number fields again for the table's mask: their
        // sizes settle within a fraction of a millimetre.
        if (saved.tipo == CampoNumero) {
            EXPECT_NEAR(reopened.anchonominal, saved.anchonominal, 0.5);
            EXPECT_NEAR(reopened.altonominal, saved.altonominal, 0.5);
            for (auto member : {&Campo::anchonominal, &Campo::altonominal, &Campo::anchotexto, &Campo::altotexto,
                                &Campo::anchopx, &Campo::anchofuente, &Campo::tamano})
                reopened.*member = saved.*member;
            reopened.despx = saved.despx;
            reopened.despy = saved.despy;
            reopened.texto = saved.texto; // the record's text is the one it was read with
        }
        EXPECT_EQ(reopened, saved) << i;
    }
    EXPECT_EQ(again.Campos[1].color, 0xFF0000);
    EXPECT_EQ((*again.PICTEXT)[1].ForeColor, 0xFF0000);
    EXPECT_EQ(again.Campos[2].color, 0xFFFFFF);
    EXPECT_EQ((*again.PICTEXT)[2].BackColor(), 0);
    EXPECT_EQ(again.Tbl, w.Tbl);
    EXPECT_EQ(again.IMGS, 1);
    EXPECT_EQ(again.Imagenes, w.Imagenes);
    // The masks are those the document was saved with, whatever its table.
    EXPECT_EQ(again.Pref, w.Pref);
}

TEST_F(DocumentWindowTest, TheCloseQuestionSavesTheWindowBeingClosedOrKeepsItOpen)
{
    struct Case {
        const char* name;
        bool yes, closes;
        bool untitled;
        std::optional<QString> saveAs; // answer of the Save dialog for an untitled document
        bool staysOpen, saved;
    } cases[] = {
        {"si", true, true, false, {}, false, true},
        {"no", false, true, false, {}, false, false},
        {"cancelar", false, false, false, {}, true, false},
        {"si, save dialog cancelled", true, true, true, std::nullopt, true, false},
        {"si, untitled saved", true, true, true, QStringLiteral("nuevo.dv0"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& other = NewWindow();
        other.SetCaption(Path(QStringLiteral("otro")));
        Form3& w = NewWindow();
        const QString base = Path(QString::fromLatin1(c.name).replace(u' ', u'_').remove(u','));
        w.SetCaption(c.untitled ? QStringLiteral("Nuevo  1") : base);
        NombresDocs = {QString(), other.Caption(), w.Caption()};
        g_active = &other; // another document is the active one
        SetActiveDocumentProvider(&ActiveForTest);
        AnswerQuestion(c.yes, c.closes);
        if (c.untitled && c.yes)
            services().files->expectPath(c.saveAs ? std::optional<QString>(Path(*c.saveAs)) : std::nullopt);
        if (c.saved)
            services().messages->expect(vbOK); // no table generated yet
        w.close();
        SetActiveDocumentProvider(nullptr);
        EXPECT_EQ(w.IsLoaded(), c.staysOpen);
        const QString written = c.untitled ? (c.saveAs ? Path(QStringLiteral("nuevo.dv0")) : QString()) : base + ".dv0";
        EXPECT_EQ(!written.isEmpty() && QFile::exists(written), c.saved);
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("otro.dv0"))));
        if (c.staysOpen) {
            EXPECT_EQ(NombresDocs.size(), 3u);
            EXPECT_TRUE(w.Modificado);
        } else {
            EXPECT_EQ(NombresDocs, (std::vector<QString>{QString(), other.Caption()}));
            w.Deflector(24, 1, 1, 1); // a closed window takes no more commands
            w.Deflector(23);
        }
        ASSERT_FALSE(services().dialogs->shown.empty());
        EXPECT_EQ(TextoDialogo, QStringLiteral("¿Desea guardar los cambios efectuados en ")
                                    + (c.untitled ? QStringLiteral("Nuevo  1") : base) + QStringLiteral("?"));
        windows.clear();
    }
}

TEST_F(DocumentWindowTest, AMissingTableFileOpensSilentlyAndADamagedOneOpensWithTheRowsBeforeTheDamage)
{
    Tabla table = DesignTable();
    table.filas = 2;
    table.fila = {FilaTabla{}, {1, QStringLiteral("AB"), 10, 1}, {2, QStringLiteral("CD"), 10, 2}};
    const std::vector<Imagen> pictures = {Imagen{}, {QStringLiteral("a.bmp"), 1, 2}};
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), TwoFields(), table, pictures);
    const QString tv0 = Path(QStringLiteral("doc.tv0"));
    const QByteArray whole = testsupport::ReadBytes(tv0);

    QFile::remove(tv0);
    Form3& missing = NewWindow();
    missing.AbreDocumento(path);
    EXPECT_TRUE(services().messages->shown.empty());
    EXPECT_EQ(missing.Tbl.filas, 0);
    EXPECT_EQ(missing.PICTEXT->UBound(), 2);

    const QByteArray header = "1\r\n500\r\n20000\r\n10\r\n1\r\n1\r\n";
    const struct {
        QByteArray bytes;
        Long rows;
    } damaged[] = {
        {whole.left(whole.indexOf("\"CD\"")), 1},                  // ends inside the rows
        {whole.left(whole.lastIndexOf("\"a.bmp\"")), 2},           // a picture count with no pictures
        {header + "999\r\n\"K\"\r\n1\r\n1\r\n1\r\n", 1},          // a count beyond the file
        {header + "-1\r\n", 0},                                    // a negative row count
        {whole.left(whole.lastIndexOf("\r\n1\r\n\"a.bmp\"")) + "\r\n-7\r\n", 2}, // a negative picture count
    };
    for (const auto& d : damaged) {
        services().messages->shown.clear();
        testsupport::WriteBytes(tv0, d.bytes);
        services().messages->expect(vbOK);
        Form3& w = NewWindow();
        w.AbreDocumento(path);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_TRUE(services().messages->shown[0].text.contains(tv0));
        EXPECT_EQ(w.Tbl.filas, d.rows);
        EXPECT_EQ(w.Tbl.fila.size(), static_cast<size_t>(d.rows) + 1);
        EXPECT_EQ(w.IMGS, 0);
        EXPECT_EQ(w.PICTEXT->UBound(), 2);
    }
}

TEST_F(DocumentWindowTest, TemplateLoadsReplaceOnlyTheirOwnPart)
{
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), TwoFields());
    Form3& w = NewWindow();
    w.AbreDocumento(path);

    Preferencias guides = w.Pref;
    guides.nguiash = 3;
    guides.guiash = {0, 1, 2, 3};
    guides.nguiasv = 0;
    guides.guiasv = {0};
    const QString gv0 = Path(QStringLiteral("guias.gv0"));
    ExportGuideFile(gv0, guides);
    w.Modificado = false;
    const Preferencias before = w.Pref;
    w.OpenFileAs(0, gv0);
    EXPECT_TRUE(w.Modificado);
    EXPECT_EQ(w.Pref, guides);
    EXPECT_EQ(w.Line1->UBound(), 3);
    EXPECT_EQ(w.Line2->UBound(), 0);
    EXPECT_NEAR((*w.Line1)[3].Y1, w.FactorZoom * 3 + w.OrigenLienzoY, 1e-3);
    EXPECT_EQ(w.PICTEXT->UBound(), 2);
    EXPECT_EQ(before.anchopapel, w.Pref.anchopapel);

    // A field file replaces the fields.
    const QString other = WriteDocument(QStringLiteral("otro.dv0"), RoundPreferences(),
                                        {StoredField{}, Stored(NumberField(3, 1, 2))});
    w.OpenFileAs(0, Path(QStringLiteral("otro.mv0")));
    EXPECT_EQ(w.PICTEXT->UBound(), 1);
    EXPECT_EQ(w.Campos.size(), 2u);
    // Shown with the document's own number mask, "000": a table of no rows leaves
    // the masks as the preferences file holds them.
    EXPECT_EQ(w.Pref.aliasnumero, QStringLiteral("000"));
    EXPECT_EQ((*w.PICTEXT)[1].Tag, QStringLiteral("Nº 003"));

    // A preferences file replaces the preferences and the guides.
    Preferencias wide = RoundPreferences();
    wide.anchopapel = 300;
    wide.nguiash = 0;
    wide.guiash = {0};
    WritePreferencesFile(Path(QStringLiteral("ancho.dv0")), wide);
    w.OpenFileAs(0, Path(QStringLiteral("ancho.dv0")));
    EXPECT_EQ(w.Pref.anchopapel, 300);
    EXPECT_EQ(w.Line1->UBound(), 0);
    EXPECT_FLOAT_EQ(w.Shape14->Width, 300);

    // Paths of two characters or fewer do nothing.
    w.Modificado = false;
    w.OpenFileAs(0, QStringLiteral("ab"));
    EXPECT_FALSE(w.Modificado);
    (void)other;
}

TEST_F(DocumentWindowTest, RulerPressesStartGuidesOnlyWithGuidesOnAndTheSelectTool)
{
    Form3& w = NewWindow();
    w.REGH_MouseDown(1, 0, 0, 0);
    EXPECT_TRUE(w.GuiaHCogida);
    EXPECT_EQ(w.Line1->UBound(), 3);
    EXPECT_EQ(w.Pref.nguiash, 3);
    EXPECT_EQ(w.Pref.guiash.size(), 4u);
    EXPECT_EQ(w.GuiaHActual, 3);
    EXPECT_TRUE(w.CreandoGuia);
    w.REGH_MouseDown(1, 0, 0, 0); // still grabbed: nothing
    EXPECT_EQ(w.Line1->UBound(), 3);
    w.REGV_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(w.Line2->UBound(), 2);
    EXPECT_EQ((*w.Line2)[2].BorderColor, 0x00FF00);

    Herramienta = HerrZoom;
    w.GuiaVCogida = false;
    w.REGV_MouseDown(1, 0, 0, 0);
    EXPECT_EQ(w.Line2->UBound(), 2);
    w.Pref.verguias = false;
    services().messages->expect(vbOK);
    w.REGH_MouseDown(1, 0, 0, 0);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.startsWith(QStringLiteral("Actualmente tiene las guías")));
    w.SITO_Click();
    EXPECT_TRUE(w.FijandoOrigen);
    EXPECT_TRUE((*w.Line1)[0].Visible);
}

TEST_F(DocumentWindowTest, TooSmallAWindowGetsAnEmptyViewportWithValidRanges)
{
    Form3& w = NewWindow(40, 30);
    EXPECT_EQ(w.Picture1Width, 0);
    EXPECT_EQ(w.HScroll1->maximum(), 700);
    EXPECT_EQ(w.VScroll1->maximum(), 500);
    EXPECT_GE(w.HScroll1->value(), 0);
    EXPECT_LE(w.HScroll1->value(), 700);
    w.resize(1400, 900);
    w.Form_Resize();
    EXPECT_GT(w.Picture1Width, 300);
    EXPECT_EQ(w.HScroll1->maximum(), std::max(0, static_cast<int>(std::lround(700 - w.Picture1Width))));
}

TEST_F(DocumentWindowTest, LoadingAWindowSendsNothingToTheActiveDocument)
{
    frmMain& m = Instance<frmMain>();
    Form3& a = NewWindow();
    g_active = &a;
    SetActiveDocumentProvider(&ActiveForTest);
    // The main window's handlers as they act on the active document.
    std::vector<bool> meomWhileSet;
    QObject::connect(m.CLAVEAUTO, &QCheckBox::toggled, [](bool on) { ActiveDocument()->Deflector(4, on); });
    QObject::connect(m.verseri, &QCheckBox::toggled, [](bool on) { ActiveDocument()->Deflector(29, on); });
    QObject::connect(m.Check1, &QToolButton::toggled, [&](bool) { meomWhileSet.push_back(m.MEOM); });
    a.Modificado = false;
    Entorno.AUTOCLAVE = !a.Pref.AUTOCLAVE;
    Entorno.autom = !a.Pref.autom;
    Entorno.correlativo = !a.Pref.correlativo;
    const Preferencias kept = a.Pref;
    NewWindow();
    EXPECT_EQ(a.Pref, kept);
    EXPECT_FALSE(a.Modificado);
    EXPECT_EQ(m.CLAVEAUTO->isChecked(), Entorno.AUTOCLAVE);
    EXPECT_EQ(m.verseri->checkState() == Qt::Checked, Entorno.autom);
    EXPECT_EQ(meomWhileSet, std::vector<bool>{true});
    EXPECT_FALSE(m.MEOM);
    SetActiveDocumentProvider(nullptr);
}

TEST(DocumentWindowKeys, DeleteKeysStayWithTextBoxesThatEditTheirText)
{
    QLineEdit edit;
    QLineEdit readOnly;
    readOnly.setReadOnly(true);
    QPlainTextEdit plain;
    QSpinBox spin;
    QComboBox editable;
    editable.setEditable(true);
    QComboBox list;
    QWidget canvas;
    const struct {
        const QWidget* focus;
        int key;
        bool reaches;
    } cases[] = {
        {&edit, Qt::Key_Backspace, false}, {&edit, Qt::Key_Delete, false}, {&plain, Qt::Key_Delete, false},
        {&spin, Qt::Key_Backspace, false}, {&editable, Qt::Key_Delete, false}, {&readOnly, Qt::Key_Delete, true},
        {&list, Qt::Key_Delete, true},     {&canvas, Qt::Key_Backspace, true}, {nullptr, Qt::Key_Delete, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Form3::KeyReachesDeletion(c.focus, c.key), c.reaches)
            << (c.focus ? c.focus->metaObject()->className() : "none") << " " << c.key;
}

TEST_F(DocumentWindowTest, OrientationSwapsTheBlockOnlyWhenItChanges)
{
    Form3& w = NewWindow();
    w.Pref.x1h = 1;
    w.Pref.y1h = 2;
    w.Modificado = false;
    w.Deflector(7, 0); // landscape wanted on a portrait page
    EXPECT_TRUE(w.Modificado);
    EXPECT_TRUE(w.Pref.orient);
    EXPECT_TRUE(w.ORIENTACION);
    EXPECT_EQ(w.Pref.H, 280);
    EXPECT_EQ(w.Pref.V, 200);
    EXPECT_EQ(w.Pref.x1h, 2);
    EXPECT_EQ(w.Pref.y1h, 1);
    EXPECT_EQ(PrefsActivo.H, 280);
    EXPECT_TRUE(PrefsActivo.orient);
    w.Deflector(7, 0); // already landscape: nothing swaps
    EXPECT_EQ(w.Pref.H, 280);
    // The clone lines lie evenly between the area's margins: 5 mm top margin, two
    // lines over the remaining height of the area at a quarter.
    ASSERT_EQ(w.Line4->UBound(), 2);
    const double z = w.FactorZoom;
    const double top = w.Shape1->Top + z * 5;
    const double row = (w.Shape1->Height - z * 5) / 3;
    EXPECT_NEAR((*w.Line4)[1].Y1, top + row, 1e-3);
    EXPECT_NEAR((*w.Line4)[2].Y1, top + 2 * row, 1e-3);
    w.Deflector(7, 1);
    EXPECT_FALSE(w.Pref.orient);
    EXPECT_EQ(w.Pref.H, 200);
}

TEST_F(DocumentWindowTest, TheTablePanelOpensOnlyWhereItFitsAndFoldsWhenTheWindowNarrows)
{
    Form3& w = NewWindow(300, 600); // about 79 mm wide
    services().messages->expect(vbOK);
    w.Picture9_MouseUp(1, 1, 0, 0, 0);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.startsWith(QStringLiteral("No dispone de espacio")));
    EXPECT_NEAR(w.Picture8->width() * 25.4 / 96, kPanelPlegado, 0.3);

    w.resize(1400, 900);
    w.Picture9_MouseUp(1, 1, 0, 0, 0);
    EXPECT_NEAR(w.Picture8->width() * 25.4 / 96, kPanelAbierto, 0.3);
    EXPECT_TRUE(w.Picture17->isVisible());
    const Single open = w.Picture1Width;
    w.resize(380, 900); // the open panel + 20 mm no longer fits: folded first
    w.Form_Resize();
    EXPECT_NEAR(w.Picture8->width() * 25.4 / 96, kPanelPlegado, 0.3);
    EXPECT_FALSE(w.Picture17->isVisible());
    EXPECT_LT(w.Picture1Width, open);
    EXPECT_GT(w.Picture1Width, 0);
}

TEST_F(DocumentWindowTest, InsideTheMainWindowACancelledCloseStopsTheShutDown)
{
    frmMain& m = Instance<frmMain>();
    m.show();
    auto* w = new Form3;
    w->Load();
    QMdiSubWindow* sub = m.mdiArea->addSubWindow(w);
    sub->show();
    m.mdiArea->setActiveSubWindow(sub);
    EXPECT_EQ(ActiveDocument(), w);
    ActiveDocument()->Deflector(24, 350, 250, 1);
    EXPECT_EQ(w->Zoom, 40);
    EXPECT_EQ(m.Label7->text(), QStringLiteral("ZOOM: 40 %"));

    // Becoming the active document again shows its settings in the main window.
    auto* other = new Form3;
    other->Load();
    m.mdiArea->addSubWindow(other)->show();
    m.mdiArea->setActiveSubWindow(m.mdiArea->subWindowList().last());
    w->IDEN = 9;
    m.mdiArea->setActiveSubWindow(sub);
    EXPECT_EQ(m.Text4->text(), QStringLiteral(" 9"));
    other->Modificado = false;
    other->parentWidget()->close();

    AnswerQuestion(false, false);
    m.close();
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_EQ(m.mdiArea->subWindowList().size(), 1);

    AnswerQuestion(false, true);
    services().messages->expect(platform::vbNo); // stay in the program, without documents
    m.close();
    EXPECT_TRUE(m.mdiArea->subWindowList().isEmpty());
}

// The preferences dialog reaches the active document through its link: command 9
// copies the document's preferences out, command 2 takes the edited copy back.
TEST_F(DocumentWindowTest, ThePreferencesDialogsLinkDrivesTheActiveDocument)
{
    Form3& w = NewWindow();
    w.SetCaption(QStringLiteral("prueba"));
    g_active = &w;
    SetActiveDocumentProvider(&ActiveForTest);

    PrefsDocumentLink& link = DocumentoActivo();
    EXPECT_EQ(link.Active(), &w);
    EXPECT_EQ(link.Caption(), QStringLiteral("prueba"));

    PrefsActivo = Preferencias();
    link.Deflector(9);
    EXPECT_EQ(PrefsActivo.anchopapel, w.Pref.anchopapel);
    EXPECT_EQ(PrefsActivo.MARGENI, w.Pref.MARGENI);

    PrefsActivo.MARGENI = w.Pref.MARGENI + 7.5;
    link.Deflector(2);
    EXPECT_EQ(w.Pref.MARGENI, PrefsActivo.MARGENI);

    link.SetORIENTACION(true);
    EXPECT_TRUE(w.ORIENTACION);

    g_active = nullptr;
    EXPECT_EQ(link.Active(), nullptr);
    EXPECT_EQ(link.Caption(), QString());
    link.Deflector(2); // no document: nothing to reach, nothing fails
    SetActiveDocumentProvider(nullptr);
}

// A group number with more digits than its mask is shown whole, with no error.
TEST_F(DocumentWindowTest, AGroupNumberWiderThanItsMaskIsShownWhole)
{
    Campo fraction = NumberField(10, 20, 30);
    fraction.tipo = CampoFraccion;
    Tabla table = DesignTable();
    table.fracserie = 7; // a one-digit fraction mask, as the document's own
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), {StoredField{}, Stored(fraction)}, table);
    Form3& w = NewWindow();
    w.AbreDocumento(path);
    EXPECT_EQ(w.Pref.aliasfrac, QStringLiteral("0"));
    EXPECT_EQ((*w.PICTEXT)[1].Tag, QStringLiteral("Nº 10"));
    EXPECT_TRUE(testsupport::Services().messages->shown.empty());
}

// A document opens with the masks its preferences file holds, whatever its table,
// so it prints as it printed before its save; a mask the file cannot give is taken
// from a table of rows (its row count, last series and fractions per series).
TEST_F(DocumentWindowTest, TheMasksAreThePreferencesFilesOwnOrElseTheTables)
{
    Entorno.aliasnumero = Entorno.aliasserifrac = Entorno.aliasfrac = QStringLiteral("0000");
    Preferencias own = RoundPreferences();
    own.aliasnumero = QStringLiteral("000");
    own.aliasserifrac = QStringLiteral("000");
    own.aliasfrac = QStringLiteral("00");
    Preferencias seriesTooLong = own;
    seriesTooLong.aliasserifrac = QString(300, u'0');
    Tabla rows = DesignTable(); // 4 rows, last series 12, 7 fractions: "0", "00", "0"
    rows.hasta = 12;
    rows.fracserie = 7;
    rows.filas = 4;
    rows.fila = {FilaTabla{}, {1, QStringLiteral("A"), 1, 1}, {2, QStringLiteral("B"), 1, 2},
                 {3, QStringLiteral("C"), 12, 1}, {4, QStringLiteral("D"), 12, 2}};
    const struct {
        const char* what;
        Preferencias pref;
        Tabla table;
        bool withPreferencesFile;
        const char* masks; // number, series, fraction
    } cases[] = {
        {"the file's masks", own, rows, true, "000 000 00"},
        {"a series mask the file cannot give", seriesTooLong, rows, true, "000 00 00"},
        {"no preferences file", own, rows, false, "0 00 0"},
        {"a table of no rows", own, DesignTable(), true, "000 000 00"},
        {"a table of no rows and a mask the file cannot give", seriesTooLong, DesignTable(), true, "000 0000 00"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Campo series = NumberField(7, 20, 30);
        series.tipo = CampoSerie;
        series.anterior.clear();
        const QString path = WriteDocument(QStringLiteral("mascaras%1.dv0").arg(++n), c.pref,
                                           {StoredField{}, Stored(NumberField(7, 20, 50)), Stored(series)}, c.table);
        if (!c.withPreferencesFile)
            QFile::remove(path);
        const bool damaged = !c.withPreferencesFile || c.pref.aliasserifrac.size() > 254;
        if (damaged)
            services().messages->expect(vbOK);
        Form3& w = NewWindow();
        w.AbreDocumento(path);
        const QStringList masks = {w.Pref.aliasnumero, w.Pref.aliasserifrac, w.Pref.aliasfrac};
        EXPECT_EQ(masks.join(u' ').toStdString(), c.masks);
        // The boxes show the masks the sheets are printed with.
        EXPECT_EQ((*w.PICTEXT)[2].Tag.toStdString(), masks[1].chopped(1).toStdString() + "7");
        EXPECT_EQ(services().messages->shown.size(), damaged ? 1u : 0u);
        services().messages->shown.clear();
    }
}

namespace {

// A field as the tools leave it: measured at 100 % on a picture of its own.
Campo MeasuredAlone(Campo field)
{
    FieldBoxList alone;
    alone.Add(field, std::make_unique<platform::PictureBox>());
    FieldRenderer renderer(alone, [](const rt::RuntimeError& e) { ADD_FAILURE() << e.number(); });
    renderer.PintaCampo(true, true, false, 1, 0, field.tamano, field.angulo, field.fuente, field.anterior, 0, 0, 0);
    return alone.campos[1];
}

// The whole picture of a field drawn at a zoom on a screen of some pixel ratio, as
// the page's zoom step draws it, on a picture that holds all of it.
QImage WholePicture(const Campo& field, int zoom, double ratio)
{
    FieldBoxList alone;
    alone.Add(field, std::make_unique<platform::PictureBox>());
    alone.boxes[1]->SetPixelRatio(ratio);
    alone.zoomFactor = static_cast<Single>(zoom / 100.0);
    FieldRenderer renderer(alone, [](const rt::RuntimeError& e) { ADD_FAILURE() << e.number(); });
    renderer.PintaCampo(true, false, false, 1, static_cast<Single>(field.anchofuente), static_cast<Single>(field.tamano),
                        field.angulo, field.fuente, field.anterior, 0, 0, 0);
    return alone.boxes[1]->Picture().convertToFormat(QImage::Format_RGB32);
}

// The pixels of the screen that differ, where the view shows the box, from what
// painting the box's whole picture there gives. The part compared begins and ends
// on whole pixels of the screen at any ratio of 1.25, 1.5 or 2. A glyph far larger
// than a field's is filled as an outline, and where the outline lies in the picture
// drawn may move the grey of its edge by a level or three; a picture sampled at
// other pixels than the whole's differs by far more.
int DifferingFromTheWhole(const Form3& w, const FieldBox& box, const QImage& whole, int* ink)
{
    QRect compared = w.Picture2->ViewRect() & box.geometry();
    const auto down = [](int v) { return v / 4 * 4; };
    compared = QRect(QPoint(down(compared.left() + 3), down(compared.top() + 3)),
                     QPoint(down(compared.right() + 1) - 1, down(compared.bottom() + 1) - 1));
    if (compared.isEmpty()) {
        ADD_FAILURE() << "the view shows none of the box";
        return -1;
    }
    const QImage screen = w.Picture2->grab(compared).toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(screen.size(), QImage::Format_RGB32);
    expected.setDevicePixelRatio(screen.devicePixelRatio());
    expected.fill(Qt::magenta);
    {
        QPainter p(&expected);
        p.translate(-compared.topLeft());
        p.drawImage(box.geometry(), whole);
    }
    constexpr int kEdgeGrey = 3;
    const auto apart = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    int differing = 0;
    *ink = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            *ink += expected.pixel(x, y) != qRgb(255, 255, 255);
            differing += apart(screen.pixel(x, y), expected.pixel(x, y)) > kEdgeGrey;
        }
    return differing;
}

} // namespace

// Large fields of which the view holds a part, scrolled page by page and step by
// step, at zooms that give a box odd sizes: on a screen of any pixel ratio the
// screen shows, wherever the view comes to lie, what the field's whole picture has
// there, pixel for pixel, whatever parts the scroll had the box draw before.
class LargeFieldScrolled : public DocumentWindowTest {
protected:
    void ShowsWhatItsWholePictureHasThere()
    {
        QString words;
        while (words.size() < 170)
            words += QStringLiteral("Subrayado largo de la participación ");
        words.truncate(170);
        Campo underlined = LabelField(words, 20, 20);
        underlined.subrayado = true;
        underlined.tamano = underlined.tamanooriginal = -24;
        underlined.altopx = -32;
        Campo tall = LabelField(QStringLiteral("WMW"), 20, 20);
        tall.tamano = tall.tamanooriginal = -720;
        tall.altopx = -960;
        const struct {
            const char* name;
            Campo field;
            int zoom;
            bool across; // scrolled across, or down and across
        } cases[] = {
            {"a long underlined label", underlined, 100, true},
            {"a long underlined label at 110 %", underlined, 110, true},
            {"a long underlined label at 160 %", underlined, 160, true},
            {"a tall text", tall, 100, false},
            {"a tall text at 85 %", tall, 85, false},
        };
        const double ratio = qApp->devicePixelRatio();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << ratio << " pixels to the pixel");
            const Campo field = MeasuredAlone(c.field);
            const QImage whole = WholePicture(field, c.zoom, ratio);
            const QString path =
                WriteDocument(QStringLiteral("grande.dv0"), RoundPreferences(), {StoredField{}, Stored(field)});
            Form3& w = NewWindow(900, 700);
            w.AbreDocumento(path);
            w.Zoom = static_cast<Integer>(c.zoom);
            w.AplicaZoom(350, 250, 0);
            QApplication::processEvents();
            FieldBox& box = (*w.PICTEXT)[1];
            ASSERT_EQ(box.Picture().devicePixelRatio(), ratio);
            ASSERT_EQ(whole.size(), QSize(qRound(box.SizePx().width() * ratio), qRound(box.SizePx().height() * ratio)))
                << "the whole picture is of the box's own size";
            // The view begins a little before the box's top-left corner, or a third into it.
            w.HScroll1->setValue(static_cast<int>(box.Left()) + (c.across ? 0 : static_cast<int>(box.Width() / 3)));
            w.VScroll1->setValue(static_cast<int>(box.Top()) + (c.across ? -5 : static_cast<int>(box.Height() / 3)));
            QApplication::processEvents();
            ASSERT_TRUE(box.Large());
            const auto expectAsWhole = [&](const char* after) {
                QApplication::processEvents();
                ASSERT_NE(box.PictureWindow(), QRect(QPoint(), box.SizePx())) << "the box holds a part of its picture";
                int ink = 0;
                EXPECT_EQ(DifferingFromTheWhole(w, box, whole, &ink), 0) << after << ", of " << ink << " inked pixels";
                EXPECT_GT(ink, 100) << after;
            };
            expectAsWhole("opened");
            // Two pages on and two back, then steps of a few millimetres.
            std::vector<QScrollBar*> bars = {w.HScroll1};
            if (!c.across)
                bars.push_back(w.VScroll1);
            for (QScrollBar* bar : bars) {
                for (int i = 0; i < 2; ++i) {
                    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                    expectAsWhole("a page on");
                }
                for (int i = 0; i < 2; ++i) {
                    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
                    expectAsWhole("a page back");
                }
                for (int i = 0; i < 3; ++i) {
                    bar->setValue(bar->value() + 3);
                    expectAsWhole("a step on");
                }
            }
        }
    }
};

TEST_F(LargeFieldScrolled, ShowsWhatItsWholePictureHasThereAtOneAndAQuarterPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(1.25))
        ShowsWhatItsWholePictureHasThere();
}

TEST_F(LargeFieldScrolled, ShowsWhatItsWholePictureHasThereAtOneAndAHalfPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(1.5))
        ShowsWhatItsWholePictureHasThere();
}

TEST_F(LargeFieldScrolled, ShowsWhatItsWholePictureHasThereAtTwoPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(2))
        ShowsWhatItsWholePictureHasThere();
}

// The hatched clone zones lie under the guides and the zoom rectangle, after
// applying the preferences and after every zoom step.
TEST_F(DocumentWindowTest, GuidesAndTheZoomRectangleShowAboveTheCloneZones)
{
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), TwoFields());
    Form3& w = NewWindow();
    w.AbreDocumento(path);
    auto depth = [&w](const CanvasItem& item) {
        const auto& items = w.Picture2->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].get() == &item)
                return static_cast<int>(i);
        ADD_FAILURE() << "not on the canvas";
        return -1;
    };
    auto expectUnder = [&](const char* when) {
        SCOPED_TRACE(when);
        const int zones = std::max(depth((*w.Shape12)[0]), depth((*w.Shape12)[1]));
        for (int i = 1; i <= w.Pref.nguiash; ++i)
            EXPECT_LT(zones, depth((*w.Line1)[i])) << "horizontal guide " << i;
        for (int i = 1; i <= w.Pref.nguiasv; ++i)
            EXPECT_LT(zones, depth((*w.Line2)[i])) << "vertical guide " << i;
        EXPECT_LT(zones, depth(*w.Shape13)) << "zoom rectangle";
    };
    w.Deflector(9);
    w.Deflector(2);
    ASSERT_TRUE((*w.Shape12)[0].Visible);
    expectUnder("applied");
    w.AplicaZoom(350, 250, 1);
    expectUnder("zoomed in");
    w.Deflector(9);
    w.Deflector(2);
    expectUnder("applied again");
}

// A text field far larger than the view, scrolled down and across so that the view
// begins inside it: the screen shows there what the field's whole picture has, its
// ink where its ink is.
TEST_F(DocumentWindowTest, ALargeTextFieldScrolledIntoShowsWhatItsWholePictureHasThere)
{
    Campo field = LabelField(QStringLiteral("WMW"), 20, 20);
    field.tamano = field.tamanooriginal = -720;
    field.altopx = -960;
    // Measured and drawn whole at 100 %, as the tools leave it.
    FieldBoxList alone;
    alone.Add(field, std::make_unique<platform::PictureBox>());
    FieldRenderer renderer(alone, [](const rt::RuntimeError& e) { ADD_FAILURE() << e.number(); });
    renderer.PintaCampo(true, true, false, 1, 0, field.tamano, 0, field.fuente, field.anterior, 0, 0, 0);
    field = alone.campos[1];
    const QImage whole = alone.boxes[1]->Picture().convertToFormat(QImage::Format_RGB32);

    const QString path =
        WriteDocument(QStringLiteral("grande.dv0"), RoundPreferences(), {StoredField{}, Stored(field)});
    Form3& w = NewWindow(900, 700);
    w.AbreDocumento(path);
    QApplication::processEvents();
    FieldBox& box = (*w.PICTEXT)[1];
    ASSERT_TRUE(box.Large());
    ASSERT_EQ(box.SizePx(), whole.size());
    ASSERT_EQ(box.ShownSize(), whole.size());
    // A third of the box down and across.
    w.HScroll1->setValue(static_cast<int>(box.Left() + box.Width() / 3));
    w.VScroll1->setValue(static_cast<int>(box.Top() + box.Height() / 3));
    QApplication::processEvents();
    const QRect view = w.Picture2->ViewRect();
    ASSERT_TRUE(box.geometry().contains(view.topLeft()));

    const QRect compared = view & box.geometry();
    const QImage screen = w.Picture2->grab(compared).toImage().convertToFormat(QImage::Format_RGB32);
    int ink = 0, differing = 0;
    for (int y = 0; y < compared.height(); ++y)
        for (int x = 0; x < compared.width(); ++x) {
            const QRgb expected = whole.pixel(compared.topLeft() - box.pos() + QPoint(x, y));
            ink += expected != qRgb(255, 255, 255);
            differing += screen.pixel(x, y) != expected;
        }
    ASSERT_GT(ink, compared.width() * compared.height() / 20) << "the view shows ink of the text";
    EXPECT_EQ(differing, 0) << "of " << compared.width() * compared.height() << " pixels, " << ink << " of them ink";
}
