/*
 * Tests of the print parameters window and of the print command: each fixture sets the globals or
 * document the window reads, answers the windows and messages the command shows through the
 * scripted services queued beforehand, and checks the globals it leaves, the pages the recorded
 * job drew and, for PDF output, where pdftotext finds each word. PrintWindow drives the window
 * alone. PrintCommand runs OrdenImprimir over a one-field document with a recording job factory
 * and a queue named "Oficina". PrintedPage prints through the built-in PDF printer only, both on a
 * recorded device and into a file, and compares the two.
 */
#include "print_test_document.h"

#include "prefs/page_format_catalogue.h"
#include "printing/print_commands.h"
#include "printing/print_job.h"
#include "printing/print_parameters_window.h"
#include "shell/state.h"
#include "support/scripted_services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace printtest;
using testsupport::Services;

namespace {

// The window reads these globals when it opens, so they are set before every test: 12 pages and
// series 1 to 5 at 10 fractions each.
struct PrintWindow : ::testing::Test {
    void SetUp() override
    {
        ImpPaginas = 12;
        ImpDesde = 1;
        ImpHasta = 5;
        ImpFracSerie = 10;
        ImpCantidad = 600;
    }
    // Dropping the window leaves no instance behind, so the next test opens a new one built from
    // its own globals.
    void TearDown() override { DropInstance<Imprimir>(); }

    // Dropping first makes every call, including each loop case, build a new window from the
    // globals as they stand now rather than reuse one a case has already typed into.
    Imprimir& Open()
    {
        DropInstance<Imprimir>();
        return Instance<Imprimir>();
    }
};

} // namespace

