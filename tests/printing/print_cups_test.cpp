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
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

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

    QLockFile machineLock_{QDir::temp().filePath(QStringLiteral("velantrio-cups-test.lock"))};
    std::unique_ptr<QProcess> scheduler_;
    QString queue_;
    QString config_;
    QTemporaryDir out_;
    bool queueAdded_ = false;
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

TEST_F(CupsQueue, TheSetupDialogSendsTheJobToThePdfPrinterOrToTheQueue)
{
    platform::InstallPrinterCatalogue(std::make_shared<platform::QtPrinterCatalogue>());
    auto setup = std::make_shared<platform::QtPrinterSetup>();
    platform::InstallPrinterSetup(setup);
    // What the capture does with the dialog's answer.
    auto choose = [&](const QString& name) {
        Services().dialogs->expect([name](QWidget* w) {
            auto& d = *qobject_cast<platform::PrinterSetupDialog*>(w);
            ASSERT_TRUE(d.ChoosePrinter(name)) << name.toStdString() << " is not offered";
            ASSERT_TRUE(d.ChoosePrinter(QStringLiteral("PDF")));
            d.ChoosePrinter(name);
            d.aceptar->click();
        });
        const auto chosen = setup->runDialog(*setup->current(), nullptr);
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(platform::Printers().SetCurrentPrinter(chosen->deviceName));
        setup->setPaper(chosen->bin, chosen->paperSize, chosen->orientation);
    };

    TestDocument doc;
    doc.pref = Sheet(0, 0, 1);
    doc.Add(Field(CampoNumero, 1, 20, 20, QStringLiteral("Nº ")));
    doc.tabla = Rows(2);
    ImpPrueba = false;
    ImpDesdePag = ImpHastaPag = 1;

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
