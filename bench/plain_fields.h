#pragma once
// The floor of drawing field boxes: each field's text drawn into a picture of its
// box's size with bare QPainter calls (fill the box, turn, draw the text at its
// place). The text is a glyph run of a font made once, the least work that gives
// the same box; drawing it with QPainter::drawText, which shapes the text again at
// every call, is the second variant.

#include "document/records.h"
#include "platform/device_context.h"

#include "glyph_texts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

struct PlainField {
    QImage box;
    QFont font;
    QPointF start;
    double ascent = 0;
    qreal rotation = 0;
    QString text;
    QGlyphRun run;
};

// One field as the renderer measured it at 100 %, for a zoom.
inline PlainField MakePlainField(const Campo& c, const QString& text, double zoom)
{
    PlainField p;
    p.box = QImage(std::max(1L, std::lround(zoom * c.anchonominal * platform::kDocumentDpi / 25.4)),
                   std::max(1L, std::lround(zoom * c.altonominal * platform::kDocumentDpi / 25.4)), QImage::Format_RGB32);
    p.font = QFont(c.fuente);
    p.font.setPixelSize(std::max(1, static_cast<int>(std::lround(-c.altopx * zoom))));
    p.font.setBold(c.negrita);
    p.font.setItalic(c.cursiva);
    p.font.setKerning(false);
    p.font.setHintingPreference(QFont::PreferNoHinting);
    p.start = QPointF(c.despx * zoom, c.despy * zoom);
    p.ascent = QFontMetricsF(p.font).ascent();
    p.rotation = -c.angulo;
    p.text = text;
    p.run = GlyphTexts(p.font).Run(text);
    return p;
}

inline void DrawPlain(std::vector<PlainField>& fields)
{
    for (PlainField& f : fields) {
        f.box.fill(Qt::white);
        QPainter p(&f.box);
        p.setPen(Qt::black);
        p.translate(f.start);
        p.rotate(f.rotation);
        p.drawGlyphRun(QPointF(0, f.ascent), f.run);
    }
}

inline void DrawPlainText(std::vector<PlainField>& fields)
{
    for (PlainField& f : fields) {
        f.box.fill(Qt::white);
        QPainter p(&f.box);
        p.setFont(f.font);
        p.setPen(Qt::black);
        p.translate(f.start);
        p.rotate(f.rotation);
        p.drawText(QPointF(0, f.ascent), f.text);
    }
}

} // namespace bench
