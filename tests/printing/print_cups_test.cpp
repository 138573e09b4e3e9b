// A real printer end to end: a CUPS queue of the cups-pdf driver as the current
// printer. The test starts the scheduler when it is not running, adds a queue of its
// own, prints through it, checks the PDF the queue writes, and then removes the
// queue and stops what it started; the machine's other queues are left alone.

#include "print_test_document.h"

#include "platform/printer_service.h"
#include "platform/printer_setup_dialog.h"
#include "printing/print_job.h"
#include "shell/state.h"
#include "support/scripted_services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <unistd.h>

using namespace printtest;
using testsupport::Services;

namespace {

bool SchedulerRunning()
{
    return RunTool(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains(QStringLiteral("scheduler is running"));
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(200);
    }
    return true;
}

// The first PDF the queue wrote into a folder, once it is whole; empty when none came.
QString QueuePdf(const QString& folder)
{
    QString pdf;
    WaitFor(
        [&] {
            const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
            if (files.isEmpty())
                return false;
            pdf = QDir(folder).filePath(files.first());
            return RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Pages:"));
        },
        60000);
    return pdf;
}

const QString kDriver = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

// The tests that print on a real queue take turns: each starts or stops a scheduler.
QString CupsLockPath()
{
    return QDir::temp().filePath(QStringLiteral("velantrio-cups-test.lock"));
}

// One number on one page, and that page chosen to print.
void OnePageToPrint(TestDocument& doc)
{
    doc.pref = Sheet(0, 0, 1);
    doc.Add(Field(CampoNumero, 1, 20, 20, QStringLiteral("Nº ")));
    doc.tabla = Rows(2);
    ImpPrueba = false;
    ImpDesdePag = ImpHastaPag = 1;
}

// What the capture does with the set-up dialog: the dialog is played, its answer made
// the current printer and its paper.
void ChooseInSetupDialog(platform::QtPrinterSetup& setup, std::function<void(platform::PrinterSetupDialog&)> play)
{
    Services().dialogs->expect([play](QWidget* w) { play(*qobject_cast<platform::PrinterSetupDialog*>(w)); });
    const auto chosen = setup.runDialog(*setup.current(), nullptr);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(platform::Printers().SetCurrentPrinter(chosen->deviceName));
    setup.setPaper(chosen->bin, chosen->paperSize, chosen->orientation);
}

class CupsQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")) || !QFileInfo::exists(kDriver))
            GTEST_SKIP() << "the CUPS scheduler or the cups-pdf driver is not installed (scripts/deps installs them)";
        if (geteuid() != 0)
            GTEST_SKIP() << "adding a cups-pdf queue needs root";
        // ctest runs each test in a process of its own, in parallel: one test stopping
        // the scheduler it started must not pull it from under another's job.
        ASSERT_TRUE(machineLock_.lock());
        if (!SchedulerRunning()) {
            scheduler_ = std::make_unique<QProcess>();
            scheduler_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            scheduler_->start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f")});
            if (!scheduler_->waitForStarted(10000) || !WaitFor(SchedulerRunning, 15000))
                GTEST_SKIP() << "the CUPS scheduler cannot run in this environment";
        }
        const QString id = QStringLiteral("velantrio%1").arg(QCoreApplication::applicationPid());
        queue_ = QStringLiteral("VelantrioPrueba%1").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(out_.isValid());
        QFile::setPermissions(out_.path(), QFileDevice::Permissions(0x7777));
        config_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(id);
        QFile conf(config_);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("Out %1\nAnonDirName %1\nLabel 0\nUserUMask 0000\n").arg(out_.path()).toUtf8());
        conf.close();
        // The driver's default PDF 1.2 turns fonts into bitmaps, and the default step
        // to PostScript loses the characters: with PDF 1.4 and the cairo renderer the
        // PDF the queue writes keeps its texts readable.
        int code = 0;
        const QString added = RunTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue_, QStringLiteral("-v"),
                                                              QStringLiteral("cups-pdf:/") + id, QStringLiteral("-E"),
                                                              QStringLiteral("-P"), kDriver, QStringLiteral("-o"),
                                                              QStringLiteral("PDFVer=1.4"), QStringLiteral("-o"),
                                                              QStringLiteral("pdftops-renderer-default=pdftocairo")},
                                  &code);
        ASSERT_EQ(code, 0) << added.toStdString();
        queueAdded_ = true;
    }

    void TearDown() override
    {
        if (queueAdded_) {
            RunTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue_});
            QFile::remove(QStringLiteral("/var/log/cups/cups-pdf-%1_log").arg(queue_));
        }
        if (!config_.isEmpty())
            QFile::remove(config_);
        if (scheduler_) {
            scheduler_->terminate();
            if (!scheduler_->waitForFinished(10000)) {
                scheduler_->kill();
                scheduler_->waitForFinished();
            }
        }
        if (machineLock_.isLocked())
            machineLock_.unlock();
    }

    QLockFile machineLock_{CupsLockPath()};
    std::unique_ptr<QProcess> scheduler_;
    QString queue_;
    QString config_;
    QTemporaryDir out_;
    bool queueAdded_ = false;
};


