#include "platform/painter_device_context.h"

#include "platform/font_names.h"
#include "runtime/errors.h"
#include "runtime/fresh_pages.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QPageLayout>
#include <QGlyphRun>
#include <QPrinter>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Sizes beyond these are refused: no sheet needs them, and they would only exhaust memory.
constexpr int kMaxFontPixels = 16384;
constexpr int kMaxPictureSide = 32767;
constexpr qint64 kMaxPicturePixels = qint64(1) << 26;

PictureLimit& Limit()
{
    static PictureLimit limit{kMaxPictureSide, kMaxPicturePixels};
    return limit;
}

int Round(double v)
{
    return static_cast<int>(std::lround(v));
}

// Floor division for the share of a justification extra (extra may be negative).
int FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}

// Extra pixels given to the blanks 0..n-1 of one text: each blank i gets
// floor((i + 1) * extra / count) - floor(i * extra / count).
int JustificationFor(int blanks, int extra, int count)
{
    if (count <= 0 || extra == 0)
        return 0;
    return FloorDiv(static_cast<long long>(blanks) * extra, count);
}

bool IsOutlineFamily(const QString& family)
{
    static QHash<QString, bool> known;
    auto it = known.find(family);
    if (it == known.end())
        it = known.insert(family, QFontDatabase::isSmoothlyScalable(family));
    return *it;
}

// A family no font answers to is looked up by the font system through every family
// it has, a costly search made again for each new name, to answer with its default
// face. The name a face is asked by has each such family (between its commas) as
// one stand-in, looked up once, which the font system answers alike; the document
// keeps the name it read.
QString FaceToAskOnce(const QString& face)
{
    static const QString unknown(QChar(0x01));
    QStringList families = face.split(u',');
    bool any = false;
    for (QString& family : families) {
        // The family as the font database takes it: a lone quote is an empty pair.
        QString name = family.trimmed();
        if (!name.isEmpty() && (name.front() == u'"' || name.front() == u'\'') && name.back() == name.front())
            name = name.size() >= 2 ? name.sliced(1, name.size() - 2) : QString();
        if (NoFontAnswersTo(name)) {
            family = unknown;
            any = true;
        }
    }
    return any ? families.join(u',') : face;
}

// The name a face is asked by, worked out once for each name.
QString FaceToAsk(const QString& face)
{
    static QHash<QString, QString> asked;
    if (const auto it = asked.constFind(face); it != asked.cend())
        return *it;
    if (asked.size() >= 4096)
        asked.clear();
    return *asked.insert(face, FaceToAskOnce(face));
}

std::atomic<qint64> facesLookedUp{0};

// Counts a face name the first time the font system is asked for it.
void CountLookUp(const QString& face)
{
    static QSet<QString> asked;
    if (asked.contains(face))
        return;
    if (asked.size() >= 4096)
        asked.clear();
    asked.insert(face);
    ++facesLookedUp;
}

std::atomic<qint64> glyphsDrawn{0};

} // namespace

qint64 TakeFacesLookedUp()
{
    return facesLookedUp.exchange(0);
}

qint64 TakeGlyphsDrawn()
{
    return glyphsDrawn.exchange(0);
}

ScopedPictureLimit::ScopedPictureLimit(PictureLimit limit) : previous_(std::exchange(Limit(), limit)) {}

ScopedPictureLimit::~ScopedPictureLimit()
{
    Limit() = previous_;
}

// The face a font description gives at a device: the font, its metrics and the
// horizontal stretch a width other than 0 asks for. Realisations are shared by every
// font object of the same description, since creating a face is the costly part.
struct FontRealisation {
    explicit FontRealisation(const QFont& f) : font(f), metrics(f), raw(QRawFont::fromFont(f)) {}

    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
    double scaleX = 1.0;
    TextMetrics tm;
    bool outline = true;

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
            g.advance = raw.advancesForGlyphIndexes(found, QRawFont::UseDesignMetrics).value(0).x();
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

namespace {

struct RealisationKey {
    QString face;
    int height, width, weight;
    bool italic, underline, strikeOut;
    int defaultDpi; // only a default height depends on the device

    bool operator==(const RealisationKey&) const = default;
};

size_t qHash(const RealisationKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.face, k.height, k.width, k.weight, k.italic, k.underline, k.strikeOut, k.defaultDpi);
}

std::shared_ptr<const FontRealisation> Realise(const LogFont& lf, int dpiY)
{
    static QHash<RealisationKey, std::shared_ptr<const FontRealisation>> cache;
    const QString face = FaceToAsk(lf.faceName);
    const RealisationKey key{face, lf.height, std::abs(lf.width), lf.weight, lf.italic, lf.underline, lf.strikeOut,
                             lf.height == 0 ? dpiY : 0};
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
    font.setUnderline(lf.underline);
    font.setStrikeOut(lf.strikeOut);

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
    const double naturalAverage = m.averageCharWidth();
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

// The glyphs of a run (its pen positions from `origin`, in the text's own frame that
// the painter's transform maps onto the device) that can put ink where the painter
// draws: the first and how many, a run without gaps so an underline stays whole.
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
        // A gap (a justified blank) across the whole part: the glyphs about it keep
        // its underline.
        if (before < 0 || after == all)
            return {0, 0};
        first = before;
        last = after;
    }
    // One glyph more each side, so an underline runs on through the part's edges.
    first = std::max<qsizetype>(first - 1, 0);
    last = std::min(last + 1, all - 1);
    return {first, last - first + 1};
}

