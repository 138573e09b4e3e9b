/*
 * Unpacks and packs the stored colour, red in the low byte, to and from QColor; the top byte is
 * dropped.
 */
#include "platform/colour.h"

namespace platform {

QColor ColourFromRgb(int rgb)
{
    const auto v = static_cast<unsigned>(rgb);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int RgbFromColour(const QColor& colour)
{
    const QColor c = colour.toRgb();
    return c.red() + c.green() * 256 + c.blue() * 65536;
}

} // namespace platform
