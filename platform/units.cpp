#include "platform/units.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// A device that reports no resolution (an image without one) counts as the default,
// so no conversion ever divides by zero.
Dpi Checked(double x, double y)
{
    return {x > 0 ? x : kDefaultDpi, y > 0 ? y : kDefaultDpi};
}

bool g_overridden = false;
Dpi g_override;

} // namespace

Dpi LogicalDpi(const QPaintDevice* device)
{
    if (!device)
        return LogicalDpi(static_cast<const QScreen*>(nullptr));
    return Checked(device->logicalDpiX(), device->logicalDpiY());
}

Dpi LogicalDpi(const QWidget* widget)
{
    if (g_overridden)
        return g_override;
    return LogicalDpi(static_cast<const QPaintDevice*>(widget));
}

Dpi LogicalDpi(const QScreen* screen)
{
    if (g_overridden)
        return g_override;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return Checked(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

void OverrideScreenDpi(const Dpi* dpi)
{
    g_overridden = dpi != nullptr;
    if (dpi)
        g_override = Checked(dpi->x, dpi->y);
}

} // namespace platform
