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

#include <QFile>
#include <QFileInfo>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The keyword the print system gives the printer's own automatic choice of tray.
const QString kAutoTray = QStringLiteral("auto");

// A tray's name for the user: the print system's own when it has one for the
// user's language, else a Spanish name for the standard keywords ("tray-2" is
// "Bandeja 2"), else the print system's key.
QString TrayName(const QString& key, const QString& keyword, const QString& localized)
{
    if (!localized.isEmpty() && localized != key)
        return localized;
    static const std::pair<const char*, const char*> kNames[] = {
        {"auto", "Selección automática"}, {"main", "Bandeja principal"}, {"top", "Bandeja superior"},
        {"middle", "Bandeja central"}, {"bottom", "Bandeja inferior"}, {"manual", "Alimentación manual"},
        {"by-pass-tray", "Bandeja multiuso"}, {"envelope", "Sobres"}, {"large-capacity", "Gran capacidad"},
        {"rear", "Bandeja trasera"}, {"upper", "Bandeja superior"}, {"lower", "Bandeja inferior"},
    };
    for (const auto& [standard, name] : kNames)
        if (keyword == QLatin1String(standard))
            return QString::fromUtf8(name);
    if (keyword.startsWith(QLatin1String("tray-")))
        return QStringLiteral("Bandeja ") + keyword.mid(5);
    return key;
}

// The standard keyword behind a PPD choice the print system made from a driverless
// printer's answer: it writes "by-pass-tray" as "ByPassTray" and "tray-1" as "Tray1".
QString KeywordOfPpdChoice(const QString& choice)
{
    QString keyword;
    for (qsizetype i = 0; i < choice.size(); ++i) {
        const QChar c = choice[i];
        if (i > 0 && ((c.isUpper() && choice[i - 1].isLower()) || (c.isDigit() && choice[i - 1].isLetter())))
            keyword += u'-';
        keyword += c.toLower();
    }
    return keyword;
}

// A print queue by its device name; its instance follows the name after a slash.
struct CupsDest {
    explicit CupsDest(const QString& deviceName)
    {
        const QStringList parts = deviceName.split(u'/');
        name = parts.value(0).toLocal8Bit();
        const QByteArray instance = parts.value(1).toLocal8Bit();
        dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    }
    ~CupsDest()
    {
        if (dest)
            cupsFreeDests(1, dest);
    }
    CupsDest(const CupsDest&) = delete;
    CupsDest& operator=(const CupsDest&) = delete;
    QByteArray name;
    cups_dest_t* dest = nullptr;
};

// The trays of a queue driven by a PPD: its InputSlot choices, under the PPD's own
// names, or the standard tray's name where the PPD gives none (a driverless
// queue's PPD names "Main" and "Tray1" by their keywords alone). The printer's
// own automatic choice is left out: bin 0 already leaves the choice to it. Empty
// when the queue has no PPD or the PPD offers no slot. The PPD calls are the print
// system's older interface, which still is the only one that names a PPD's own
// choices.
QList<PrinterTray> PpdTrays(const QByteArray& queue)
{
    QList<PrinterTray> trays;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const char* fetched = cupsGetPPD2(CUPS_HTTP_DEFAULT, queue.constData());
    if (!fetched)
        return trays;
    // The copy is a temporary file of ours: read it, then remove it.
    const QByteArray file(fetched);
    if (ppd_file_t* ppd = ppdOpenFile(file.constData())) {
        ppdLocalize(ppd);
        if (ppd_option_t* slot = ppdFindOption(ppd, "InputSlot")) {
            for (int i = 0; i < slot->num_choices; ++i) {
                const ppd_choice_t& choice = slot->choices[i];
                const QString key = QString::fromUtf8(choice.choice);
                const QString keyword = KeywordOfPpdChoice(key);
                if (keyword == kAutoTray)
                    continue;
                const QString shown = QString::fromUtf8(choice.text).trimmed();
                trays.push_back({key, TrayName(key, keyword, shown), QStringLiteral("InputSlot")});
            }
        }
        ppdClose(ppd);
    }
#pragma GCC diagnostic pop
    QFile::remove(QString::fromLocal8Bit(file));
    return trays;
}

