#include "platform/device_context.h"

#include <QFont>

namespace platform {

void InstallFontSubstitutions()
{
    static const bool installed = [] {
        // Documents name the Windows faces; these are their metric-compatible twins, so
        // a text measures the same here as where the document was laid out.
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    (void)installed;
}

} // namespace platform
