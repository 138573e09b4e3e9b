/*
 * Runs imprime_documento end to end against scripted services. The fixture installs a catalogue
 * with one printer and a recorder that keeps each page's drawing calls. The globals ImpPaginas,
 * ImpDesdePag, ImpHastaPag, ImpPrueba and ImpPaginaPrueba choose which pages of the job print.
 * Each test checks the pages drawn, the request sent for the job, the messages shown, and that
 * every layout of the document's view is matched by a restore. Tests that release the recorder
 * without replacing it let a real PDF job write its file, which is then read back with pdfinfo and
 * pdftotext.
 */
#include "print_test_document.h"

#include "platform/printer_service.h"
#include "platform/printer_setup_dialog.h"
#include "platform/qt_services.h"
#include "printing/print_job.h"
#include "printing/print_progress_window.h"
#include "runtime/errors.h"
#include "shell/state.h"
#include "support/scripted_services.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QLabel>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printtest;
using testsupport::Services;

namespace {

// A document of two areas across, each with two clones across, one number field
// and a label: 4 rows a sheet, 10 rows, 3 sheets.
struct JobFixture : ::testing::Test {
    TestDocument doc;
    // Collects what the recorded job received: its request, each page's calls and whether it
    // ended.
    JobRecord record;
    // Keeps the recorder that RecordJobs installed; the PDF tests reset it so a real job writes
    // the file.
    std::shared_ptr<void> jobs;
    PollRecorder poll;

    void SetUp() override
    {
        doc.pref = Sheet(1, 0, 1);
        doc.pref.anchopapel = 297;
        doc.pref.altopapel = 210;
        doc.pref.orient = true;
        doc.Add(Field(CampoNumero, 1, 10, 10, QStringLiteral("Nº ")));
        doc.Add(Field(CampoEtiqueta, 0, 10, 20, QStringLiteral("Sorteo")));
        // Ten rows at four a sheet leave the third sheet with rows only for area 1's two clones.
        doc.tabla = Rows(10);
        Services().printers->names = {QStringLiteral("Oficina")};
        platform::InstallPrinterCatalogue(Services().printers);
        jobs = RecordJobs(record);
        // These globals steer the job: pages 1 to 3 with no test page ask for every sheet.
        ImpPaginas = 3;
        ImpDesdePag = 1;
        ImpHastaPag = 3;
        ImpPrueba = false;
    }

    QStringList PageTexts(size_t page)
    {
        QStringList out;
        for (const Drawn& d : TextsOf(record.pages.at(page)))
            out << d.text;
        return out;
    }
};

} // namespace

TEST_F(JobFixture, PrintsEveryPageOnTheDocumentsPaperAndPutsTheViewBack)
{
    imprime_documento(doc);
    ASSERT_EQ(record.pages.size(), 3u);
    EXPECT_TRUE(record.ended);
    // Area 1 takes three sheets of two rows, so area 2 starts at row 7, and page 1 holds rows 1, 2
    // and 7, 8, each number followed by its label.
    EXPECT_EQ(PageTexts(0).join(u','), QStringLiteral("Nº 1,Sorteo,Nº 2,Sorteo,Nº 7,Sorteo,Nº 8,Sorteo"));
    // On page 3, area 2 would print rows 11 and 12, which are past the ten rows, so those clones
    // print neither number nor label.
    EXPECT_EQ(PageTexts(2).join(u','), QStringLiteral("Nº 5,Sorteo,Nº 6,Sorteo"));
    EXPECT_EQ(record.request.deviceName, QStringLiteral("Oficina"));
    EXPECT_EQ(record.request.paperWidthMm, 297);
    EXPECT_EQ(record.request.paperHeightMm, 210);
    // The view is laid out once for the job and put back once, with the zoom and scroll values
    // checked here.
    EXPECT_EQ(doc.layOuts, 1);
    EXPECT_EQ(doc.restores, 1);
    EXPECT_EQ(doc.restored.zoom, 75);
    EXPECT_EQ(doc.restored.hscroll, 12);
    EXPECT_EQ(doc.restored.vscroll, 34);
    EXPECT_EQ(poll.calls, (std::vector<bool>{false, true}));
    // By the end the progress window is unloaded, or was never made.
    EXPECT_FALSE(PeekInstance<Progreso>() && PeekInstance<Progreso>()->IsLoaded());
}

