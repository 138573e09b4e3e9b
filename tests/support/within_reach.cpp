/*
 * Tells why a widget is out of the user's reach, as text, or returns an empty string when it is
 * within reach. It first scrolls each enclosing scroll area that holds the widget, to bring the
 * whole widget into sight, and handles pending events. It then checks in turn that the widget is
 * visible, that it is no smaller than its minimum, and that it lies inside every parent up to its
 * window.
 */
#include "support/within_reach.h"

#include <QApplication>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

namespace testsupport {

namespace {

std::string Described(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

std::string Named(const QWidget* w)
{
    return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
}

} // namespace

std::string OutOfReach(QWidget* w)
{
    // The whole control, not only a text box's cursor, which is all the Tab key
    // brings into sight.
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        // Skips parents that are not scroll areas, and scroll areas whose content widget does not
        // contain w.
        if (!area || !area->widget() || !area->widget()->isAncestorOf(w))
            continue;
        const QPoint centre = w->mapTo(area->widget(), w->rect().center());
        // Margins of half the size plus one around the centre cover the whole widget: a 100 x 20
        // widget gets margins of 51 and 11.
        area->ensureVisible(centre.x(), centre.y(), w->width() / 2 + 1, w->height() / 2 + 1);
    }
    QApplication::processEvents();
    if (!w->isVisible())
        return "not shown";
    // The larger of the size hint and the explicit minimum, in each direction.
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    if (w->width() < least.width() || w->height() < least.height())
        return "squeezed to " + Described(w->rect()) + ", needs " + std::to_string(least.width()) + "x" +
               std::to_string(least.height());
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        // Checked against every ancestor, not only the direct parent, so a widget scrolled out of
        // a viewport or cut off by an outer container is caught.
        const QRect at(w->mapTo(p, QPoint()), w->size());
        if (!p->rect().contains(at))
            return "at " + Described(at) + " in " + Named(p) + " of " + Described(p->rect());
        if (p->isWindow())
            break;
    }
    return {};
}

} // namespace testsupport
