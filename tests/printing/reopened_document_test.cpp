// A document saved, closed and opened again through the main window's own
// commands: it prints the same texts as before its save, and what the table
// panel writes onto the document's own table file keeps the document's pictures.

#include "print_test_document.h"

#include "shell/frame_documents.h"
#include "canvas/field_text.h"

#include "document/field_limits.h"
#include "document/field_record_file.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "printing/generation_progress_window.h"
#include "printing/print_parameters_window.h"
#include "printing/print_progress_window.h"
#include "printing/table_panel.h"
#include "printing/table_wizard.h"
#include "prefs/preferences_dialog.h"
#include "runtime/text_format.h"
#include "shell/question_box.h"
#include "support/document_fixtures.h"
#include "support/key_presses.h"
#include "tools/field_editor_dialog.h"
#include "tools/label_text_dialog.h"
#include "tools/picture_list_dialog.h"
#include "tools/transformation_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// Rows printed a sheet: ten number groups, each with its number, series and fraction.
constexpr Integer kGroups = 10;

class ReopenedDocument : public FrameWithDocuments {
protected:
    void SetUp() override
    {
        FrameWithDocuments::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        DropInstance<Imprimir>();
        DropInstance<Progreso>();
        DropInstance<cprog>();
        DropInstance<Form7>();
        FrameWithDocuments::TearDown();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A document of one area without clones, no table yet: group k carries
    // "N" number, "S" series and "F" fraction fields on a line of its own. shape
    // changes the preferences before they are written.
    QString WriteDocument(const QString& name, Integer groups = kGroups,
                          const std::function<void(Preferencias&)>& shape = {}, const std::vector<Campo>& more = {},
                          const std::vector<Imagen>& pictures = std::vector<Imagen>(1))
    {
        Preferencias p = doctest::RoundPreferences();
        p.Dh = p.dV = 0;
        p.clonesh = p.clonesv = 0;
        p.x1h = p.y1h = p.x1v = p.y1v = 0;
        p.x2h = p.y2h = p.x2v = p.y2v = 100;
        p.ascendente = p.paginanormal = true;
        p.fonttransp = true;
        if (shape)
            shape(p);
        std::vector<StoredField> fields(1);
        const std::pair<Integer, const char*> kinds[] = {{CampoNumero, "N"}, {CampoSerie, "S"}, {CampoFraccion, "F"}};
        for (int k = 1; k <= groups; ++k)
            for (size_t i = 0; i < std::size(kinds); ++i) {
                Campo c = doctest::NumberField(static_cast<Integer>(k), 20 + 50 * double(i), 20 + 20 * double(k));
                c.tipo = kinds[i].first;
                c.anterior = QString::fromLatin1(kinds[i].second);
                fields.push_back(doctest::Stored(c));
            }
        for (const Campo& c : more)
            fields.push_back(doctest::Stored(c));
        const QString path = Path(name + QStringLiteral(".dv0"));
        SaveDocumentFiles(path, DocumentFilesContents{p, fields, ListaCambios(), doctest::DesignTable(), pictures,
                                                      static_cast<Long>(pictures.size()) - 1});
        return path;
    }

    // A key with Ctrl, typed wherever the focus is in the main window.
    void PressCtrl(Qt::Key key)
    {
        QApplication::setActiveWindow(&main());
        QWidget* focus = main().focusWidget();
        testsupport::PressWithCtrl(focus ? focus : &main(), key);
        QApplication::processEvents();
    }

    // Opened with Ctrl+O: the document opened, the active one.
    Form3* OpenWithKeys(const QString& path)
    {
        services().files->expectPath(path);
        PressCtrl(Qt::Key_O);
        return ActiveDocument();
    }

    // Saved with Ctrl+S, closed with Ctrl+F4 and opened again with Ctrl+O.
    Form3* SaveCloseAndReopen(const QString& path)
    {
        PressCtrl(Qt::Key_S);
        EXPECT_FALSE(ActiveDocument()->Modificado);
        PressCtrl(Qt::Key_F4);
        EXPECT_EQ(ActiveDocument(), nullptr);
        return OpenWithKeys(path);
    }

    // SaveCloseAndReopen, and the open says nothing and leaves the document unchanged.
    Form3* ReopenedSilently(const QString& path)
    {
        Form3* doc = SaveCloseAndReopen(path);
        if (doc) {
            ExpectNothingSaid();
            EXPECT_FALSE(doc->Modificado);
        }
        return doc;
    }

    // The mouse moved to a point of a widget, then its left button pressed and let
    // go there.
    static void ClickAt(QWidget* widget, QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    // The origin button, then a click on the canvas dx and dy canvas millimetres
    // from the work block's corner.
    static void SetOrigin(Form3& doc, double dx, double dy)
    {
        ASSERT_TRUE(doc.SITO->isVisible());
        ClickAt(doc.SITO, QRectF(doc.SITO->rect()).center());
        ASSERT_TRUE(doc.FijandoOrigen);
        PageCanvas& canvas = *doc.Picture2;
        ClickAt(&canvas, QPointF((doc.Shape1->Left + dx) * canvas.PxPerMmX(), (doc.Shape1->Top + dy) * canvas.PxPerMmY()));
        EXPECT_FALSE(doc.FijandoOrigen);
    }

    // Archivo > Imprimir, every sheet, into a PDF file: where the first sheet's
    // words stand.
    printtest::PdfPage PrintFirstSheet(const QString& name)
    {
        const QString pdf = Path(name);
        services().dialogs->expect([](QWidget* w) { static_cast<Imprimir*>(w)->Aceptar_Click(); });
        services().files->expectPath(pdf);
        main().comun(1, 10);
        return printtest::PdfPageAt(pdf, 1);
    }

    // No message was shown since the list was last cleared.
    void ExpectNothingSaid()
    {
        for (const auto& m : services().messages->shown)
            ADD_FAILURE() << m.text.toStdString();
    }

    // The same words at the same places, a hundredth of a point apart at most.
    static void ExpectTheSamePrint(const printtest::PdfPage& after, const printtest::PdfPage& before)
    {
        ASSERT_EQ(after.words.size(), before.words.size());
        for (size_t i = 0; i < after.words.size(); ++i) {
            EXPECT_EQ(after.words[i].text, before.words[i].text) << i;
            EXPECT_NEAR(after.words[i].x, before.words[i].x, 0.01) << before.words[i].text.toStdString();
            EXPECT_NEAR(after.words[i].y, before.words[i].y, 0.01) << before.words[i].text.toStdString();
        }
    }

    // Archivo > Abrir, as Ctrl+O runs it.
    Form3* Open(const QString& path)
    {
        services().files->expectPath(path);
        main().comun(1, 2);
        return ActiveDocument();
    }
    // Archivo > Guardar, as Ctrl+S runs it.
    void Save() { main().comun(1, 4); }
    // Archivo > Cerrar, answering No when the document asks to save its changes.
    void CloseWithoutSaving()
    {
        if (ActiveDocument()->Modificado)
            services().dialogs->expect([](QWidget* box) { static_cast<dialog*>(box)->Command1->click(); });
        main().comun(1, 3);
    }

    // The main window's "Tabla" button, the wizard filled by fill and accepted; the
    // table is generated then.
    // The wizard's range of nine rows, 1 to 9.
    static void RangeOneToNine(asistlot2& w) { Plain("1", "9")(w); }
    // The wizard in plain range mode, from first to last.
    static std::function<void(asistlot2&)> Plain(const char* first, const char* last)
    {
        return [=](asistlot2& w) {
            w.COPISTEROS->click();
            w.Text1->setText(QString::fromLatin1(first));
            w.TEXT2->setText(QString::fromLatin1(last));
        };
    }
    // The wizard in shares mode, with the series and the three figures.
    static std::function<void(asistlot2&)> Shares(const char* desde, const char* hasta, const char* costeserie,
                                                  const char* fracserie, const char* costepart)
    {
        return [=](asistlot2& w) {
            w.LOTEROS->click();
            w.DESDE->setText(QString::fromLatin1(desde));
            w.HASTA->setText(QString::fromLatin1(hasta));
            w.COSTESERIE->setText(QString::fromLatin1(costeserie));
            w.FRACSERIE->setText(QString::fromLatin1(fracserie));
            w.COSTEPART->setText(QString::fromLatin1(costepart));
        };
    }

    void TableFromWizard(const std::function<void(asistlot2&)>& fill)
    {
        services().dialogs->expect([fill](QWidget* w) {
            asistlot2& wizard = *static_cast<asistlot2*>(w);
            fill(wizard);
            wizard.Command1[0]->click();
        });
        main().Command2_Click(0);
    }

    // Archivo > Imprimir, every sheet, into a PDF file: the text of each page.
    QStringList Print(const QString& name)
    {
        const QString pdf = Path(name);
        services().dialogs->expect([](QWidget* w) { static_cast<Imprimir*>(w)->Aceptar_Click(); });
        services().files->expectPath(pdf);
        main().comun(1, 10);
        QStringList pages =
            printtest::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                .split(u'\f');
        // The text ends with the last page's form feed.
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    QTemporaryDir dir;
};

// The words of a page's text, one blank between each two.
std::string Words(const QString& page)
{
    return page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(u' ').toStdString();
}

} // namespace

TEST_F(ReopenedDocument, ATableFromTheWizardPrintsTheSameTextsAfterSaveCloseAndOpen)
{
    const struct {
        const char* what;
        std::function<void(asistlot2&)> fill;
        const char* firstSheet; // texts the first sheet carries
    } cases[] = {
        {"shares of series 1 to 9 in 9 fractions", Shares("1", "9", "9000", "9", "1000"), "N01 S01 F01"},
        {"shares of 99 fractions", Shares("1", "1", "99", "99", "1"), "N01 S1 F001"},
        {"series 1 to 99", Shares("1", "99", "1", "1", "1"), "N01 S001 F1"},
        {"series 95 to 104", Shares("95", "104", "1", "1", "1"), "N01 S95 F1"},
        {"a range 1 to 9", RangeOneToNine, "N1 S01 F1"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("tabla%1").arg(++n);
        Form3* doc = Open(WriteDocument(name));
        ASSERT_TRUE(doc);
        TableFromWizard(c.fill);
        ASSERT_GT(doc->Tbl.filas, 0);
        const QStringList before = Print(name + QStringLiteral("-antes.pdf"));
        ASSERT_FALSE(before.isEmpty());
        const QStringList first = before[0].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString& text : QString::fromLatin1(c.firstSheet).split(u' '))
            EXPECT_TRUE(first.contains(text)) << text.toStdString() << " in " << Words(before[0]);

        Save();
        main().comun(1, 3);
        ASSERT_EQ(ActiveDocument(), nullptr);
        ASSERT_TRUE(Open(Path(name + QStringLiteral(".dv0"))));
        const QStringList after = Print(name + QStringLiteral("-despues.pdf"));
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype page = 0; page < after.size(); ++page)
            EXPECT_EQ(Words(after[page]), Words(before[page])) << "page " << page + 1;
        CloseWithoutSaving();
    }
    EXPECT_TRUE(services().messages->shown.empty());
}

// The origin button, then a click inside the work block: that point becomes the
// paper's corner, so both indents turn negative. Saved (Ctrl+S), closed (Ctrl+F4)
// and opened again (Ctrl+O), the document holds the same indents and positions, is
// not said to be damaged, and its first sheet prints the same texts at the same
// places.
TEST_F(ReopenedDocument, ADocumentSavedAfterTheOriginToolReopensAsItWasAndPrintsTheSame)
{
    // Two clones across and two down, each with the group's number, series and
    // fraction; the clone zones start 10 mm into the block, left of the fields,
    // which stand 15, 65 and 115 mm into it.
    const QString path = WriteDocument(QStringLiteral("origen"), 1, [](Preferencias& p) {
        p.clonesh = p.clonesv = 1;
        p.x1h = p.x1v = 10;
        p.x2h = p.x2v = 130;
        p.y1h = p.y1v = 0;
        p.y2h = p.y2v = 120;
        p.CABECERA = 0;
    });
    Form3* doc = OpenWithKeys(path);
    ASSERT_TRUE(doc);
    TableFromWizard(RangeOneToNine);
    ASSERT_EQ(doc->Tbl.filas, 9);

    SetOrigin(*doc, 10 * doc->FactorZoom, 10 * doc->FactorZoom);
    ASSERT_EQ(doc->Pref.sangriaizq, -10);
    ASSERT_EQ(doc->Pref.sangriasup, -10);
    const Preferencias pref = doc->Pref;
    const std::vector<Campo> fields = doc->Campos;
    const printtest::PdfPage before = PrintFirstSheet(QStringLiteral("origen-antes.pdf"));
    ASSERT_EQ(before.words.size(), 12u) << "three texts in each of four clones";

    doc = ReopenedSilently(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Pref.sangriaizq, pref.sangriaizq);
    EXPECT_EQ(doc->Pref.sangriasup, pref.sangriasup);
    EXPECT_EQ(doc->Pref.guiash, pref.guiash);
    EXPECT_EQ(doc->Pref.guiasv, pref.guiasv);
    ASSERT_EQ(doc->Campos.size(), fields.size());
    for (size_t i = 1; i < fields.size(); ++i) {
        EXPECT_EQ(doc->Campos[i].x, fields[i].x) << i;
        EXPECT_EQ(doc->Campos[i].y, fields[i].y) << i;
    }
    ExpectTheSamePrint(PrintFirstSheet(QStringLiteral("origen-despues.pdf")), before);
    main().comun(1, 3);
}

// What the page tools write into the preferences file at their limits reads back as
// written: saved, closed and opened again, the document is not said to be damaged
// and keeps its values.
TEST_F(ReopenedDocument, WhatThePageToolsWriteAtTheirLimitsReadsBackAsWritten)
{
    // The zoom tool clicked in the middle of the canvas, one step in.
    const auto zoomIn = [](Form3& doc) {
        Herramienta = HerrZoom;
        PageCanvas& canvas = *doc.Picture2;
        ClickAt(&canvas, QPointF(canvas.width() / 2.0, canvas.height() / 2.0));
        Herramienta = HerrSeleccion;
    };
    const struct {
        const char* what;
        std::function<void(Preferencias&)> shape;
        std::function<void(Form3&)> act;
        std::function<void(const Preferencias& written)> check;
    } cases[] = {
        {"the origin a metre right of and above the block's corner, at 10 %",
         [](Preferencias& p) { p.zoom = 10; },
         [](Form3& doc) { SetOrigin(doc, 100, -100); },
         [](const Preferencias& written) {
             EXPECT_EQ(written.sangriaizq, -kMaxLengthMm);
             EXPECT_EQ(written.sangriasup, kMaxLengthMm);
         }},
        {"160 % over a block 900 mm into a metre-wide sheet",
         [](Preferencias& p) {
             p.anchopapel = p.altopapel = kMaxLengthMm;
             p.sangriaizq = p.sangriasup = 900;
             p.H = p.V = 100;
         },
         [&zoomIn](Form3& doc) {
             for (int step = 0; step < 4; ++step)
                 zoomIn(doc);
             EXPECT_EQ(doc.Zoom, 160);
         },
         [](const Preferencias& written) {
             EXPECT_EQ(written.zoom, 160);
             EXPECT_LT(written.origenx, -kMaxLengthMm) << "the view's origin lies beyond a metre";
             EXPECT_LT(written.origeny, -kMaxLengthMm);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services().messages->shown.clear();
        const QString path = WriteDocument(QStringLiteral("limite%1").arg(++n), 1, c.shape);
        Form3* doc = OpenWithKeys(path);
        ASSERT_TRUE(doc);
        c.act(*doc);
        const Preferencias pref = doc->Pref;
        services().messages->shown.clear();
        services().messages->expect(platform::vbOK); // the save's note: no table yet
        doc = SaveCloseAndReopen(path);
        ASSERT_TRUE(doc);
        ASSERT_FALSE(services().messages->shown.empty());
        EXPECT_TRUE(services().messages->shown[0].text.startsWith(QStringLiteral("No se ha generado ninguna tabla")));
        for (size_t i = 1; i < services().messages->shown.size(); ++i)
            ADD_FAILURE() << services().messages->shown[i].text.toStdString();
        EXPECT_FALSE(doc->Modificado);
        EXPECT_EQ(doc->Pref.sangriaizq, pref.sangriaizq);
        EXPECT_EQ(doc->Pref.sangriasup, pref.sangriasup);
        EXPECT_EQ(doc->Zoom, pref.zoom);
        const PreferencesReading written = ReadPreferencesFile(path, Preferencias());
        EXPECT_TRUE(written.whole()) << written.replaced.join(u',').toStdString();
        c.check(written.pref);
        main().comun(1, 3);
    }
}

TEST_F(ReopenedDocument, ThePanelsSaveOntoItsOwnTableFileKeepsThePictures)
{
    Form3* doc = Open(WriteDocument(QStringLiteral("fotos")));
    ASSERT_TRUE(doc);
    const QString picture = Path(QStringLiteral("logo.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    // Archivo > Importar gráfico: "Cargar nuevo", then "Aceptar".
    services().files->expectPath(picture);
    services().dialogs->expect([](QWidget* w) {
        Form7& list = *static_cast<Form7*>(w);
        list.Command1[1]->click();
        list.Command1[2]->click();
    });
    doc->IG_Click();
    ASSERT_EQ(doc->IMGS, 1);
    TablePanel& panel = *doc->PanelTabla();
    panel.gen->click();
    Save();
    EXPECT_FALSE(doc->Modificado);

    // Another table, saved by the panel onto the document's own table file.
    panel.gen->click();
    ASSERT_EQ(doc->Tbl.filas, 40);
    std::vector<QString> keys;
    for (Long r = 1; r <= doc->Tbl.filas; ++r)
        keys.push_back(doc->Tbl.fila[size_t(r)].clave);
    const QString table = Path(QStringLiteral("fotos.tv0"));
    services().files->expectPath(table);
    services().messages->expect(platform::vbYes);
    panel.Command2[0]->click();
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.contains(QStringLiteral("es el archivo de tabla del documento")));
    CloseWithoutSaving();

    // Opened again, the document has the panel's table and its picture.
    doc = Open(Path(QStringLiteral("fotos.dv0")));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Tbl.filas, 40);
    for (Long r = 1; r <= doc->Tbl.filas; ++r)
        EXPECT_EQ(doc->Tbl.fila[size_t(r)].clave, keys[size_t(r - 1)]) << r;
    ASSERT_EQ(doc->IMGS, 1);
    EXPECT_EQ(doc->Imagenes[1].fichero, picture);
    EXPECT_FALSE(doc->Modificado);
    main().comun(1, 3);
}

namespace {

// The bytes a field's record is saved as, less the shown text the reader builds again.
QByteArray SavedRecords(std::vector<Campo> fields)
{
    std::vector<StoredField> stored(1);
    for (size_t i = 1; i < fields.size(); ++i) {
        fields[i].texto.clear();
        stored.push_back(doctest::Stored(fields[i], 0, 0));
    }
    return EncodeFieldFile(stored, ListaCambios());
}

} // namespace

// Each field tool driven through the window up to and beyond what a field's record
// carries back: it stops at the bound or refuses, saying so its own way; saved
// (Ctrl+S), closed (Ctrl+F4) and opened again (Ctrl+O), the document is not said to
// be damaged, its fields are saved again byte for byte, and, where what the tool
// leaves lies on the sheet, its first sheet prints the same texts at the same places.
TEST_F(ReopenedDocument, WhatTheFieldToolsWriteAtTheirLimitsReadsBackAsWritten)
{
    const QString panelBeyond = QStringLiteral("El campo 1 quedaría mayor de lo que su archivo puede guardar tal como "
                                               "queda; se deja como estaba. Escriba un valor menor.");
    const QString fieldBeyond = QStringLiteral(" 6: El campo 1 quedaría mayor de lo que su archivo puede guardar tal "
                                               "como queda; se deja como estaba");
    // The transformation panel, as the field strip's tool buttons open it on the
    // first field: its boxes typed, then Aplicar.
    const auto panel = [this](const char* key, const char* text1, const char* text2, Integer field = 1) {
        return [=, this](Form3& doc) {
            doc.VISUAL(field, 0);
            main().Toolbar2_ButtonClick(QString::fromUtf8(key));
            Form2& p = Instance<Form2>();
            p.Text1->setText(QString::fromUtf8(text1));
            p.Text2->setText(QString::fromUtf8(text2));
            p.Command2_Click();
        };
    };
    const struct {
        const char* what;
        Integer zoom;
        std::function<void(Form3&)> act;
        std::vector<QString> said; // while acting
        bool onPaper = true;       // what the tool leaves prints within the sheet
    } cases[] = {
        {"grip 6 dragged 600 canvas millimetres at 10 %", 10,
         [](Form3& doc) {
             doc.VISUAL(1, 0);
             doc.Picture7_MouseDown(6, 1, 0, 40, 40);
             const double start = doc.Campos[1].anchonominal;
             for (double mm : {200.0, 600.0})
                 doc.Picture7_MouseMove(6, 1, 0, static_cast<Single>(40 + mm * 56.7), 40);
             doc.Picture7_MouseUp(6, 1, 0, 40, 40);
             EXPECT_NEAR(doc.Campos[1].anchonominal, start + 2000, 0.01) << "the frame stopped at 200";
         },
         {},
         false},
        {"a font rescaled to 20000 points", 100, panel("REESCALAR", "20000", ""), {panelBeyond}},
        {"a scale of 100000 %", 100, panel("ESCALA", "100000", "100"), {panelBeyond}},
        {"a size of 10000 by 10 millimetres", 100, panel("TAMAÑO", "10000", "10"), {panelBeyond}},
        {"a compensation of 5000", 100, panel("COMPENSAR", "5000", "0"), {panelBeyond}},
        {"a reset to 5000 degrees", 100, panel("BORRAR", "12", "5000"), {panelBeyond}},
        // A label of one wide letter may be that wide: at 160 % the canvas shows it
        // 5120 mm wide.
        {"a label 3200 millimetres wide at 160 %", 160,
         [&](Form3& doc) {
             services().dialogs->expect([](QWidget* w) {
                 EDETI& d = *static_cast<EDETI*>(w);
                 d.Text1->setText(QStringLiteral("W"));
                 d.Command1[0]->click();
             });
             doc.InsertaEtiqueta(static_cast<Single>(doc.OrigenLienzoX + 30), static_cast<Single>(doc.OrigenLienzoY + 90));
             ASSERT_EQ(doc.PICTEXT->UBound(), 4);
             panel("TAMAÑO", "3200", "10", 4)(doc);
             EXPECT_EQ(doc.Campos[4].anchonominal, 3200);
             EXPECT_NEAR(doc.Campos[4].anchomm, 5120, 0.1) << "the box as the canvas shows it";
         },
         {},
         false},
        {"the size box at 20000", 100,
         [this](Form3& doc) {
             doc.VISUAL(1, 0);
             main().Combo1->setCurrentText(QStringLiteral("20000"));
             main().Combo1_Click();
         },
         {fieldBeyond}},
        {"a label of 300 characters, then one with an arrow", 100,
         [this](Form3& doc) {
             services().dialogs->expect([](QWidget* w) {
                 EDETI& d = *static_cast<EDETI*>(w);
                 for (const QString& typed : {QString(300, u'a'), QStringLiteral("Premio → 5"), QStringLiteral("Premio 5 €")}) {
                     d.Text1->setText(typed);
                     d.Command1[0]->click();
                 }
             });
             Herramienta = HerrEtiqueta;
             PageCanvas& canvas = *doc.Picture2;
             ClickAt(&canvas, QPointF((doc.OrigenLienzoX + 20) * canvas.PxPerMmX(), (doc.OrigenLienzoY + 60) * canvas.PxPerMmY()));
             Herramienta = HerrSeleccion;
             ASSERT_EQ(doc.PICTEXT->UBound(), 4);
             EXPECT_EQ(doc.Campos[4].anterior, QStringLiteral("Premio 5 €"));
         },
         {QStringLiteral("El texto de «Etiqueta» no puede tener más de 254 caracteres."),
          QStringLiteral("El texto de «Etiqueta» no puede contener «→»: los archivos del documento no guardan ese "
                         "carácter.")}},
        {"a text after of 300 characters in the field editor", 100,
         [this](Form3& doc) {
             doc.VISUAL(1, 0);
             services().dialogs->expect([](QWidget* w) {
                 Form4& f = *static_cast<Form4*>(w);
                 f.posterior->setText(QString(300, u'b'));
                 f.Command2->click();
                 f.posterior->setText(QStringLiteral("b"));
                 f.Command2->click();
             });
             Integer first = 1;
             doc.PICTEXT_DblClick(first);
             EXPECT_EQ(doc.Campos[1].posterior, QStringLiteral("b"));
         },
         {QStringLiteral("El texto de «Texto posterior» no puede tener más de 254 caracteres.")}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Integer zoom = c.zoom;
        const QString name = QStringLiteral("herramienta%1").arg(++n);
        const QString path = WriteDocument(name, 1, [zoom](Preferencias& p) {
            p.zoom = zoom;
            p.sizeetiqueta = 14;
            p.fuentnumero = QStringLiteral("Arial");
        });
        Form3* doc = OpenWithKeys(path);
        ASSERT_TRUE(doc);
        TableFromWizard(RangeOneToNine);
        services().messages->shown.clear();
        for (size_t k = 0; k < c.said.size(); ++k)
            services().messages->expect(platform::vbOK);
        c.act(*doc);
        std::vector<QString> said;
        for (const auto& m : services().messages->shown)
            said.push_back(m.text);
        EXPECT_EQ(said, c.said);
        const QByteArray saved = SavedRecords(doc->Campos);
        printtest::PdfPage before;
        if (c.onPaper) {
            before = PrintFirstSheet(name + QStringLiteral("-antes.pdf"));
            ASSERT_FALSE(before.words.empty());
        }

        services().messages->shown.clear();
        doc = ReopenedSilently(path);
        ASSERT_TRUE(doc);
        EXPECT_EQ(SavedRecords(doc->Campos), saved);
        if (c.onPaper)
            ExpectTheSamePrint(PrintFirstSheet(name + QStringLiteral("-despues.pdf")), before);
        main().comun(1, 3);
        DropInstance<Form2>();
    }
}

// A number field made large with the transformation panel, then the masks changed
// through the preferences window or by a table generation: a change that would
// leave the field's text beyond what its record carries back is refused before
// anything changes, naming the field; one that fits is taken, and saved (Ctrl+S),
// closed (Ctrl+F4) and opened again (Ctrl+O) the document is not said to be
// damaged, keeps its fields byte for byte and prints the same.
TEST_F(ReopenedDocument, AChangeOfMasksThatWouldLeaveAFieldUnreadableIsRefusedNamingIt)
{
    const QString refusal = MasksRefusalText(1);
    // The preferences window (Archivo > Preferencias), its number mask typed, then Aceptar.
    const auto preferences = [this](const char* mask, bool refused) {
        services().dialogs->expect([mask, refused](QWidget* w) {
            frmprefs& d = *static_cast<frmprefs*>(w);
            d.aliasnumero->setText(QString::fromLatin1(mask));
            d.cmdOK_Click();
            EXPECT_EQ(d.cok, !refused) << "a refused change leaves the window open to mend it";
            if (refused)
                d.cmdCancel_Click();
        });
        main().comun(1, 7);
    };
    // The wizard's range of numbers, then the generation it asks for.
    const auto range = [this](const char* hasta) {
        TableFromWizard([hasta](asistlot2& w) {
            w.COPISTEROS->click();
            w.Text1->setText(QStringLiteral("1"));
            w.TEXT2->setText(QString::fromLatin1(hasta));
        });
    };
    const struct {
        const char* what;
        const char* points; // the number field's font, rescaled
        std::function<void()> refused, taken;
        QString mask;       // the number mask taken
    } cases[] = {
        {"the preferences window", "1000", [&] { preferences("0000000000", true); },
         [&] { preferences("0000", false); }, QStringLiteral("0000")},
        {"a table generation", "1500", [&] { range("1000"); }, [&] { range("99"); }, QStringLiteral("00")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("mascaras%1").arg(++n);
        const QString path = WriteDocument(name, 1);
        Form3* doc = OpenWithKeys(path);
        ASSERT_TRUE(doc);
        range("9");
        ASSERT_EQ(doc->Tbl.filas, 9);
        // The transformation panel's font rescaling, on the number field.
        doc->VISUAL(1, 0);
        main().Toolbar2_ButtonClick(QStringLiteral("REESCALAR"));
        Form2& panel = Instance<Form2>();
        panel.Text1->setText(QString::fromLatin1(c.points));
        panel.Command2_Click();
        ASSERT_NEAR(doc->Campos[1].tamano, -QString::fromLatin1(c.points).toDouble(), 0.01);

        services().messages->shown.clear();
        const Preferencias pref = doc->Pref;
        const QByteArray records = SavedRecords(doc->Campos);
        const Tabla table = doc->Tbl;
        services().messages->expect(platform::vbOK);
        c.refused();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_TRUE(services().messages->shown[0].text.contains(refusal)) << services().messages->shown[0].text.toStdString();
        EXPECT_EQ(doc->Pref, pref);
        EXPECT_EQ(SavedRecords(doc->Campos), records);
        EXPECT_EQ(doc->Tbl.filas, table.filas);

        services().messages->shown.clear();
        c.taken();
        ExpectNothingSaid();
        EXPECT_EQ(doc->Pref.aliasnumero, c.mask);
        const QByteArray saved = SavedRecords(doc->Campos);
        // The large field reaches beyond the paper: the print says so, and goes on.
        services().messages->expect(platform::vbOK);
        const printtest::PdfPage before = PrintFirstSheet(name + QStringLiteral("-antes.pdf"));
        ASSERT_FALSE(before.words.empty());
        services().messages->shown.clear();
        doc = ReopenedSilently(path);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Pref.aliasnumero, c.mask);
        EXPECT_NEAR(doc->Campos[1].tamano, -QString::fromLatin1(c.points).toDouble(), 0.01);
        EXPECT_EQ(SavedRecords(doc->Campos), saved);
        services().messages->expect(platform::vbOK);
        ExpectTheSamePrint(PrintFirstSheet(name + QStringLiteral("-despues.pdf")), before);
        main().comun(1, 3);
        DropInstance<Form2>();
        DropInstance<frmprefs>();
    }
}

// Every way that changes masks, each with a field of each kind that the new masks
// would leave beyond what its record carries back: the preferences window's
// Aceptar, the wizard, "Generar Tabla", the panel's Abrir of a table file and a
// template's preferences. Each way would set the masks of every kind at once, so
// the one refusal names that field whichever kind it is, and the table, every
// mask, the panel's boxes, the fields and the document's modified state stay as
// they were.
TEST_F(ReopenedDocument, EveryWayThatChangesMasksIsRefusedWholeForAFieldOfAnyKind)
{
    // Ten series of ten fractions, one share each: masks "000", "00" and "00".
    const auto rows = [](Long series, Long fractions) {
        Tabla t;
        t.desde = t.base = 1;
        t.hasta = series;
        t.costeserie = static_cast<double>(fractions);
        t.fracserie = fractions;
        t.costepart = 1;
        t.fila.assign(1, FilaTabla());
        for (Long s = 1; s <= series; ++s)
            for (Long f = 1; f <= fractions; ++f) {
                ++t.filas;
                t.fila.push_back(FilaTabla{t.filas, QStringLiteral("ABC%1").arg(t.filas, 5, 10, QChar(u'0')), s, f});
            }
        return t;
    };
    // A document of one field of each kind over a table of nine rows, its masks of
    // one digit and no key placeholder: "N1", "S1", "F1" and " 1".
    Preferencias pref = doctest::RoundPreferences();
    pref.aliasnumero = pref.aliasserifrac = pref.aliasfrac = QStringLiteral("0");
    pref.calias.clear();
    std::vector<StoredField> fields(1);
    const std::pair<Integer, const char*> kinds[] = {
        {CampoNumero, "N"}, {CampoSerie, "S"}, {CampoFraccion, "F"}, {CampoClave, ""}};
    for (const auto& [kind, before] : kinds) {
        Campo c = doctest::NumberField(1, 20, 20 + 20 * double(fields.size()));
        c.tipo = kind;
        c.anterior = QString::fromLatin1(before);
        fields.push_back(doctest::Stored(c));
    }
    Preferencias longer = pref;
    longer.aliasnumero = QStringLiteral("000");
    longer.aliasserifrac = longer.aliasfrac = QStringLiteral("00");
    longer.calias = QStringLiteral("XX");
    const QString tableFile = Path(QStringLiteral("cien.tv0"));
    WriteTableFile(tableFile, rows(10, 10));
    const QString templateFile = Path(QStringLiteral("plantilla.dv0"));
    WritePreferencesFile(templateFile, longer);

    // Each way as the user takes it, up to the refusal.
    const auto preferences = [this] {
        services().dialogs->expect([](QWidget* w) {
            frmprefs& d = *static_cast<frmprefs*>(w);
            d.aliasnumero->setText(QStringLiteral("000"));
            d.aliasserifrac->setText(QStringLiteral("00"));
            d.aliasfrac->setText(QStringLiteral("00"));
            d.cmdOK_Click();
            EXPECT_FALSE(d.cok) << "a refused change leaves the window open to mend it";
            d.cmdCancel_Click();
        });
        // The main window's "Preferencias" button.
        main().Command2_Click(1);
    };
    const auto wizard = [this] {
        services().dialogs->expect([](QWidget* w) {
            asistlot2& wizard = *static_cast<asistlot2*>(w);
            wizard.LOTEROS->click();
            wizard.DESDE->setText(QStringLiteral("1"));
            wizard.HASTA->setText(QStringLiteral("10"));
            wizard.COSTESERIE->setText(QStringLiteral("10"));
            wizard.FRACSERIE->setText(QStringLiteral("10"));
            wizard.COSTEPART->setText(QStringLiteral("1"));
            wizard.Command1[0]->click();
            EXPECT_TRUE(wizard.isVisible()) << "a refused table leaves the wizard open to mend it";
            if (wizard.isVisible())
                wizard.Command1[1]->click();
        });
        main().Command2_Click(0);
    };
    const auto typeIntoPanel = [](TablePanel& panel) {
        panel.FijaRango(QStringLiteral("1"), QStringLiteral("10"), true);
        panel.COSTESERIE->setText(QStringLiteral("10"));
        panel.FRACSERIE->setText(QStringLiteral("10"));
        panel.COSTEPART->setText(QStringLiteral("1"));
    };
    const auto generate = [](TablePanel& panel) { panel.gen->click(); };
    const auto openTable = [this, &tableFile](TablePanel& panel) {
        services().files->expectPath(tableFile);
        panel.Command2[1]->click();
    };
    const auto applyTemplate = [this, &templateFile] {
        services().dialogs->expect([&templateFile](QWidget* w) {
            auto& chooser = static_cast<Form1&>(*w);
            chooser.archivo->setText(templateFile);
            chooser.Command1_Click(0);
        });
        main().Command2_Click(3);
    };
    struct Way {
        const char* what;
        std::function<void(TablePanel&)> before, act;
        bool setsKey; // also the key's placeholder
    };
    const Way ways[] = {
        {"the preferences window's Aceptar", {}, [&](TablePanel&) { preferences(); }, false},
        {"the wizard", {}, [&](TablePanel&) { wizard(); }, false},
        {"Generar Tabla", typeIntoPanel, generate, false},
        {"the panel's Abrir of a table file", {}, openTable, false},
        {"a template's preferences", {}, [&](TablePanel&) { applyTemplate(); }, true},
    };

    // What the panel shows: its boxes, its figures, its grid and its indicator.
    const auto shown = [](const TablePanel& p) {
        QStringList t;
        for (const QLineEdit* box : {p.DESDE.data(), p.HASTA.data(), p.COSTESERIE.data(), p.FRACSERIE.data(),
                                     p.COSTEPART.data(), p.BASEAL.data(), p.Text4.data()})
            t << box->text();
        for (const QLabel* label : {p.NUMSERIESlab.data(), p.COSTEFRAClab.data(), p.PARTFRAClab.data(),
                                    p.PARTSERIElab.data(), p.TOTALPARTlab.data(), p.repelab.data()})
            t << label->text();
        t << QString::number(p.MSFlexGrid1->model()->rowCount()) << QString::number(p.Shape11[1].Visible);
        return t;
    };

    for (size_t k = 1; k <= std::size(kinds); ++k) {
        const Integer kind = kinds[k - 1].first;
        const QString path = Path(QStringLiteral("mascaras-%1.dv0").arg(kind));
        SaveDocumentFiles(path, DocumentFilesContents{pref, fields, ListaCambios(), rows(9, 1),
                                                      std::vector<Imagen>(1), 0});
        Form3* doc = OpenWithKeys(path);
        ASSERT_TRUE(doc);
        TablePanel& panel = *doc->PanelTabla();
        // The transformation panel's font rescaling makes field k as large as its
        // record carries back with the masks it has, but not with the longer ones.
        doc->VISUAL(static_cast<Integer>(k), 0);
        main().Toolbar2_ButtonClick(QStringLiteral("REESCALAR"));
        Form2& rescale = Instance<Form2>();
        rescale.Text1->setText(QStringLiteral("2000"));
        rescale.Command2_Click();
        ASSERT_NEAR(doc->Campos[k].tamano, -2000, 0.01);
        ASSERT_TRUE(doc->FieldStorable(static_cast<Integer>(k)));
        ASSERT_FALSE(FieldFileKeeps(doc->Campos[k], longer));
        PressCtrl(Qt::Key_S);
        ASSERT_FALSE(doc->Modificado);

        for (const Way& way : ways) {
            if (kind == CampoClave && !way.setsKey)
                continue;
            SCOPED_TRACE(QStringLiteral("field %1 of kind %2, %3").arg(k).arg(kind).arg(QString::fromLatin1(way.what))
                             .toStdString());
            if (way.before)
                way.before(panel);
            const Preferencias prefBefore = doc->Pref;
            const Tabla tableBefore = doc->Tbl;
            const std::vector<Campo> fieldsBefore = doc->Campos;
            const QStringList panelBefore = shown(panel);
            const bool modifiedBefore = doc->Modificado;
            services().messages->shown.clear();
            services().messages->expect(platform::vbOK);
            way.act(panel);
            ASSERT_EQ(ActiveDocument(), doc);
            ASSERT_EQ(services().messages->shown.size(), 1u);
            EXPECT_EQ(services().messages->shown[0].text, MasksRefusalText(static_cast<Integer>(k)));
            EXPECT_EQ(services().messages->shown[0].style, platform::vbExclamation | platform::vbOKOnly);
            EXPECT_EQ(services().messages->shown[0].title, QStringLiteral("Velantrio"));
            EXPECT_EQ(doc->Pref.aliasnumero, prefBefore.aliasnumero);
            EXPECT_EQ(doc->Pref.aliasserifrac, prefBefore.aliasserifrac);
            EXPECT_EQ(doc->Pref.aliasfrac, prefBefore.aliasfrac);
            EXPECT_EQ(doc->Pref.calias, prefBefore.calias);
            EXPECT_EQ(doc->Pref, prefBefore);
            EXPECT_EQ(doc->Tbl, tableBefore);
            EXPECT_EQ(doc->Campos, fieldsBefore);
            EXPECT_EQ(shown(panel), panelBefore);
            EXPECT_EQ(doc->Modificado, modifiedBefore);
        }
        CloseWithoutSaving();
        DropInstance<Form2>();
        DropInstance<frmprefs>();
    }
}

// A field that gets its text through the window, saved (Ctrl+S), closed (Ctrl+F4)
// and opened again (Ctrl+O): its box shows the same text, nothing is said, and the
// untouched document saves the same bytes again.
TEST_F(ReopenedDocument, AFieldsTextSavedReopensAsShownAndSavesTheSameBytes)
{
    const struct {
        const char* what;
        std::function<void(Preferencias&)> shape;
        std::function<void(Form3&)> act;
    } cases[] = {
        {"a number group inserted under a number mask emptied in the preferences window",
         [](Preferencias& p) { p.cabezanumero = QStringLiteral("Nº"); },
         [this](Form3& doc) {
             services().dialogs->expect([](QWidget* w) {
                 frmprefs& d = *static_cast<frmprefs*>(w);
                 d.aliasnumero->clear();
                 d.cmdOK_Click();
             });
             main().comun(1, 7);
             ASSERT_TRUE(doc.Pref.aliasnumero.isEmpty());
             Herramienta = HerrNumero;
             PageCanvas& canvas = *doc.Picture2;
             ClickAt(&canvas,
                     QPointF((doc.OrigenLienzoX + 20) * canvas.PxPerMmX(), (doc.OrigenLienzoY + 80) * canvas.PxPerMmY()));
             Herramienta = HerrSeleccion;
             ASSERT_GT(doc.PICTEXT->UBound(), 3);
             EXPECT_EQ((*doc.PICTEXT)[4].Tag, QStringLiteral("Nº1"));
         }},
        {"a number field made a label in the field editor, with a question in Spanish", {},
         [this](Form3& doc) {
             doc.VISUAL(1, 0);
             services().dialogs->expect([](QWidget* w) {
                 Form4& f = *static_cast<Form4*>(w);
                 f.anterior->setText(QStringLiteral("¿Premiado?"));
                 f.SeleccionaTipo(CampoEtiqueta);
                 f.Command2->click();
             });
             Integer first = 1;
             doc.PICTEXT_DblClick(first);
             EXPECT_EQ(doc.Campos[1].tipo, CampoEtiqueta);
             EXPECT_EQ((*doc.PICTEXT)[1].Tag, QStringLiteral("¿Premiado?"));
         }},
        {"a template whose preferences hold other masks, taken through the template chooser", {},
         [this](Form3& doc) {
             Preferencias other = doc.Pref;
             other.aliasnumero = QStringLiteral("0000");
             const QString templateFile = Path(QStringLiteral("otras-mascaras.dv0"));
             WritePreferencesFile(templateFile, other);
             services().dialogs->expect([&templateFile](QWidget* w) {
                 auto& chooser = static_cast<Form1&>(*w);
                 chooser.archivo->setText(templateFile);
                 chooser.Command1_Click(0);
             });
             main().Command2_Click(3);
             ASSERT_EQ(doc.Pref.aliasnumero, QStringLiteral("0000"));
             EXPECT_EQ((*doc.PICTEXT)[1].Tag, *TextoCampo(doc.Campos[1], doc.Pref));
             EXPECT_EQ(doc.Campos[1].texto, *TextoCampo(doc.Campos[1], doc.Pref));
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("texto%1").arg(++n);
        const QString path = WriteDocument(name, 1, c.shape);
        Form3* doc = OpenWithKeys(path);
        ASSERT_TRUE(doc);
        TableFromWizard(RangeOneToNine);
        services().messages->shown.clear();
        c.act(*doc);
        ExpectNothingSaid();
        std::vector<QString> shown;
        for (Long i = 1; i <= doc->PICTEXT->UBound(); ++i)
            shown.push_back((*doc->PICTEXT)[i].Tag);
        const QString fieldFile = Path(name + QStringLiteral(".mv0"));
        doc = SaveCloseAndReopen(path);
        ASSERT_TRUE(doc);
        ExpectNothingSaid();
        QFile first(fieldFile);
        ASSERT_TRUE(first.open(QIODevice::ReadOnly));
        const QByteArray saved = first.readAll();
        first.close();
        std::vector<QString> reopened;
        for (Long i = 1; i <= doc->PICTEXT->UBound(); ++i)
            reopened.push_back((*doc->PICTEXT)[i].Tag);
        EXPECT_EQ(reopened, shown);
        PressCtrl(Qt::Key_S);
        QFile again(fieldFile);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), saved);
        main().comun(1, 3);
    }
}

// Under any number mask, an empty one included (the bare digits), the box inserted
// shows the number behind the mask's first characters that bring it to the mask's
// length, whatever they are, and the document reopened shows it again; the sheet
// prints it behind as many zeros only as the mask holds, less its digits. So the
// boxes inserted beside the number stand, on the page and on paper, under an empty
// mask where they stand under "0".
TEST_F(ReopenedDocument, UnderAnyMaskANumberShowsTheMasksCharactersOnThePageReopenedAndPrintsItsZeros)
{
    const struct {
        const char* mask;
        const char* text;    // on the page
        const char* printed; // on the sheet
    } cases[] = {{"", "Nº1", "Nº1"},
                 {"0", "Nº1", "Nº1"},
                 {"000", "Nº001", "Nº001"},
                 {"##0", "Nº##1", "Nº1"},
                 {"AB00", "NºAB01", "Nº01"},
                 {"0-0", "Nº0-1", "Nº01"}};
    struct Inserted {
        std::vector<double> besideX; // of the series, fraction and key boxes
        printtest::PdfPage sheet;
    };
    std::vector<Inserted> inserted;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask \"" << c.mask << "\"");
        const QString name = QStringLiteral("mascara%1").arg(++n);
        const QString path = WriteDocument(name, 0, [](Preferencias& p) {
            p.cabezanumero = QStringLiteral("Nº");
            p.POSTERIOR.clear();
        });
        Form3* doc = OpenWithKeys(path);
        ASSERT_TRUE(doc);
        TableFromWizard(RangeOneToNine);
        services().messages->shown.clear();
        // The mask, and a group of a number, its series, its fraction and its key,
        // each printed as a word of its own.
        services().dialogs->expect([&c](QWidget* w) {
            frmprefs& d = *static_cast<frmprefs*>(w);
            d.aliasnumero->setText(QString::fromLatin1(c.mask));
            d.autom->setChecked(true);
            d.AUTOCLAVE->setChecked(true);
            d.anteriorSerie->setText(QStringLiteral("S"));
            d.anteriorFraccion->setText(QStringLiteral("F"));
            d.canterior->setText(QStringLiteral("C"));
            d.hor->setText(QStringLiteral("5"));
            d.cmdOK_Click();
        });
        main().comun(1, 7);
        ASSERT_EQ(doc->Pref.aliasnumero, QString::fromLatin1(c.mask));
        // The field strip's picture of the series below the number: a click puts it beside.
        if (!doc->Pref.serieenlinea)
            main().Image3_Click(1);
        ASSERT_TRUE(doc->Pref.serieenlinea);
        main().Text4->setText(QStringLiteral("1"));
        Herramienta = HerrNumero;
        PageCanvas& canvas = *doc->Picture2;
        ClickAt(&canvas, QPointF((doc->OrigenLienzoX + 20) * canvas.PxPerMmX(), (doc->OrigenLienzoY + 80) * canvas.PxPerMmY()));
        Herramienta = HerrSeleccion;
        ASSERT_EQ(doc->PICTEXT->UBound(), 4);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ((*doc->PICTEXT)[1].Tag, text);
        Inserted group;
        for (size_t k = 2; k <= 4; ++k)
            group.besideX.push_back(doc->Campos.at(k).x);

        doc = ReopenedSilently(path);
        ASSERT_TRUE(doc);
        EXPECT_EQ((*doc->PICTEXT)[1].Tag, text);
        group.sheet = PrintFirstSheet(name + QStringLiteral(".pdf"));
        ExpectNothingSaid();
        const QString printed = QString::fromUtf8(c.printed);
        EXPECT_TRUE(std::any_of(group.sheet.words.begin(), group.sheet.words.end(),
                                [&](const printtest::PlacedWord& w) { return w.text == printed; }))
            << printed.toStdString() << " not printed";
        inserted.push_back(group);
        main().comun(1, 3);
    }
    ASSERT_EQ(inserted.size(), std::size(cases));
    EXPECT_EQ(inserted[0].besideX, inserted[1].besideX);
    const printtest::PdfPage& empty = inserted[0].sheet;
    const printtest::PdfPage& zero = inserted[1].sheet;
    ASSERT_EQ(empty.words.size(), zero.words.size());
    for (size_t i = 0; i < empty.words.size(); ++i) {
        SCOPED_TRACE(zero.words[i].text.toStdString());
        EXPECT_NEAR(empty.words[i].x, zero.words[i].x, 0.01);
        EXPECT_NEAR(empty.words[i].y, zero.words[i].y, 0.01);
    }
    EXPECT_GT(inserted[2].besideX.front(), inserted[1].besideX.front()) << "a wider number pushes its series along";
}

namespace {

// The bytes of a document's three files, in the order .dv0, .mv0, .tv0.
QList<QByteArray> DocumentBytes(const QString& path)
{
    QList<QByteArray> out;
    for (const char* ext : {".dv0", ".mv0", ".tv0"})
        out << testsupport::ReadBytes(QString(path).replace(QStringLiteral(".dv0"), QString::fromLatin1(ext)));
    return out;
}

} // namespace

// Every kind of field, and one of no kind, at field numbers 0 and others, a label
// with a text after and a field squeezed by the transformation panel: opened in the
// field editor from the side strip's "Editar" or by a double click on its box and
// accepted untouched, each shows its record as it is and keeps it whole, with no
// change to save; saved (Ctrl+S) the files are byte for byte what they were, and
// opened again the fields are the same.
TEST_F(ReopenedDocument, AnUntouchedAceptarInTheFieldEditorLeavesEveryFieldAsItWas)
{
    const auto field = [](Integer tipo, Integer numero, const char* posterior, double y) {
        Campo c = doctest::NumberField(numero, 20, y);
        c.tipo = tipo;
        c.anterior = tipo == CampoEtiqueta ? QStringLiteral("Sorteo") : QStringLiteral("T");
        c.posterior = QString::fromUtf8(posterior);
        // A field of no kind shows and prints its own text.
        if (tipo == 0)
            c.texto = QStringLiteral("Suelto");
        return c;
    };
    // Drawn at a font width of its own, as a size edit leaves a field.
    const auto deformed = [](Campo c) {
        c.sindeformar = false;
        c.anchofuente = 7;
        c.anchofuente0 = 9;
        c.anchopx = 31.5;
        c.anchopx0 = 40.25;
        return c;
    };
    const std::vector<Campo> fields = {
        field(CampoNumero, 3, " pts", 20),        field(CampoNumero, 0, " pts", 30),
        field(CampoSerie, 2, "", 40),             field(CampoSerie, 0, "/s", 50),
        field(CampoFraccion, 0, "", 60),          field(CampoFraccion, 5, "ª", 70),
        field(CampoClave, 0, " k", 80),           field(CampoClave, 4, "", 90),
        field(CampoEtiqueta, 0, " (copia)", 100), field(CampoEtiqueta, 7, " bis", 110),
        field(0, 5, " x", 120),                   field(CampoNumero, -4, "", 130),
        deformed(field(CampoNumero, 6, " bis", 140)),
    };
    const QString path = WriteDocument(QStringLiteral("editor"), 0, {}, fields);
    Form3* doc = OpenWithKeys(path);
    ASSERT_TRUE(doc);
    services().messages->shown.clear();
    // The last field squeezed to half its width: its font width and stored widths set.
    doc->VISUAL(static_cast<Integer>(fields.size()), 0);
    main().Toolbar2_ButtonClick(QStringLiteral("ESCALA"));
    Form2& panel = Instance<Form2>();
    panel.Text1->setText(QStringLiteral("50"));
    panel.Text2->setText(QStringLiteral("100"));
    panel.Command2_Click();
    ASSERT_FALSE(doc->Campos.back().sindeformar);
    panel.Unload();
    TableFromWizard(RangeOneToNine);
    PressCtrl(Qt::Key_S);
    ASSERT_FALSE(doc->Modificado);
    ExpectNothingSaid();
    const QList<QByteArray> files = DocumentBytes(path);
    const std::vector<Campo> before = doc->Campos;
    ASSERT_GT(before.back().anchofuente, 0) << "the last field is drawn at a font width of its own";
    const Integer undo = doc->NumDeshacer;

    for (Integer i = 1; i <= static_cast<Integer>(fields.size()); ++i) {
        const Campo& c = before.at(static_cast<size_t>(i));
        SCOPED_TRACE(testing::Message() << "field " << i << ", kind " << c.tipo << ", number " << c.numcampo);
        const QString tag = (*doc->PICTEXT)[i].Tag;
        const size_t shown = services().dialogs->shown.size();
        services().dialogs->expect([&c](QWidget* w) {
            Form4& f = *static_cast<Form4*>(w);
            EXPECT_EQ(f.TipoSeleccionado(), c.tipo);
            EXPECT_EQ(f.campo->text(), rt::Str(c.numcampo));
            EXPECT_EQ(f.anterior->text(), c.anterior);
            EXPECT_EQ(f.posterior->text(), c.posterior);
            f.Command2->click();
        });
        if (i % 2) {
            doc->VISUAL(i, 0);
            main().Toolbar5_ButtonClick(QStringLiteral("Editar"));
        } else {
            // The first press of a double click has selected the box; the second opens it.
            doc->VISUAL(i, 0);
            const FieldBox& box = (*doc->PICTEXT)[i];
            const QPointF at = QPointF(box.pos()) + QPointF(2, 2);
            QMouseEvent dbl(QEvent::MouseButtonDblClick, at, doc->Picture2->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(doc->Picture2, &dbl);
        }
        ASSERT_EQ(services().dialogs->shown.size(), shown + 1);
        EXPECT_EQ(doc->Campos.at(static_cast<size_t>(i)), c);
        EXPECT_EQ((*doc->PICTEXT)[i].Tag, tag);
        EXPECT_FALSE(doc->Modificado);
        EXPECT_EQ(doc->NumDeshacer, undo);
    }
    ExpectNothingSaid();
    PressCtrl(Qt::Key_S);
    EXPECT_EQ(DocumentBytes(path), files);

    doc = ReopenedSilently(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(SavedRecords(doc->Campos), SavedRecords(before));
    main().comun(1, 3);
    DropInstance<Form2>();
}

// A label made with the label tool, given a text after in the field editor and
// saved: the editor opened on it again shows that text after, and neither an
// untouched Aceptar nor a mended text before loses it; opened again, the label
// reads the same.
TEST_F(ReopenedDocument, ALabelKeepsItsTextAfterThroughTheFieldEditor)
{
    const QString path = WriteDocument(QStringLiteral("etiqueta"), 0);
    Form3* doc = OpenWithKeys(path);
    ASSERT_TRUE(doc);
    services().dialogs->expect([](QWidget* w) {
        EDETI& d = *static_cast<EDETI*>(w);
        d.Text1->setText(QStringLiteral("Sortoe"));
        d.Command1[0]->click();
    });
    Herramienta = HerrEtiqueta;
    PageCanvas& canvas = *doc->Picture2;
    ClickAt(&canvas, QPointF((doc->OrigenLienzoX + 20) * canvas.PxPerMmX(), (doc->OrigenLienzoY + 60) * canvas.PxPerMmY()));
    Herramienta = HerrSeleccion;
    ASSERT_EQ(doc->PICTEXT->UBound(), 1);
    TableFromWizard(RangeOneToNine);
    const struct {
        const char* what;
        std::function<void(Form4&)> edit;
        const char* shown;
    } steps[] = {
        {"a text after typed", [](Form4& f) { f.posterior->setText(QStringLiteral(" (copia)")); }, "Sortoe (copia)"},
        {"untouched", [](Form4&) {}, "Sortoe (copia)"},
        {"the text before mended", [](Form4& f) { f.anterior->setText(QStringLiteral("Sorteo")); }, "Sorteo (copia)"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        services().dialogs->expect([&step](QWidget* w) {
            Form4& f = *static_cast<Form4*>(w);
            step.edit(f);
            f.Command2->click();
        });
        doc->VISUAL(1, 0);
        main().Toolbar5_ButtonClick(QStringLiteral("Editar"));
        EXPECT_EQ((*doc->PICTEXT)[1].Tag, QString::fromUtf8(step.shown));
        PressCtrl(Qt::Key_S);
    }
    ExpectNothingSaid();
    doc = ReopenedSilently(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Campos.at(1).posterior, QStringLiteral(" (copia)"));
    EXPECT_EQ((*doc->PICTEXT)[1].Tag, QStringLiteral("Sorteo (copia)"));
    main().comun(1, 3);
}

namespace {

// A table's rows less their keys, which each generation draws afresh.
std::vector<std::array<Long, 3>> RowsWithoutKeys(const Tabla& t)
{
    std::vector<std::array<Long, 3>> out;
    for (Long r = 1; r <= t.filas; ++r) {
        const FilaTabla& f = t.fila.at(static_cast<size_t>(r));
        out.push_back({f.numero, f.serie, f.fraccion});
    }
    return out;
}

// The lines of two text files that differ, as "line n: a | b".
std::string DifferingLines(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> la = a.split('\n');
    const QList<QByteArray> lb = b.split('\n');
    std::string out;
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QByteArray x = la.value(i).trimmed(), y = lb.value(i).trimmed();
        if (x != y)
            out += "line " + std::to_string(i + 1) + ": " + x.toStdString() + " | " + y.toStdString() + "; ";
    }
    return out;
}

Tabla FiguresOf(Tabla t)
{
    t.fila.clear();
    return t;
}

} // namespace

// A table made in the table wizard by the share calculator or as a plain run, and
// saved: the wizard opened again by each way in ("Tabla", Ctrl+T, "Editar Tabla")
// shows it in the mode it was made in, and its untouched Aceptar generates the same
// figures and rows (only the keys are drawn again); saved, the preferences and
// fields are byte for byte what they were, and opened again the rows are the same.
TEST_F(ReopenedDocument, AnUntouchedAceptarInTheTableWizardGivesTheTableBack)
{
    const struct {
        const char* what;
        std::function<void(asistlot2&)> make;
        Long rows;
        bool sharesMode;
        const char* first; // the plain run the wizard shows
        const char* last;
    } cases[] = {
        {"shares of series 1 to 2", Shares("1", "2", "20000", "10", "500"), 80, true, "", ""},
        {"shares of series 95 to 104 at one fraction", Shares("95", "104", "1", "1", "1"), 10, true, "", ""},
        {"shares of one series in 3 fractions", Shares("1", "1", "3", "3", "1"), 3, true, "", ""},
        {"a plain run 1 to 9", Plain("1", "9"), 9, false, "1", "9"},
        {"a plain run 101 to 140", Plain("101", "140"), 40, false, "101", "140"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("asistente%1").arg(++n);
        const QString path = WriteDocument(name, 1);
        Form3* doc = OpenWithKeys(path);
        ASSERT_TRUE(doc);
        TableFromWizard(c.make);
        ASSERT_EQ(doc->Tbl.filas, c.rows);
        PressCtrl(Qt::Key_S);
        const QList<QByteArray> files = DocumentBytes(path);
        const Tabla before = doc->Tbl;
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"Tabla", [this] { main().Command2[0]->click(); }},
            {"Ctrl+T", [this] { PressCtrl(Qt::Key_T); }},
            {"Editar Tabla", [doc] { doc->ElementoMenu(QStringLiteral("mnuarchivo_edit"))->trigger(); }},
        };
        for (const auto& [way, open] : ways) {
            SCOPED_TRACE(way);
            services().dialogs->expect([&c](QWidget* w) {
                asistlot2& wizard = *static_cast<asistlot2*>(w);
                EXPECT_EQ(wizard.LOTEROS->isChecked(), c.sharesMode);
                EXPECT_EQ(wizard.Frame3->isHidden(), !c.sharesMode);
                if (!c.sharesMode) {
                    EXPECT_EQ(wizard.Text1->text(), QString::fromLatin1(c.first));
                    EXPECT_EQ(wizard.TEXT2->text(), QString::fromLatin1(c.last));
                }
                wizard.Command1[0]->click();
            });
            const size_t shown = services().dialogs->shown.size();
            open();
            ASSERT_EQ(services().dialogs->shown.size(), shown + 1);
            EXPECT_EQ(FiguresOf(doc->Tbl), FiguresOf(before));
            EXPECT_EQ(RowsWithoutKeys(doc->Tbl), RowsWithoutKeys(before));
        }
        ExpectNothingSaid();
        PressCtrl(Qt::Key_S);
        const QList<QByteArray> after = DocumentBytes(path);
        EXPECT_EQ(after.at(0), files.at(0)) << "the preferences: " << DifferingLines(after.at(0), files.at(0));
        EXPECT_EQ(after.at(1), files.at(1)) << "the fields";
        doc = ReopenedSilently(path);
        ASSERT_TRUE(doc);
        EXPECT_EQ(FiguresOf(doc->Tbl), FiguresOf(before));
        EXPECT_EQ(RowsWithoutKeys(doc->Tbl), RowsWithoutKeys(before));
        main().comun(1, 3);
    }
}

// Each window that opens on the document's values and has an accept button, opened
// the user's way on a document whose values need every digit and accepted with
// nothing changed: the document is not marked changed, has no new undo point, and
// saved (Ctrl+S) its files are byte for byte what they were.
TEST_F(ReopenedDocument, EveryWindowAcceptedUntouchedLeavesTheDocumentAsItWas)
{
    const QString picture = Path(QStringLiteral("logo.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    std::vector<Imagen> pictures(1);
    pictures.push_back(Imagen{picture, 10.123456789012345, 20.987654321098765});

    const auto accept = [this](auto answer) {
        return [this, answer](const std::function<void()>& open) {
            services().dialogs->expect([answer](QWidget* w) { answer(w); });
            open();
        };
    };
    const auto prefs = accept([](QWidget* w) { static_cast<frmprefs*>(w)->cmdOK_Click(); });
    const auto guides = accept([](QWidget* w) { static_cast<guias*>(w)->Command1_Click(0); });
    const auto sheet = accept([](QWidget* w) { static_cast<Props*>(w)->aceptar_Click(); });
    const auto pictureList = accept([](QWidget* w) { static_cast<Form7*>(w)->Command1[2]->click(); });
    // The field strip's tool button picks the tool for the selected field (the field
    // keeps it as its last) and shows the panel; its Aplicar is the accept.
    const auto pick = [this](const char* key) {
        return [this, key](Form3& doc) {
            doc.VISUAL(1, 0);
            main().Toolbar2_ButtonClick(QString::fromUtf8(key));
        };
    };
    const auto apply = [](Form3&) { Instance<Form2>().Command2_Click(); };
    const struct {
        const char* what;
        std::function<void(Form3&)> run;
        std::function<void(Form3&)> before = {};
    } windows[] = {
        {"the side panel's Prefs", [&](Form3&) { prefs([this] { main().Command2[1]->click(); }); }},
        {"Archivo > Preferencias", [&](Form3&) { prefs([this] { main().comun(1, 7); }); }},
        {"the document's preferences", [&](Form3&) { prefs([this] { main().comun(2, 6); }); }},
        {"the printer set-up's preferences, modeless",
         [this](Form3&) {
             main().A8_Click();
             Instance<frmprefs>().cmdOK_Click();
         }},
        {"the side panel's Guías", [&](Form3&) { guides([this] { main().Command2[2]->click(); }); }},
        {"the guide lines", [&](Form3&) { guides([this] { main().comun(2, 5); }); }},
        {"the general property sheet", [&](Form3&) { sheet([this] { main().comun(4, 3); }); }},
        {"the zoom sheet", [&](Form3&) { sheet([this] { main().Label7_Click(); }); }},
        {"the picture list",
         [&](Form3& doc) { pictureList([&doc] { doc.ElementoMenu(QStringLiteral("IG"))->trigger(); }); }},
        {"the print parameters",
         [&](Form3&) {
             services().files->expectPath(Path(QStringLiteral("sin-cambios.pdf")));
             accept([](QWidget* w) { static_cast<Imprimir*>(w)->Aceptar_Click(); })([this] { main().comun(1, 10); });
         }},
        {"Posición applied", apply, pick("POSICION")},
        {"Escala applied", apply, pick("ESCALA")},
        {"Rotación applied", apply, pick("ROTACION")},
        {"Tamaño applied", apply, pick("TAMAÑO")},
        {"Compensación applied", apply, pick("COMPENSAR")},
        {"Reescalado de fuente applied", apply, pick("REESCALAR")},
    };
    int n = 0;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        const QString name = QStringLiteral("intacto%1").arg(++n);
        const QString path = WriteDocument(
            name, 2,
            [](Preferencias& p) {
                p.guiash = {0, 12.345678901234567, 120.5};
                p.guiasv = {0, 3.3333333333333335};
                p.MARGENI = 1.1111111111111112;
                p.sizenumero = 12;
                p.sizeserifrac = 10;
                p.tamclave = 9;
            },
            {}, pictures);
        Form3* doc = OpenWithKeys(path);
        ASSERT_TRUE(doc);
        TableFromWizard(RangeOneToNine);
        if (w.before)
            w.before(*doc);
        PressCtrl(Qt::Key_S);
        ASSERT_FALSE(doc->Modificado);
        services().messages->shown.clear();
        const QList<QByteArray> files = DocumentBytes(path);
        const std::vector<Campo> fields = doc->Campos;
        const Integer undo = doc->NumDeshacer;

        w.run(*doc);
        EXPECT_FALSE(doc->Modificado);
        EXPECT_EQ(doc->NumDeshacer, undo);
        EXPECT_EQ(doc->Campos, fields);
        ExpectNothingSaid();
        PressCtrl(Qt::Key_S);
        EXPECT_EQ(DocumentBytes(path), files);
        services().dialogs->shown.clear();
        main().comun(1, 3);
        DropInstance<Form2>();
    }
}
