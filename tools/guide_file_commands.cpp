/*
 * Joins the guide dialog's two file buttons to the file layer. AskGuideFile shows the platform
 * save or open dialog, and a chosen path goes to ExportGuideFile or ImportGuideFile inside
 * Trapped, whose result becomes the command's answer.
 */
#include "tools/guide_file_commands.h"

#include "platform/services.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "tools/guide_file.h"

#include <QCoreApplication>

#include <optional>

namespace {

// The chosen path, or nothing when the dialog was cancelled or gave no name.
std::optional<QString> AskGuideFile(bool save)
{
    platform::FileDialogRequest request;
    request.title = save ? QStringLiteral("Guardar configuración de líneas guía")
                         : QStringLiteral("Abrir configuración de líneas guía");
    request.filter = QStringLiteral("Archivos de configuración |*.gv0");
    request.initialDir = QCoreApplication::applicationDirPath();
    request.flags = 2; // ask before replacing an existing file
    std::optional<QString> path = save ? platform::Files().save(request) : platform::Files().open(request);
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

bool ExportGuidesCommand(const Preferencias& pref)
{
    const std::optional<QString> path = AskGuideFile(true);
    // When RefusedAsOpenDocumentsFile returns true the short-circuit stops before Trapped, so
    // nothing is written.
    return path && !RefusedAsOpenDocumentsFile(*path) && Trapped([&] { ExportGuideFile(*path, pref); });
}

bool ImportGuidesCommand(Preferencias& pref)
{
    const std::optional<QString> path = AskGuideFile(false);
    return path && Trapped([&] { ImportGuideFile(*path, pref); });
}