TEST_F(JobFixture, ATestPageIsThatPageOfTheFullJobAndARangeOnlyItsPages)
{
    imprime_documento(doc);
    const auto full = record.pages;
    // Clearing the record drops the full job's pages; the kept copy is what the test page and the
    // range are compared with.
    record = {};
    ImpPrueba = true;
    ImpPaginaPrueba = 2;
    imprime_documento(doc);
    ASSERT_EQ(record.pages.size(), 1u);
    EXPECT_EQ(TextsOf(record.pages[0]), TextsOf(full[1]));

    record = {};
    ImpPrueba = false;
    ImpDesdePag = 2;
    ImpHastaPag = 3;
    imprime_documento(doc);
    ASSERT_EQ(record.pages.size(), 2u);
    EXPECT_EQ(TextsOf(record.pages[0]), TextsOf(full[1]));
    EXPECT_EQ(TextsOf(record.pages[1]), TextsOf(full[2]));
}

TEST_F(JobFixture, PagesOutsideTheJobNeverPrint)
{
    // Each range leaves the job's pages 1 to 3: it starts below 1, ends before it starts, or ends
    // past page 3.
    for (auto [from, to] : {std::pair<Long, Long>{0, 2}, {-1, 1}, {2, 1}, {3, 4}}) {
        record = {};
        ImpDesdePag = from;
        ImpHastaPag = to;
        Services().messages->expect(platform::vbOK);
        imprime_documento(doc);
        EXPECT_TRUE(record.pages.empty()) << from << ".." << to;
        ASSERT_FALSE(Services().messages->shown.empty());
        // Every rejected range reports the same error number at the head of its message.
        EXPECT_TRUE(Services().messages->shown.back().text.startsWith(QStringLiteral(" 9:")));
    }
    // Even when nothing prints, each layout of the view has its restore.
    EXPECT_EQ(doc.restores, doc.layOuts);
    EXPECT_EQ(poll.calls.back(), true);
}

TEST_F(JobFixture, ShowsEachPageInTheProgressWindow)
{
    QStringList captions;
    // Three pages give two captions, so the hook runs twice, and the caption it reads names page
    // 1, then page 2.
    record.onNewPage = [&] { captions << Instance<Progreso>().pages->text(); };
    imprime_documento(doc);
    EXPECT_EQ(captions, (QStringList{"Procesando página  1 de  3", "Procesando página  2 de  3"}));
}

TEST_F(JobFixture, AJobThatCannotStartEndsCleanly)
{
    // Every job request now raises ErrPathFileAccess, so no page is ever drawn.
    platform::InstallPrintJobFactory([](const platform::PrintJobRequest&) -> std::unique_ptr<platform::PrintJob> {
        rt::Raise(rt::ErrPathFileAccess);
    });
    Services().messages->expect(platform::vbOK);
    imprime_documento(doc);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    // The raised error is shown once, with its number at the start of the message, and the view
    // and the poll end as they do after a full job.
    EXPECT_TRUE(Services().messages->shown[0].text.startsWith(QStringLiteral(" 75:")));
    EXPECT_EQ(doc.restores, 1);
    EXPECT_EQ(poll.calls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(PeekInstance<Progreso>() && PeekInstance<Progreso>()->IsLoaded());
}

TEST_F(JobFixture, TheJobTakesThePaperFromTheTrayChosenInTheSetupDialog)
{
    platform::PrinterDetails oficina;
    oficina.trays = {{QStringLiteral("upper"), QStringLiteral("Superior")},
                     {QStringLiteral("lower"), QStringLiteral("Inferior")}};
    Services().printers->details[QStringLiteral("Oficina")] = oficina;
    auto setup = std::make_shared<platform::QtPrinterSetup>();
    platform::InstallPrinterSetup(setup);
    const struct {
        int tray; // shown index; -1: never chosen
        const char* key;
    } cases[] = {{-1, ""}, {2, "lower"}, {1, "upper"}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.tray >= 0) {
            Services().dialogs->expect([&c](QWidget* w) {
                auto& d = *qobject_cast<platform::PrinterSetupDialog*>(w);
                EXPECT_EQ(d.tray->count(), 3);
                d.tray->setCurrentIndex(c.tray);
                d.aceptar->click();
            });
            // The dialog is run here and its choice applied, so the job reads the tray from the
            // setup alone.
            const auto chosen = setup->runDialog(*setup->current(), nullptr);
            ASSERT_TRUE(chosen);
            setup->setPaper(chosen->bin, chosen->paperSize, chosen->orientation);
        }
        imprime_documento(doc);
        EXPECT_EQ(record.request.trayKey, QString::fromUtf8(c.key));
    }
}

