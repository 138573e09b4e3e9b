/*
 * Keeps, per printer device name, the tray number, paper code and orientation set for it, and
 * hands them out as the current printer's settings. It converts Windows paper codes to the
 * toolkit's page sizes and back, mapping Folio by hand. A tray number counts from 1 into the print
 * system's tray list; below 1 leaves the choice to the printer. The setup service is made on first
 * use unless one was installed before.
 */
#include "platform/printer_setup.h"

#include "platform/printer_service.h"
#include "platform/printer_setup_dialog.h"
#include "platform/services.h"
#include "runtime/errors.h"

#include <QPrinterInfo>

namespace platform {

namespace {
constexpr int kInvalidPropertyValue = 380;

[[noreturn]] void Refuse()
{
    rt::Raise(kInvalidPropertyValue, QStringLiteral("La impresora no admite ese valor"));
}
} // namespace

QPageSize::PageSizeId PageSizeIdOfPaperCode(int code)
{
    if (code <= 0 || code == kPaperUserDefined)
        return QPageSize::Custom;
    // Folio (8.5 x 13 in) has no Windows number in Qt; its size has another name.
    if (code == kPaperFolio)
        return QPageSize::FanFoldGermanLegal;
    // A code the toolkit has no size for comes back as Custom.
    return QPageSize::id(code);
}

int PaperCodeOfPageSize(const QPageSize& size)
{
    if (!size.isValid() || size.id() == QPageSize::Custom)
        return kPaperUserDefined;
    // A printer's Folio (8.5 x 13 in) reaches the toolkit under its Folio, which has
    // no Windows number there.
    if (size.id() == QPageSize::Folio)
        return kPaperFolio;
    const int code = size.windowsId();
    // A size with no Windows number gives 0, which is taken as a size of the job's own.
    return code > 0 ? code : kPaperUserDefined;
}

QtPrinterSetup::Paper& QtPrinterSetup::paperOf(const QString& deviceName)
{
    auto it = papers_.find(deviceName);
    if (it == papers_.end()) {
        Paper paper;
        // Starts at A4's code. A printer whose print system names a default paper, such as Letter,
        // starts with that paper's code instead.
        paper.paperSize = PaperCodeOfPageSize(QPageSize(QPageSize::A4));
        const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
        if (!info.isNull() && info.defaultPageSize().isValid())
            paper.paperSize = PaperCodeOfPageSize(info.defaultPageSize());
        // The entry stays in papers_, so later setPaper calls on this printer change it in place.
        it = papers_.emplace(deviceName, paper).first;
    }
    return it->second;
}

std::optional<PrinterSettings> QtPrinterSetup::current()
{
    const QString name = Printers().CurrentDeviceName();
    if (name.isEmpty())
        return std::nullopt;
    const Paper& paper = paperOf(name);
    PrinterSettings s;
    s.deviceName = name;
    // The built-in PDF printer has no print-system entry, so its driver and port stay empty.
    if (!Printers().CurrentIsBuiltInPdf()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        s.driverName = info.makeAndModel();
        s.port = info.location();
    }
    s.bin = paper.bin;
    s.paperSize = paper.paperSize;
    s.orientation = paper.orientation;
    return s;
}

void QtPrinterSetup::setPaper(int bin, int paperSize, int orientation)
{
    const QString name = Printers().CurrentDeviceName();
    if (name.isEmpty())
        Refuse();
    Paper& paper = paperOf(name);
    // Each value is checked just before it is stored, and Refuse raises. setPaper(2, 9, 5)
    // therefore keeps bin 2 and paper 9, then refuses the orientation.
    if (bin < 0)
        Refuse();
    paper.bin = bin;
    if (paperSize <= 0)
        Refuse();
    paper.paperSize = paperSize;
    if (orientation != kPortrait && orientation != kLandscape)
        Refuse();
    paper.orientation = orientation;
}

std::optional<PrinterSettings> QtPrinterSetup::runDialog(const PrinterSettings& preset, QWidget* owner,
                                                         const std::vector<PaperFormat>& formats)
{
    PrinterSetupDialog dialog(preset, owner, formats);
    Dialogs().runModal(&dialog);
    if (!dialog.accepted())
        return std::nullopt;
    return dialog.chosen();
}

std::optional<PrinterTray> CurrentTray()
{
    const std::optional<PrinterSettings> settings = PrinterSetup().current();
    if (!settings || settings->bin < 1)
        return std::nullopt;
    const QList<PrinterTray> trays = Printers().Details(settings->deviceName).trays;
    // Bin 2 on a printer listing [main, tray-2] picks tray-2. A bin beyond the list gives no tray.
    if (settings->bin > trays.size())
        return std::nullopt;
    return trays[settings->bin - 1];
}

QString CurrentTrayKey()
{
    const std::optional<PrinterTray> tray = CurrentTray();
    return tray ? tray->key : QString();
}

namespace {
std::shared_ptr<PrinterSetupService> g_setup;
}

PrinterSetupService& PrinterSetup()
{
    if (!g_setup)
        g_setup = std::make_shared<QtPrinterSetup>();
    return *g_setup;
}

void InstallPrinterSetup(std::shared_ptr<PrinterSetupService> service)
{
    g_setup = std::move(service);
}

} // namespace platform
