/*
 * The limit getters read the main window only when it exists and reports itself loaded, and
 * otherwise return 10 undo points and 50 fields. Dividido raises error 11 on a zero divisor
 * instead of dividing.
 */
#include "canvas/canvas_support.h"

#include "platform/device_context.h"
#include "platform/services.h"

#include <QLabel>
#include "runtime/errors.h"
#include "shell/main_window.h"

frmMain* MainWindowLoaded()
{
    frmMain* m = PeekInstance<frmMain>();
    return m && m->IsLoaded() ? m : nullptr;
}

Integer MaxPuntosDeshacer()
{
    const frmMain* m = MainWindowLoaded();
    return m ? m->maxpunt : Integer{10};
}

Integer MaxCamposAviso()
{
    const frmMain* m = MainWindowLoaded();
    return m ? m->maxcampos : Integer{50};
}

void AvisoVelantrio(const QString& text)
{
    platform::MsgBox(text, platform::vbInformation, QStringLiteral("Velantrio"));
}

double Dividido(double value, double divisor)
{
    if (divisor == 0)
        rt::Raise(rt::ErrDivisionByZero);
    return value / divisor;
}

void PonMuestra(QLabel* swatch, Long colour)
{
    // A null swatch is ignored; the colour becomes a style-sheet background through its colour
    // name.
    if (swatch)
        swatch->setStyleSheet(QStringLiteral("background: %1").arg(platform::ToQColor(colour).name()));
}