// A run of glyphs drawn so narrow that many share a pixel (a long text squeezed into
// a small box) costs, drawn glyph by glyph, what its glyphs do however few pixels it
// covers. It is drawn instead as what the view shows of it: each glyph's ink, row by
// row, spread over the pixels its advance covers, and the pixels filled in the
// text's colour as far as the ink covers them. Only an unrotated run on a picture is
// drawn so, where a row of the face stays a row of pixels; false leaves the run to
// the glyphs.
constexpr double kMostGlyphsAPixel = 2;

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

} // namespace

QRectF PainterDeviceContext::DrawnPixels(const QPainter& p) const
{
    return p.device() ? QRectF(0, 0, p.device()->width(), p.device()->height()) : QRectF();
}

PainterDeviceContext::PainterDeviceContext(int dpiX, int dpiY)
    : dpiX_(dpiX), dpiY_(dpiY), stock_(std::make_unique<FontObject>())
{
    stock_->lf.faceName = QStringLiteral("Arial");
    stock_->stock = true;
    stock_->selections = 1;
    selected_ = stock_.get();
}

PainterDeviceContext::~PainterDeviceContext()
{
    if (selected_ != stock_.get())
        --selected_->selections;
}

int PainterDeviceContext::GetDeviceCaps(DeviceCap index)
{
    switch (index) {
    case LOGPIXELSX:
        return dpiX_;
    case LOGPIXELSY:
        return dpiY_;
    case PHYSICALWIDTH:
        return PhysicalSize().width();
    case PHYSICALHEIGHT:
        return PhysicalSize().height();
    case PHYSICALOFFSETX:
        return PhysicalOffset().x();
    case PHYSICALOFFSETY:
        return PhysicalOffset().y();
    }
    return 0;
}

FontHandle PainterDeviceContext::CreateFontIndirect(const LogFont& font)
{
    if (font.faceName.size() > kMaxFaceName || std::abs(static_cast<long long>(font.height)) > kMaxFontPixels
        || std::abs(static_cast<long long>(font.width)) > kMaxFontPixels)
        return nullptr;
    auto* f = new FontObject;
    f->lf = font;
    return f;
}

FontHandle PainterDeviceContext::SelectObject(FontHandle font)
{
    if (!font)
        return nullptr;
    FontHandle previous = selected_;
    --previous->selections;
    ++font->selections;
    selected_ = font;
    return previous;
}

bool PainterDeviceContext::DeleteObject(FontHandle font)
{
    // Stock fonts stay; a font still selected somewhere is not freed under its device.
    if (!font || font->stock || font->selections > 0)
        return false;
    delete font;
    return true;
}

const FontRealisation& PainterDeviceContext::Current()
{
    FontObject* f = selected_;
    if (!f->realised || (f->lf.height == 0 && f->realisedForDpi != dpiY_)) {
        f->realised = Realise(f->lf, dpiY_);
        f->realisedForDpi = dpiY_;
        f->last.reset();
    }
    return *f->realised;
}

QSize PainterDeviceContext::GetTextExtentPoint32(const QString& text)
{
    const FontRealisation& r = Current();
    const int blanks = justifyCount_ > 0 ? static_cast<int>(text.count(u' ')) : 0;
    const double advance = Layout(*selected_, text).advance;
    return QSize(Round(advance * r.scaleX) + JustificationFor(blanks, justifyExtra_, justifyCount_), r.tm.height);
}

TextMetrics PainterDeviceContext::GetTextMetrics()
{
    return Current().tm;
}

bool PainterDeviceContext::GetCharABCWidths(unsigned first, unsigned last, AbcWidth* widths)
{
    const FontRealisation& r = Current();
    if (!r.outline || last < first || last > 0xFFFF)
        return false;
    for (unsigned code = first; code <= last; ++code) {
        const QChar ch(static_cast<char16_t>(code));
        AbcWidth& w = widths[code - first];
        w.a = Round(r.metrics.leftBearing(ch) * r.scaleX);
        w.c = Round(r.metrics.rightBearing(ch) * r.scaleX);
        w.b = Round(r.metrics.horizontalAdvance(ch) * r.scaleX) - w.a - w.c;
    }
    return true;
}

unsigned PainterDeviceContext::GetTextAlign()
{
    return align_;
}

unsigned PainterDeviceContext::SetTextAlign(unsigned align)
{
    return std::exchange(align_, align);
}

ColorRef PainterDeviceContext::SetTextColor(ColorRef color)
{
    return std::exchange(textColor_, color);
}

int PainterDeviceContext::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(bkMode_, mode);
}

