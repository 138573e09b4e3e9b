// A change of the page, accepted in the preferences window of Archivo > Configurar
// impresora or loaded from a preferences template, moves the printed fields only by
// the indents: the numbers print where they printed before, or exactly an indent's
// difference away, and again so after a save and a reopen; on the screen each field
// box stands where its field prints. Printed on the built-in PDF printer and read
// back from the PDF.

#include "print_test_document.h"
#include "shell/frame_documents.h"

#include "document/document_files.h"
#include "document/field_record_file.h"
#include "document/preferences_file.h"
#include "platform/printer_service.h"
#include "platform/printer_setup_dialog.h"
#include "printing/preview_window.h"
#include "printing/print_parameters_window.h"
#include "printing/print_progress_window.h"
#include "support/document_fixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>

using printtest::PdfPage;
using printtest::PlacedWord;

namespace {

// A4 in either orientation with four different indents (left 4, top 7, right 6,
// bottom 10), one area, no clones, shown at 70 %.
Preferencias A4(bool landscape)
{
    Preferencias p = doctest::RoundPreferences();
    p.zoom = 70;
    p.orient = landscape;
    p.anchopapel = landscape ? 297 : 210;
    p.altopapel = landscape ? 210 : 297;
    p.sangriaizq = 4;
    p.sangriasup = 7;
    p.H = p.anchopapel - 10;
    p.V = p.altopapel - 17;
    p.CABECERA = 0;
    p.clonesh = p.clonesv = 0;
    p.ascendente = p.paginanormal = true;
    p.fonttransp = true;
    p.aliasnumero = QStringLiteral("0"); // the mask of the table's six rows
    return p;
}

// Three numbers, each behind its own letter, and a label: all of them within 120 x
// 135 mm of the paper's corner, on the paper whichever page the test turns to.
std::vector<StoredField> Fields()
{
    auto number = [](Integer n, double x, double y, const char* before) {
        Campo c = doctest::NumberField(n, x, y);
        c.anterior = QString::fromLatin1(before);
        return doctest::Stored(c);
    };
    return {StoredField{}, number(1, 12, 9.8, "A"), number(2, 100, 60, "B"), number(3, 30, 120, "C"),
            doctest::Stored(doctest::LabelField(QStringLiteral("LOTERIA"), 110, 130))};
}

std::string Where(const PlacedWord& w)
{
    std::ostringstream out;
    out << w.text.toStdString() << " at (" << w.x << ", " << w.y << ")";
    return out.str();
}

class PageChangePrint : public FrameWithDocuments {
protected:
    void SetUp() override
    {
        FrameWithDocuments::SetUp();
        ASSERT_TRUE(dir.isValid());
        services().printers->names.clear();
        platform::InstallPrinterCatalogue(services().printers); // the built-in PDF printer alone
    }
    void TearDown() override
    {
        DropInstance<previo>();
        DropInstance<Imprimir>();
        DropInstance<Progreso>();
        FrameWithDocuments::TearDown();
    }

    // Writes a document of these preferences, the fields above and a table of six
    // rows (two sheets, or one of two areas), and opens it through Archivo > Abrir.
    Form3* Write(const QString& name, const Preferencias& pref)
    {
        Tabla table = printtest::Rows(6);
        table.costepart = doctest::DesignTable().costepart;
        table.costeserie = doctest::DesignTable().costeserie;
        const QString path = dir.filePath(name);
        SaveDocumentFiles(path, DocumentFilesContents{pref, Fields(), ListaCambios(), table, std::vector<Imagen>(1), 0});
        return Open(path);
    }
    Form3* Open(const QString& path)
    {
        services().files->expectPath(path);
        main().comun(1, 2);
        return ActiveDocument();
    }
    // Archivo > Guardar, Archivo > Cerrar, and Archivo > Abrir again.
    Form3* SaveCloseAndReopen(const QString& name)
    {
        main().comun(1, 4);
        main().comun(1, 3);
        EXPECT_EQ(ActiveDocument(), nullptr);
        return Open(dir.filePath(name));
    }
    // Archivo > Imprimir, Aceptar, into a PDF file: its first page.
    PdfPage Print()
    {
        const QString pdf = dir.filePath(QStringLiteral("hoja%1.pdf").arg(++prints_));
        services().dialogs->expect([](QWidget* w) { static_cast<Imprimir*>(w)->Aceptar_Click(); });
        services().files->expectPath(pdf);
        main().comun(1, 10);
        return printtest::PdfPageAt(pdf);
    }
    // Archivo > Configurar impresora: the window on its size page.
    frmprefs& PrinterSetUp()
    {
        main().comun(1, 8);
        frmprefs& prefs = Instance<frmprefs>();
        EXPECT_TRUE(prefs.isVisible());
        return prefs;
    }

