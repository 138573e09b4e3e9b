#include "platform/font_realisation.h"

#include "platform/face_lookup.h"
#include "platform/units.h"

#include <QFontInfo>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

struct RealisationKey {
    QString face;
    int height, width, weight;
    bool italic;
    int defaultDpi; // only a default height depends on the device

    bool operator==(const RealisationKey&) const = default;
};

size_t qHash(const RealisationKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.face, k.height, k.width, k.weight, k.italic, k.defaultDpi);
}

} // namespace

FaceDesign::FaceDesign(const QRawFont& face) : design_(face)
{
    unitsPerEm_ = face.unitsPerEm();
    if (!(unitsPerEm_ > 0))
        return;
    design_.setPixelSize(unitsPerEm_);
    average_ = design_.isValid() ? design_.averageCharWidth() : 0;
}

double FaceDesign::Advance(quint32 glyph) const
{
    if (const auto it = advances_.constFind(glyph); it != advances_.cend())
        return *it;
    const double advance = design_.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics).value(0).x();
    advances_.insert(glyph, advance);
    return advance;
}

std::shared_ptr<const FaceDesign> FaceDesign::Of(const QRawFont& face)
{
    // One design a face, whatever the size it is used at.
    static QHash<QString, std::shared_ptr<const FaceDesign>> designs;
    const QString key = face.familyName() + u'\n' + face.styleName() + u'\n' + QString::number(face.weight()) + u'\n'
        + QString::number(static_cast<int>(face.style()));
    if (const auto it = designs.constFind(key); it != designs.cend())
        return *it;
    auto design = std::make_shared<const FaceDesign>(face);
    if (designs.size() >= 256)
        designs.clear(); // faces in use keep their design
    designs.insert(key, design);
    return design;
}

std::shared_ptr<const FontRealisation> Realise(const LogFont& lf, int dpiY)
{
    static QHash<RealisationKey, std::shared_ptr<const FontRealisation>> cache;
    const QString face = FaceToAsk(lf.faceName);
    // An underlined or struck-through text shares the face of a plain one: the device
    // draws its lines itself.
    const RealisationKey key{face, lf.height, std::abs(lf.width), lf.weight, lf.italic, lf.height == 0 ? dpiY : 0};
    if (auto it = cache.constFind(key); it != cache.cend())
        return *it;

    InstallFontSubstitutions();
    CountLookUp(face);
    QFont font(face);
    font.setKerning(false);
    // Unhinted outlines: measurements then scale with the resolution, so a text
    // measured on the screen takes the same share of the page on a printer.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight == 0 ? 400 : lf.weight, 1, 1000)));
    font.setItalic(lf.italic);

    int em;
    if (lf.height < 0) {
        em = -lf.height;
    } else if (lf.height > 0) {
        // A cell height: find the character height whose ascent + descent fill it.
        font.setPixelSize(lf.height);
        const QFontMetricsF probe(font);
        const double cell = probe.ascent() + probe.descent();
        em = cell > 0 ? Round(double(lf.height) * lf.height / cell) : lf.height;
    } else {
        em = Round(kDefaultFontPoints * dpiY / 72.0);
    }
    em = std::max(em, 1);
    font.setPixelSize(em);

    auto r = std::make_shared<FontRealisation>(font);
    const QFontMetricsF& m = r->metrics;
    const double naturalAverage = r->average;
    if (lf.width != 0 && naturalAverage > 0)
        r->scaleX = std::abs(lf.width) / naturalAverage;
    TextMetrics& tm = r->tm;
    tm.ascent = Round(m.ascent());
    tm.descent = Round(m.descent());
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = std::max(0, tm.height - em);
    tm.externalLeading = Round(m.leading());
    tm.aveCharWidth = lf.width != 0 ? std::abs(lf.width) : Round(naturalAverage);
    tm.maxCharWidth = Round(m.maxWidth() * r->scaleX);
    // The face gives the underline's top below the baseline and the strike-through's
    // middle above it.
    r->lineWidth = m.lineWidth();
    r->underlineAt = m.underlinePos() + r->lineWidth / 2;
    r->strikeOutAt = -m.strikeOutPos();
    r->outline = IsOutlineFamily(QFontInfo(font).family());

    if (cache.size() >= 1024)
        cache.clear(); // fonts in use keep their realisation
    cache.insert(key, r);
    return r;
}

const LaidOutText& Layout(FontObject& f, const QString& text)
{
    if (f.last && f.last->text == text)
        return *f.last;
    const FontRealisation& r = *f.realised;
    LaidOutText t;
    t.text = text;
    const bool single = std::none_of(text.begin(), text.end(), [](QChar ch) { return ch.isSurrogate(); });
    if (r.raw.isValid() && single) {
        // Each character its own glyph at its own advance, as the 8-bit text calls draw.
        const qsizetype n = text.size();
        t.glyphs.resize(n);
        t.positions.resize(n);
        quint32* glyphs = t.glyphs.data();
        QPointF* positions = t.positions.data();
        for (qsizetype i = 0; i < n; ++i) {
            const FontRealisation::Glyph g = r.GlyphFor(text[i]);
            glyphs[i] = g.index;
            positions[i] = QPointF(t.advance, 0);
            t.advance += g.advance;
        }
    }
    if (t.glyphs.isEmpty())
        t.advance = r.metrics.horizontalAdvance(text);
    f.last = std::move(t);
    return *f.last;
}

} // namespace platform
