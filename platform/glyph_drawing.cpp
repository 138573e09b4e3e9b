#include "platform/glyph_drawing.h"

#include "platform/font_realisation.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace platform {

namespace {

std::atomic<qint64> glyphsDrawn{0};

// At least this many glyphs a device pixel, on average, and a run is drawn by its ink.
constexpr double kMostGlyphsAPixel = 2;

} // namespace

qint64 TakeGlyphsDrawn()
{
    return glyphsDrawn.exchange(0);
}

void CountGlyphsDrawn(qint64 count)
{
    glyphsDrawn += count;
}

std::pair<qsizetype, qsizetype> GlyphsWithin(const QTransform& m, const QRectF& drawn, const LaidOutText& laid,
                                            const QList<QPointF>& positions, QPointF origin, const FontRealisation& r)
{
    const qsizetype all = positions.size();
    // Bearings, slants, underlines and antialiasing reach beyond a glyph's advance,
    // never by more than the text's height or a glyph's widest.
    const double margin = r.tm.height + 2;
    const double widest = r.metrics.maxWidth();
    // Most texts lie wholly within their picture.
    const double right = std::max(laid.advance, all == 0 ? 0.0 : positions.back().x() + widest);
    const QRectF whole(origin.x() - margin, origin.y() - r.tm.ascent - margin, right + 2 * margin,
                       r.tm.height + 2 * margin);
    if (all == 0 || drawn.contains(m.mapRect(whole)))
        return {0, all};
    bool invertible = false;
    const QTransform back = m.inverted(&invertible);
    if (!invertible)
        return {0, all};
    const QRectF frame = back.mapRect(drawn);
    if (origin.y() - r.tm.ascent - margin > frame.bottom() || origin.y() + r.tm.descent + margin < frame.top())
        return {0, 0};
    qsizetype first = all, last = -1, before = -1, after = all;
    for (qsizetype i = 0; i < all; ++i) {
        const double x = origin.x() + positions[i].x();
        if (x + widest + margin < frame.left()) {
            before = i;
        } else if (x - margin > frame.right()) {
            after = std::min(after, i);
        } else {
            first = std::min(first, i);
            last = i;
        }
    }
    if (last < first) {
        // A gap (a justified blank) across the whole part: the glyphs about it are kept.
        if (before < 0 || after == all)
            return {0, 0};
        first = before;
        last = after;
    }
    // One glyph more each side, for what an antialiased edge puts beyond a glyph's box.
    first = std::max<qsizetype>(first - 1, 0);
    last = std::min(last + 1, all - 1);
    return {first, last - first + 1};
}

