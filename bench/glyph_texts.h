#pragma once
// Texts drawn as glyph runs of a font made once, each character its own glyph at
// its own advance: the least a program can do to put a text on a page when it does
// not shape the text at every call. The floors of the drawing benchmarks use it.

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QString>

namespace bench {

class GlyphTexts {
public:
    explicit GlyphTexts(const QFont& font) : raw_(QRawFont::fromFont(font)) {}

    bool valid() const { return raw_.isValid(); }
    double ascent() const { return raw_.ascent(); }

    QGlyphRun Run(const QString& text) const
    {
        const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
        const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        QList<QPointF> positions;
        positions.reserve(advances.size());
        double x = 0;
        for (const QPointF& a : advances) {
            positions.push_back(QPointF(x, 0));
            x += a.x();
        }
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        return run;
    }

    // The text with its cell's top-left corner at `topLeft`.
    void Draw(QPainter& p, QPointF topLeft, const QString& text) const
    {
        p.drawGlyphRun(topLeft + QPointF(0, raw_.ascent()), Run(text));
    }

private:
    QRawFont raw_;
};

} // namespace bench
