#pragma once
// Colours as the program stores them: one 32-bit RGB value with red in the low
// byte (red + green * 256 + blue * 65536).

#include <QColor>

namespace platform {

// The top byte (system-colour and palette markers) is not part of the colour.
QColor ColourFromRgb(int rgb);
int RgbFromColour(const QColor& colour);

} // namespace platform
