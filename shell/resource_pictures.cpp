/*
 * Finds a picture by name as ":/icons/<name>.png" and loads it as a pixmap, icon, cursor or
 * two-state icon. Every loader first checks HasResPicture, so a name with no file raises error 326
 * with that name, whatever the loader.
 */
#include "shell/resource_pictures.h"

#include "runtime/errors.h"

#include <QFile>
#include <QHash>
#include <QPoint>

namespace {

QString PathOf(const QString& name)
{
    return QStringLiteral(":/icons/") + name + QStringLiteral(".png");
}

[[noreturn]] void Missing(const QString& name)
{
    rt::Raise(326, QStringLiteral("No se ha encontrado el recurso con el identificador '%1'").arg(name));
}

} // namespace

bool HasResPicture(const QString& name)
{
    return QFile::exists(PathOf(name));
}

QPixmap LoadResPicture(const QString& name)
{
    QPixmap p;
    // Also raises 326 when the file is there but does not load as a picture.
    if (!HasResPicture(name) || !p.load(PathOf(name)))
        Missing(name);
    return p;
}

QIcon LoadResIcon(const QString& name)
{
    if (!HasResPicture(name))
        Missing(name);
    // The @2x sibling, when there, is picked up for high-density screens.
    return QIcon(PathOf(name));
}

QCursor LoadResCursor(const QString& name)
{
    // Hot spots of the drawn cursors (32 x 32 pictures).
    static const QHash<QString, QPoint> hotSpots = {
        {QStringLiteral("MANO"), QPoint(12, 3)},
        {QStringLiteral("CURSOR"), QPoint(4, 3)},
        {QStringLiteral("ZOOM"), QPoint(13, 13)},
    };
    const QPixmap p = LoadResPicture(name);
    // A name missing from the table gets the picture's centre; a 32 x 32 picture gives (16, 16).
    const QPoint hot = hotSpots.value(name, QPoint(p.width() / 2, p.height() / 2));
    return QCursor(p, hot.x(), hot.y());
}

QIcon LoadResTwoStateIcon(const QString& base)
{
    QIcon icon;
    // Both pictures must exist: either one missing raises 326 and no icon is returned.
    icon.addPixmap(LoadResPicture(base + QLatin1Char('0')), QIcon::Normal, QIcon::Off);
    icon.addPixmap(LoadResPicture(base + QLatin1Char('1')), QIcon::Normal, QIcon::On);
    return icon;
}
