#pragma once
// A picture stretched to another size, each pixel taking the nearest: how a copy that
// covers a whole device context on a picture is made when it cannot share the
// source's pixels; and the parts of a device a picture may hold so that its pixels
// are the whole picture's.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// The part `window` of a device `size` pixels large, widened to begin and end on
// whole pixels of the device's whole picture at `ratio` (or at the device's edges):
// a picture holding that part draws its texts and lines on the pixels the whole
// picture has there, and copies between such parts take them pixel for pixel. A
// null window (the whole device) stays null.
QRect OnWholePixels(const QRect& window, QSize size, double ratio);

// Each target pixel takes the source pixel under its centre. A row is built from
// runs of neighbouring source pixels copied whole where the stretch is slight, and
// pixel by pixel where it is not (a widened picture repeats each source pixel, so
// its runs are one pixel long); rows under the same source row copy the row above.
// Either picture may hold only part of its device: `source` holds the part of a
// whole sourceWhole pixels beginning at sourceAt, and the result holds the part of
// a whole targetWhole pixels beginning at targetAt; what of it falls outside the
// source's part takes the fill colour.
QImage ScaledToNearest(const QImage& source, QPoint sourceAt, QSize sourceWhole, QSize size, QPoint targetAt,
                       QSize targetWhole, double ratio, QRgb fill);

} // namespace platform
