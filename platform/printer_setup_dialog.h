#pragma once
// The printer set-up dialog: the printer (every queue of the machine and the
// built-in PDF printer), its state and location, the paper size among the sizes
// of the chosen printer, the tray where it has several, and the orientation.
// It only answers; the caller makes the chosen printer current.

#include "platform/printer_service.h"
#include "platform/printer_setup.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform {

class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Preset with these settings; the printers are those the printer service
    // lists now. Given formats, only the printer's sizes among them are offered,
    // each under its format's name and millimetres (a printer that names no size
    // offers them all); without, every size under the toolkit's names.
    PrinterSetupDialog(const PrinterSettings& preset, QWidget* owner, const std::vector<PaperFormat>& formats = {});

    QPointer<QComboBox> printer;
    QPointer<QLabel> state;
    QPointer<QLabel> location;
    QPointer<QComboBox> paper;
    QPointer<QLabel> paperNote; // shown when the printer offers none of the formats
    QPointer<QLabel> trayLabel;
    QPointer<QComboBox> tray;
    QPointer<QRadioButton> portrait;
    QPointer<QRadioButton> landscape;
    QPointer<QPushButton> aceptar;
    QPointer<QPushButton> cancelar;

    // True once the user accepted.
    bool accepted() const { return accepted_; }
    // The settings shown: the printer's name, its paper code (the user-defined code
    // when it offers none of the formats), the tray (1 for the first of its trays,
    // 0 for the automatic choice or when it offers no choice) and the orientation.
    PrinterSettings chosen() const;
    // Chooses the printer by name (false when the box does not list it).
    bool ChoosePrinter(const QString& deviceName);

private:
    void ShowPrinter(int index);
    void ListSizes(const PrinterDetails& details);
    int SizeIndex(int code) const;
    // The item that gives this format's page; -1 when none does.
    int PageIndex(const PaperFormat& format) const;
    // The code of the format a printer's size gives, else its own code.
    int FormatCodeOf(const QPageSize& size) const;
    PrinterSettings preset_;
    std::vector<PaperFormat> formats_;
    bool accepted_ = false;
};

} // namespace platform