ColorRef PainterDeviceContext::SetBkColor(ColorRef color)
{
    return std::exchange(bkColor_, color);
}

bool PainterDeviceContext::SetTextJustification(int extra, int count)
{
    justifyExtra_ = count > 0 ? extra : 0;
    justifyCount_ = count > 0 ? count : 0;
    return true;
}

bool PainterDeviceContext::TextOut(int x, int y, const QString& text)
{
    QPainter* p = ActivePainter();
    if (!p)
        return false;
    const FontRealisation& r = Current();
    const LaidOutText& laid = Layout(*selected_, text);
    const int blanks = justifyCount_ > 0 ? static_cast<int>(text.count(u' ')) : 0;
    const bool justify = blanks > 0 && justifyCount_ > 0 && justifyExtra_ != 0;
    // Lengths in the text's own (unstretched) frame; the stretch is in the transform.
    const double width = laid.advance + JustificationFor(blanks, justifyExtra_, justifyCount_) / r.scaleX;

    double dx = 0;
    if ((align_ & TA_CENTER) == TA_CENTER)
        dx = -width / 2;
    else if (align_ & TA_RIGHT)
        dx = -width;
    double baseline = r.tm.ascent;
    if ((align_ & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align_ & TA_BOTTOM)
        baseline = -r.tm.descent;

    QTransform t = QTransform::fromTranslate(x, y);
    if (selected_->lf.escapement != 0)
        t.rotate(-selected_->lf.escapement / 10.0); // counter-clockwise on a y-down device
    if (r.scaleX != 1.0)
        t.scale(r.scaleX, 1.0);
    p->setWorldTransform(t * textScale_);
    if (bkMode_ == OPAQUE)
        p->fillRect(QRectF(dx, baseline - r.tm.ascent, width, r.tm.height), ToQColor(bkColor_));
    p->setPen(ToQColor(textColor_));

    if (!laid.glyphs.isEmpty()) {
        QList<QPointF> positions = laid.positions;
        if (justify) {
            // Each blank drawn takes its share of the extra; what follows it moves on by that much.
            double shift = 0;
            int blank = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                positions[i].rx() += shift;
                if (text[i] == u' ') {
                    ++blank;
                    shift = JustificationFor(blank, justifyExtra_, justifyCount_) / r.scaleX;
                }
            }
        }
        const bool plain = !justify && !selected_->lf.underline && !selected_->lf.strikeOut;
        const QRectF drawn = DrawnPixels(*p);
        // From the text's own frame to the device's pixels.
        const QTransform toDevice = p->combinedTransform();
        if (plain && DrawInkOver(*p, toDevice, drawn, laid, positions, QPointF(dx, baseline), r, ToQColor(textColor_))) {
            p->setWorldTransform(QTransform());
            return true;
        }
        // Only the glyphs that can reach the part of the device the picture holds are
        // drawn: a long text on a small picture costs what the picture shows of it.
        // A run underlined or struck through is drawn whole, its line with it.
        const auto [first, count] = plain ? GlyphsWithin(toDevice, drawn, laid, positions, QPointF(dx, baseline), r)
                                          : std::pair<qsizetype, qsizetype>{0, positions.size()};
        glyphsDrawn += count;
        QGlyphRun run;
        run.setRawFont(r.raw);
        run.setGlyphIndexes(count == laid.glyphs.size() ? laid.glyphs : laid.glyphs.mid(first, count));
        run.setPositions(count == positions.size() ? positions : positions.mid(first, count));
        run.setUnderline(selected_->lf.underline);
        run.setStrikeOut(selected_->lf.strikeOut);
        p->drawGlyphRun(QPointF(dx, baseline), run);
    } else {
        p->setFont(r.font);
        if (!justify) {
            p->drawText(QPointF(dx, baseline), text);
        } else {
            double pen = dx;
            qsizetype start = 0;
            int blank = 0;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (i < text.size() && text[i] != u' ')
                    continue;
                const QString piece = text.mid(start, i - start + (i < text.size() ? 1 : 0));
                p->drawText(QPointF(pen, baseline), piece);
                pen += r.metrics.horizontalAdvance(piece);
                if (i < text.size()) {
                    const int share = JustificationFor(blank + 1, justifyExtra_, justifyCount_)
                        - JustificationFor(blank, justifyExtra_, justifyCount_);
                    pen += share / r.scaleX;
                    ++blank;
                }
                start = i + 1;
            }
        }
    }
    p->setWorldTransform(QTransform());
    return true;
}

void PainterDeviceContext::ScaleText(double sx, double sy)
{
    textScale_ = QTransform::fromScale(sx, sy);
}

void PainterDeviceContext::SetPen(ColorRef color, int width)
{
    penColor_ = color;
    penWidth_ = std::max(width, 1);
}

void PainterDeviceContext::SetBrush(ColorRef color, bool hollow)
{
    brushColor_ = color;
    brushHollow_ = hollow;
}

bool PainterDeviceContext::MoveToEx(int x, int y)
{
    position_ = QPoint(x, y);
    return true;
}