    // Herramientas > Cargar plantilla: "Preferencias de documento", the file, and
    // Cargar plantilla.
    void LoadTemplate(const QString& path)
    {
        services().dialogs->expect([path](QWidget* w) {
            auto& chooser = static_cast<Form1&>(*w);
            chooser.Option1[3]->click();
            chooser.archivo->setText(path);
            chooser.Command1[0]->click();
        });
        main().comun(4, 2);
    }
    // A click on a field box with the selection tool; with Shift it adds the box.
    static void Click(Form3& doc, Integer box, Integer shift)
    {
        doc.PICTEXT_MouseDown(box, 1, shift, 1, 1);
        doc.PICTEXT_MouseUp(box, 1, shift, 1, 1);
    }

    // The screen holds where each field stands: every box shows on the canvas at its
    // field's stored position from the page origin, the paper's corner, at the zoom;
    // each selected box keeps its entry's rectangle and its outline 1 mm round it,
    // and the grips stand just outside the selection.
    static void ExpectBoxesWhereTheFieldsStand(const Form3& doc)
    {
        constexpr double kMm = 1e-3;
        const double z = doc.Zoom / 100.0;
        const CanvasShape& paper = *doc.Shape14;
        ASSERT_EQ(static_cast<size_t>(doc.PICTEXT->UBound()) + 1, doc.Campos.size());
        for (Long i = 1; i <= doc.PICTEXT->UBound(); ++i) {
            const FieldBox& box = (*doc.PICTEXT)[i];
            const Campo& c = doc.Campos[static_cast<size_t>(i)];
            EXPECT_FALSE(box.isHidden()) << "box " << i;
            EXPECT_NEAR(box.Left(), paper.Left + z * c.x, kMm) << "box " << i;
            EXPECT_NEAR(box.Top(), paper.Top + z * c.y, kMm) << "box " << i;
        }
        QRectF selected;
        for (Long j = 1; j <= doc.SelNum(); ++j) {
            const Seleccion& entry = doc.Sel.at(static_cast<size_t>(j));
            const FieldBox& box = (*doc.PICTEXT)[entry.indice];
            const CanvasShape& outline = (*doc.Shape8)[static_cast<int>(j)];
            const std::array<double, 4> shown{box.Left(), box.Top(), box.Width(), box.Height()};
            const std::array<double, 4> stored{entry.left, entry.top, entry.width, entry.height};
            const std::array<double, 4> framed{outline.Left + 1, outline.Top + 1, outline.Width - 2.0,
                                               outline.Height - 2.0};
            for (size_t k = 0; k < 4; ++k) {
                EXPECT_NEAR(stored[k], shown[k], kMm) << "entry " << j << " of box " << entry.indice;
                EXPECT_NEAR(framed[k], shown[k], kMm) << "outline " << j << " of box " << entry.indice;
            }
            EXPECT_TRUE(outline.Visible) << "outline " << j;
            selected |= QRectF(shown[0], shown[1], shown[2], shown[3]);
        }
        if (doc.SelNum() == 0)
            return;
        QRectF grips;
        int shown = 0;
        for (const CanvasShape* grip : doc.Picture7) {
            shown += grip->Visible ? 1 : 0;
            grips |= QRectF(grip->Left, grip->Top, grip->Width, grip->Height);
        }
        EXPECT_EQ(shown, 8) << "grips shown";
        const double w = doc.Picture7[0]->Width, h = doc.Picture7[0]->Height;
        EXPECT_NEAR(grips.left(), selected.left() - w, kMm);
        EXPECT_NEAR(grips.top(), selected.top() - h, kMm);
        EXPECT_NEAR(grips.right(), selected.right() + w, kMm);
        EXPECT_NEAR(grips.bottom(), selected.bottom() + h, kMm);
    }

