#include "printing/print_paper_bounds.h"

#include "platform/painter_device_context.h"

#include <optional>
#include <utility>

namespace {

// Measured as the PDF printer prints.
constexpr int kResolucion = 600;

// The pages of first..last on which field number j of the k-th clone of an area
// finds its row in the table. Rows grow with the page in the normal page order and
// shrink in the inverse one, so those pages are a run at the start of first..last
// or at its end.
std::optional<std::pair<Long, Long>> PaginasConFila(const OrdenNumeracion& o, Long filas, Long first, Long last,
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

FueraDelPapel CamposFueraDelPapel(const CloneDocument& doc, const OrdenNumeracion& orden, Long first, Long last)
{
    FueraDelPapel result;
    if (first < 1 || first > last)
        return result;
    platform::ImageDeviceContext dc(QSize(1, 1), kResolucion, kResolucion);
    CloneFontCache fonts(dc);
    CloneTarget target{dc, orden};
    target.resolucionX = target.resolucionY = kResolucion;
    target.fuentes = &fonts;
    // Within a pixel: the drawer rounds the reference point to one.
    const double right = doc.pref.anchopapel * kResolucion / 25.4 + 1;
    const double bottom = doc.pref.altopapel * kResolucion / 25.4 + 1;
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
                RecorreCamposClon(doc, place, [&](size_t i, Long numcampo) {
                    const Campo& campo = doc.campos[i];
                    std::pair<Long, Long> pages{first, last};
                    std::vector<Long> rows{0};
                    if (numcampo > 0) {
                        const auto run = PaginasConFila(orden, doc.tabla.filas, first, last, area, k, numcampo);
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
                        const std::optional<QRectF> drawn = CeldaDeCampo(doc, target, place, campo, text);
                        if (!drawn)
                            return false;
                        cell = cell ? cell->united(*drawn) : *drawn;
                    }
                    ++result.campos;
                    if (!onPaper(*cell)) {
                        // The runs all start at `first` or all end at `last`: their union is one run.
                        result.desde = result.fuera == 0 ? pages.first : std::min(result.desde, pages.first);
                        result.hasta = result.fuera == 0 ? pages.second : std::max(result.hasta, pages.second);
                        ++result.fuera;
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
