#include "platform/printer_service.h"

#include "platform/painter_device_context.h"
#include "runtime/errors.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace platform {

QStringList QtPrinterCatalogue::systemPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterCatalogue::systemDefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

PrinterService::PrinterService(std::shared_ptr<PrinterCatalogue> catalogue)
{
    if (catalogue) {
        system_ = catalogue->systemPrinterNames();
        system_.removeAll(QString());
    }
    systemHasPdf_ = system_.contains(kPdfPrinterName);
    const QString preferred = catalogue ? catalogue->systemDefaultPrinterName() : QString();
    if (!preferred.isEmpty() && system_.contains(preferred))
        current_ = preferred;
    else if (!system_.isEmpty())
        current_ = system_.first();
    else
        current_ = kPdfPrinterName;
}

QStringList PrinterService::InstalledPrinters() const
{
    QStringList all = system_;
    if (!systemHasPdf_)
        all << kPdfPrinterName;
    return all;
}

bool PrinterService::SetCurrentPrinter(const QString& deviceName)
{
    if (!InstalledPrinters().contains(deviceName))
        return false;
    current_ = deviceName;
    return true;
}

namespace {
std::unique_ptr<PrinterService> g_printers;
}

PrinterService& Printers()
{
    if (!g_printers)
        g_printers = std::make_unique<PrinterService>(std::make_shared<QtPrinterCatalogue>());
    return *g_printers;
}

void InstallPrinterCatalogue(std::shared_ptr<PrinterCatalogue> catalogue)
{
    g_printers = std::make_unique<PrinterService>(std::move(catalogue));
}

namespace {

// Resolution of the built-in PDF printer's pages.
constexpr int kPdfDpi = 600;

class QtPrintJob : public PrintJob {
public:
    explicit QtPrintJob(const PrintJobRequest& r)
        : printer_(QPrinter::HighResolution)
    {
        const bool pdf = r.deviceName == kPdfPrinterName && Printers().CurrentIsBuiltInPdf();
        if (pdf) {
            if (r.outputFile.isEmpty())
                rt::Raise(rt::ErrPathNotFound);
            printer_.setOutputFormat(QPrinter::PdfFormat);
            printer_.setResolution(kPdfDpi);
            printer_.setOutputFileName(r.outputFile);
        } else {
            if (!QPrinterInfo::availablePrinterNames().contains(r.deviceName))
                rt::Raise(rt::ErrPathNotFound, QStringLiteral("No se encuentra la impresora %1").arg(r.deviceName));
            printer_.setPrinterName(r.deviceName);
        }
        printer_.setDocName(r.documentName);
        // The page size is given upright; the orientation turns it.
        const double w = std::min(r.paperWidthMm, r.paperHeightMm);
        const double h = std::max(r.paperWidthMm, r.paperHeightMm);
        if (w > 0 && h > 0) {
            const QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
            const auto orientation = r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
            if (pdf)
                printer_.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
            else {
                printer_.setPageSize(size);
                printer_.setPageOrientation(orientation);
            }
        }
        if (!painter_.begin(&printer_))
            rt::Raise(rt::ErrPathFileAccess, QStringLiteral("No se puede iniciar la impresión en %1").arg(r.deviceName));
        dc_ = std::make_unique<PrinterDeviceContext>(printer_, painter_);
    }

    ~QtPrintJob() override
    {
        dc_.reset();
        if (painter_.isActive())
            painter_.end();
    }

    DeviceContext& dc() override { return *dc_; }
    bool NewPage() override { return printer_.newPage(); }
    bool End() override
    {
        dc_.reset();
        return painter_.end() && printer_.printerState() != QPrinter::Error;
    }

private:
    QPrinter printer_;
    QPainter painter_;
    std::unique_ptr<PrinterDeviceContext> dc_;
};

PrintJobFactory& Factory()
{
    static PrintJobFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<PrintJob> StartPrintJob(const PrintJobRequest& request)
{
    if (Factory())
        return Factory()(request);
    return std::make_unique<QtPrintJob>(request);
}

void InstallPrintJobFactory(PrintJobFactory factory)
{
    Factory() = std::move(factory);
}

} // namespace platform
