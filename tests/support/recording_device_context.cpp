/*
 * Wraps another device context, forwards each call to it and appends a Call to the public calls
 * vector, so a test can read back the order of calls through Names, Find or All while the inner
 * device still draws. Queries and calls whose result matters record after the inner device
 * answers, so args also carry the answer; setters and drawing calls record only their arguments,
 * before forwarding. Fractional values are kept as rounded thousandths. liveFonts rises with each
 * non-null created font and falls with each successful delete.
 */
#include "support/recording_device_context.h"

#include <cmath>

namespace testsupport {

namespace {

// Turns a handle into a number for args by its address, so a null handle records as 0 and a test
// can match a created font with later SelectObject and DeleteObject entries.
long long Id(platform::FontHandle font)
{
    return static_cast<long long>(reinterpret_cast<quintptr>(font));
}

} // namespace

// The call names in the order made, repeats kept.
QStringList RecordingDeviceContext::Names() const
{
    QStringList names;
    for (const Call& c : calls)
        names << c.name;
    return names;
}

const RecordingDeviceContext::Call* RecordingDeviceContext::Find(const QString& name) const
{
    for (const Call& c : calls)
        if (c.name == name)
            return &c;
    return nullptr;
}

std::vector<const RecordingDeviceContext::Call*> RecordingDeviceContext::All(const QString& name) const
{
    std::vector<const Call*> found;
    for (const Call& c : calls)
        if (c.name == name)
            found.push_back(&c);
    return found;
}

// The returned reference points into calls and holds only until the next push; CreateFontIndirect
// uses it at once to fill in font.
RecordingDeviceContext::Call& RecordingDeviceContext::Record(const char* name, std::vector<long long> args,
                                                             const QString& text)
{
    calls.push_back({QString::fromLatin1(name), std::move(args), text, {}});
    return calls.back();
}

int RecordingDeviceContext::GetDeviceCaps(platform::DeviceCap index)
{
    const int value = inner_.GetDeviceCaps(index);
    // Recorded after the inner call so the entry holds both the capability asked for and the
    // answer, as {index, value}.
    Record("GetDeviceCaps", {index, value});
    return value;
}

platform::FontHandle RecordingDeviceContext::CreateFontIndirect(const platform::LogFont& font)
{
    platform::FontHandle f = inner_.CreateFontIndirect(font);
    // Only a real handle counts as live, so a failed creation leaves liveFonts unchanged.
    if (f)
        ++liveFonts;
    Record("CreateFontIndirect", {font.height, font.width, font.escapement, font.weight, Id(f)}, font.faceName).font =
        font;
    return f;
}

platform::FontHandle RecordingDeviceContext::SelectObject(platform::FontHandle font)
{
    platform::FontHandle previous = inner_.SelectObject(font);
    // Records both the new font and the one it replaced, so a test can see that a font put back
    // was the one taken out.
    Record("SelectObject", {Id(font), Id(previous)});
    return previous;
}

bool RecordingDeviceContext::DeleteObject(platform::FontHandle font)
{
    const bool deleted = inner_.DeleteObject(font);
    // A failed delete leaves the count as it was, so a font that is still live stays counted.
    if (deleted)
        --liveFonts;
    Record("DeleteObject", {Id(font), deleted});
    return deleted;
}

QSize RecordingDeviceContext::GetTextExtentPoint32(const QString& text)
{
    const QSize s = inner_.GetTextExtentPoint32(text);
    Record("GetTextExtentPoint32", {s.width(), s.height()}, text);
    return s;
}

platform::TextMetrics RecordingDeviceContext::GetTextMetrics()
{
    const platform::TextMetrics tm = inner_.GetTextMetrics();
    Record("GetTextMetrics", {tm.height, tm.ascent, tm.descent, tm.internalLeading, tm.aveCharWidth});
    return tm;
}

platform::TextMeasure RecordingDeviceContext::MeasureText(const QString& text)
{
    // Measured first so the entry carries the result: a naturalWidth of 42.5004 is stored as
    // 42500, while height is stored as it came.
    const platform::TextMeasure m = inner_.MeasureText(text);
    // The widths in thousandths of a pixel.
    Record("MeasureText", {std::llround(m.naturalWidth * 1000), std::llround(m.averageWidth * 1000), m.height}, text);
    return m;
}

bool RecordingDeviceContext::GetCharABCWidths(unsigned first, unsigned last, platform::AbcWidth* widths)
{
    const bool ok = inner_.GetCharABCWidths(first, last, widths);
    // Only the first character's a width is kept, and it is read only when the call succeeded, so
    // a failed call records 0 there without reading widths.
    Record("GetCharABCWidths", {first, last, ok, ok ? widths[0].a : 0});
    return ok;
}

unsigned RecordingDeviceContext::GetTextAlign()
{
    const unsigned a = inner_.GetTextAlign();
    Record("GetTextAlign", {a});
    return a;
}

unsigned RecordingDeviceContext::SetTextAlign(unsigned align)
{
    // Setters record just the value passed, before forwarding; the previous value the inner device
    // hands back is returned but not recorded.
    Record("SetTextAlign", {align});
    return inner_.SetTextAlign(align);
}

platform::ColorRef RecordingDeviceContext::SetTextColor(platform::ColorRef color)
{
    Record("SetTextColor", {color});
    return inner_.SetTextColor(color);
}

int RecordingDeviceContext::SetBkMode(int mode)
{
    Record("SetBkMode", {mode});
    return inner_.SetBkMode(mode);
}

platform::ColorRef RecordingDeviceContext::SetBkColor(platform::ColorRef color)
{
    Record("SetBkColor", {color});
    return inner_.SetBkColor(color);
}

bool RecordingDeviceContext::SetTextJustification(int extra, int count)
{
    Record("SetTextJustification", {extra, count});
    return inner_.SetTextJustification(extra, count);
}

bool RecordingDeviceContext::TextOut(int x, int y, const QString& text)
{
    Record("TextOut", {x, y}, text);
    return inner_.TextOut(x, y, text);
}

void RecordingDeviceContext::ScaleText(double sx, double sy)
{
    // In thousandths, as the calls keep whole numbers.
    Record("ScaleText", {std::llround(sx * 1000), std::llround(sy * 1000)});
    inner_.ScaleText(sx, sy);
}

void RecordingDeviceContext::SetPen(platform::ColorRef color, int width)
{
    Record("SetPen", {color, width});
    inner_.SetPen(color, width);
}

void RecordingDeviceContext::SetBrush(platform::ColorRef color, bool hollow)
{
    Record("SetBrush", {color, hollow});
    inner_.SetBrush(color, hollow);
}

bool RecordingDeviceContext::MoveToEx(int x, int y)
{
    Record("MoveToEx", {x, y});
    return inner_.MoveToEx(x, y);
}

bool RecordingDeviceContext::LineTo(int x, int y)
{
    Record("LineTo", {x, y});
    return inner_.LineTo(x, y);
}

bool RecordingDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    Record("Rectangle", {left, top, right, bottom});
    return inner_.Rectangle(left, top, right, bottom);
}

bool RecordingDeviceContext::BitBlt(int x, int y, int width, int height, platform::DeviceContext& source, int sx,
                                    int sy, unsigned rop)
{
    // Neither the source device nor the raster operation is recorded, only the geometry.
    Record("BitBlt", {x, y, width, height, sx, sy});
    return inner_.BitBlt(x, y, width, height, source, sx, sy, rop);
}

bool RecordingDeviceContext::StretchBlt(int x, int y, int width, int height, platform::DeviceContext& source, int sx,
                                        int sy, int sw, int sh, unsigned rop)
{
    Record("StretchBlt", {x, y, width, height, sx, sy, sw, sh});
    return inner_.StretchBlt(x, y, width, height, source, sx, sy, sw, sh, rop);
}

bool RecordingDeviceContext::DrawPicture(int x, int y, int width, int height, const QImage& picture)
{
    // Recorded after drawing so the entry ends with whether the picture was drawn, as 1 or 0.
    const bool ok = inner_.DrawPicture(x, y, width, height, picture);
    Record("DrawPicture", {x, y, width, height, ok});
    return ok;
}

} // namespace testsupport
