#pragma once
// Window geometry is designed in twips (1440 to the inch); widgets take pixels
// at the device's logical resolution.

#include <QWidget>

#include <cmath>

inline int TwipsToPixels(double twips, int dpi)
{
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

inline double PixelsToTwips(double pixels, int dpi)
{
    return dpi > 0 ? pixels * 1440.0 / dpi : 0.0;
}

// Horizontal and vertical twips for a widget, at its own logical resolution.
inline int TwX(const QWidget* w, double twips)
{
    return TwipsToPixels(twips, w->logicalDpiX());
}

inline int TwY(const QWidget* w, double twips)
{
    return TwipsToPixels(twips, w->logicalDpiY());
}
