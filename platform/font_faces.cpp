#include "platform/font_faces.h"

#include <QFontDatabase>
#include <QSet>

#include <algorithm>

QString FamilyWithoutFoundry(const QString& family)
{
    // The database writes "Family [Foundry]" for a family that more than one foundry installs.
    const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
    if (open > 0 && family.endsWith(u']'))
        return family.left(open);
    return family;
}

QStringList OfferedFontFaces()
{
    QStringList faces{QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New")};
    for (const QString& family : QFontDatabase::families())
        faces << FamilyWithoutFoundry(family);
    std::sort(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    // One entry per name, whatever its case.
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
                faces.end());
    return faces;
}