// A scheduler of the test's own, in a temporary folder, with one queue driven by a
// PostScript PPD of three trays whose backend keeps what it receives: the data the
// filters made for the printer, where the PPD's code for the chosen tray stands.
// A second queue has the PPD the scheduler makes for a driverless printer, whose
// trays carry bare keywords. The machine's own scheduler and queues are never touched.
class PpdQueue : public ::testing::Test {
protected:
    static constexpr const char* kQueue = "Bandejas";
    static constexpr const char* kDriverless = "Directa";
    // A queue whose PPD, as the program fetches it, names no slot: its trays come from
    // the "media-source" values the scheduler answers, the printer's own "auto" among
    // them (read from the PPD it was added with).
    static constexpr const char* kSourcesOnly = "Fuentes";
    // A queue that also takes sizes of the job's own, up to 8.5 inches across.
    static constexpr const char* kOwnSizes = "Rollo";

    void SetUp() override
    {
        for (const char* needed : {"/usr/sbin/cupsd", "/usr/lib/cups/filter/pdftops", "/usr/lib/cups/filter/pstops"})
            if (!QFileInfo::exists(QString::fromUtf8(needed)))
                GTEST_SKIP() << needed << " is not installed (scripts/deps installs cups and cups-filters)";
        if (geteuid() != 0)
            GTEST_SKIP() << "the scheduler runs its filters as another user only for root";
        ASSERT_TRUE(lock_.lock());
        ASSERT_TRUE(root_.isValid());
        const QDir root(root_.path());
        // The filters run as the scheduler's own user: the folders must let it in.
        QFile::setPermissions(root_.path(), QFileDevice::Permissions(0x7755));
        for (const char* sub : {"bin/backend", "spool", "cache", "state", "out", "tmp"})
            ASSERT_TRUE(root.mkpath(QString::fromUtf8(sub)));
        QFile::setPermissions(root.filePath(QStringLiteral("tmp")), QFileDevice::Permissions(0x7777));
        for (const char* sub : {"filter", "daemon", "cgi-bin", "notifier", "driver", "monitor"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + QString::fromUtf8(sub),
                        root.filePath(QStringLiteral("bin/") + QString::fromUtf8(sub)));
        out_ = root.filePath(QStringLiteral("out"));
        // The backend keeps each job in a file of its own, whole once it appears.
        Write(QStringLiteral("bin/backend/captura"),
              QStringLiteral("#!/bin/sh\n"
                             "[ $# -eq 0 ] && { echo 'direct captura \"Unknown\" \"Captura\"'; exit 0; }\n"
                             "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > %1/job.tmp\n"
                             "mv %1/job.tmp %1/job-$1.ps\n")
                  .arg(out_)
                  .toUtf8(),
              QFileDevice::Permissions(0x7700));
        socket_ = root.filePath(QStringLiteral("cups.sock"));
        Write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen %1\nBrowsing No\nLogLevel warn\n"
                             "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                  .arg(socket_)
                  .toUtf8());
        Write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nServerBin %1/bin\nDataDir /usr/share/cups\n"
                             "ErrorLog %1/error_log\nAccessLog %1/access_log\nPageLog %1/page_log\n"
                             "Sandboxing Relaxed\n")
                  .arg(root_.path())
                  .toUtf8());
        Write(QStringLiteral("bandejas.ppd"), Ppd());
        Write(QStringLiteral("directa.ppd"), DriverlessPpd());
        Write(QStringLiteral("rollo.ppd"), OwnSizesPpd());
        // Everything of this process, and the tools it starts, speaks to this scheduler.
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        cupsSetServer(socket_.toLocal8Bit().constData());
        scheduler_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        scheduler_.start(QStringLiteral("/usr/sbin/cupsd"),
                         {QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("cupsd.conf")),
                          QStringLiteral("-s"), root.filePath(QStringLiteral("cups-files.conf"))});
        if (!scheduler_.waitForStarted(10000) || !WaitFor(SchedulerRunning, 15000))
            GTEST_SKIP() << "the CUPS scheduler cannot run in this environment";
        for (const auto& [queue, ppd] : {std::pair{kQueue, "bandejas.ppd"}, std::pair{kDriverless, "directa.ppd"},
                                         std::pair{kSourcesOnly, "directa.ppd"}, std::pair{kOwnSizes, "rollo.ppd"}}) {
            int code = 0;
            const QString added = RunTool(QStringLiteral("lpadmin"),
                                          {QStringLiteral("-p"), QString::fromUtf8(queue), QStringLiteral("-v"),
                                           QStringLiteral("captura:/"), QStringLiteral("-E"), QStringLiteral("-P"),
                                           root.filePath(QString::fromUtf8(ppd))},
                                          &code);
            ASSERT_EQ(code, 0) << added.toStdString();
        }
        Write(QStringLiteral("ppd/%1.ppd").arg(QString::fromUtf8(kSourcesOnly)), PpdWith(QByteArray()));
    }

    void TearDown() override
    {
        if (scheduler_.state() != QProcess::NotRunning) {
            scheduler_.terminate();
            if (!scheduler_.waitForFinished(10000)) {
                scheduler_.kill();
                scheduler_.waitForFinished();
            }
        }
        qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
        if (lock_.isLocked())
            lock_.unlock();
    }

    void Write(const QString& name, const QByteArray& text,
               QFileDevice::Permissions permissions = QFileDevice::Permissions(0x6644))
    {
        QFile f(QDir(root_.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        f.setPermissions(permissions);
    }

    // The PPD of a PostScript printer with three trays, in its own Latin-1 text. Its
    // default is not the first tray, so what the printer does with no tray sent is
    // told apart from the first tray sent.
    static QByteArray Ppd()
    {
        QByteArray inputSlots = "*OpenUI *InputSlot/Origen: PickOne\n*OrderDependency: 20 AnySetup *InputSlot\n"
                           "*DefaultInputSlot: Lower\n";
        for (const Slot& slot : kSlots)
            inputSlots += QByteArray("*InputSlot ") + slot.key + '/' + QString::fromUtf8(slot.name).toLatin1() + ": \"" +
                     slot.code + "\"\n";
        return PpdWith(inputSlots + "*CloseUI: *InputSlot\n");
    }

    // The trays as the scheduler writes them in the PPD of a driverless printer: each
    // standard keyword made a choice name, with no text, the printer's own automatic
    // choice among them.
    static QByteArray DriverlessPpd()
    {
        return PpdWith("*OpenUI *InputSlot: PickOne\n*OrderDependency: 10 AnySetup *InputSlot\n"
                       "*DefaultInputSlot: Auto\n"
                       "*InputSlot Auto: \"<</MediaPosition 0>>setpagedevice\"\n"
                       "*InputSlot Main: \"<</MediaPosition 1>>setpagedevice\"\n"
                       "*InputSlot ByPassTray: \"<</MediaPosition 19>>setpagedevice\"\n"
                       "*InputSlot Tray1: \"<</MediaPosition 20>>setpagedevice\"\n"
                       "*InputSlot Rear: \"<</MediaPosition 7>>setpagedevice\"\n"
                       "*InputSlot Lower: \"<</MediaPosition 3>>setpagedevice\"\n*CloseUI: *InputSlot\n");
    }

    // The papers of the others and sizes of the job's own, from 1 inch square to
    // 8.5 inches across and 3000 points down.
    static QByteArray OwnSizesPpd()
    {
        return PpdWith("*VariablePaperSize: True\n*MaxMediaWidth: \"612\"\n*MaxMediaHeight: \"3000\"\n"
                       "*HWMargins: 18 18 18 18\n"
                       "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice\"\n"
                       "*ParamCustomPageSize Width: 1 points 72 612\n"
                       "*ParamCustomPageSize Height: 2 points 72 3000\n"
                       "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
                       "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
                       "*ParamCustomPageSize Orientation: 5 int 0 0\n");
    }

    static QByteArray PpdWith(const QByteArray& inputSlots)
    {
        QByteArray ppd = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                         "*LanguageVersion: Spanish\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"BANDEJAS.PPD\"\n"
                         "*Manufacturer: \"Prueba\"\n*Product: \"(Bandejas)\"\n*ModelName: \"Bandejas\"\n"
                         "*ShortNickName: \"Bandejas\"\n*NickName: \"Bandejas\"\n*PSVersion: \"(3010.000) 0\"\n"
                         "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
                         "*Throughput: \"1\"\n*TTRasterizer: Type42\n";
        // Its papers, each with the code that asks the printer for it.
        QByteArray sizes, regions, areas, dimensions;
        for (const Paper& paper : kPapers) {
            const QByteArray key = paper.key;
            const QByteArray points = QByteArray::number(paper.width) + ' ' + QByteArray::number(paper.height);
            sizes += "*PageSize " + key + ": \"" + paper.code + "\"\n";
            regions += "*PageRegion " + key + ": \"" + paper.code + "\"\n";
            areas += "*ImageableArea " + key + ": \"18 18 " + QByteArray::number(paper.width - 18) + ' ' +
                     QByteArray::number(paper.height - 18) + "\"\n";
            dimensions += "*PaperDimension " + key + ": \"" + points + "\"\n";
        }
        ppd += "*OpenUI *PageSize: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n" + sizes +
               "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
               "*DefaultPageRegion: A4\n" + regions + "*CloseUI: *PageRegion\n*DefaultImageableArea: A4\n" + areas +
               "*DefaultPaperDimension: A4\n" + dimensions;
        ppd += inputSlots;
        ppd += "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
        return ppd;
    }

    // The data the printer received for the next job; empty when none came. The
    // job's file is removed, so the one after is the only one there.
    QByteArray NextJob(int* jobId = nullptr)
    {
        QStringList jobs;
        WaitFor(
            [&] {
                jobs = QDir(out_).entryList({QStringLiteral("job-*.ps")}, QDir::Files);
                return !jobs.isEmpty();
            },
            60000);
        if (jobs.isEmpty())
            return {};
        if (jobId)
            *jobId = jobs.first().section(u'-', 1).section(u'.', 0, 0).toInt();
        QFile f(QDir(out_).filePath(jobs.first()));
        const QByteArray data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.remove();
        return data;
    }

    // The paper a job asked the scheduler for; empty when it names none.
    static QString JobMedia(int jobId)
    {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "media");
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        QString media;
        if (ipp_attribute_t* attribute = response ? ippFindAttribute(response, "media", IPP_TAG_ZERO) : nullptr)
            media = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
        ippDelete(response);
        return media;
    }

    struct Slot {
        const char* key;
        const char* name;
        const char* code;
    };
    static constexpr Slot kSlots[] = {
        {"Upper", "Bandeja de arriba", "<</MediaPosition 1>>setpagedevice"},
        {"Lower", "Bandeja de abajo", "<</MediaPosition 2>>setpagedevice"},
        {"Manual", "Alimentación a mano", "<</ManualFeed true>>setpagedevice"},
    };

    // The papers of both queues: Tabloid is 279.4 x 431.8 mm, the envelope 176 x 125.
    struct Paper {
        const char* key;
        int width, height; // points
        const char* code;
    };
    static constexpr Paper kPapers[] = {
        {"A4", 595, 842, "<</PageSize[595 842]>>setpagedevice"},
        {"Letter", 612, 792, "<</PageSize[612 792]>>setpagedevice"},
        {"Tabloid", 792, 1224, "<</PageSize[792 1224]>>setpagedevice"},
        {"EnvISOB6", 499, 354, "<</PageSize[499 354]>>setpagedevice"},
    };

    QLockFile lock_{CupsLockPath()};
    QTemporaryDir root_;
    QProcess scheduler_;
    QString socket_;
    QString out_;
};

} // namespace