bool PainterDeviceContext::LineTo(int x, int y)
{
    QPainter* p = ActivePainter();
    if (!p)
        return false;
    p->setPen(QPen(ToQColor(penColor_), penWidth_));
    p->drawLine(position_, QPoint(x, y));
    position_ = QPoint(x, y);
    return true;
}

bool PainterDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    QPainter* p = ActivePainter();
    if (!p)
        return false;
    if (right <= left || bottom <= top)
        return true;
    // The right and bottom edges are outside the rectangle drawn.
    if (!brushHollow_)
        p->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(brushColor_));
    p->setPen(QPen(ToQColor(penColor_), penWidth_));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    return true;
}

bool PainterDeviceContext::Blit(const QRect& target, DeviceContext& source, const QRect& from, unsigned rop)
{
    if (rop != SRCCOPY || target.width() <= 0 || target.height() <= 0 || from.width() <= 0 || from.height() <= 0)
        return false;
    const QImage* picture = source.SourceImage();
    QPainter* p = ActivePainter();
    if (!picture || !p)
        return false;
    // A copy within one picture reads from a snapshot, not from pixels being written.
    const QImage snapshot = &source == this ? picture->copy() : QImage();
    const QImage& src = &source == this ? snapshot : *picture;
    // The source rectangle is in the source device's pixels; its picture may be denser
    // and hold only the part of the device beginning at its offset.
    const double k = src.devicePixelRatio();
    const QPoint at = from.topLeft() - src.offset();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(QRectF(target), src, QRectF(at.x() * k, at.y() * k, from.width() * k, from.height() * k));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return true;
}

bool PainterDeviceContext::BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                  unsigned rop)
{
    return Blit(QRect(x, y, width, height), source, QRect(sx, sy, width, height), rop);
}

bool PainterDeviceContext::DrawPicture(int x, int y, int width, int height, const QImage& picture)
{
    QPainter* p = ActivePainter();
    if (!p || picture.isNull() || width <= 0 || height <= 0)
        return false;
    p->setWorldTransform(QTransform());
    p->drawImage(QRect(x, y, width, height), picture);
    return true;
}

bool PainterDeviceContext::StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                      int sw, int sh, unsigned rop)
{
    return Blit(QRect(x, y, width, height), source, QRect(sx, sy, sw, sh), rop);
}

// ---- on a picture

namespace {

QSize CheckedPictureSize(QSize size)
{
    const int w = std::max(size.width(), 1);
    const int h = std::max(size.height(), 1);
    if (w > Limit().side || h > Limit().side || qint64(w) * h > Limit().pixels)
        rt::Raise(rt::ErrCannotCreateImage);
    return QSize(w, h);
}

std::atomic<qint64> picturesMade{0};
std::atomic<qint64> pictureBytesMade{0};
std::atomic<qint64> largestPictureMade{0};

std::atomic<qint64> enginesHeld{0};

// The pixels of every picture, each with a note of whether a paint engine was made
// for them (it lives as long as they do, whichever pictures share them). The pixels
// of pictures gone are kept a while for the next ones: fresh memory costs the system
// a fault for each page of it, more than the drawing into it, and a scroll makes and
// drops pictures of some hundred kilobytes at every step.
class PixelStore {
public:
    static PixelStore& Get()
    {
        // Never destroyed: pictures may be let go after every other static is gone.
        static auto* store = new PixelStore;
        return *store;
    }

    // Smaller pictures are the allocator's to reuse, and a larger one would put out
    // all the others.
    static bool Keeps(size_t bytes) { return bytes >= kLeast && bytes <= kMost; }

    // Room for `bytes` of pixels, 64-byte aligned, given back by Give(block) once
    // the picture is gone; null when there is no memory for it.
    void* Take(size_t bytes, uchar** pixels)
    {
        Block* block = nullptr;
        if (Keeps(bytes)) {
            std::lock_guard<std::mutex> lock(mutex_);
            auto best = kept_.end();
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if ((*it)->capacity >= bytes && (*it)->capacity / 2 <= bytes
                    && (best == kept_.end() || (*it)->capacity < (*best)->capacity))
                    best = it;
            if (best != kept_.end()) {
                block = *best;
                keptBytes_ -= block->capacity;
                kept_.erase(best);
            }
        }
        if (!block) {
            void* memory = std::aligned_alloc(kHeader, kHeader + RoundUp(bytes));
            if (!memory)
                return nullptr;
            if (Keeps(bytes))
                rt::MakePagesNow(memory, kHeader + RoundUp(bytes));
            block = new (memory) Block{RoundUp(bytes), false};
        }
        *pixels = reinterpret_cast<uchar*>(block) + kHeader;
        return block;
    }

    static void Give(void* info)
    {
        auto* block = static_cast<Block*>(info);
        if (std::exchange(block->engine, false))
            --enginesHeld;
        if (Keeps(block->capacity))
            Get().Keep(block);
        else
            std::free(block);
    }

