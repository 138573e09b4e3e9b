#include "platform/printer_service.h"

#include "platform/painter_device_context.h"
#include "runtime/errors.h"

#include "platform/services.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>

namespace platform {

namespace {

// A tray's name for the user: the print system's own when it has one for the
// user's language, else a Spanish name for the standard keywords ("tray-2" is
// "Bandeja 2"), else the keyword.
QString TrayName(const QString& key, const QString& localized)
{
    if (!localized.isEmpty() && localized != key)
        return localized;
    static const std::pair<const char*, const char*> kNames[] = {
        {"auto", "Selección automática"}, {"main", "Bandeja principal"}, {"top", "Bandeja superior"},
        {"middle", "Bandeja central"}, {"bottom", "Bandeja inferior"}, {"manual", "Alimentación manual"},
        {"by-pass-tray", "Bandeja multiuso"}, {"envelope", "Sobres"}, {"large-capacity", "Gran capacidad"},
    };
    for (const auto& [keyword, name] : kNames)
        if (key == QLatin1String(keyword))
            return QString::fromUtf8(name);
    if (key.startsWith(QLatin1String("tray-")))
        return QStringLiteral("Bandeja ") + key.mid(5);
    return key;
}

// The input slots of a print queue, as the print system names them for a job's
// "media-source" option.
QList<PrinterTray> CupsTrays(const QString& deviceName)
{
    QList<PrinterTray> trays;
    // A queue's instance follows its name after a slash.
    const QStringList parts = deviceName.split(u'/');
    const QByteArray name = parts.value(0).toLocal8Bit();
    const QByteArray instance = parts.value(1).toLocal8Bit();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return trays;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* inputs = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
            for (int i = 0; i < ippGetCount(inputs); ++i) {
                const char* key = ippGetString(inputs, i, nullptr);
                if (!key)
                    continue;
                const char* shown = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", key);
                trays.push_back({QString::fromUtf8(key), TrayName(QString::fromUtf8(key), QString::fromUtf8(shown))});
            }
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return trays;
}

QString StateText(QPrinter::PrinterState state)
{
    switch (state) {
    case QPrinter::Idle:
        return QStringLiteral("Preparada");
    case QPrinter::Active:
        return QStringLiteral("Imprimiendo");
    case QPrinter::Aborted:
        return QStringLiteral("Detenida");
    case QPrinter::Error:
        return QStringLiteral("Con errores");
    }
    return QString();
}

} // namespace

QStringList QtPrinterCatalogue::systemPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterCatalogue::systemDefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

PrinterDetails QtPrinterCatalogue::systemPrinterDetails(const QString& deviceName)
{
    PrinterDetails d;
    const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
    if (info.isNull())
        return d;
    d.state = StateText(info.state());
    d.location = info.location();
    d.pageSizes = info.supportedPageSizes();
    d.defaultPageSize = info.defaultPageSize();
    d.trays = CupsTrays(deviceName);
    return d;
}

PrinterService::PrinterService(std::shared_ptr<PrinterCatalogue> catalogue) : catalogue_(std::move(catalogue))
{
    ReadSystem();
    const QString preferred = catalogue_ ? catalogue_->systemDefaultPrinterName() : QString();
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

void PrinterService::ReadSystem()
{
    system_.clear();
    if (catalogue_) {
        system_ = catalogue_->systemPrinterNames();
        system_.removeAll(QString());
    }
    systemHasPdf_ = system_.contains(kPdfPrinterName);
}

void PrinterService::Refresh()
{
    ReadSystem();
}

bool PrinterService::Reachable(const QString& deviceName) const
{
    if (deviceName.isEmpty())
        return false;
    if (deviceName == kPdfPrinterName && !systemHasPdf_)
        return true;
    return catalogue_ && catalogue_->systemPrinterNames().contains(deviceName);
}

PrinterDetails PrinterService::Details(const QString& deviceName) const
{
    if (deviceName == kPdfPrinterName && !systemHasPdf_) {
        PrinterDetails pdf;
        pdf.state = QStringLiteral("Preparada");
        pdf.location = QStringLiteral("Archivo PDF");
        return pdf;
    }
    return catalogue_ ? catalogue_->systemPrinterDetails(deviceName) : PrinterDetails();
}

bool CheckCurrentPrinter()
{
    return CheckPrinter(Printers().CurrentDeviceName());
}

bool CheckPrinter(const QString& deviceName)
{
    if (Printers().Reachable(deviceName))
        return true;
    MsgBox(QStringLiteral("No se puede acceder a la impresora"), vbCritical, QStringLiteral("ERROR DE IMPRESORA"));
    return false;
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
// The print engine's list of print-system options for the job (name, value, ...).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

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
        if (!pdf && !r.trayKey.isEmpty())
            printer_.printEngine()->setProperty(kCupsOptions, QStringList{QStringLiteral("media-source"), r.trayKey});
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