TEST_F(CupsQueue, PrintsTheChosenPagesOnTheCurrentPrinter)
{
    platform::InstallPrinterCatalogue(std::make_shared<platform::QtPrinterCatalogue>());
    ASSERT_TRUE(platform::Printers().SetCurrentPrinter(queue_)) << "Qt does not list the queue";

    TestDocument doc;
    doc.pref = Sheet(0, 0, 1);
    doc.Add(Field(CampoNumero, 1, 20, 20, QStringLiteral("Nº ")));
    doc.Add(Field(CampoClave, 1, 20, 40, QStringLiteral("Clave ")));
    doc.tabla = Rows(6);
    ImpPrueba = false;
    ImpDesdePag = 2;
    ImpHastaPag = 3;
    imprime_documento(doc);
    EXPECT_TRUE(Services().messages->shown.empty());

    const QString pdf = QueuePdf(out_.path());
    ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    const QStringList expected[] = {{"Nº 3", "Nº 4", "Clave K3", "Clave K4"}, {"Nº 5", "Nº 6", "Clave K5", "Clave K6"}};
    for (int page = 1; page <= 2; ++page) {
        const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                               QStringLiteral("-l"), QString::number(page), pdf,
                                                               QStringLiteral("-")});
        for (const QString& t : expected[page - 1])
            EXPECT_TRUE(text.simplified().contains(t)) << "page " << page << " lacks " << t.toStdString() << ":\n"
                                          << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Nº")), 2);
    }
}

