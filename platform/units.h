#pragma once
// Lengths between the units the windows are laid out in (twips, millimetres) and
// device pixels. Every conversion goes through the logical resolution of the device
// it is drawn on, so screen and printer share one rule.

#include <cmath>

class QPaintDevice;
class QScreen;
class QWidget;

namespace platform {

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kMmPerInch = 25.4;
// What a device without a screen reports (and what the offscreen screen has).
inline constexpr double kDefaultDpi = 96.0;

struct Dpi {
    double x = kDefaultDpi;
    double y = kDefaultDpi;
};

// Logical pixels per inch of a device, a widget (its screen), or a screen; the
// primary screen when given none, 96 when there is no screen at all.
Dpi LogicalDpi(const QPaintDevice* device);
Dpi LogicalDpi(const QWidget* widget);
Dpi LogicalDpi(const QScreen* screen = nullptr);
// Makes every screen and widget report this resolution (nothing: their own), so a
// test can lay windows out as on a desktop of another resolution.
void OverrideScreenDpi(const Dpi* dpi);

inline double TwipsToPixels(double twips, double dpi) { return twips * dpi / kTwipsPerInch; }
inline double PixelsToTwips(double pixels, double dpi) { return pixels * kTwipsPerInch / dpi; }
inline double MmToPixels(double mm, double dpi) { return mm * dpi / kMmPerInch; }
inline double PixelsToMm(double pixels, double dpi) { return pixels * kMmPerInch / dpi; }

// To the nearest whole number, halves away from zero.
inline int Round(double v) { return static_cast<int>(std::lround(v)); }

} // namespace platform
