#pragma once
// The paper settings of the current printer and the printer set-up dialog.
// Paper sizes are the Windows device-mode paper codes (9 = A4, 256 = a size of
// the user's own), orientation 1 portrait and 2 landscape, as documents and the
// preferences dialog keep them; Qt's page sizes stand behind the codes.

#include <QPageSize>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace platform {

inline constexpr int kPaperFolio = 14;
inline constexpr int kPaperUserDefined = 256;
inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;

// A paper size as the program takes it: its code, the name a capture shows for it
// and the page it gives, in whole millimetres.
struct PaperFormat {
    int code = 0;
    QString name;
    int width = 0;  // mm
    int height = 0; // mm
};

struct PrinterSettings {
    QString deviceName;
    QString driverName;
    QString port;
    int bin = 0;
    int paperSize = 0;
    int orientation = kPortrait;
};

// The Qt page size of a paper code (Custom when Qt has none for it), and the code
// of a Qt page size (256 for a size Qt does not name).
QPageSize::PageSizeId PageSizeIdOfPaperCode(int code);
int PaperCodeOfPageSize(const QPageSize& size);

class PrinterSetupService {
public:
    virtual ~PrinterSetupService() = default;
    // The current printer with its paper settings; nothing when there is no
    // current printer to read.
    virtual std::optional<PrinterSettings> current() = 0;
    // Sets the paper of the current printer, in the order bin, size, orientation.
    // Raises 380 for a setting the printer refuses; the settings already made stay.
    virtual void setPaper(int bin, int paperSize, int orientation) = 0;
    // Shows the set-up dialog preset with these settings, modal over the owner.
    // Given formats, it offers only the printer's sizes among them, each shown as the
    // page it gives; a printer with none of them answers the user-defined code.
    // Without formats it offers every size under the toolkit's names. The chosen
    // settings, or nothing when the user cancelled.
    virtual std::optional<PrinterSettings> runDialog(const PrinterSettings& preset, QWidget* owner,
                                                     const std::vector<PaperFormat>& formats = {}) = 0;
};

// Over the printer service's current printer and the printer set-up dialog. Each
// printer starts with its own default page size, portrait, and its own choice of
// tray (bin 0); the built-in PDF printer with A4. Bin k >= 1 is the printer's k-th
// tray.
class QtPrinterSetup : public PrinterSetupService {
public:
    std::optional<PrinterSettings> current() override;
    void setPaper(int bin, int paperSize, int orientation) override;
    std::optional<PrinterSettings> runDialog(const PrinterSettings& preset, QWidget* owner,
                                             const std::vector<PaperFormat>& formats = {}) override;

private:
    struct Paper {
        int bin = 0;
        int paperSize = 0;
        int orientation = kPortrait;
    };
    Paper& paperOf(const QString& deviceName);
    std::map<QString, Paper> papers_;
};

// The installed service; the Qt one unless a test installed its own.
PrinterSetupService& PrinterSetup();
void InstallPrinterSetup(std::shared_ptr<PrinterSetupService> service);

struct PrinterTray;
// The tray the current printer's bin names; nothing when the bin leaves the choice
// to the printer or the printer no longer has that tray.
std::optional<PrinterTray> CurrentTray();
// Its print system's key; empty when there is none.
QString CurrentTrayKey();

} // namespace platform