TEST_F(PpdQueue, TheChosenTrayReachesThePrinterAsThePpdsOwnSlot)
{
    platform::InstallPrinterCatalogue(std::make_shared<platform::QtPrinterCatalogue>());
    auto setup = std::make_shared<platform::QtPrinterSetup>();
    platform::InstallPrinterSetup(setup);
    const QString queue = QString::fromUtf8(kQueue);

    // The dialog names the trays as the PPD does, after the printer's own choice, and
    // a driverless queue's by the names of the standard trays, without its own
    // automatic choice beside the dialog's. It tells a queue stopped with a reason,
    // and one stopped without.
    auto look = [&](const QString& name, std::function<void(platform::PrinterSetupDialog&)> check) {
        Services().dialogs->expect([&](QWidget* w) {
            auto& d = *qobject_cast<platform::PrinterSetupDialog*>(w);
            ASSERT_TRUE(d.ChoosePrinter(name)) << "the queue is not offered";
            check(d);
            d.cancelar->click();
        });
        setup->runDialog(*setup->current(), nullptr);
    };
    auto trays = [](const platform::PrinterSetupDialog& d) {
        QStringList shown;
        for (int i = 0; i < d.tray->count(); ++i)
            shown << d.tray->itemText(i);
        return shown;
    };
    look(queue, [&](platform::PrinterSetupDialog& d) {
        EXPECT_EQ(trays(d), (QStringList{QStringLiteral("Selección automática"), QStringLiteral("Bandeja de arriba"),
                                         QStringLiteral("Bandeja de abajo"), QStringLiteral("Alimentación a mano")}));
        EXPECT_EQ(d.state->text(), QStringLiteral("Preparada"));
    });
    // The same trays answered as "media-source" values: the printer's own "auto" is
    // the dialog's first choice alone.
    for (const char* driverless : {kDriverless, kSourcesOnly}) {
        look(QString::fromUtf8(driverless), [&](platform::PrinterSetupDialog& d) {
            EXPECT_EQ(trays(d).join(u'|').toStdString(),
                      "Selección automática|Bandeja principal|Bandeja multiuso|Bandeja 1|Bandeja trasera|Bandeja inferior");
        });
    }
    RunTool(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("en mantenimiento"), queue});
    look(queue, [](platform::PrinterSetupDialog& d) {
        EXPECT_EQ(d.state->text(), QStringLiteral("Detenida: en mantenimiento"));
    });
    RunTool(QStringLiteral("cupsenable"), {queue});
    RunTool(QStringLiteral("cupsdisable"), {queue});
    look(queue, [](platform::PrinterSetupDialog& d) { EXPECT_EQ(d.state->text(), QStringLiteral("Detenida")); });
    RunTool(QStringLiteral("cupsenable"), {queue});

    TestDocument doc;
    OnePageToPrint(doc);
    // Each tray chosen in the dialog; the automatic choice sends none, so the PPD's
    // default slot (the second) is the one selected.
    const struct {
        const char* tray;
        const char* code;
    } cases[] = {
        {"Bandeja de abajo", kSlots[1].code},
        {"Alimentación a mano", kSlots[2].code},
        {"Selección automática", kSlots[1].code},
        {"Bandeja de arriba", kSlots[0].code},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tray);
        ChooseInSetupDialog(*setup, [&](platform::PrinterSetupDialog& d) {
            ASSERT_TRUE(d.ChoosePrinter(queue));
            const int index = d.tray->findText(QString::fromUtf8(c.tray));
            ASSERT_GE(index, 0);
            d.tray->setCurrentIndex(index);
            d.aceptar->click();
        });
        imprime_documento(doc);
        const QByteArray data = NextJob();
        ASSERT_FALSE(data.isEmpty()) << "the printer received nothing";
        for (const Slot& slot : kSlots)
            EXPECT_EQ(data.contains(slot.code), qstrcmp(slot.code, c.code) == 0) << slot.key;
    }
    EXPECT_TRUE(Services().messages->shown.empty());
}

