/*
 * Holds the one process-wide ServiceSet and hands out its services. InstallServices replaces the
 * whole set at once, and each accessor goes through Require, which prints the service's name to
 * standard error and aborts when that slot is empty. MsgBox and the folder text are thin helpers
 * on top.
 */
#include "platform/services.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

ServiceSet g_services;

template <class T>
T& Require(const std::shared_ptr<T>& p, const char* name)
{
    if (!p) {
        std::fprintf(stderr, "Velantrio: platform service '%s' is not installed\n", name);
        std::abort();
    }
    return *p;
}

} // namespace

ServiceSet& Services()
{
    return g_services;
}

void InstallServices(ServiceSet set)
{
    // The whole set is swapped, so a slot left empty in set is unreachable afterwards even if it
    // was filled before.
    g_services = std::move(set);
}

MessageService& Messages() { return Require(g_services.messages, "messages"); }
DialogRunner& Dialogs() { return Require(g_services.dialogs, "dialogs"); }
FileDialogs& Files() { return Require(g_services.files, "files"); }
Settings& AppSettings() { return Require(g_services.settings, "settings"); }
Launcher& Launch() { return Require(g_services.launcher, "launcher"); }
HelpOpener& Help() { return Require(g_services.help, "help"); }

int MsgBox(const QString& text, int style, const QString& title)
{
    return Messages().show(text, style, title);
}

QString FolderNotThereText(const QString& folder)
{
    return QStringLiteral("La carpeta %1 no existe. El programa no crea carpetas: créela fuera de él (con el gestor de "
                          "archivos, por ejemplo) y vuelva a intentarlo")
        .arg(folder);
}

} // namespace platform