// The input slots of a print queue: a PPD's own InputSlot choices, else the
// values of the job's "media-source" that the queue takes. The printer's own
// "auto" is left out: bin 0 already leaves the choice to the printer.
QList<PrinterTray> CupsTrays(const QString& deviceName)
{
    const CupsDest queue(deviceName);
    if (!queue.dest)
        return {};
    QList<PrinterTray> trays = PpdTrays(queue.name);
    if (!trays.isEmpty())
        return trays;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, queue.dest)) {
        if (ipp_attribute_t* inputs = cupsFindDestSupported(CUPS_HTTP_DEFAULT, queue.dest, info, "media-source")) {
            for (int i = 0; i < ippGetCount(inputs); ++i) {
                // The localizer answers a value it has no text for with that value
                // itself: it must outlive the answer, as the attribute's own does.
                const char* value = ippGetString(inputs, i, nullptr);
                const QString key = QString::fromUtf8(value);
                if (key.isEmpty() || key == kAutoTray)
                    continue;
                const char* shown = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, queue.dest, info, "media-source", value);
                trays.push_back({key, TrayName(key, key, QString::fromUtf8(shown))});
            }
        }
        cupsFreeDestInfo(info);
    }
    return trays;
}

// What the scheduler says of a queue's state: a stopped queue with the words it
// was stopped with ("cupsdisable -r"). The queue list carries no such words, so the
// queue itself is asked. A queue stopped without a word carries the scheduler's
// own "Paused", which says nothing the state does not.
void ReadCupsState(const QString& deviceName, PrinterDetails& details)
{
    const CupsDest queue(deviceName);
    const char* uri = queue.dest ? cupsGetOption("printer-uri-supported", queue.dest->num_options, queue.dest->options)
                                 : nullptr;
    if (!uri)
        return;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const kWanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return;
    if (ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
        switch (ippGetInteger(state, 0)) {
        case IPP_PSTATE_IDLE:
            details.state = PrinterState::Idle;
            break;
        case IPP_PSTATE_PROCESSING:
            details.state = PrinterState::Printing;
            break;
        case IPP_PSTATE_STOPPED:
            details.state = PrinterState::Stopped;
            break;
        default:
            break;
        }
    }
    if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
        details.stateReason = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
        if (details.stateReason == QLatin1String("Paused"))
            details.stateReason.clear();
    }
    ippDelete(response);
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
    ReadCupsState(deviceName, d);
    d.location = info.location();
    d.pageSizes = info.supportedPageSizes();
    d.defaultPageSize = info.defaultPageSize();
    d.customSizes = info.supportsCustomPageSizes();
    if (d.customSizes) {
        d.smallestCustomMm = info.minimumPhysicalPageSize().size(QPageSize::Millimeter);
        d.largestCustomMm = info.maximumPhysicalPageSize().size(QPageSize::Millimeter);
    }
    d.trays = CupsTrays(deviceName);
    return d;
}

PrinterService::PrinterService(std::shared_ptr<PrinterCatalogue> catalogue) : catalogue_(std::move(catalogue))
{
    ReadSystem();
    current_ = DefaultPrinter();
}

QString PrinterService::DefaultPrinter() const
{
    const QString preferred = catalogue_ ? catalogue_->systemDefaultPrinterName() : QString();
    if (!preferred.isEmpty() && system_.contains(preferred))
        return preferred;
    return system_.isEmpty() ? kPdfPrinterName : system_.first();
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
        pdf.state = PrinterState::Idle;
        pdf.location = QStringLiteral("Archivo PDF");
        pdf.customSizes = true;
        return pdf;
    }
    return catalogue_ ? catalogue_->systemPrinterDetails(deviceName) : PrinterDetails();
}