bool DrawInkOver(QPainter& p, const QTransform& m, const QRectF& drawn, const LaidOutText& laid,
                 const QList<QPointF>& positions, QPointF origin, const FontRealisation& r, const QColor& colour)
{
    const qsizetype n = laid.glyphs.size();
    if (n == 0 || !(laid.advance > 0) || m.type() > QTransform::TxScale || !(m.m11() > 0) || !(m.m22() > 0))
        return false;
    // Device pixels a glyph takes on average.
    if (laid.advance * m.m11() / static_cast<double>(n) * kMostGlyphsAPixel > 1)
        return false;
    // Pictures only: paper and its files keep their glyphs.
    if (!p.device() || p.device()->devType() != QInternal::Image)
        return false;
    const QRectF text = m.mapRect(QRectF(origin.x(), origin.y() - r.tm.ascent - 2, laid.advance, r.tm.height + 4));
    const QRectF part = text & drawn;
    if (part.isEmpty())
        return true;
    const int left = static_cast<int>(std::floor(part.left()));
    const int top = static_cast<int>(std::floor(part.top()));
    const int width = static_cast<int>(std::ceil(part.right())) - left;
    const int height = static_cast<int>(std::ceil(part.bottom())) - top;
    if (width <= 0 || height <= 0 || qint64(width) * height > 4'000'000)
        return false;
    const double kx = m.m11(), ky = m.m22();
    const double dx = m.dx() - left, dy = m.dy() - top;
    // First the ink of each row of the face over each column of pixels, then each
    // row of the face over the rows of pixels it covers.
    const int firstRow = -r.tm.ascent - 2;
    const int rows = r.tm.height + 4;
    // Kept between texts: a page of them draws without making them anew.
    static thread_local std::vector<float> columns, cover;
    columns.assign(static_cast<size_t>(width) * static_cast<size_t>(rows), 0.0f);
    for (qsizetype i = 0; i < n; ++i) {
        const double pen = origin.x() + positions[i].x();
        const double next = i + 1 < n ? origin.x() + positions[i + 1].x() : origin.x() + laid.advance;
        const double advance = next - pen;
        const double x0 = dx + kx * pen;
        const double x1 = dx + kx * next;
        // Pen positions only go on: past the part, so is every glyph after.
        if (x0 >= width)
            break;
        if (!(advance > 0) || x1 <= 0)
            continue;
        const FontRealisation::Ink& ink = r.InkFor(laid.text[i], laid.glyphs[i]);
        // The rows of its ink within the text's rows.
        const int from = std::max(0, firstRow - ink.top);
        const int to = std::min(static_cast<int>(ink.rows.size()), firstRow + rows - ink.top);
        if (from >= to)
            continue;
        const float* source = ink.rows.data() + from;
        const int count = to - from;
        const size_t at = static_cast<size_t>(ink.top + from - firstRow);
        // x1 > 0 and x0 < width here: truncation floors and ceils within the part.
        const int c0 = x0 <= 0 ? 0 : static_cast<int>(x0);
        const int c1 = std::min(width - 1, static_cast<int>(x1) - (x1 == static_cast<int>(x1) ? 1 : 0));
        if (c0 == c1) {
            // All of it over one column, as most are.
            float* column = &columns[static_cast<size_t>(c0) * static_cast<size_t>(rows) + at];
            for (int k = 0; k < count; ++k)
                column[k] += source[k];
            continue;
        }
        const double across = 1 / (x1 - x0);
        for (int c = c0; c <= c1; ++c) {
            // The share of the glyph's advance over this column.
            const float share = static_cast<float>((std::min<double>(x1, c + 1) - std::max<double>(x0, c)) * across);
            if (share <= 0)
                continue;
            float* column = &columns[static_cast<size_t>(c) * static_cast<size_t>(rows) + at];
            for (int k = 0; k < count; ++k)
                column[k] += source[k] * share;
        }
    }
    cover.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
    for (int row = 0; row < rows; ++row) {
        const double y0 = dy + ky * (origin.y() + firstRow + row);
        const double y1 = y0 + ky;
        const int p0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int p1 = std::min(height - 1, static_cast<int>(std::ceil(y1)) - 1);
        for (int py = p0; py <= p1; ++py) {
            // The ink of a row of the face over a column, spread over the pixels the
            // row covers there (a pixel's width is 1 / kx of the face's).
            const float w = static_cast<float>((std::min<double>(y1, py + 1) - std::max<double>(y0, py)) * kx);
            if (w <= 0)
                continue;
            float* line = &cover[static_cast<size_t>(py) * static_cast<size_t>(width)];
            for (int c = 0; c < width; ++c)
                line[c] += columns[static_cast<size_t>(c) * static_cast<size_t>(rows) + static_cast<size_t>(row)] * w;
        }
    }
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    const QRgb rgb = colour.rgb();
    std::array<QRgb, 256> shades;
    for (int a = 0; a < 256; ++a)
        shades[static_cast<size_t>(a)] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), a));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const float* row = &cover[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x)
            line[x] = shades[static_cast<size_t>(std::clamp(row[x], 0.0f, 1.0f) * 255 + 0.5f)];
    }
    // Each pixel of the ink's picture on a pixel of the device.
    p.setWorldTransform(QTransform());
    p.drawImage(p.combinedTransform().inverted().mapRect(QRectF(left, top, width, height)), picture);
    return true;
}

void DrawTextLines(QPainter& p, const QTransform& m, const QRectF& drawn, QPointF origin, double width,
                   const FontRealisation& r, bool underline, bool strikeOut, const QColor& colour)
{
    if (!underline && !strikeOut)
        return;
    // Pixels of the device a unit of the frame takes along the line and across it.
    const double along = std::hypot(m.m11(), m.m12());
    const double area = std::abs(m.determinant());
    if (!(along > 0) || !(area > 0) || !std::isfinite(area))
        return;
    const double thick = std::max(r.lineWidth, along / area);
    bool invertible = false;
    const QTransform back = m.inverted(&invertible);
    if (!invertible)
        return;
    const QRectF frame = back.mapRect(drawn.adjusted(-2, -2, 2, 2));
    const double left = std::max(std::min(origin.x(), origin.x() + width), frame.left());
    const double right = std::min(std::max(origin.x(), origin.x() + width), frame.right());
    if (!(right > left))
        return;
    // Solid, as the glyphs' stems are: an antialiased line one pixel thick would show as two faint ones.
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (underline)
        p.fillRect(QRectF(left, origin.y() + r.underlineAt - thick / 2, right - left, thick), colour);
    if (strikeOut)
        p.fillRect(QRectF(left, origin.y() + r.strikeOutAt - thick / 2, right - left, thick), colour);
    p.setRenderHint(QPainter::Antialiasing, smooth);
}

} // namespace platform
