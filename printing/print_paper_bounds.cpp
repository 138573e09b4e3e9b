#include "printing/print_paper_bounds.h"

#include "platform/painter_device_context.h"
#include "printing/print_page.h"
#include "printing/print_pictures.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

// Measured as the PDF printer prints.
constexpr int kResolution = 600;
// What the check keeps at once: the pages' texts of the fields a clone may show
// again, and the widths of the texts measured.
constexpr size_t kMostPagesKept = size_t(1) << 24;
constexpr qsizetype kMostWidthsKept = qsizetype(1) << 20;

// The device, fonts and placement the check measures with.
struct CheckTarget {
    explicit CheckTarget(const OrdenNumeracion& orden) : target(dc, orden)
    {
        target.resolucionX = target.resolucionY = kResolution;
        target.fuentes = &fonts;
    }
    platform::ImageDeviceContext dc{QSize(1, 1), kResolution, kResolution};
    CloneFontCache fonts{dc};
    CloneTarget target;
};

// The paper in the check's device pixels, within a pixel: the drawer rounds a
// reference point to one.
struct Paper {
    explicit Paper(const Preferencias& pref)
        : right(pref.anchopapel * kResolution / 25.4 + 1), bottom(pref.altopapel * kResolution / 25.4 + 1)
    {
    }
    // Which sides of a rectangle lie beyond the paper: left, top, right, bottom.
    std::array<bool, 4> Beyond(const QRectF& r) const
    {
        return {r.left() < -1, r.top() < -1, r.right() > right, r.bottom() > bottom};
    }
    bool Holds(const QRectF& r) const { return Beyond(r) == std::array<bool, 4>{}; }

    double right;
    double bottom;
};