TEST_F(PrintWindow, OpensOnEveryPageWithTheTablesSummary)
{
    // The title is built when the window opens, so the caption has to be set before Open.
    Imprimir::DocumentoCaption = QStringLiteral("/tmp/loteria");
    Imprimir& w = Open();
    EXPECT_EQ(w.Desde->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Hasta->text(), QStringLiteral("12"));
    EXPECT_FALSE(w.Desde->isEnabled());
    EXPECT_EQ(w.Command2->text(), QStringLiteral("PRUEBA DE PÁGINA 1"));
    EXPECT_EQ(w.series->text(), QStringLiteral("Serie  1 a  5"));
    // 5 series × 10 fractions each gives the 50 shown.
    EXPECT_EQ(w.frac->text(), QStringLiteral("Fracciones totales:  50"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Parámetros de impresión para /tmp/loteria"));
    EXPECT_TRUE(w.Cancelar->isDefault());
}

// Each box corrects its text as it is set, so order matters. "5" then "3" swaps to 3..5. "40"
// clamps to 12, then "12" gives 12..12. "1e30" clamps to 12, then "4" below it swaps to 4..12.
TEST_F(PrintWindow, TheRangeStaysWithinTheJob)
{
    struct Case {
        const char* desde; // typed first
        const char* hasta; // then typed
        Long first, last;
    } cases[] = {
        {"1", "20", 1, 12},  {"5", "3", 3, 5},   {"5", "", 1, 5},    {"0", "12", 1, 12},
        {"40", "12", 12, 12}, {"-3", "12", 1, 12}, {"5", "-2", 1, 5}, {"1e30", "4", 4, 12},
        {"2", "99999999999", 2, 12},
    };
    for (const Case& c : cases) {
        Imprimir& w = Open();
        // Option 1 chooses a page range: until then Desde is disabled, as the opening test shows.
        w.Option2_Click(1);
        EXPECT_TRUE(w.Hasta->isEnabled());
        w.Desde->setText(QString::fromLatin1(c.desde));
        w.Hasta->setText(QString::fromLatin1(c.hasta));
        w.Aceptar_Click();
        EXPECT_TRUE(w.aok);
        EXPECT_EQ(ImpDesdePag, c.first) << c.desde << ".." << c.hasta;
        EXPECT_EQ(ImpHastaPag, c.last) << c.desde << ".." << c.hasta;
        EXPECT_FALSE(ImpPrueba);
    }
}

// The test page is clamped to 1..12, the job's pages, not to the chosen range: "50" becomes 12,
// and "x" or "-4" become 1.
TEST_F(PrintWindow, TheTestPageIsAlwaysOneOfTheJobsPages)
{
    struct Case {
        const char* typed;
        const char* box;
        const char* button;
    } cases[] = {{"7", "7", "PRUEBA DE PÁGINA 7"}, {"50", "12", "PRUEBA DE PÁGINA 12"}, {"x", "1", "PRUEBA DE PÁGINA 1"},
                 {"-4", "1", "PRUEBA DE PÁGINA 1"}};
    for (const Case& c : cases) {
        Imprimir& w = Open();
        w.prueba->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.prueba->text(), QString::fromLatin1(c.box));
        EXPECT_EQ(w.Command2->text(), QString::fromUtf8(c.button));
    }
    Imprimir& w = Open();
    w.Option2_Click(1);
    w.Desde->setText(QStringLiteral("3"));
    w.Hasta->setText(QStringLiteral("4"));
    w.prueba->setText(QStringLiteral("9"));
    // The test-page button accepts as well: it sets ImpPrueba and page 9 even though the range is
    // 3..4, and the range it stores stays as typed.
    w.Command2_Click();
    EXPECT_TRUE(w.aok);
    EXPECT_TRUE(ImpPrueba);
    EXPECT_EQ(ImpPaginaPrueba, 9);
    EXPECT_EQ(ImpDesdePag, 3);
    EXPECT_EQ(ImpHastaPag, 4);
}

// What each box shows once a typed text is corrected, with 12 pages and the range
// 3 .. 8 chosen before: the boxes, not only the accepted pages, hold the rules.
TEST_F(PrintWindow, EachBoxCorrectsWhatIsTypedIntoIt)
{
    // A pointer to the box member, so one table drives whichever of the three boxes is typed into.
    struct Case {
        QPointer<QLineEdit> Imprimir::* box;
        const char* typed;
        const char* desde;
        const char* hasta;
        const char* prueba;
    } cases[] = {
        {&Imprimir::Hasta, "2", "2", "3", "1"},     // below the first: swapped
        {&Imprimir::Hasta, "20", "3", "12", "1"},   // beyond the last page
        {&Imprimir::Hasta, "0", "1", "3", "1"},     // no page: the range starts at 1
        {&Imprimir::Hasta, "-2", "1", "3", "1"},    // negative
        {&Imprimir::Hasta, "x", "1", "3", "1"},     // not a number
        {&Imprimir::Hasta, "12", "3", "12", "1"},   // the last page itself
        {&Imprimir::Desde, "9", "8", "9", "1"},     // beyond the last: swapped
        {&Imprimir::Desde, "40", "8", "12", "1"},   // beyond the job
        {&Imprimir::Desde, "0", "1", "8", "1"},
        {&Imprimir::Desde, "-3", "1", "8", "1"},
        {&Imprimir::Desde, "x", "1", "8", "1"},
        {&Imprimir::Desde, "8", "8", "8", "1"},     // from = to stays
        {&Imprimir::prueba, "7", "3", "8", "7"},
        {&Imprimir::prueba, "50", "3", "8", "12"},  // beyond the last page
        {&Imprimir::prueba, "12", "3", "8", "12"},
        {&Imprimir::prueba, "0", "3", "8", "1"},
        {&Imprimir::prueba, "-4", "3", "8", "1"},
        {&Imprimir::prueba, "x", "3", "8", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.box == &Imprimir::Desde ? "Desde" : c.box == &Imprimir::Hasta ? "Hasta" : "prueba")
                                        << " " << c.typed);
        Imprimir& w = Open();
        w.Option2_Click(1);
        w.Desde->setText(QStringLiteral("3"));
        w.Hasta->setText(QStringLiteral("8"));
        // The setup range must hold before the case types, or the expected corrections would start
        // from other values.
        ASSERT_EQ(w.Desde->text(), QStringLiteral("3"));
        ASSERT_EQ(w.Hasta->text(), QStringLiteral("8"));
        (w.*c.box)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.Desde->text(), QString::fromLatin1(c.desde));
        EXPECT_EQ(w.Hasta->text(), QString::fromLatin1(c.hasta));
        EXPECT_EQ(w.prueba->text(), QString::fromLatin1(c.prueba));
        EXPECT_EQ(w.Command2->text(), QStringLiteral("PRUEBA DE PÁGINA ") + QString::fromLatin1(c.prueba));
        w.Aceptar_Click();
        // The accepted pages are exactly what the boxes show after correction.
        EXPECT_EQ(ImpDesdePag, QString::fromLatin1(c.desde).toInt());
        EXPECT_EQ(ImpHastaPag, QString::fromLatin1(c.hasta).toInt());
    }
}