    // Every word printed before is printed again, (dx, dy) mm away.
    static void ExpectMoved(const PdfPage& before, const PdfPage& after, double dx, double dy)
    {
        ASSERT_FALSE(before.words.empty());
        for (const PlacedWord& b : before.words) {
            const auto there = [&](const PlacedWord& a) {
                return a.text == b.text && std::abs(a.x - (b.x + dx)) < 0.1 && std::abs(a.y - (b.y + dy)) < 0.1;
            };
            if (std::any_of(after.words.begin(), after.words.end(), there))
                continue;
            std::string printed;
            for (const PlacedWord& a : after.words)
                if (a.text == b.text)
                    printed += " " + Where(a);
            ADD_FAILURE() << Where(b) << " should print (" << dx << ", " << dy << ") mm away; printed:"
                          << (printed.empty() ? " nowhere" : printed);
        }
    }

    QTemporaryDir dir;
    int prints_ = 0;
};

// Capturar..: the set-up dialog on the PDF printer, a paper and an orientation.
std::function<void(frmprefs&)> Capture(int paperCode, bool landscape)
{
    return [paperCode, landscape](frmprefs& prefs) {
        testsupport::Services().dialogs->expect([paperCode, landscape](QWidget* w) {
            auto& setup = static_cast<platform::PrinterSetupDialog&>(*w);
            ASSERT_TRUE(setup.ChoosePrinter(QStringLiteral("PDF")));
            setup.paper->setCurrentIndex(setup.paper->findData(paperCode));
            (landscape ? setup.landscape : setup.portrait)->setChecked(true);
            setup.aceptar->click();
        });
        prefs.Command1->click();
    };
}

std::function<void(frmprefs&)> Type(size_t box, const char* text)
{
    return [box, text](frmprefs& prefs) { prefs.Text1[box]->setText(QString::fromLatin1(text)); };
}

struct PageCase {
    const char* what;
    bool landscape; // the document's page before
    std::function<void(frmprefs&)> edit; // typed in the preferences window and accepted
    double width, height; // the page printed after
    double dx, dy;        // how far every field moves on it
    bool moreWords = false; // the sheet carries more than it did (another area)
    // The second area repeats the fields beyond the paper's edge: the print says so
    // first, and prints on when told to.
    bool beyondPaper = false;
    // Instead of an edit, a template of the document's page so changed is loaded.
    std::function<void(Preferencias&)> templatePage = nullptr;
};

// A template's page: the indents given, the far indents kept (right 6, bottom 10).
std::function<void(Preferencias&)> Indents(double left, double top)
{
    return [left, top](Preferencias& p) {
        p.sangriaizq = left;
        p.sangriasup = top;
        p.H = p.anchopapel - left - 6;
        p.V = p.altopapel - top - 10;
    };
}

} // namespace

