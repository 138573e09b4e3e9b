// A document saved, closed and opened again through the main window's own
// commands: it prints the same texts as before its save, and what the table
// panel writes onto the document's own table file keeps the document's pictures.

#include "print_test_document.h"

#include "shell/frame_documents.h"

#include "document/table_file.h"
#include "printing/generation_progress_window.h"
#include "printing/print_parameters_window.h"
#include "printing/print_progress_window.h"
#include "printing/table_panel.h"
#include "printing/table_wizard.h"
#include "shell/question_box.h"
#include "tools/picture_list_dialog.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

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
    // "N" number, "S" series and "F" fraction fields on a line of its own.
    QString WriteDocument(const QString& name)
    {
        Preferencias p = doctest::RoundPreferences();
        p.Dh = p.dV = 0;
        p.clonesh = p.clonesv = 0;
        p.x1h = p.y1h = p.x1v = p.y1v = 0;
        p.x2h = p.y2h = p.x2v = p.y2v = 100;
        p.ascendente = p.paginanormal = true;
        p.fonttransp = true;
        std::vector<StoredField> fields(1);
        const std::pair<Integer, const char*> kinds[] = {{CampoNumero, "N"}, {CampoSerie, "S"}, {CampoFraccion, "F"}};
        for (int k = 1; k <= kGroups; ++k)
            for (size_t i = 0; i < std::size(kinds); ++i) {
                Campo c = doctest::NumberField(static_cast<Integer>(k), 20 + 50 * double(i), 20 + 20 * double(k));
                c.tipo = kinds[i].first;
                c.anterior = QString::fromLatin1(kinds[i].second);
                fields.push_back(doctest::Stored(c));
            }
        const QString path = Path(name + QStringLiteral(".dv0"));
        SaveDocumentFiles(path, DocumentFilesContents{p, fields, ListaCambios(), doctest::DesignTable(),
                                                      std::vector<Imagen>(1), 0});
        return path;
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
    const auto shares = [](const char* desde, const char* hasta, const char* costeserie, const char* fracserie,
                           const char* costepart) {
        return [=](asistlot2& w) {
            w.LOTEROS->click();
            w.DESDE->setText(QString::fromLatin1(desde));
            w.HASTA->setText(QString::fromLatin1(hasta));
            w.COSTESERIE->setText(QString::fromLatin1(costeserie));
            w.FRACSERIE->setText(QString::fromLatin1(fracserie));
            w.COSTEPART->setText(QString::fromLatin1(costepart));
        };
    };
    const struct {
        const char* what;
        std::function<void(asistlot2&)> fill;
        const char* firstSheet; // texts the first sheet carries
    } cases[] = {
        {"shares of series 1 to 9 in 9 fractions", shares("1", "9", "9000", "9", "1000"), "N01 S01 F01"},
        {"shares of 99 fractions", shares("1", "1", "99", "99", "1"), "N01 S1 F001"},
        {"series 1 to 99", shares("1", "99", "1", "1", "1"), "N01 S001 F1"},
        {"series 95 to 104", shares("95", "104", "1", "1", "1"), "N01 S95 F1"},
        {"a range 1 to 9",
         [](asistlot2& w) {
             w.COPISTEROS->click();
             w.Text1->setText(QStringLiteral("1"));
             w.TEXT2->setText(QStringLiteral("9"));
         },
         "N1 S01 F1"},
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
