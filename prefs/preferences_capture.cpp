// frmprefs: taking the page format from the current printer.

#include "prefs/preferences_dialog.h"

#include "platform/printer_service.h"
#include "platform/printer_setup.h"
#include "platform/services.h"
#include "prefs/page_format_catalogue.h"
#include "prefs/preference_texts.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "shell/error_reporter.h"

#include <QLineEdit>
#include <QToolButton>

using prefs::PlainText;
using prefs::ShortText;

namespace {

double StrictOf(const QLineEdit* box)
{
    return rt::CDbl(box->text());
}

} // namespace

void frmprefs::Command1_Click()
{
    platform::PrinterSetupService& setup = platform::PrinterSetup();
    const std::optional<platform::PrinterSettings> preset = setup.current();
    if (!preset) {
        platform::MsgBox(QStringLiteral("No hay ninguna impresora de la que capturar el formato de página."),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Velantrio"));
        return;
    }
    // A current queue that has gone is said first; the dialog then offers the others.
    platform::CheckPrinter(preset->deviceName);
    // The dialog opens on the document's own orientation: the printer's is the last
    // capture's, which may have been another document's.
    platform::PrinterSettings shown = *preset;
    shown.orientation = orient[1]->isHidden() ? platform::kLandscape : platform::kPortrait;
    // Only the sizes the catalogue names are offered, each as the page it gives: any
    // other would reach the boxes as no size at all.
    const std::optional<platform::PrinterSettings> chosen = setup.runDialog(shown, this, PageFormatCatalogue());
    if (!chosen)
        return; // cancelled: nothing changes
    // The paper chosen for one printer is never set on another: a printer gone
    // while the dialog was open changes nothing.
    if (!platform::CheckPrinter(chosen->deviceName))
        return;
    platform::Printers().SetCurrentPrinter(chosen->deviceName);
    try {
        setup.setPaper(chosen->bin, chosen->paperSize, chosen->orientation);
    } catch (const rt::RuntimeError& e) {
        // The printer took part of the settings: say so, and show what it holds now.
        GestionErrores(e);
    }
    try {
        captura_papel();
    } catch (const rt::RuntimeError& e) {
        GestionErrores(e);
    }
}

void frmprefs::captura_papel()
{
    const std::optional<platform::PrinterSettings> printer = platform::PrinterSetup().current();
    if (!printer)
        return;
    Rellenando = false;
    Tipo->setCaption(PageFormatName(printer->paperSize));
    if (const auto format = PageFormatOfCode(printer->paperSize)) {
        Text1[4]->setText(PlainText(static_cast<double>(format->width)));
        Text1[5]->setText(PlainText(static_cast<double>(format->height)));
    }
    if (printer->orientation == platform::kPortrait) {
        ExchangeTexts(Text1[1], Text1[0]);
        ExchangeTexts(Text1[2], Text1[3]);
        orient[1]->raise();
        orient[1]->show();
        orient[0]->hide();
    } else if (printer->orientation == platform::kLandscape) {
        ExchangeTexts(Text1[5], Text1[4]);
        ExchangeTexts(Text1[1], Text1[0]);
        ExchangeTexts(Text1[2], Text1[3]);
        orient[0]->raise();
        orient[0]->show();
        orient[1]->hide();
    }
    const double h = StrictOf(Text1[4]) - StrictOf(Text1[1]) - StrictOf(Text1[3]);
    const double v = StrictOf(Text1[5]) - StrictOf(Text1[0]) - StrictOf(Text1[2]);
    H->setCaption(ShortText(h));
    V->setCaption(ShortText(v));
    Rellenando = false;
}
