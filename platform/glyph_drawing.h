#pragma once
// Which of a text's glyphs are drawn, and a text too narrow for its glyphs drawn as
// the ink they put over each pixel.

#include <QList>
#include <QPointF>
#include <QtGlobal>

#include <utility>

class QColor;
class QPainter;
class QRectF;
class QTransform;

namespace platform {

struct FontRealisation;
struct LaidOutText;

// How many glyphs were drawn one by one since the last call, counting anew: a text
// so narrow that many of its glyphs share a pixel is drawn by the ink over each
// pixel instead, and glyphs no picture holds are not drawn.
qint64 TakeGlyphsDrawn();

// For the device contexts:
// Counts glyphs drawn one by one.
void CountGlyphsDrawn(qint64 count);

// The glyphs of a run (its pen positions from `origin`, in the text's own frame that
// the painter's transform maps onto the device) that can put ink where the painter
// draws: the first and how many, a run without gaps.
std::pair<qsizetype, qsizetype> GlyphsWithin(const QTransform& m, const QRectF& drawn, const LaidOutText& laid,
                                            const QList<QPointF>& positions, QPointF origin, const FontRealisation& r);

// A run of glyphs drawn so narrow that many share a pixel (a long text squeezed into
// a small box) costs, drawn glyph by glyph, what its glyphs do however few pixels it
// covers. It is drawn instead as what the view shows of it: each glyph's ink, row by
// row, spread over the pixels its advance covers, and the pixels filled in the
// text's colour as far as the ink covers them. Only an unrotated run on a picture is
// drawn so, where a row of the face stays a row of pixels; false leaves the run to
// the glyphs.
bool DrawInkOver(QPainter& p, const QTransform& m, const QRectF& drawn, const LaidOutText& laid,
                 const QList<QPointF>& positions, QPointF origin, const FontRealisation& r, const QColor& colour);

// The lines a text's style draws with it (underline, strike-through): in the text's
// own frame, which the painter's world transform must map onto the device as it maps
// the glyphs, from `origin` (the pen's start on the baseline) along `width`, where
// the face puts them and as thick as it says, never thinner than one pixel of the
// device. `m` is the whole transform onto the pixels, `drawn` the pixels the picture
// takes: only what reaches them is drawn, so a line under a long text costs what
// the picture shows of it.
void DrawTextLines(QPainter& p, const QTransform& m, const QRectF& drawn, QPointF origin, double width,
                   const FontRealisation& r, bool underline, bool strikeOut, const QColor& colour);

} // namespace platform