TEST_F(CupsQueue, TheSetupDialogSendsTheJobToThePdfPrinterOrToTheQueue)
{
    platform::InstallPrinterCatalogue(std::make_shared<platform::QtPrinterCatalogue>());
    auto setup = std::make_shared<platform::QtPrinterSetup>();
    platform::InstallPrinterSetup(setup);
    auto choose = [&](const QString& name) {
        ChooseInSetupDialog(*setup, [name](platform::PrinterSetupDialog& d) {
            ASSERT_TRUE(d.ChoosePrinter(name)) << name.toStdString() << " is not offered";
            ASSERT_TRUE(d.ChoosePrinter(QStringLiteral("PDF")));
            d.ChoosePrinter(name);
            d.aceptar->click();
        });
    };

    TestDocument doc;
    OnePageToPrint(doc);

    choose(QStringLiteral("PDF"));
    const QString file = QDir(out_.path()).filePath(QStringLiteral("propio.pdf"));
    Services().files->expectPath(file);
    imprime_documento(doc);
    EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("Nº 1")));
    QFile::remove(file);

    choose(queue_);
    imprime_documento(doc);
    const QString pdf = QueuePdf(out_.path());
    ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
    EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Nº 1")));
    EXPECT_TRUE(Services().messages->shown.empty());
}

