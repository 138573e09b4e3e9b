#pragma once
// The faces font descriptions give at a device, with each face's glyphs and their
// ink looked up once, and texts laid out with them. For the device contexts' own use.

#include "platform/device_context.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

// A face's own proportions, in the units it is designed in: each glyph's advance and
// the face's average character width. Taken at any size in proportion, so a text is
// as many times wider as its font is, and as its width is of the face's average: a
// text measured at one size and then scaled measures as one measured at the scaled
// size. Shared by every size of the face.
class FaceDesign {
public:
    explicit FaceDesign(const QRawFont& face);
    bool IsValid() const { return unitsPerEm_ > 0 && average_ > 0; }
    // Design units in a pixel of a face of `pixelSize` pixels to the em.
    double Scale(double pixelSize) const { return pixelSize / unitsPerEm_; }
    // The average character width, design units.
    double Average() const { return average_; }
    // A glyph's advance, design units, looked up once.
    double Advance(quint32 glyph) const;

    // The design of the face a font at some size was made from.
    static std::shared_ptr<const FaceDesign> Of(const QRawFont& face);

private:
    QRawFont design_; // at its units per em, where advances are the design's own
    double unitsPerEm_ = 0;
    double average_ = 0;
    mutable QHash<quint32, double> advances_;
};

// The face a font description gives at a device: the font, its metrics and the
// horizontal stretch a width other than 0 asks for. Realisations are shared by every
// font object of the same description, since creating a face is the costly part.
// Texts are laid out at the face's design advances, and its average character width
// is the design's, both at the font's size unrounded: so a text's width is the same
// multiple of the average at every size and every stretch.
struct FontRealisation {
    explicit FontRealisation(const QFont& f)
        : font(f), metrics(f), raw(QRawFont::fromFont(f)), design(raw.isValid() ? FaceDesign::Of(raw) : nullptr)
    {
        if (design && !design->IsValid())
            design.reset();
        average = design ? design->Average() * design->Scale(raw.pixelSize()) : metrics.averageCharWidth();
    }

    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
    std::shared_ptr<const FaceDesign> design; // none when the face tells no design
    // The face's average character width at this size, unrounded: what a width of 0
    // gives, and what a width asked of the font stretches from.
    double average = 0;
    double scaleX = 1.0;
    TextMetrics tm;
    bool outline = true;
    // The lines a style draws with a text, in the face's pixels from the baseline
    // (down positive): the middle of an underline and of a strike-through, and how
    // thick both are.
    double underlineAt = 0;
    double strikeOutAt = 0;
    double lineWidth = 1;

    struct Glyph {
        quint32 index = 0;
        double advance = 0;
    };
    // A character's glyph and advance, looked up once for each character a text
    // brings: a long text is then laid out for what a short one costs per character.
    Glyph GlyphFor(QChar ch) const
    {
        const char16_t code = ch.unicode();
        if (code < latin.size() && latinKnown[code])
            return latin[code];
        return NewGlyphFor(ch);
    }
    Glyph NewGlyphFor(QChar ch) const
    {
        const char16_t code = ch.unicode();
        if (code >= latin.size())
            if (const auto it = others.constFind(code); it != others.cend())
                return *it;
        Glyph g;
        const QList<quint32> found = raw.glyphIndexesForString(QString(ch));
        if (found.size() == 1) {
            g.index = found.front();
            g.advance = design ? design->Advance(g.index) * design->Scale(raw.pixelSize())
                               : raw.advancesForGlyphIndexes(found, QRawFont::UseDesignMetrics).value(0).x();
        }
        if (code < latin.size()) {
            latin[code] = g;
            latinKnown[code] = true;
        } else {
            others.insert(code, g);
        }
        return g;
    }

    // A glyph's ink row by row, in the face's pixels: the sum of its coverage across
    // each row, the first row `top` pixels from the baseline (up is negative).
    struct Ink {
        int top = 0;
        std::vector<float> rows;
    };
    // The ink of a character's glyph, taken from the glyph once for each character.
    const Ink& InkFor(QChar ch, quint32 glyph) const
    {
        const char16_t code = ch.unicode();
        if (code < latinInks.size() && latinInks[code])
            return *latinInks[code];
        return NewInkFor(ch, glyph);
    }
    const Ink& NewInkFor(QChar ch, quint32 glyph) const
    {
        const char16_t code = ch.unicode();
        if (code < latinInks.size()) {
            std::unique_ptr<Ink>& ink = latinInks[code];
            ink = std::make_unique<Ink>(InkOf(glyph));
            return *ink;
        }
        if (otherInks.size() >= 4096)
            otherInks.clear();
        auto it = otherInks.find(glyph);
        if (it == otherInks.end())
            it = otherInks.emplace(glyph, InkOf(glyph)).first;
        return it->second;
    }
    Ink InkOf(quint32 glyph) const
    {
        Ink ink;
        const QImage alpha = raw.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing).convertToFormat(QImage::Format_Alpha8);
        ink.top = static_cast<int>(std::floor(raw.boundingRect(glyph).top()));
        ink.rows.resize(static_cast<size_t>(std::max(alpha.height(), 0)));
        for (int y = 0; y < alpha.height(); ++y) {
            const uchar* row = alpha.constScanLine(y);
            int sum = 0;
            for (int x = 0; x < alpha.width(); ++x)
                sum += row[x];
            ink.rows[static_cast<size_t>(y)] = sum / 255.0f;
        }
        return ink;
    }

    mutable std::array<Glyph, 256> latin{};
    mutable std::bitset<256> latinKnown;
    mutable QHash<char16_t, Glyph> others;
    mutable std::array<std::unique_ptr<Ink>, 256> latinInks;
    mutable std::unordered_map<quint32, Ink> otherInks;
};

// One text laid out with one font: a glyph per character, each glyph's pen position on
// the baseline (unstretched), and the whole advance.
struct LaidOutText {
    QString text;
    QList<quint32> glyphs; // empty when the face gives no glyph table: Qt lays the text out
    QList<QPointF> positions;
    double advance = 0;
};

struct FontObject {
    LogFont lf;
    bool stock = false;
    int selections = 0;
    int realisedForDpi = 0;
    std::shared_ptr<const FontRealisation> realised;
    // The text last laid out with this font: a text is measured and then drawn.
    std::optional<LaidOutText> last;
};

// The face a font description gives at a device of that vertical resolution, made
// once and shared by every font object of the same description (a font in use keeps
// its own when the shared ones are let go).
std::shared_ptr<const FontRealisation> Realise(const LogFont& lf, int dpiY);
// The text laid out with the font's realisation (which the font must have), kept
// with the font until another text is laid out with it.
const LaidOutText& Layout(FontObject& f, const QString& text);

} // namespace platform