    // Notes that a paint engine was made for the pixels of a picture made here.
    static void NoteEngine(const QImage& picture)
    {
        if (!std::exchange(BlockOf(picture).engine, true))
            ++enginesHeld;
    }
    static bool HasEngine(const QImage& picture) { return BlockOf(picture).engine; }

private:
    struct Block {
        size_t capacity;
        bool engine; // a paint engine was made for these pixels
    };
    static Block& BlockOf(const QImage& picture)
    {
        return *reinterpret_cast<Block*>(const_cast<uchar*>(picture.constBits()) - kHeader);
    }
    static constexpr size_t kHeader = 64;
    static constexpr size_t kLeast = size_t(64) << 10;
    static constexpr size_t kMost = size_t(8) << 20;
    // A few screens' worth.
    static constexpr size_t kMostKept = size_t(24) << 20;

    static size_t RoundUp(size_t bytes) { return (bytes + kHeader - 1) / kHeader * kHeader; }

    void Keep(Block* block)
    {
        std::vector<Block*> gone;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            kept_.push_back(block);
            keptBytes_ += block->capacity;
            // The longest kept go first.
            while (keptBytes_ > kMostKept) {
                keptBytes_ -= kept_.front()->capacity;
                gone.push_back(kept_.front());
                kept_.erase(kept_.begin());
            }
        }
        for (Block* b : gone)
            std::free(b);
    }

    std::mutex mutex_;
    std::vector<Block*> kept_;
    size_t keptBytes_ = 0;
};

// A new picture of 32-bit pixels, counted with those made before. Every picture a
// device context holds is made here, so its pixels say whether an engine was made
// for them.
QImage MadePicture(QSize size)
{
    const size_t line = size_t(size.width()) * sizeof(QRgb);
    const size_t pixelBytes = line * size_t(size.height());
    uchar* pixels = nullptr;
    void* block = PixelStore::Get().Take(pixelBytes, &pixels);
    if (!block)
        rt::Raise(rt::ErrCannotCreateImage);
    QImage image(pixels, size.width(), size.height(), qsizetype(line), QImage::Format_RGB32, &PixelStore::Give, block);
    if (image.isNull())
        PixelStore::Give(block);
    if (image.isNull())
        rt::Raise(rt::ErrCannotCreateImage);
    const qint64 bytes = image.sizeInBytes();
    ++picturesMade;
    pictureBytesMade += bytes;
    qint64 largest = largestPictureMade.load();
    while (bytes > largest && !largestPictureMade.compare_exchange_weak(largest, bytes)) {
    }
    return image;
}

// A picture of pixels of its own, made here, holding what `picture` holds.
QImage CopyOf(const QImage& picture)
{
    const QImage source =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    QImage out = MadePicture(source.size());
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.setOffset(source.offset());
    const size_t line = size_t(source.width()) * sizeof(QRgb);
    uchar* to = out.bits();
    const uchar* from = source.constBits();
    for (int y = 0; y < source.height(); ++y, to += out.bytesPerLine(), from += source.bytesPerLine())
        std::memcpy(to, from, line);
    return out;
}

QImage NewPicture(QSize size, int dpiX, int dpiY, double ratio)
{
    QImage image = MadePicture(size);
    image.setDotsPerMeterX(Round(dpiX / 0.0254));
    image.setDotsPerMeterY(Round(dpiY / 0.0254));
    image.setDevicePixelRatio(ratio);
    return image;
}

QSize AtRatio(QSize size, double ratio)
{
    return QSize(std::max(1, Round(size.width() * ratio)), std::max(1, Round(size.height() * ratio)));
}

// The size of a picture in its device's pixels (ratios are never below 1, so the
// rounding finds the size the picture was made for).
QSize DeviceSize(const QImage& picture)
{
    const double k = picture.devicePixelRatio();
    return QSize(Round(picture.width() / k), Round(picture.height() / k));
}

