/*
 * Runs the program's start-up as fourteen numbered steps in a fixed order, and reports each number
 * to an optional observer just before that step. Main catches an exception from any step.
 * StartupFailed then hides the splash, shows the one installation error and drops every window the
 * start-up may have created.
 */
#include "shell/startup.h"

#include "platform/services.h"
#include "platform/window_fit.h"
#include "prefs/font_wait_window.h"
#include "prefs/preferences_dialog.h"
#include "shell/environment_loader.h"
#include "shell/main_window.h"
#include "shell/splash_window.h"
#include "shell/state.h"
#include "shell/welcome_window.h"
#include "runtime/numbers.h"

namespace {

// A function-local static, so the observer exists before its first use; it is empty until
// SetStartupStepObserver sets it.
std::function<void(int)>& Observer()
{
    static std::function<void(int)> observer;
    return observer;
}

void Step(int n)
{
    // An empty observer is skipped; calling an empty std::function would throw.
    if (Observer())
        Observer()(n);
}

// Closes every window the start-up opened, without their unload steps (the main
// window's would ask whether to leave).
void CloseStartupWindows()
{
    DropInstance<asistente>();
    DropInstance<esperar>();
    DropInstance<frmprefs>();
    DropInstance<frmMain>();
    DropInstance<frmSplash>();
}

void StartupFailed()
{
    if (frmSplash* splash = PeekInstance<frmSplash>())
        splash->hide();
    platform::MsgBox(QStringLiteral("Se ha producido un error grave de instalación, no se puede continuar."),
                     platform::vbCritical | platform::vbOKOnly, QStringLiteral("Asistente de instalación"));
    CloseStartupWindows();
}

} // namespace

void SetStartupStepObserver(std::function<void(int)> observer)
{
    Observer() = std::move(observer);
}

void Main()
{
    try {
        Step(1);
        Herramienta = 1;
        Step(2);
        Idioma = 0;
        Step(3);
        PasoZoom = 15;
        Step(4);
        frmSplash& splash = Instance<frmSplash>();
        splash.show();
        splash.repaint();
        Step(5);
        DpiPantallaX = rt::CInt(splash.logicalDpiX());
        DpiPantallaY = rt::CInt(splash.logicalDpiY());
        Step(6);
        splash.repaint();
        Step(7);
        frmMain& main = Instance<frmMain>();
        Step(8);
        // The splash is unloaded only after the main window instance exists.
        splash.Unload();
        Step(9);
        platform::ShowMaximised(&main);
        Step(10);
        CargaEntorno();
        Step(11);
        Instance<frmprefs>();
        Step(12);
        platform::Dialogs().runModal(&Instance<asistente>());
        Step(13);
        // The welcome window has finished its modal run here, and AsistenteCerrado picks which of
        // the two runs.
        if (AsistenteCerrado)
            main.Timer1.setEnabled(true);
        else
            main.COGENUEVO();
        Step(14);
        // PeekInstance gives nothing when the window is already gone, so no welcome window is
        // created just to unload it.
        if (asistente* welcome = PeekInstance<asistente>())
            welcome->Unload();
    } catch (...) {
        // Whatever failed, the start-up ends with its one message.
        StartupFailed();
    }
}