// A field keeps its place on the work block: an indent moves it on the sheet by the
// indent's difference; the far indents, another paper, the page turned (which
// exchanges the indents, left 4 and top 7 becoming left 7 and top 4) and the areas
// move it by nothing more. A preferences template's page is taken by the same rule.
// Whether the paper moves on the canvas across, down or both, each box goes with its
// field, the selected ones (the last field among them) with their marks.
TEST_F(PageChangePrint, EveryFieldPrintsWhereTheIndentsPutIt)
{
    const PageCase cases[] = {
        {"top indent 7 -> 17", false, Type(0, "17"), 210, 297, 0, 10},
        {"left indent 4 -> 14", false, Type(1, "14"), 210, 297, 10, 0},
        {"bottom indent 10 -> 30", false, Type(2, "30"), 210, 297, 0, 0},
        {"right indent 6 -> 26", false, Type(3, "26"), 210, 297, 0, 0},
        {"another paper, 216 x 279", false,
         [](frmprefs& prefs) {
             prefs.Text1[4]->setText(QStringLiteral("216"));
             prefs.Text1[5]->setText(QStringLiteral("279"));
         },
         216, 279, 0, 0},
        {"paper height 297 -> 320", false, Type(5, "320"), 210, 320, 0, 0},
        {"two areas across", false, [](frmprefs& prefs) { prefs.Dh->setText(QStringLiteral("1")); }, 210, 297, 0, 0,
         true, true},
        {"turned to landscape", false, [](frmprefs& prefs) { prefs.orient[1]->click(); }, 297, 210, 3, -3},
        {"turned to portrait", true, [](frmprefs& prefs) { prefs.orient[0]->click(); }, 210, 297, 3, -3},
        {"captured: A4 landscape", false, Capture(9, true), 297, 210, 3, -3},
        {"captured: A5 landscape", false, Capture(11, true), 210, 148, 3, -3},
        {"captured: Doble carta", false, Capture(4, false), 432, 280, 3, -3},
        {"template: left indent 4 -> 24", false, nullptr, 210, 297, 20, 0, false, false, Indents(24, 7)},
        {"template: top indent 7 -> 17", false, nullptr, 210, 297, 0, 10, false, false, Indents(4, 17)},
        {"template: A5 landscape, indents 14 and 2", false, nullptr, 210, 148, 10, -5, false, false,
         [](Preferencias& p) {
             p.tipo = QStringLiteral("A5");
             p.orient = true;
             p.anchopapel = 210;
             p.altopapel = 148;
             Indents(14, 2)(p);
         }},
        {"template: the same indents on A4 landscape", false, nullptr, 297, 210, 0, 0, false, false,
         [](Preferencias& p) { p = A4(true); }},
    };
    int n = 0;
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("hoja%1.dv0").arg(++n);
        Form3* doc = Write(name, A4(c.landscape));
        ASSERT_TRUE(doc);
        const PdfPage before = Print();
        ASSERT_EQ(before.words.size(), 4u) << "three numbers and a label";
        Click(*doc, 4, 0);
        Click(*doc, 2, 1);
        ASSERT_EQ(doc->SelNum(), 2);

        if (c.templatePage) {
            Preferencias page = A4(c.landscape);
            c.templatePage(page);
            const QString plantilla = dir.filePath(QStringLiteral("plantilla%1.dv0").arg(n));
            WritePreferencesFile(plantilla, page);
            LoadTemplate(plantilla);
            const Preferencias& taken = doc->Pref;
            ASSERT_EQ((std::array{taken.anchopapel, taken.altopapel, taken.sangriaizq, taken.sangriasup}),
                      (std::array{page.anchopapel, page.altopapel, page.sangriaizq, page.sangriasup}));
        } else {
            frmprefs& prefs = PrinterSetUp();
            c.edit(prefs);
            prefs.cmdOK->click();
            ASSERT_FALSE(prefs.isVisible());
        }
        ExpectBoxesWhereTheFieldsStand(*doc);
        if (c.beyondPaper)
            services().messages->expect(platform::vbOK);
        const PdfPage after = Print();
        EXPECT_NEAR(after.width, c.width, 0.2);
        EXPECT_NEAR(after.height, c.height, 0.2);
        ExpectMoved(before, after, c.dx, c.dy);
        if (c.moreWords) {
            EXPECT_GT(after.words.size(), before.words.size());
        } else {
            EXPECT_EQ(after.words.size(), before.words.size());
        }

        doc = SaveCloseAndReopen(name);
        ASSERT_TRUE(doc);
        ExpectBoxesWhereTheFieldsStand(*doc);
        if (c.beyondPaper)
            services().messages->expect(platform::vbOK);
        ExpectMoved(after, Print(), 0, 0);
        main().comun(1, 3);
    }
    // Nothing but the two questions of the fields beyond the paper.
    ASSERT_EQ(services().messages->shown.size(), 2u);
    for (const auto& shown : services().messages->shown)
        EXPECT_TRUE(shown.text.contains(QStringLiteral("fuera del papel"))) << shown.text.toStdString();
}