// Each target pixel takes the source pixel under its centre. A row is built from
// runs of neighbouring source pixels copied whole where the stretch is slight, and
// pixel by pixel where it is not (a widened picture repeats each source pixel, so
// its runs are one pixel long); rows under the same source row copy the row above.
// Either picture may hold only part of its device: `source` holds the part of a
// whole sourceWhole pixels beginning at sourceAt, and the result holds the part of
// a whole targetWhole pixels beginning at targetAt; what of it falls outside the
// source's part takes the fill colour.
QImage ScaledToNearest(const QImage& source, QPoint sourceAt, QSize sourceWhole, QSize size, QPoint targetAt,
                       QSize targetWhole, double ratio, QRgb fill)
{
    QImage out = MadePicture(size);
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());
    out.setDevicePixelRatio(ratio);
    // The source pixel under each target pixel's centre in turn, from the first, in
    // the source's part (-1 outside it): (2 (targetAt + at) + 1) sourceWhole /
    // (2 targetWhole) - sourceAt, stepped on without a division.
    class Under {
    public:
        Under(int targetAt, int targetWhole, int sourceWhole, int sourceAt, int sourceLength)
            : divisor_(2LL * targetWhole), sourceAt_(sourceAt), sourceLength_(sourceLength)
        {
            const long long first = (2LL * targetAt + 1) * sourceWhole;
            quotient_ = first / divisor_;
            remainder_ = first % divisor_;
            stepQuotient_ = 2LL * sourceWhole / divisor_;
            stepRemainder_ = 2LL * sourceWhole % divisor_;
        }
        int Next()
        {
            const long long whole = quotient_ - sourceAt_;
            quotient_ += stepQuotient_;
            remainder_ += stepRemainder_;
            if (remainder_ >= divisor_) {
                remainder_ -= divisor_;
                ++quotient_;
            }
            return whole >= 0 && whole < sourceLength_ ? static_cast<int>(whole) : -1;
        }

    private:
        long long divisor_, sourceAt_, sourceLength_;
        long long quotient_, remainder_, stepQuotient_, stepRemainder_;
    };
    struct Run {
        int to, from, length;
    };
    std::vector<Run> runs;
    std::vector<int> columns(size.width());
    int first = size.width(), last = -1;
    Under underColumn(targetAt.x(), targetWhole.width(), sourceWhole.width(), sourceAt.x(), source.width());
    for (int x = 0; x < size.width(); ++x) {
        const int from = underColumn.Next();
        columns[x] = from;
        if (from < 0)
            continue;
        first = std::min(first, x);
        last = x;
        if (!runs.empty() && runs.back().from + runs.back().length == from && runs.back().to + runs.back().length == x)
            ++runs.back().length;
        else
            runs.push_back({x, from, 1});
    }
    int runLength = 0;
    for (const Run& r : runs)
        runLength += r.length;
    const bool covered = runLength == size.width();
    // Columns inside the source's part are one stretch of the row.
    const bool byPixel = runLength > 0 && runLength == last - first + 1 && runLength < 16 * qsizetype(runs.size());
    uchar* to = out.bits();
    const uchar* pixels = source.constBits();
    const qsizetype toLine = out.bytesPerLine();
    const qsizetype fromLine = source.bytesPerLine();
    int previousRow = -2;
    Under underRow(targetAt.y(), targetWhole.height(), sourceWhole.height(), sourceAt.y(), source.height());
    for (int y = 0; y < size.height(); ++y, to += toLine) {
        const int row = underRow.Next();
        if (row == previousRow) {
            std::memcpy(to, to - toLine, size.width() * sizeof(QRgb));
            continue;
        }
        auto* line = reinterpret_cast<QRgb*>(to);
        if (row < 0 || !covered)
            std::fill(line, line + size.width(), fill);
        if (row >= 0) {
            const auto* from = reinterpret_cast<const QRgb*>(pixels + row * fromLine);
            if (byPixel) {
                for (int x = first; x <= last; ++x)
                    line[x] = from[columns[x]];
            } else {
                for (const Run& r : runs)
                    std::memcpy(line + r.to, from + r.from, r.length * sizeof(QRgb));
            }
        }
        previousRow = row;
    }
    return out;
}

// The one surface small pictures are drawn on (see ImageDeviceContext), made on the
// first drawing and grown as larger pictures come, up to kMostSurfacePixels; with the
// picture drawing there now. Drawing on it is for the thread that made it: pictures
// drawn on another are drawn on their own pixels.
struct DrawingSurface {
    QImage pixels;
    ImageDeviceContext* user = nullptr;
    std::thread::id thread = std::this_thread::get_id();
};

DrawingSurface& Surface()
{
    // Never destroyed: pictures may be let go after every other static is gone.
    static auto* surface = new DrawingSurface;
    return *surface;
}

} // namespace

qint64 PaintEnginesHeld()
{
    return enginesHeld.load();
}

PicturesMade TakePicturesMade()
{
    return {picturesMade.exchange(0), pictureBytesMade.exchange(0), largestPictureMade.exchange(0)};
}

ImageDeviceContext::ImageDeviceContext(QSize size, int dpiX, int dpiY, ColorRef fill)
    : PainterDeviceContext(dpiX, dpiY), pendingColor_(fill), size_(CheckedPictureSize(size)), window_(QPoint(), size_)
{
}

const QImage& ImageDeviceContext::image() const
{
    if (onSurface_) {
        TakeFromSurface();
        return image_;
    }
    if (pending_) {
        // Reuse the pixels when they are this picture's own and of the right size.
        if (image_.size() != PixelSize() || image_.devicePixelRatio() != ratio_ || !image_.isDetached())
            image_ = NewPicture(PixelSize(), dpiX_, dpiY_, ratio_);
        image_.setOffset(window_.topLeft());
        image_.fill(ToQColor(pendingColor_));
        pending_ = false;
    }
    return image_;
}

ImageDeviceContext::~ImageDeviceContext()
{
    DropPainting();
}

void ImageDeviceContext::EndPainting()
{
    if (painter_.isActive())
        painter_.end();
    if (onSurface_) {
        TakeFromSurface();
        Surface().user = nullptr;
        onSurface_ = false;
    }
}

void ImageDeviceContext::DropPainting()
{
    if (painter_.isActive())
        painter_.end();
    if (onSurface_) {
        Surface().user = nullptr;
        onSurface_ = false;
    }
}

