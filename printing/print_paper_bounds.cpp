#include "printing/print_paper_bounds.h"

#include "platform/painter_device_context.h"

#include <optional>
#include <utility>

namespace {

// Measured as the PDF printer prints.
constexpr int kResolution = 600;

// The pages of first..last on which field number j of the k-th clone of an area
// finds its row in the table. Rows grow with the page in the normal page order and
// shrink in the inverse one, so those pages are a run at the start of first..last
// or at its end.
std::optional<std::pair<Long, Long>> PagesWithRow(const OrdenNumeracion& o, Long filas, Long first, Long last,
                                                  Long area, Long k, Long j)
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
        return std::pair{first, lo};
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
    return std::pair{hi, last};
}

} // namespace

BeyondPaper FieldsBeyondPaper(const CloneDocument& doc, const OrdenNumeracion& orden, Long first, Long last)
{
    BeyondPaper result;
    if (first < 1 || first > last)
        return result;
    platform::ImageDeviceContext dc(QSize(1, 1), kResolution, kResolution);
    CloneFontCache fonts(dc);
    CloneTarget target{dc, orden};
    target.resolucionX = target.resolucionY = kResolution;
    target.fuentes = &fonts;
    // Within a pixel: the drawer rounds the reference point to one.
    const double right = doc.pref.anchopapel * kResolution / 25.4 + 1;
    const double bottom = doc.pref.altopapel * kResolution / 25.4 + 1;
    const auto onPaper = [&](const QRectF& cell) {
        return cell.left() >= -1 && cell.top() >= -1 && cell.right() <= right && cell.bottom() <= bottom;
    };

    const std::vector<Celda> clones = RecorridoClones(doc.pref);
    Long area = 0;
    for (const Celda& a : RecorridoAreas(doc.pref)) {
        ++area;
        Long k = 0;
        for (const Celda& c : clones) {
            ++k;
            const ClonePlace place{area, c.columna, c.fila, a.columna, a.fila, first};
            // What fails here fails in the job too, which says so: the rest of that
            // clone is not drawn there either.
            try {
                WalkCloneFields(doc, place, [&](size_t i, Long numcampo) {
                    const Campo& campo = doc.campos[i];
                    std::pair<Long, Long> pages{first, last};
                    std::vector<Long> rows{0};
                    if (numcampo > 0) {
                        const auto run = PagesWithRow(orden, doc.tabla.filas, first, last, area, k, numcampo);
                        if (!run)
                            return true;
                        pages = *run;
                        rows = {FilaDeNumero(orden, pages.first, area, k, numcampo)};
                        if (pages.second != pages.first)
                            rows.push_back(FilaDeNumero(orden, pages.second, area, k, numcampo));
                    }
                    std::optional<QRectF> cell;
                    for (Long G : rows) {
                        if (G <= 0 && campo.tipo != CampoEtiqueta)
                            return true;
                        const QString text = TextoDeCampo(campo, doc.tabla, doc.pref, G);
                        if (text.isEmpty())
                            return true;
                        const std::optional<QRectF> drawn = FieldCell(doc, target, place, campo, text);
                        if (!drawn)
                            return false;
                        cell = cell ? cell->united(*drawn) : *drawn;
                    }
                    ++result.fields;
                    if (!onPaper(*cell)) {
                        // The runs all start at `first` or all end at `last`: their union is one run.
                        result.firstPage = result.beyond == 0 ? pages.first : std::min(result.firstPage, pages.first);
                        result.lastPage = result.beyond == 0 ? pages.second : std::max(result.lastPage, pages.second);
                        ++result.beyond;
                    }
                    return true;
                });
            } catch (const rt::RuntimeError&) {
            } catch (const std::bad_alloc&) {
            }
        }
    }
    return result;
}