// The preferences window holds an indent typed for an A4 page across when a
// template of a 432 x 280 page is loaded into the document: Aceptar applies the
// indent to the page the document has then. The block is derived from that page
// (with the window's own page it would be 70 and 135 mm short), so are the zones'
// far corners the window rewrote along the indent, and the fields move by the
// indent's difference alone.
TEST_F(PageChangePrint, AnIndentTypedBeforeATemplateIsAppliedToTheTemplatesPage)
{
    const struct {
        const char* what;
        size_t box;
        double left, top; // the indents saved
        double H, V;      // the block saved
        std::array<double, 4> corners; // x2h, x2v, y2h, y2v saved: the template's own across or down
        double dx, dy;
    } cases[] = {
        {"top indent 2", 0, 4, 2, 422, 268, {80, 190, 268, 268}, 0, -5},
        {"left indent 2", 1, 2, 7, 424, 263, {424, 424, 200, 100}, -2, 0},
    };
    Preferencias wide = A4(true);
    wide.anchopapel = 432;
    wide.altopapel = 280;
    wide.H = 422;
    wide.V = 263;
    const QString plantilla = dir.filePath(QStringLiteral("plantilla.dv0"));
    SaveDocumentFiles(plantilla, DocumentFilesContents{wide, {StoredField{}}, ListaCambios(), doctest::DesignTable(),
                                                       std::vector<Imagen>(1), 0});
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("apaisado%1.dv0").arg(++n);
        Form3* doc = Write(name, A4(true));
        ASSERT_TRUE(doc);
        const PdfPage before = Print();

        frmprefs& prefs = PrinterSetUp();
        prefs.Text1[c.box]->setText(QStringLiteral("2"));
        // Archivo > Importar plantilla: "Preferencias de documento", Cargar plantilla.
        services().dialogs->expect([&plantilla](QWidget* w) {
            auto& chooser = static_cast<Form1&>(*w);
            chooser.Option1[3]->click();
            chooser.archivo->setText(plantilla);
            chooser.Command1[0]->click();
        });
        main().comun(1, 6);
        ASSERT_EQ(doc->Pref.anchopapel, 432);
        ASSERT_TRUE(prefs.isVisible());
        prefs.cmdOK->click();

        const PdfPage after = Print();
        EXPECT_NEAR(after.width, 432, 0.2);
        EXPECT_NEAR(after.height, 280, 0.2);
        ExpectMoved(before, after, c.dx, c.dy);
        ASSERT_TRUE(SaveCloseAndReopen(name));
        ExpectMoved(after, Print(), 0, 0);

        const Preferencias saved = ReadPreferencesFile(dir.filePath(name), Preferencias()).pref;
        EXPECT_EQ((std::array{saved.anchopapel, saved.altopapel, saved.sangriaizq, saved.sangriasup}),
                  (std::array{432.0, 280.0, c.left, c.top}));
        EXPECT_EQ((std::array{saved.H, saved.V}), (std::array{c.H, c.V}));
        EXPECT_EQ((std::array{saved.x2h, saved.x2v, saved.y2h, saved.y2v}), c.corners);
        main().comun(1, 3);
    }
}

// A document opened, shown at its zoom and saved at once writes every field's
// position as its file gave it, to the bit, and again after a reopen: showing a
// page never moves a field, not even by a fraction of a micrometre.
TEST_F(PageChangePrint, AnOpenedDocumentSavesItsFieldPositionsToTheBit)
{
    const Integer zooms[] = {100, 37, 160, 10};
    const std::vector<StoredField> written = Fields();
    int n = 0;
    for (const Integer zoom : zooms) {
        SCOPED_TRACE(zoom);
        Preferencias p = A4(false);
        p.zoom = zoom;
        const QString name = QStringLiteral("zoom%1.dv0").arg(++n);
        const QString mv0 = dir.filePath(QStringLiteral("zoom%1.mv0").arg(n));
        ASSERT_TRUE(Write(name, p));
        for (int round = 1; round <= 2; ++round) {
            ASSERT_TRUE(SaveCloseAndReopen(name));
            const FieldFileContents saved = ReadFieldFile(mv0, p, [](const rt::RuntimeError&) {});
            ASSERT_EQ(saved.fields.size(), written.size());
            for (size_t i = 1; i < written.size(); ++i) {
                EXPECT_EQ(saved.fields[i].campo.x, written[i].campo.x) << "field " << i << ", save " << round;
                EXPECT_EQ(saved.fields[i].campo.y, written[i].campo.y) << "field " << i << ", save " << round;
            }
        }
        main().comun(1, 3);
    }
}