TEST_F(PrintWindow, CancelLeavesThePageValues)
{
    ImpDesdePag = 4;
    ImpHastaPag = 6;
    Imprimir& w = Open();
    w.Option2_Click(1);
    w.Desde->setText(QStringLiteral("2"));
    w.Cancelar_Click();
    // Cancel clears aok and keeps the earlier 4..6, even though Desde was typed into first.
    EXPECT_FALSE(w.aok);
    EXPECT_EQ(ImpDesdePag, 4);
    EXPECT_EQ(ImpHastaPag, 6);
}

namespace {

// record is declared before jobs, so it already exists when the recording factory is installed.
// Keeping the guard as a member keeps that factory in place until the fixture goes.
struct PrintCommand : ::testing::Test {
    TestDocument doc;
    JobRecord record;
    std::shared_ptr<void> jobs = RecordJobs(record);

    void SetUp() override
    {
        doc.pref = Sheet();
        doc.Add(Field(CampoNumero, 1, 10, 10));
        doc.tabla = Rows(3);
        // "Oficina" is the only named queue the catalogue offers.
        Services().printers->names = {QStringLiteral("Oficina")};
        platform::InstallPrinterCatalogue(Services().printers);
    }
    void TearDown() override { DropInstance<Imprimir>(); }
};

} // namespace

TEST_F(PrintCommand, PreparesAsksAndPrintsTheChosenPages)
{
    // The command clears a test-page flag left from before, so a full job follows.
    ImpPrueba = true; // left from an earlier test page
    Services().dialogs->expect([](QWidget* w) {
        auto* window = static_cast<Imprimir*>(w);
        EXPECT_EQ(window->Hasta->text(), QStringLiteral("3"));
        window->Option2_Click(1);
        window->Desde->setText(QStringLiteral("2"));
        window->Aceptar_Click();
    });
    OrdenImprimir(doc);
    // Three rows on a sheet of one area without clones give three pages and three shares.
    EXPECT_EQ(ImpCantidad, 3);
    EXPECT_EQ(ImpPaginas, 3);
    EXPECT_FALSE(ImpPrueba);
    // A range from 2 to the last page 3 gives two recorded pages. The first page's first text is
    // "2", the share number of row 2.
    ASSERT_EQ(record.pages.size(), 2u);
    EXPECT_EQ(TextsOf(record.pages[0]).at(0).text, QStringLiteral("2"));
    // The window is unloaded once the command ends, whether it was accepted or cancelled.
    EXPECT_FALSE(PeekInstance<Imprimir>()->IsLoaded());
}

// The queue list is read when the command runs. With no queues left, the chosen "Oficina" is shown
// with the suffix "(no disponible)".
TEST_F(PrintCommand, APrinterGoneSinceItWasChosenIsShownAsGoneWhenTheWindowOpens)
{
    const struct {
        QStringList queues; // the machine's, when the command runs
        const char* shown;
    } cases[] = {{{"Oficina"}, "Oficina"}, {{}, "Oficina (no disponible)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Services().printers->names = c.queues;
        Services().dialogs->expect([&c](QWidget* w) {
            EXPECT_EQ(static_cast<Imprimir*>(w)->disp->text(), QString::fromUtf8(c.shown));
            static_cast<Imprimir*>(w)->Cancelar_Click();
        });
        OrdenImprimir(doc);
    }
}

TEST_F(PrintCommand, CancelPrintsNothing)
{
    Services().dialogs->expect([](QWidget* w) { static_cast<Imprimir*>(w)->Cancelar_Click(); });
    OrdenImprimir(doc);
    EXPECT_TRUE(record.pages.empty());
    EXPECT_FALSE(PeekInstance<Imprimir>()->IsLoaded());
}

// An empty table stops the command before the window opens. The message names the document by its
// caption, "Prueba".
TEST_F(PrintCommand, WithoutRowsTheMessageNamesTheDocument)
{
    doc.tabla = Tabla();
    Services().messages->expect(platform::vbOK);
    OrdenImprimir(doc);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text,
              QStringLiteral("Atención, revise los valores introducidos en la tabla de numeración para Prueba, los "
                             "parámetros no son correctos."));
    EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("Velantrio"));
    EXPECT_TRUE(Services().dialogs->shown.empty());
}

