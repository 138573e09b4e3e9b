#include "printing/print_paper_bounds.h"

#include "platform/painter_device_context.h"
#include "printing/print_page.h"
#include "printing/print_pictures.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// Measured as the PDF printer prints.
constexpr int kResolution = 600;
// What the check keeps at once: the pages' texts of the fields a clone may show
// again, and the widths of a style's series or fractions.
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

// What a field's texts are made of: fields of one style print the same text on the
// same row, measured alike.
struct Style {
    Integer tipo = 0;
    QString anterior;
    QString posterior;
    platform::FontHandle font = nullptr;
    bool operator==(const Style&) const = default;
};

struct StyleHash {
    size_t operator()(const Style& s) const
    {
        return qHashMulti(0, s.tipo, s.anterior, s.posterior, quintptr(s.font));
    }
};

// The extents of the texts fields print, row by row. A series or a fraction repeats
// from row to row, so its text is measured once per value; a number or a key is
// mostly new on every row and is measured as it comes, which costs less than
// looking it up.
class Widths {
public:
    explicit Widths(platform::DeviceContext& dc) : dc_(dc) {}
    ~Widths()
    {
        if (selected_)
            dc_.SelectObject(previous_);
    }
    Widths(const Widths&) = delete;
    Widths& operator=(const Widths&) = delete;

    // The style of a field, the same number for fields of the same style.
    int StyleOf(const Campo& campo, platform::FontHandle font)
    {
        const auto [it, added] =
            styles_.try_emplace(Style{campo.tipo, campo.anterior, campo.posterior, font}, int(measured_.size()));
        if (added)
            measured_.push_back({campo.tipo, font, {}});
        return it->second;
    }

    // The text a field of that style prints on a row (a label: on any) and its extent;
    // no extent when it prints nothing there. Raises what the drawer raises for that row.
    struct Measured {
        std::optional<Extent> extent;
        QString text;
    };
    const Measured& Of(int style, const Campo& campo, const Tabla& tabla, const Preferencias& pref, Long fila)
    {
        StyleTexts& s = measured_[size_t(style)];
        const bool byValue = s.tipo == CampoSerie || s.tipo == CampoFraccion || s.tipo == CampoEtiqueta;
        Long value = 0;
        if (byValue && s.tipo != CampoEtiqueta) {
            if (fila < 1 || size_t(fila) >= tabla.fila.size())
                rt::Raise(rt::ErrSubscriptOutOfRange);
            value = s.tipo == CampoSerie ? tabla.fila[size_t(fila)].serie : tabla.fila[size_t(fila)].fraccion;
        }
        if (byValue)
            if (const auto it = s.byValue.constFind(value); it != s.byValue.cend())
                return *it;
        Measured m{std::nullopt, TextoDeCampo(campo, tabla, pref, fila)};
        if (!m.text.isEmpty()) {
            if (s.font != selected_) {
                const platform::FontHandle previous = dc_.SelectObject(s.font);
                if (!selected_)
                    previous_ = previous;
                selected_ = s.font;
            }
            m.extent = Extent{m.text.contains(u' '), dc_.GetTextExtentPoint32(m.text).width()};
        }
        if (!byValue) {
            fresh_ = std::move(m);
            return fresh_;
        }
        if (s.byValue.size() >= kMostWidthsKept)
            s.byValue.clear();
        return *s.byValue.insert(value, std::move(m));
    }

private:
    struct StyleTexts {
        Integer tipo = 0;
        platform::FontHandle font = nullptr;
        QHash<Long, Measured> byValue; // a series, a fraction or a label by its value
    };
    platform::DeviceContext& dc_;
    std::unordered_map<Style, int, StyleHash> styles_;
    std::vector<StyleTexts> measured_; // by style
    Measured fresh_;
    platform::FontHandle selected_ = nullptr;
    platform::FontHandle previous_ = nullptr;
};

// The texts one field prints on the pages of its run, told apart by extent alone.
struct RunTexts {
    PageRun run;
    std::vector<Extent> extents; // without blanks first, then with; each from the narrowest
    std::vector<QString> texts;  // a text of each extent
    std::vector<int> onPage;     // each page's extent (-1: nothing prints); empty: extent 0 on every page
};

