#pragma once
// The printers the program can print on: the machine's own (CUPS, through
// QPrinterInfo) and the built-in "PDF" printer, which writes each job to a PDF
// file. One of them is the current printer, the one every print job uses. The
// built-in printer is always there, so start-up and printing never fail just
// because the machine has no printer; it is the current printer when the machine
// offers no other.

#include "platform/device_context.h"

#include <QList>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The device name of the built-in PDF printer.
inline const QString kPdfPrinterName = QStringLiteral("PDF");

// The job option that picks a tray on a queue without a PPD (a driverless IPP queue).
inline const QString kMediaSourceOption = QStringLiteral("media-source");

// One paper source of a printer: the print system's key, the name shown, and the
// job option that takes the key. A PPD queue picks its trays by the PPD's own
// InputSlot choices: the scheduler does not turn a plain media-source into one.
struct PrinterTray {
    QString key;
    QString name;
    QString option = kMediaSourceOption;
    bool operator==(const PrinterTray&) const = default;
};

enum class PrinterState { Unknown, Idle, Printing, Stopped };

// What the set-up dialog shows of one printer.
struct PrinterDetails {
    PrinterState state = PrinterState::Unknown;
    QString stateReason; // the print system's words on its state; empty when it gives none
    QString location;    // empty when none
    QList<QPageSize> pageSizes;
    QPageSize defaultPageSize;
    // Whether it takes a paper size of the job's own, and within which bounds
    // (an invalid bound: none).
    bool customSizes = false;
    QSizeF smallestCustomMm;
    QSizeF largestCustomMm;
    QList<PrinterTray> trays; // its input slots, in the print system's order
};

// What the machine offers. The Qt catalogue asks the print system; tests install
// a scripted one.
class PrinterCatalogue {
public:
    virtual ~PrinterCatalogue() = default;
    // Device names of the machine's printers, in the print system's order.
    virtual QStringList systemPrinterNames() = 0;
    // The machine's default printer, or an empty text when it has none.
    virtual QString systemDefaultPrinterName() = 0;
    // State, location, paper sizes and trays of one of the machine's printers.
    virtual PrinterDetails systemPrinterDetails(const QString& deviceName) = 0;
};

class QtPrinterCatalogue : public PrinterCatalogue {
public:
    QStringList systemPrinterNames() override;
    QString systemDefaultPrinterName() override;
    PrinterDetails systemPrinterDetails(const QString& deviceName) override;
};

class PrinterService {
public:
    explicit PrinterService(std::shared_ptr<PrinterCatalogue> catalogue);

    // Device names of the installed printers: the machine's, then "PDF" (unless a
    // machine printer already carries that name).
    QStringList InstalledPrinters() const;
    // The printer that is current at start: the machine's default, else its first
    // printer, else "PDF".
    QString DefaultPrinter() const;
    // Device name of the current printer.
    QString CurrentDeviceName() const { return current_; }
    bool CurrentIsBuiltInPdf() const { return current_ == kPdfPrinterName && !systemHasPdf_; }
    // Makes the first installed printer with exactly this device name the current
    // one. Returns false, leaving the current printer, when none has that name.
    bool SetCurrentPrinter(const QString& deviceName);
    // Asks the machine again for its printers (a queue may have been added or
    // removed since); the current printer stays, even when it has gone.
    void Refresh();
    // Whether a job could be sent to this printer now: the built-in PDF printer
    // always, a machine printer while the print system still lists it.
    bool Reachable(const QString& deviceName) const;
    PrinterDetails Details(const QString& deviceName) const;

private:
    void ReadSystem();
    std::shared_ptr<PrinterCatalogue> catalogue_;
    QStringList system_;
    bool systemHasPdf_ = false;
    QString current_;
};

// A printer's own paper that gives a page of this size, in either orientation
// (sizes in inches and whole millimetres differ by less than a millimetre).
struct OwnPaper {
    QPageSize size;
    bool turned = false; // the page is the paper turned a quarter
};
// Whether two paper sizes in millimetres are one paper, as listed (not turned).
bool SamePaperSize(const QSizeF& a, const QSizeF& b);
std::optional<OwnPaper> OwnPaperFor(const QList<QPageSize>& sizes, double widthMm, double heightMm);
// Whether the printer gives a page of this size: one of its own papers, a size of
// the job's own it takes, or any when it names no size.
bool GivesPage(const PrinterDetails& details, double widthMm, double heightMm);

// Whether the printer can be reached; when it cannot, says so to the user.
bool CheckPrinter(const QString& deviceName);
bool CheckCurrentPrinter();

// The program's printers. Built from the Qt catalogue on first use unless a
// catalogue was installed before.
PrinterService& Printers();
// Replaces the printers by those of this catalogue; the current printer becomes
// the catalogue's default (or its first printer, or "PDF").
void InstallPrinterCatalogue(std::shared_ptr<PrinterCatalogue> catalogue);

// What a print job is printed on: a printer, the paper and its orientation.
struct PrintJobRequest {
    QString deviceName;   // an installed printer's device name
    QString documentName; // the job's name in the print system
    QString outputFile;   // where the built-in PDF printer writes the job
    double paperWidthMm = 210;  // the sheet as the document lays it out: printed so,
    double paperHeightMm = 297; // never turned
    QString trayKey; // the printer's tray to take the paper from; empty: its own choice
    QString trayOption = kMediaSourceOption; // the job option that takes trayKey
};

// One print job, started with its first page. Its device context draws on the current
// page; device coordinates start at the printable area's corner, and the device
// reports its resolution and physical offsets (0 on the PDF printer).
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual DeviceContext& dc() = 0;
    virtual bool NewPage() = 0;
    // Ends the job; false when the print system refused it (a file that cannot be written).
    virtual bool End() = 0;
};

using PrintJobFactory = std::function<std::unique_ptr<PrintJob>(const PrintJobRequest&)>;

// Starts a job on the printer the request names; raises a run-time error when it
// cannot start (no such printer, a PDF file that cannot be written).
std::unique_ptr<PrintJob> StartPrintJob(const PrintJobRequest& request);
// Lets a test print on a device of its own; an empty factory puts the real printers back.
void InstallPrintJobFactory(PrintJobFactory factory);

} // namespace platform
