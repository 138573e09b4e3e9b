#pragma once
// Window geometry is designed in twips; widgets take whole pixels at their own
// logical resolution.

#include "platform/units.h"

#include <QWidget>

#include <cmath>

inline int TwipsToWholePixels(double twips, double dpi)
{
    return static_cast<int>(std::lround(platform::TwipsToPixels(twips, dpi)));
}

inline int TwX(const QWidget* w, double twips)
{
    return TwipsToWholePixels(twips, platform::LogicalDpi(w).x);
}

inline int TwY(const QWidget* w, double twips)
{
    return TwipsToWholePixels(twips, platform::LogicalDpi(w).y);
}