// The texts field `campo` (field number j: the row it prints) takes on the k-th
// clone of an area over the pages first..last, into `t` (whose storage is kept
// from field to field).
void TextsOverPages(const CloneDocument& doc, const OrdenNumeracion& orden, Long first, Long last, Long area, Long k,
                    Long j, const Campo& campo, int style, Widths& widths, RunTexts& t)
{
    t.extents.clear();
    t.texts.clear();
    t.onPage.clear();
    if (j > 0) {
        const std::optional<PageRun> run = PagesWithRow(orden, doc.tabla.filas, first, last, area, k, j);
        if (!run)
            return;
        t.run = *run;
    } else {
        t.run = {first, last};
    }
    // The extents in the order met first, sorted after.
    int lastFound = -1;
    bool allFirst = true; // every page prints the first extent met
    const auto indexOf = [&](const Widths::Measured& m) {
        if (!m.extent) {
            allFirst = false;
            return -1;
        }
        if (lastFound >= 0 && t.extents[size_t(lastFound)] == *m.extent)
            return lastFound;
        const auto it = std::find(t.extents.begin(), t.extents.end(), *m.extent);
        lastFound = int(it - t.extents.begin());
        if (it == t.extents.end()) {
            t.extents.push_back(*m.extent);
            t.texts.push_back(m.text);
        }
        allFirst = allFirst && lastFound == 0;
        return lastFound;
    };
    if (campo.tipo == CampoEtiqueta) {
        indexOf(widths.Of(style, campo, doc.tabla, doc.pref, 0));
        return;
    }
    for (Long u = t.run.first; u <= t.run.last; ++u) {
        // A row that cannot be printed ends the clone on that page, and the job says why.
        int e = -1;
        try {
            e = indexOf(widths.Of(style, campo, doc.tabla, doc.pref, FilaDeNumero(orden, u, area, k, j)));
        } catch (const rt::RuntimeError&) {
            allFirst = false;
        }
        t.onPage.push_back(e);
    }
    if (allFirst) {
        t.onPage.clear();
        return;
    }
    if (t.extents.size() < 2)
        return;
    const size_t n = t.extents.size();
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return t.extents[size_t(a)] < t.extents[size_t(b)]; });
    std::vector<Extent> extents(n);
    std::vector<QString> texts(n);
    std::vector<int> sorted(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t met = size_t(order[i]);
        sorted[met] = int(i);
        extents[i] = t.extents[met];
        texts[i] = std::move(t.texts[met]);
    }
    t.extents.swap(extents);
    t.texts.swap(texts);
    for (int& e : t.onPage)
        if (e >= 0)
            e = sorted[size_t(e)];
}

// Which of a field's extents put it beyond the paper. Each side of the field's cell
// moves one way as its text widens (texts with blanks and without apart): on each
// side the extents beyond are some of the narrowest or some of the widest, and the
// border between is found by halving, so a few texts are placed, not every one.
template <class CellOf>
void ExtentsBeyond(const RunTexts& t, CellOf&& cellOf, const Paper& paper, std::vector<char>& beyond)
{
    const int n = int(t.extents.size());
    beyond.assign(size_t(n), 0);
    if (n == 1) {
        const std::optional<QRectF> cell = cellOf(t.texts[0]);
        beyond[0] = cell && !paper.Holds(*cell);
        return;
    }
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

    // Each field's style, the same on every clone; -1: its font cannot be made (or its
    // angle does not fit), which ends a clone there.
    std::vector<int> styles(doc.campos.size(), -1);
    std::vector<int> fieldsOfStyle;
    for (size_t i = 1; i < doc.campos.size(); ++i) {
        try {
            if (const platform::FontHandle font = check.fonts.Get(FieldFont(doc.campos[i], target)))
                styles[i] = widths.StyleOf(doc.campos[i], font);
        } catch (const rt::RuntimeError&) {
        }
        if (styles[i] >= 0) {
            fieldsOfStyle.resize(std::max(fieldsOfStyle.size(), size_t(styles[i]) + 1));
            ++fieldsOfStyle[size_t(styles[i])];
        }
    }

    // Fields of a clone of one style that print the same row share their pages' texts.
    using TextsKey = std::pair<int, Long>;
    RunTexts alone;
    std::vector<char> beyond;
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
                    const int style = styles[i];
                    if (style < 0)
                        return false; // the drawer ends the clone there
                    RunTexts* texts = &alone;
                    if (fieldsOfStyle[size_t(style)] > 1) {
                        const TextsKey key{style, j};
                        auto it = shared.find(key);
                        if (it == shared.end()) {
                            if (pagesKept > kMostPagesKept) {
                                shared.clear();
                                pagesKept = 0;
                            }
                            it = shared.emplace(key, RunTexts()).first;
                            TextsOverPages(doc, orden, first, last, area, k, j, campo, style, widths, it->second);
                            pagesKept += it->second.onPage.size();
                        }
                        texts = &it->second;
                    } else {
                        TextsOverPages(doc, orden, first, last, area, k, j, campo, style, widths, alone);
                    }
                    if (texts->extents.empty())
                        return true; // nothing printed on these pages
                    ++result.fields;
                    ExtentsBeyond(
                        *texts, [&](const QString& text) { return FieldCell(doc, target, place, campo, text); }, paper,
                        beyond);
                    if (std::find(beyond.begin(), beyond.end(), 1) == beyond.end())
                        return true;
                    ++result.beyond;
                    if (texts->onPage.empty()) {
                        mark(texts->run.first, texts->run.last);
                        return true;
                    }
                    for (size_t p = 0; p < texts->onPage.size(); ++p)
                        if (const int e = texts->onPage[p]; e >= 0 && beyond[size_t(e)])
                            mark(texts->run.first + Long(p), texts->run.first + Long(p));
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