TEST_F(JobFixture, AQueueThatHasGoneIsReportedAndNoJobStarts)
{
    // The names are cleared without installing the catalogue again, so Oficina stays chosen but is
    // no longer listed. The job stops before any layout or file request.
    Services().printers->names.clear();
    Services().messages->expect(platform::vbOK);
    imprime_documento(doc);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text,
              QStringLiteral("No se puede acceder a la impresora «Oficina».\n\nElija otra en Archivo > Configurar impresora."));
    EXPECT_TRUE(record.pages.empty());
    EXPECT_EQ(doc.layOuts, 0);
    EXPECT_TRUE(Services().files->requests.empty());
}

TEST_F(JobFixture, WithoutRowsItWarnsAndTouchesNothing)
{
    // An empty table stops the job before the view is laid out.
    doc.tabla = Tabla();
    Services().messages->expect(platform::vbOK);
    imprime_documento(doc);
    EXPECT_TRUE(Services().messages->shown.at(0).text.startsWith(QStringLiteral("No ha generado la tabla")));
    EXPECT_TRUE(record.pages.empty());
    EXPECT_EQ(doc.layOuts, 0);
}

TEST_F(JobFixture, PicturesLandAtTheirMillimetresLessTheMarginOnceAndABadOneIsReportedOnce)
{
    jobs.reset(); // the new recorder replaces the fixture's
    // At 254 units an inch there are 10 units to the millimetre; the point is the margin that is
    // taken off every position drawn.
    jobs = RecordJobs(record, 254, QPoint(40, 30));
    QTemporaryDir dir;
    QImage picture(96, 48, QImage::Format_RGB32); // one inch by half an inch at 96 per inch
    picture.fill(Qt::red);
    // 3780 dots a metre is about 96 an inch, so 96 by 48 pixels print as 254 by 127 units.
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    const QString good = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(good));
    doc.pref.sangriaizq = 5;
    doc.pref.sangriasup = 7;
    // The unreadable picture prints in every area of both pages, yet its error must be shown only
    // once.
    doc.imagenes.push_back({dir.filePath(QStringLiteral("missing.png")), 0, 0});
    doc.imagenes.push_back({good, 10, 20});
    ImpHastaPag = 2;
    Services().messages->expect(platform::vbOK);
    imprime_documento(doc);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_TRUE(Services().messages->shown[0].text.startsWith(QStringLiteral(" 53:")))
        << Services().messages->shown[0].text.toStdString();
    ASSERT_EQ(record.pages.size(), 2u);
    // Worked positions: x is (5 mm indent + 10 mm) × 10 = 150 less 40, and y is (7 + 20) × 10 =
    // 270 less 30.
    std::vector<std::vector<long long>> drawn;
    // Page 2 is read to show that the good picture still draws after the bad one was reported on
    // page 1.
    for (const auto& c : record.pages[1])
        if (c.name == QLatin1String("DrawPicture"))
            drawn.push_back(c.args);
    // Area 1 at the block's corner, area 2 one block division (100 mm) across.
    EXPECT_EQ(drawn, (std::vector<std::vector<long long>>{{150 - 40, 270 - 30, 254, 127, 1},
                                                           {1150 - 40, 270 - 30, 254, 127, 1}}));
    // Texts lose the same margin.
    EXPECT_EQ(TextsOf(record.pages[1]).at(0).x, 100 - 40);
}

