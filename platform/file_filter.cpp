/*
 * Turns the program's bar-separated filter string into Qt name filters: QtNameFilters walks it in
 * description/pattern pairs, Patterns rewrites each semicolon list, and Description strips any
 * pattern list the description already carries.
 */
#include "platform/file_filter.h"

#include <QRegularExpression>

namespace platform {

namespace {

QString Description(QString text)
{
    // Only a final bracketed group holding a * or ? is removed, so "Text (UTF-8)" keeps its
    // brackets.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*[*?][^()]*\\)\\s*$"));
    text.remove(trailingPatterns);
    return text.trimmed();
}

QString Patterns(const QString& text)
{
    QStringList out;
    for (const QString& p : text.split(u';', Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (t.isEmpty())
            continue;
        out << (t == QStringLiteral("*.*") ? QStringLiteral("*") : t);
    }
    return out.join(u' ');
}

} // namespace

QStringList QtNameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    // Parts are taken in steps of two, and an odd last part has no pattern part to go with it.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = Patterns(parts[i + 1]);
        if (patterns.isEmpty())
            patterns = QStringLiteral("*");
        const QString description = Description(parts[i]);
        out << (description.isEmpty() ? patterns : description + QStringLiteral(" (") + patterns + u')');
    }
    return out;
}

} // namespace platform