QImage* ImageDeviceContext::TakeSurface()
{
    DrawingSurface& surface = Surface();
    const QSize pixels = PixelSize();
    const QSize needed = pixels.expandedTo(surface.pixels.size());
    if (surface.thread != std::this_thread::get_id() || qint64(needed.width()) * needed.height() > kMostSurfacePixels
        || (!pending_ && image_.size() != pixels))
        return nullptr;
    if (surface.user)
        surface.user->EndPainting();
    if (surface.pixels.size() != needed) {
        surface.pixels = QImage(needed, QImage::Format_RGB32);
        if (surface.pixels.isNull())
            return nullptr;
    }
    // Drawn as on the picture itself: at its density and resolution, its first pixel
    // in the surface's corner.
    surface.pixels.setDevicePixelRatio(ratio_);
    surface.pixels.setDotsPerMeterX(Round(dpiX_ / 0.0254));
    surface.pixels.setDotsPerMeterY(Round(dpiY_ / 0.0254));
    const qsizetype line = surface.pixels.bytesPerLine();
    uchar* to = surface.pixels.bits();
    if (pending_) {
        const QRgb fill = ToQColor(pendingColor_).rgba() | 0xFF000000u;
        for (int y = 0; y < pixels.height(); ++y, to += line) {
            auto* row = reinterpret_cast<QRgb*>(to);
            std::fill(row, row + pixels.width(), fill);
        }
    } else {
        const uchar* from = image_.constBits();
        for (int y = 0; y < pixels.height(); ++y, to += line, from += image_.bytesPerLine())
            std::memcpy(to, from, size_t(pixels.width()) * sizeof(QRgb));
    }
    surface.user = this;
    onSurface_ = true;
    return &surface.pixels;
}

QImage ImageDeviceContext::SurfaceView() const
{
    if (!onSurface_)
        return QImage();
    const QImage& surface = Surface().pixels;
    const QSize pixels = PixelSize();
    QImage view(surface.constBits(), pixels.width(), pixels.height(), surface.bytesPerLine(), QImage::Format_RGB32);
    view.setDotsPerMeterX(Round(dpiX_ / 0.0254));
    view.setDotsPerMeterY(Round(dpiY_ / 0.0254));
    view.setDevicePixelRatio(ratio_);
    view.setOffset(window_.topLeft());
    return view;
}

void ImageDeviceContext::TakeFromSurface() const
{
    const QSize pixels = PixelSize();
    // Reuse the pixels when they are this picture's own, of the right size and drawn on by no engine.
    if (image_.size() != pixels || image_.devicePixelRatio() != ratio_ || !image_.isDetached()
        || PixelStore::HasEngine(image_))
        image_ = NewPicture(pixels, dpiX_, dpiY_, ratio_);
    image_.setOffset(window_.topLeft());
    const QImage& surface = Surface().pixels;
    const qsizetype line = image_.bytesPerLine();
    uchar* to = image_.bits();
    const uchar* from = surface.constBits();
    for (int y = 0; y < pixels.height(); ++y, to += line, from += surface.bytesPerLine())
        std::memcpy(to, from, size_t(pixels.width()) * sizeof(QRgb));
    pending_ = false;
}

void ImageDeviceContext::Own()
{
    if (!image_.isDetached())
        image_ = CopyOf(image_);
}

void ImageDeviceContext::LetGo()
{
    EndPainting();
    if (pending_ || image_.isNull() || !PixelStore::HasEngine(image_))
        return;
    // A copy of the pixels is a picture no engine was ever made for.
    image_ = CopyOf(image_);
}

void ImageDeviceContext::Resize(QSize size, ColorRef fill)
{
    size_ = CheckedPictureSize(size);
    Fill(fill);
}

void ImageDeviceContext::SetPixelRatio(double ratio)
{
    wantedRatio_ = ratio;
}

void ImageDeviceContext::TakeWindow()
{
    const QRect whole(QPoint(), size_);
    window_ = wantedWindow_.isNull() ? whole : wantedWindow_.intersected(whole);
    if (window_.isEmpty())
        window_ = QRect(0, 0, 1, 1);
}

void ImageDeviceContext::TakeRatio()
{
    TakeWindow();
    ratio_ = 1.0;
    if (!(wantedRatio_ > 1.0) || !std::isfinite(wantedRatio_))
        return;
    const QSize denser = AtRatio(window_.size(), wantedRatio_);
    if (denser.width() <= Limit().side && denser.height() <= Limit().side
        && qint64(denser.width()) * denser.height() <= Limit().pixels)
        ratio_ = wantedRatio_;
}

QSize ImageDeviceContext::PixelSize() const
{
    return AtRatio(window_.size(), ratio_);
}

void ImageDeviceContext::Fill(ColorRef color)
{
    DropPainting();
    TakeRatio();
    pending_ = true;
    pendingColor_ = color;
}