// Dh = -1 leaves no area, and so no page size. The failing preparation shows one message and
// zeroes both counts set to 50 and 7 beforehand. The window never opens and no page is drawn.
TEST_F(PrintCommand, AFailedPreparationStopsTheCommandAndLeavesNoPageCount)
{
    ImpCantidad = 50;
    ImpPaginas = 7;
    doc.pref.Dh = -1; // no area: no page size
    Services().messages->expect(platform::vbOK);
    OrdenImprimir(doc);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_TRUE(Services().messages->shown[0].text.startsWith(QStringLiteral(" 11:")));
    EXPECT_EQ(ImpCantidad, 0);
    EXPECT_EQ(ImpPaginas, 0);
    EXPECT_TRUE(Services().dialogs->shown.empty());
    EXPECT_TRUE(record.pages.empty());
}

namespace {

// Clearing the names leaves the built-in PDF printer as the only choice.
struct PrintedPage : ::testing::Test {
    QTemporaryDir dir;

    void SetUp() override
    {
        Services().printers->names.clear();
        platform::InstallPrinterCatalogue(Services().printers); // the built-in PDF printer alone
    }
    void TearDown() override { DropInstance<Imprimir>(); }

    // Prints every sheet through the print window: on a recorded device of 10 pixels a
    // millimetre, or into a PDF file.
    void Print(TestDocument& doc, const QString& pdf = QString())
    {
        // The accept answers the print window and the path answers the file dialog, queued in the
        // order the command asks for them.
        Services().dialogs->expect([](QWidget* w) { static_cast<Imprimir*>(w)->Aceptar_Click(); });
        Services().files->expectPath(pdf.isEmpty() ? dir.filePath(QStringLiteral("recorded.pdf")) : pdf);
        OrdenImprimir(doc);
    }
};

} // namespace

