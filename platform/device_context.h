#pragma once
// The drawing calls the program makes in place of the operating system's text and
// drawing interface. Screen boxes, buffers, the preview sheet and the printer all
// draw through this one interface, so what is measured on one prints on another.
//
// Coordinates are device pixels, y down. Colours are 32-bit RGB values with red in
// the low byte, as the documents store them.

#include "platform/colour.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

class QImage;

namespace platform {

using ColorRef = int32_t;

inline QColor ToQColor(ColorRef color)
{
    return ColourFromRgb(color);
}
inline ColorRef ToColorRef(const QColor& color)
{
    return RgbFromColour(color);
}
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0;

// Device capabilities, with their customary numbers.
enum DeviceCap : int {
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};

// Text alignment flags: horizontal and vertical parts are added.
enum TextAlignFlags : unsigned {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };

// The one raster operation the program uses: copy the source.
constexpr unsigned SRCCOPY = 0x00CC0020;

// A logical font description.
struct LogFont {
    int32_t height = 0;      // < 0: character height (em); > 0: cell height; 0: default size
    int32_t width = 0;       // average character width; 0: natural; otherwise the glyphs are stretched
    int32_t escapement = 0;  // tenths of a degree, counter-clockwise about the reference point
    int32_t orientation = 0;
    int32_t weight = 400;    // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = 1;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    QString faceName;        // at most kMaxFaceName characters

    bool operator==(const LogFont&) const = default;
};

// The longest face name a font description holds (its 32-character field keeps a terminator).
constexpr int kMaxFaceName = 31;

// The default size used for a height of 0, in points at the device's resolution.
constexpr int kDefaultFontPoints = 12;

struct TextMetrics {
    int height = 0;          // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0; // height - character height
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

// A text's measures with a font, unrounded, in pixels: its advance at the font's
// natural width, the face's average character width at the font's height (what a
// width of 0 gives), and a line's height as the text metrics give it.
struct TextMeasure {
    double naturalWidth = 0;
    double averageWidth = 0;
    int height = 0;

    // The text's width in a font of that average character width (0: the natural
    // one): as many times its natural width as that width is of the face's average,
    // so a text measured at one width and scaled measures as one measured at the
    // scaled width, and one measured at the face's own average as at its natural width.
    double WidthAt(double average) const
    {
        return average != 0 && averageWidth > 0 ? naturalWidth * (average < 0 ? -average : average) / averageWidth
                                                 : naturalWidth;
    }
};

// Left bearing, ink width and right bearing of one character, in pixels.
struct AbcWidth {
    int a = 0;
    int b = 0;
    int c = 0;
};

// A font object: a description every device context realises at its own resolution.
struct FontObject;
using FontHandle = FontObject*;

// Maps the common Windows face names to the metric-compatible faces installed here
// (Arial -> Liberation Sans, Times New Roman -> Liberation Serif, Courier New ->
// Liberation Mono). Idempotent; every device context calls it before its first font.
void InstallFontSubstitutions();

class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    virtual int GetDeviceCaps(DeviceCap index) = 0;

    // Fonts. A font handle is not tied to one device context. CreateFontIndirect
    // returns nullptr for a description no face can be made from (a face name
    // longer than kMaxFaceName, an absurd size). SelectObject returns the font it
    // replaces (the device's stock font the first time); DeleteObject frees a font
    // that is no longer selected anywhere.
    virtual FontHandle CreateFontIndirect(const LogFont& font) = 0;
    virtual FontHandle SelectObject(FontHandle font) = 0;
    virtual bool DeleteObject(FontHandle font) = 0;

    // Text measured and drawn with the selected font. The extent of an empty text is
    // (0, line height). The extent includes any pending justification extra.
    virtual QSize GetTextExtentPoint32(const QString& text) = 0;
    virtual TextMetrics GetTextMetrics() = 0;
    // The text's measures with the selected font, unrounded: what a field's stored
    // sizes are measured by, so that any two measures of one field agree.
    virtual TextMeasure MeasureText(const QString& text) = 0;
    // Widths of the characters first..last (code points) into widths[0..]; false
    // when the selected face has no outline widths (a bitmap face).
    virtual bool GetCharABCWidths(unsigned first, unsigned last, AbcWidth* widths) = 0;

    virtual unsigned GetTextAlign() = 0;
    virtual unsigned SetTextAlign(unsigned align) = 0;
    virtual ColorRef SetTextColor(ColorRef color) = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual ColorRef SetBkColor(ColorRef color) = 0;
    // Spreads extra pixels over the next texts drawn: each blank drawn gets its share
    // of extra / count (the remainder going to the first ones); texts without blanks
    // are drawn as they are. (0, 0) switches it off.
    virtual bool SetTextJustification(int extra, int count) = 0;
    // Draws one line of text. The reference point (x, y) is the top-left corner of the
    // text cell with the default alignment; the font's escapement rotates the text
    // counter-clockwise about it. With an opaque background the rotated cell is first
    // filled with the background colour.
    virtual bool TextOut(int x, int y, const QString& text) = 0;
    // Texts drawn from now on are drawn scaled by sx across and sy down about the
    // device's origin, their reference points with them; (1, 1) draws them as they
    // are. Measurements are not scaled.
    virtual void ScaleText(double sx, double sy) = 0;

    // Lines and rectangles with the current pen (solid, 1 pixel, black at first) and
    // brush (solid white at first; hollow draws no inside).
    virtual void SetPen(ColorRef color, int width) = 0;
    virtual void SetBrush(ColorRef color, bool hollow) = 0;
    virtual bool MoveToEx(int x, int y) = 0;
    virtual bool LineTo(int x, int y) = 0;
    virtual bool Rectangle(int left, int top, int right, int bottom) = 0;

    // Picture copies with SRCCOPY from a device whose surface is a picture (any other
    // operation or a source without a picture is refused). StretchBlt scales by
    // picking the nearest source pixel.
    virtual bool BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy, unsigned rop) = 0;
    virtual bool StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy, int sw, int sh,
                            unsigned rop) = 0;
    // Paints a picture scaled to the rectangle (device pixels); false when the device
    // cannot be painted.
    virtual bool DrawPicture(int x, int y, int width, int height, const QImage& picture) = 0;

    // The picture this device draws into, for copies out of it; nullptr for a printer.
    virtual const QImage* SourceImage() = 0;
};

} // namespace platform