void ImageDeviceContext::InvertRect(const QRect& rect)
{
    const QRect inside = rect.intersected(window_).translated(-window_.topLeft());
    if (inside.isEmpty())
        return;
    EndPainting();
    image();
    Own();
    // The picture's pixels under the device's: the same ones each time, so inverting twice restores them.
    const auto at = [this](int v) { return Round(v * ratio_); };
    const QRect r = QRect(QPoint(at(inside.left()), at(inside.top())),
                          QPoint(at(inside.right() + 1) - 1, at(inside.bottom() + 1) - 1))
                        .intersected(image_.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] ^= 0x00FFFFFFu;
    }
}

QRectF ImageDeviceContext::DrawnPixels(const QPainter&) const
{
    // On the shared surface the picture takes its corner, as on its own pixels.
    return QRectF(QPointF(), PixelSize());
}

QPainter* ImageDeviceContext::ActivePainter()
{
    if (!painter_.isActive()) {
        if (QImage* surface = TakeSurface()) {
            if (!painter_.begin(surface)) {
                DropPainting();
                return nullptr;
            }
        } else {
            image();
            // Drawn on pixels of its own, so that the engine made for them is theirs alone.
            Own();
            if (!painter_.begin(&image_))
                return nullptr;
            PixelStore::NoteEngine(image_);
        }
        // Drawing stays in the device's pixels: the picture's first pixel is the window's.
        if (window_.topLeft() != QPoint())
            painter_.setWindow(QRect(window_.topLeft(), painter_.viewport().size()));
    }
    return &painter_;
}

const QImage* ImageDeviceContext::SourceImage()
{
    // Copies may share the pixels: nothing may draw into them behind the copy's back,
    // and the next drawing here begins on pixels of its own.
    EndPainting();
    return &image();
}

// A source picture holding part of its device (its offset and size say which)
// covers this one when the copy asks for a whole device beginning at 0, 0 that
// holds that part: the copy is then of the source's whole device.
bool ImageDeviceContext::CoverWith(const QRect& target, DeviceContext& source, const QRect& from, unsigned rop)
{
    if (rop != SRCCOPY || &source == this || target != QRect(QPoint(0, 0), size_))
        return false;
    // A source drawn on the shared surface is read there: what it drew is not taken
    // back only to be copied again (a field's box is cleared once its picture is stretched).
    auto* ours = dynamic_cast<ImageDeviceContext*>(&source);
    const QImage onSurface = ours ? ours->SurfaceView() : QImage();
    const QImage* picture = onSurface.isNull() ? source.SourceImage() : &onSurface;
    if (!picture || picture->format() != QImage::Format_RGB32)
        return false;
    const QRect part(picture->offset(), DeviceSize(*picture));
    const bool whole = part.topLeft() == QPoint() && from == part;
    if (!whole && (from.topLeft() != QPoint() || !from.contains(part)))
        return false;
    DropPainting();
    const QSize pixels = PixelSize();
    const double k = picture->devicePixelRatio();
    const auto at = [](QPoint p, double r) { return QPoint(Round(p.x() * r), Round(p.y() * r)); };
    if (picture->size() == pixels && k == ratio_ && part == window_ && from.size() == size_) {
        // The pixels are shared where they are this kind's own and no engine was made
        // for them; pixels drawn on keep the engine that drew them, so a copy of the
        // pixels alone is kept rather than the engine with them.
        image_ = ours && onSurface.isNull() && !PixelStore::HasEngine(*picture) ? *picture : CopyOf(*picture);
    } else {
        image_ = ScaledToNearest(*picture, at(part.topLeft(), k), whole ? picture->size() : AtRatio(from.size(), k), pixels,
                                 at(window_.topLeft(), ratio_), AtRatio(size_, ratio_), ratio_,
                                 ToQColor(pendingColor_).rgb());
        image_.setOffset(window_.topLeft());
    }
    pending_ = false;
    return true;
}

bool ImageDeviceContext::BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                unsigned rop)
{
    return CoverWith(QRect(x, y, width, height), source, QRect(sx, sy, width, height), rop)
        || PainterDeviceContext::BitBlt(x, y, width, height, source, sx, sy, rop);
}

bool ImageDeviceContext::StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                    int sw, int sh, unsigned rop)
{
    return CoverWith(QRect(x, y, width, height), source, QRect(sx, sy, sw, sh), rop)
        || PainterDeviceContext::StretchBlt(x, y, width, height, source, sx, sy, sw, sh, rop);
}

// ---- on a printer

PrinterDeviceContext::PrinterDeviceContext(QPrinter& printer, QPainter& painter)
    : PainterDeviceContext(printer.resolution(), printer.resolution()), printer_(printer), painter_(painter)
{
}

QPainter* PrinterDeviceContext::ActivePainter()
{
    return painter_.isActive() ? &painter_ : nullptr;
}

QSize PrinterDeviceContext::PhysicalSize()
{
    return printer_.pageLayout().fullRectPixels(printer_.resolution()).size();
}

QPoint PrinterDeviceContext::PhysicalOffset()
{
    const QPageLayout layout = printer_.pageLayout();
    return layout.paintRectPixels(printer_.resolution()).topLeft() - layout.fullRectPixels(printer_.resolution()).topLeft();
}

} // namespace platform