TEST_F(JobFixture, ThePdfPrinterAsksForItsFileAndCancelDrawsNothing)
{
    Services().printers->names.clear();
    platform::InstallPrinterCatalogue(Services().printers);
    doc.path = QStringLiteral("/tmp/trabajos/loteria.v1.dv0");
    // A null path is the file dialog cancelled.
    Services().files->expectPath(std::nullopt);
    imprime_documento(doc);
    ASSERT_EQ(Services().files->requests.size(), 1u);
    // Only the last extension is swapped, so loteria.v1.dv0 becomes loteria.v1.pdf in the
    // document's folder.
    EXPECT_EQ(Services().files->requests[0].fileName, QStringLiteral("/tmp/trabajos/loteria.v1.pdf"));
    EXPECT_TRUE(record.pages.empty());
    // The view laid out for the check of the paper is put back.
    EXPECT_EQ(doc.restores, doc.layOuts);
    EXPECT_TRUE(Services().messages->shown.empty());
    // A cancel may come before any poll, hence the empty case.
    EXPECT_EQ(poll.calls.empty() || poll.calls.back(), true);

    doc.path.clear();
    Services().files->expectPath(QStringLiteral("/tmp/salida.pdf"));
    imprime_documento(doc);
    // With no document path, the dialog starts in the home folder.
    EXPECT_EQ(Services().files->requests[1].initialDir, QDir::homePath());
    EXPECT_EQ(record.request.outputFile, QStringLiteral("/tmp/salida.pdf"));
    EXPECT_EQ(record.pages.size(), 3u);
}


TEST_F(JobFixture, ThePdfPrinterWritesEveryPageWithItsNumbers)
{
    jobs.reset();
    Services().printers->names.clear();
    platform::InstallPrinterCatalogue(Services().printers);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("hojas.pdf"));
    Services().files->expectPath(pdf);
    imprime_documento(doc);
    // 297 by 210 mm is 841.9 by 595.3 points, so the width may be rounded either way.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // The document's landscape A4: 842 x 595 points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.[0-9]+)? x 595(\\.[0-9]+)? "))))
        << info.toStdString();
    const QStringList expected[] = {{"Nº 1", "Nº 2", "Nº 7", "Nº 8"}, {"Nº 3", "Nº 4", "Nº 9", "Nº 10"},
                                    {"Nº 5", "Nº 6"}};
    for (int page = 1; page <= 3; ++page) {
        const QString text = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                  QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // The \b after each number keeps Nº 1 from matching inside Nº 10.
        for (const QString& number : expected[page - 1])
            EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(number) + QStringLiteral("\\b"))))
                << "page " << page << " lacks " << number.toStdString() << ":\n" << text.toStdString();
        // Past the table's end a clone drops its number and the label after it.
        EXPECT_EQ(text.count(QStringLiteral("Sorteo")), int(expected[page - 1].size())) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Nº")), int(expected[page - 1].size()));
    }
}

TEST_F(JobFixture, APdfFileNameTypedWithoutItsExtensionGetsIt)
{
    jobs.reset();
    Services().printers->names.clear();
    platform::InstallPrinterCatalogue(Services().printers);
    // The program's own file dialog, where the user types the name: bare, with a dot
    // of its own, or with the extension already.
    platform::Services().files = std::make_shared<platform::QtFileDialogs>();
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"hojas", "hojas.pdf"}, {"informe.v2", "informe.v2.pdf"}, {"hojas.PDF", "hojas.PDF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTemporaryDir dir;
        Services().dialogs->expect([&dir, &c](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(files);
            files->setDirectory(dir.path());
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(c.typed));
            files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save)->click();
        });
        imprime_documento(doc);
        // The folder must hold exactly the one expected file, so no second name was written.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(u'|').toStdString(), c.written);
        const QString info = RunTool(QStringLiteral("pdfinfo"), {dir.filePath(QString::fromUtf8(c.written))});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    }
}

TEST_F(JobFixture, APdfFileThatCannotBeWrittenEndsTheJobCleanly)
{
    jobs.reset();
    Services().printers->names.clear();
    platform::InstallPrinterCatalogue(Services().printers);
    // A folder that does not exist makes the PDF job fail when it opens its file.
    Services().files->expectPath(QStringLiteral("/nonexistent-folder/hojas.pdf"));
    Services().messages->expect(platform::vbOK);
    imprime_documento(doc);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    // The view went back before the file's dialog and again at the job's end.
    EXPECT_GE(doc.layOuts, 1);
    EXPECT_EQ(doc.restores, doc.layOuts);
    EXPECT_EQ(poll.calls.back(), true);
    EXPECT_FALSE(PeekInstance<Progreso>() && PeekInstance<Progreso>()->IsLoaded());
}