namespace {
// Inches to whole millimetres: Letter's 215.9 x 279.4 is the document's 216 x 279.
constexpr double kPaperToleranceMm = 1.0;

bool Near(double a, double b)
{
    return std::abs(a - b) <= kPaperToleranceMm;
}

bool Within(const QSizeF& size, const QSizeF& smallest, const QSizeF& largest)
{
    const bool aboveSmallest = !smallest.isValid()
        || (size.width() + kPaperToleranceMm >= smallest.width() && size.height() + kPaperToleranceMm >= smallest.height());
    const bool belowLargest = !largest.isValid() || largest.isEmpty()
        || (size.width() - kPaperToleranceMm <= largest.width() && size.height() - kPaperToleranceMm <= largest.height());
    return aboveSmallest && belowLargest;
}
} // namespace

bool SamePaperSize(const QSizeF& a, const QSizeF& b)
{
    return Near(a.width(), b.width()) && Near(a.height(), b.height());
}

std::optional<OwnPaper> OwnPaperFor(const QList<QPageSize>& sizes, double widthMm, double heightMm)
{
    for (const bool turned : {false, true}) {
        for (const QPageSize& size : sizes) {
            const QSizeF mm = size.size(QPageSize::Millimeter);
            if (SamePaperSize(turned ? mm.transposed() : mm, QSizeF(widthMm, heightMm)))
                return OwnPaper{size, turned};
        }
    }
    return std::nullopt;
}

bool GivesPage(const PrinterDetails& details, double widthMm, double heightMm)
{
    if (details.pageSizes.isEmpty() || OwnPaperFor(details.pageSizes, widthMm, heightMm))
        return true;
    if (!details.customSizes)
        return false;
    // A size of the job's own goes upright, as paper is fed.
    const QSizeF upright(std::min(widthMm, heightMm), std::max(widthMm, heightMm));
    return Within(upright, details.smallestCustomMm, details.largestCustomMm);
}

bool CheckCurrentPrinter()
{
    return CheckPrinter(Printers().CurrentDeviceName());
}

bool CheckPrinter(const QString& deviceName)
{
    if (Printers().Reachable(deviceName))
        return true;
    // Names the printer and the way out: the print window and the capture keep
    // offering the queue that has gone until another is chosen.
    MsgBox(QStringLiteral("No se puede acceder a la impresora «%1».\n\nElija otra en Archivo > Configurar impresora.")
               .arg(deviceName),
           vbCritical, QStringLiteral("ERROR DE IMPRESORA"));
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
        // The page is the document's, W wide and H high: the queue's own paper where
        // one gives it (the queue is then asked for its own size, not a custom one),
        // else a size of the job's own, upright, turned where the page is wider.
        const double w = r.paperWidthMm;
        const double h = r.paperHeightMm;
        if (w > 0 && h > 0) {
            std::optional<OwnPaper> own;
            if (!pdf)
                own = OwnPaperFor(QPrinterInfo::printerInfo(r.deviceName).supportedPageSizes(), w, h);
            if (!own)
                own = OwnPaper{QPageSize(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(),
                                         QPageSize::ExactMatch),
                               w > h};
            const QPageSize& size = own->size;
            const auto orientation = own->turned ? QPageLayout::Landscape : QPageLayout::Portrait;
            if (pdf)
                printer_.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
            else {
                printer_.setPageSize(size);
                printer_.setPageOrientation(orientation);
            }
        }
        if (!pdf && !r.trayKey.isEmpty())
            printer_.printEngine()->setProperty(kCupsOptions, QStringList{r.trayOption, r.trayKey});
        if (!painter_.begin(&printer_)) {
            const QString cannot = QStringLiteral("No se puede iniciar la impresión en %1").arg(r.deviceName);
            const QString folder = QFileInfo(r.outputFile).absolutePath();
            if (pdf && !QFileInfo(folder).isDir())
                rt::Raise(rt::ErrPathFileAccess, cannot + QStringLiteral(". ") + FolderNotThereText(folder));
            rt::Raise(rt::ErrPathFileAccess, cannot);
        }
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
