#include "platform/printer_service.h"

#include <QPrinterInfo>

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

} // namespace platform
