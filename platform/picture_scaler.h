#pragma once
// A picture stretched to another size, each pixel taking the nearest: how a copy that
// covers a whole device context on a picture is made when it cannot share the
// source's pixels.

#include <QImage>
#include <QPoint>
#include <QSize>

namespace platform {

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