// Every page wider than high of the catalogue, in both orientations, and a typed size
// both ways: the printed page is the document's, W wide and H high, and every text of
// both areas is printed at its place.
TEST_F(PrintedPage, ThePageIsPrintedAsTheDocumentLaysItOutInEitherOrientation)
{
    struct Case {
        QString what;
        double w, h;
        bool landscape;
    };
    std::vector<Case> cases;
    // Only catalogue formats wider than high are used, each both as given and turned.
    for (const PageFormat& f : PageFormatCatalogue()) {
        if (f.width <= f.height)
            continue;
        cases.push_back({f.name + QStringLiteral(", Vertical"), double(f.width), double(f.height), false});
        cases.push_back({f.name + QStringLiteral(", Horizontal"), double(f.height), double(f.width), true});
    }
    // Three such formats, two orientations each.
    ASSERT_EQ(cases.size(), 6u); // Doble carta, Sobre B6, Continuo USA estándar
    cases.push_back({QStringLiteral("Definido por el usuario 297 x 210, Vertical"), 297, 210, false});
    cases.push_back({QStringLiteral("Definido por el usuario 210 x 297, Horizontal"), 210, 297, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        TestDocument doc = TwoAreasOfFourClones(c.w, c.h, c.landscape);
        JobRecord record;
        {
            auto jobs = RecordJobs(record);
            Print(doc);
        }
        ASSERT_EQ(record.pages.size(), 1u);
        const std::vector<Drawn> drawn = TextsOf(record.pages[0]);
        // 2 areas × 4 clones × 4 words make 32 texts.
        ASSERT_EQ(drawn.size(), 32u);

        const QString pdf = dir.filePath(QStringLiteral("hoja.pdf"));
        // Removing the earlier case's file keeps a stale PDF from passing this case.
        QFile::remove(pdf);
        Print(doc, pdf);
        const PdfPage page = PdfPageAt(pdf);
        EXPECT_NEAR(page.width, c.w, 0.2);
        EXPECT_NEAR(page.height, c.h, 0.2);
        EXPECT_EQ(page.words.size(), drawn.size());
        for (const Drawn& d : drawn) {
            const auto found = std::find_if(page.words.begin(), page.words.end(),
                                            [&](const PlacedWord& p) { return p.text == d.text; });
            if (found == page.words.end()) {
                // The default recording is at 254 dpi, which is 10 pixels a millimetre, so
                // dividing by 10 gives millimetres.
                ADD_FAILURE() << d.text.toStdString() << " at " << d.x / 10.0 << ", " << d.y / 10.0 << " mm is missing";
                continue;
            }
            EXPECT_NEAR(found->x, d.x / 10.0, 1) << d.text.toStdString();
            // Vertical places get 2 mm of slack against 1 mm across.
            EXPECT_NEAR(found->y, d.y / 10.0, 2) << d.text.toStdString();
        }
    }
    EXPECT_TRUE(Services().messages->shown.empty());
}

// A queue that gives no page of the document's size (no such paper, and none of the
// job's own size that large) would print part of the sheet off its paper: said
// before the job, which prints only when the user still wants it.
TEST_F(PrintCommand, APrinterThatGivesNoPageOfTheDocumentsSizeIsSaidBeforeTheJob)
{
    // A narrow roll that no A4 page fits.
    const QPageSize roll(QSizeF(80, 200), QPageSize::Millimeter, QStringLiteral("80x200"));
    const struct {
        const char* what;
        QList<QPageSize> sizes;
        bool customSizes;
        QSizeF largest;
        std::optional<int> answer; // the user's answer; nothing when nothing is asked
        bool printed;
        // By default the document's page is A4 upright, 210 × 297 mm.
        double w = 210, h = 297; // the document's page
    } cases[] = {
        {"a ticket roll, cancelled", {roll}, false, {}, platform::vbCancel, false},
        {"a ticket roll, printed anyway", {roll}, false, {}, platform::vbOK, true},
        {"its own sizes up to 80 mm wide", {roll}, true, QSizeF(80, 3000), platform::vbCancel, false},
        {"its own sizes up to 300 mm wide", {roll}, true, QSizeF(300, 3000), std::nullopt, true},
        {"A4 among its papers, turned", {QPageSize(QSizeF(297, 210), QPageSize::Millimeter, QStringLiteral("A4R"))},
         false, {}, std::nullopt, true},
        // A size of the job's own is fed upright: a page wider than high that it takes
        // only upright prints, turned on it; one it takes neither way is said.
        {"a landscape page its own sizes take upright only", {roll}, true, QSizeF(216, 3000), std::nullopt, true, 300, 200},
        {"a landscape page its own sizes take neither way", {roll}, true, QSizeF(216, 3000), platform::vbCancel, false,
         400, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::PrinterDetails queue;
        queue.pageSizes = c.sizes;
        queue.customSizes = c.customSizes;
        queue.largestCustomMm = c.largest;
        Services().printers->details[QStringLiteral("Oficina")] = queue;
        doc.pref.anchopapel = c.w;
        doc.pref.altopapel = c.h;
        Services().messages->shown.clear();
        // Reset per case, so the printed check sees only this case's pages.
        record = {};
        // An answer is queued only when a warning is expected; the count check below then demands
        // no message at all in the other cases.
        if (c.answer)
            Services().messages->expect(*c.answer);
        Services().dialogs->expect([](QWidget* w) { static_cast<Imprimir*>(w)->Aceptar_Click(); });
        OrdenImprimir(doc);
        // Custom sizes up to 300 mm wide take 210 mm, so nothing is asked. A landscape 300 × 200
        // page fits upright within 216 mm, but 400 × 250 fits neither way.
        ASSERT_EQ(Services().messages->shown.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(Services().messages->shown[0].text,
                      QStringLiteral("La impresora «Oficina» no tiene papel de %1 × %2 mm ni admite ese tamaño: lo que la "
                                     "hoja lleve fuera del papel que la impresora tome no se imprimirá.\n\n"
                                     "¿Imprimir de todos modos?")
                          .arg(c.w)
                          .arg(c.h));
        }
        // The job counts as printed when the recorder holds at least one page, which happens when
        // nothing was asked or the user answered OK.
        EXPECT_EQ(!record.pages.empty(), c.printed);
    }
}