// A page of the document's size that the queue has as a paper of its own, upright or
// turned, is asked of the queue as that paper, whichever way the document lays it out.
TEST_F(PpdQueue, TheJobAsksTheQueueForItsOwnPaperInEitherOrientation)
{
    platform::InstallPrinterCatalogue(std::make_shared<platform::QtPrinterCatalogue>());
    ASSERT_TRUE(platform::Printers().SetCurrentPrinter(QString::fromUtf8(kQueue)));
    const struct {
        const char* what;
        double w, h;
        bool landscape;
        const char* paper;
    } cases[] = {
        {"Doble carta, Vertical", 432, 280, false, "Tabloid"},
        {"Tabloide, Horizontal", 280, 432, true, "Tabloid"},
        {"Sobre B6, Vertical", 176, 125, false, "EnvISOB6"},
        {"A4 typed wide, Vertical", 297, 210, false, "A4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDocument doc = TwoAreasOfFourClones(c.w, c.h, c.landscape);
        ImpPrueba = false;
        ImpDesdePag = ImpHastaPag = 1;
        imprime_documento(doc);
        int job = 0;
        const QByteArray data = NextJob(&job);
        ASSERT_FALSE(data.isEmpty()) << "the printer received nothing";
        EXPECT_EQ(JobMedia(job).toStdString(), c.paper);
        // The filters lay the page out on the paper the job asked for.
        for (const Paper& paper : kPapers) {
            const QByteArray box = "%%PageBoundingBox: 0 0 " + QByteArray::number(paper.width) + ' ' +
                                   QByteArray::number(paper.height) + '\n';
            EXPECT_EQ(data.contains(box), qstrcmp(paper.key, c.paper) == 0) << paper.key;
        }
    }
    EXPECT_TRUE(Services().messages->shown.empty());
}

// A queue that takes sizes of the job's own only up to 8.5 inches across: a page
// wider than high that such a size gives upright prints on it, turned, with no
// question; a page that no size of it gives either way is said before the job, and
// Cancelar sends the queue nothing.
TEST_F(PpdQueue, ALandscapePageGoesUprightOnTheQueuesOwnSizesOrIsSaid)
{
    platform::InstallPrinterCatalogue(std::make_shared<platform::QtPrinterCatalogue>());
    const QString queue = QString::fromUtf8(kOwnSizes);
    ASSERT_TRUE(platform::Printers().SetCurrentPrinter(queue));
    ASSERT_TRUE(platform::Printers().Details(queue).customSizes) << "the toolkit reads no sizes of the job's own";
    ImpPrueba = false;
    ImpDesdePag = ImpHastaPag = 1;

    TestDocument neither = TwoAreasOfFourClones(400, 250, true);
    Services().messages->expect(platform::vbCancel);
    imprime_documento(neither);
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_TRUE(Services().messages->shown[0].text.startsWith(
        QStringLiteral("La impresora «Rollo» no tiene papel de 400 × 250 mm ni admite ese tamaño")))
        << Services().messages->shown[0].text.toStdString();

    TestDocument upright = TwoAreasOfFourClones(300, 200, true);
    imprime_documento(upright);
    EXPECT_EQ(Services().messages->shown.size(), 1u) << "a question for a page the queue takes upright";
    int job = 0;
    const QByteArray data = NextJob(&job);
    ASSERT_FALSE(data.isEmpty()) << "the printer received nothing";
    // Asked of the queue upright, the page turned on it.
    EXPECT_EQ(JobMedia(job).toStdString(), "Custom.200x300mm");
    EXPECT_TRUE(QDir(out_).entryList({QStringLiteral("job-*.ps")}, QDir::Files).isEmpty()) << "the cancelled job was sent";
}
