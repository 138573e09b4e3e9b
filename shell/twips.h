#pragma once
// Window geometry is designed in twips; widgets take whole pixels at their own
// logical resolution.

#include "platform/units.h"
#include "platform/window_fit.h"

#include <QWidget>

#include <cmath>

inline int TwipsToWholePixels(double twips, double dpi)
{
    return static_cast<int>(std::lround(platform::TwipsToPixels(twips, dpi)));
}

// At the scale the window has grown to for its texts.
inline int TwX(const QWidget* w, double twips)
{
    return platform::TwipsToPixelsX(w, twips);
}

inline int TwY(const QWidget* w, double twips)
{
    return platform::TwipsToPixelsY(w, twips);
}