// The pages of first..last on which field number j of the k-th clone of an area
// finds its row in the table. Rows grow with the page in the normal page order and
// shrink in the inverse one, so those pages are a run at the start of first..last
// or at its end.
std::optional<PageRun> PagesWithRow(const OrdenNumeracion& o, Long filas, Long first, Long last, Long area, Long k,
                                    Long j)
{
    const auto hasRow = [&](Long u) { return FilaDeNumero(o, u, area, k, j) <= filas; };
    if (o.paginanormal) {
        if (!hasRow(first))
            return std::nullopt;
        Long lo = first, hi = last; // hasRow(lo) holds
        while (lo < hi) {
            const Long mid = lo + (hi - lo + 1) / 2;
            if (hasRow(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        return PageRun{first, lo};
    }
    if (!hasRow(last))
        return std::nullopt;
    Long lo = first, hi = last; // hasRow(hi) holds
    while (lo < hi) {
        const Long mid = lo + (hi - lo) / 2;
        if (hasRow(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return PageRun{hi, last};
}

// How a text measures in its field's font. The drawer places a field by its text's
// width alone, and spreads a text with blanks over the field's box: two texts that
// measure alike fall on the same cell.
struct Extent {
    bool blanks = false;
    int width = 0;
    auto operator<=>(const Extent&) const = default;
};

// Each text measured once per font.
class Widths {
public:
    explicit Widths(platform::DeviceContext& dc) : dc_(dc) {}

    Extent Of(platform::FontHandle font, const QString& text)
    {
        if (font != lastFont_) {
            lastFont_ = font;
            last_ = &known_[font];
        }
        QHash<QString, Extent>& known = *last_;
        if (const auto it = known.constFind(text); it != known.cend())
            return *it;
        const platform::FontHandle previous = dc_.SelectObject(font);
        const Extent e{text.contains(u' '), dc_.GetTextExtentPoint32(text).width()};
        dc_.SelectObject(previous);
        if (known.size() >= kMostWidthsKept)
            known.clear();
        known.insert(text, e);
        return e;
    }

private:
    platform::DeviceContext& dc_;
    std::unordered_map<platform::FontHandle, QHash<QString, Extent>> known_;
    platform::FontHandle lastFont_ = nullptr;
    QHash<QString, Extent>* last_ = nullptr;
};

// The texts one field prints on the pages of its run, told apart by extent alone.
struct RunTexts {
    PageRun run;
    std::vector<Extent> extents; // without blanks first, then with; each from the narrowest
    std::vector<QString> texts;  // a text of each extent
    std::vector<int> onPage;     // each page's extent (-1: nothing prints); empty: extent 0 on every page
};

// The texts field `campo` (field number j: the row it prints) takes on the k-th
// clone of an area over the pages first..last.
RunTexts TextsOverPages(const CloneDocument& doc, const OrdenNumeracion& orden, Long first, Long last, Long area,
                        Long k, Long j, const Campo& campo, platform::FontHandle font, Widths& widths)
{
    RunTexts t;
    if (j > 0) {
        const std::optional<PageRun> run = PagesWithRow(orden, doc.tabla.filas, first, last, area, k, j);
        if (!run)
            return t;
        t.run = *run;
    } else {
        t.run = {first, last};
    }
    std::map<Extent, int> found; // extent -> its text, in the order met
    std::vector<QString> texts;
    const auto extentOf = [&](const QString& text) {
        if (text.isEmpty())
            return -1;
        const auto [at, added] = found.try_emplace(widths.Of(font, text), int(texts.size()));
        if (added)
            texts.push_back(text);
        return at->second;
    };
    if (campo.tipo == CampoEtiqueta) {
        extentOf(TextoDeCampo(campo, doc.tabla, doc.pref, 0));
    } else {
        t.onPage.reserve(size_t(t.run.last - t.run.first) + 1);
        for (Long u = t.run.first; u <= t.run.last; ++u) {
            // A row that cannot be printed ends the clone on that page, and the job says why.
            int e = -1;
            try {
                e = extentOf(TextoDeCampo(campo, doc.tabla, doc.pref, FilaDeNumero(orden, u, area, k, j)));
            } catch (const rt::RuntimeError&) {
            }
            t.onPage.push_back(e);
        }
    }
    std::vector<int> sorted(texts.size());
    for (const auto& [extent, met] : found) {
        sorted[size_t(met)] = int(t.extents.size());
        t.extents.push_back(extent);
        t.texts.push_back(texts[size_t(met)]);
    }
    for (int& e : t.onPage)
        if (e >= 0)
            e = sorted[size_t(e)];
    return t;
}

// Which of a field's extents put it beyond the paper. Each side of the field's cell
// moves one way as its text widens (texts with blanks and without apart): on each
// side the extents beyond are some of the narrowest or some of the widest, and the
// border between is found by halving, so a few texts are placed, not every one.
std::vector<char> ExtentsBeyond(const RunTexts& t, const std::function<std::optional<QRectF>(const QString&)>& cellOf,
                                const Paper& paper)
{
    const int n = int(t.extents.size());
    std::vector<char> beyond(size_t(n), 0);
    std::vector<std::optional<std::array<bool, 4>>> placed(static_cast<size_t>(n));
    const auto sides = [&](int e) {
        std::optional<std::array<bool, 4>>& s = placed[size_t(e)];
        if (!s) {
            const std::optional<QRectF> cell = cellOf(t.texts[size_t(e)]);
            s = cell ? paper.Beyond(*cell) : std::array<bool, 4>{};
        }
        return *s;
    };
    for (int from = 0; from < n;) {
        int to = from + 1;
        while (to < n && t.extents[size_t(to)].blanks == t.extents[size_t(from)].blanks)
            ++to;
        int narrowEnd = from, wideStart = to; // beyond: [from, narrowEnd) and [wideStart, to)
        const std::array<bool, 4> narrowest = sides(from), widest = sides(to - 1);
        for (size_t side = 0; side < 4; ++side) {
            if (narrowest[side] && widest[side]) {
                narrowEnd = to;
            } else if (widest[side]) {
                int in = from, out = to - 1;
                while (out - in > 1) {
                    const int mid = in + (out - in) / 2;
                    (sides(mid)[side] ? out : in) = mid;
                }
                wideStart = std::min(wideStart, out);
            } else if (narrowest[side]) {
                int out = from, in = to - 1;
                while (in - out > 1) {
                    const int mid = out + (in - out) / 2;
                    (sides(mid)[side] ? out : in) = mid;
                }
                narrowEnd = std::max(narrowEnd, out + 1);
            }
        }
        std::fill(beyond.begin() + from, beyond.begin() + std::min(narrowEnd, to), 1);
        std::fill(beyond.begin() + std::max(wideStart, from), beyond.begin() + to, 1);
        from = to;
    }
    return beyond;
}

} // namespace

BeyondPaper FieldsBeyondPaper(const CloneDocument& doc, const OrdenNumeracion& orden, Long first, Long last)
{
    BeyondPaper result;
    if (first < 1 || first > last)
        return result;
    CheckTarget check(orden);
    const CloneTarget& target = check.target;
    const Paper paper(doc.pref);
    Widths widths(check.dc);
    // Pages with something beyond: +1 where a run of them starts, -1 after its end.
    std::vector<Long> marks(size_t(last - first) + 2, 0);
    const auto mark = [&](Long from, Long to) {
        ++marks[size_t(from - first)];
        --marks[size_t(to - first) + 1];
    };

    // Fields of a clone that print the same texts in the same font share their pages' texts.
    using TextsKey = std::tuple<Integer, QString, QString, platform::FontHandle, Long>;
    const std::vector<Celda> clones = RecorridoClones(doc.pref);
    Long area = 0;
    for (const Celda& a : RecorridoAreas(doc.pref)) {
        ++area;
        Long k = 0;
        for (const Celda& c : clones) {
            ++k;
            const ClonePlace place{area, c.columna, c.fila, a.columna, a.fila, first};
            std::map<TextsKey, RunTexts> shared;
            size_t pagesKept = 0;
            // What fails here fails in the job too, which says so: the rest of that
            // clone is not drawn there either.
            try {
                WalkCloneFields(doc, place, [&](size_t i, Long j) {
                    const Campo& campo = doc.campos[i];
                    if (j <= 0 && campo.tipo != CampoEtiqueta)
                        return true; // no row: never printed
                    const platform::FontHandle font = check.fonts.Get(FieldFont(campo, target));
                    if (!font)
                        return false; // the drawer ends the clone there
                    const TextsKey key{campo.tipo, campo.anterior, campo.posterior, font, j};
                    auto it = shared.find(key);
                    if (it == shared.end()) {
                        if (pagesKept > kMostPagesKept) {
                            shared.clear();
                            pagesKept = 0;
                        }
                        it = shared.emplace(key, TextsOverPages(doc, orden, first, last, area, k, j, campo, font,
                                                                widths))
                                 .first;
                        pagesKept += it->second.onPage.size();
                    }
                    const RunTexts& texts = it->second;
                    if (texts.extents.empty())
                        return true; // nothing printed on these pages
                    ++result.fields;
                    const std::vector<char> beyond = ExtentsBeyond(
                        texts, [&](const QString& text) { return FieldCell(doc, target, place, campo, text); }, paper);
                    if (std::find(beyond.begin(), beyond.end(), 1) == beyond.end())
                        return true;
                    ++result.beyond;
                    if (texts.onPage.empty()) {
                        mark(texts.run.first, texts.run.last);
                        return true;
                    }
                    for (size_t p = 0; p < texts.onPage.size(); ++p)
                        if (const int e = texts.onPage[p]; e >= 0 && beyond[size_t(e)])
                            mark(texts.run.first + Long(p), texts.run.first + Long(p));
                    return true;
                });
            } catch (const rt::RuntimeError&) {
            } catch (const std::bad_alloc&) {
            }
        }
    }

    Long depth = 0;
    for (Long u = first; u <= last; ++u) {
        depth += marks[size_t(u - first)];
        if (depth == 0)
            continue;
        if (!result.pages.empty() && result.pages.back().last == u - 1)
            result.pages.back().last = u;
        else
            result.pages.push_back({u, u});
    }
    return result;
}

PicturesBeyond PicturesBeyondPaper(const Preferencias& pref, const std::vector<Imagen>& imagenes)
{
    PicturesBeyond result;
    if (imagenes.size() < 2)
        return result;
    CheckTarget check(OrdenNumeracion{});
    const Paper paper(pref);
    PrintPictureCache pictures(nullptr);
    for (const Celda& a : RecorridoAreas(pref)) {
        for (size_t k = 1; k < imagenes.size(); ++k) {
            const QImage* picture = pictures.Get(imagenes[k].fichero);
            if (!picture)
                continue;
            ++result.pictures;
            if (!paper.Holds(QRectF(PicturePlace(pref, check.target, a, imagenes[k], *picture))))
                ++result.beyond;
        }
    }
    return result;
}
