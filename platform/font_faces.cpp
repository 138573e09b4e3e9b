#include "platform/font_faces.h"

#include <QFontDatabase>
#include <QRegularExpression>

QStringList OfferedFontFaces()
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList faces;
    for (QString family : QFontDatabase::families()) {
        family.remove(foundry);
        if (!family.isEmpty() && !faces.contains(family))
            faces << family;
    }
    for (const QString& common : {QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New")}) {
        if (!faces.contains(common))
            faces << common;
    }
    return faces;
}
