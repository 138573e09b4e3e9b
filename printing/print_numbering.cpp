/*
 * Computes how many numbers a clone, a page area and a page carry, how many pages a table needs,
 * and which table row a field takes on a given page, area and clone. The arithmetic raises an
 * overflow error instead of wrapping, and a non-positive count per unit raises a division-by-zero
 * error. Recorrido gives the order in which areas or clones are visited.
 */
#include "printing/print_numbering.h"

#include "runtime/errors.h"

#include <algorithm>

namespace {

Long Mul(Long a, Long b)
{
    Long r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        rt::Raise(rt::ErrOverflow);
    return r;
}

Long Add(Long a, Long b)
{
    Long r = 0;
    if (__builtin_add_overflow(a, b, &r))
        rt::Raise(rt::ErrOverflow);
    return r;
}

Long Sub(Long a, Long b)
{
    Long r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        rt::Raise(rt::ErrOverflow);
    return r;
}

Long Positive(Long count)
{
    if (count <= 0)
        rt::Raise(rt::ErrDivisionByZero);
    return count;
}

} // namespace

// The largest numcampo among fields 1..n, never below 1, so a document with no fields still gives
// one number per clone.
Long NumerosPorClon(const std::vector<Campo>& campos)
{
    Long m = 1;
    for (size_t i = 1; i < campos.size(); ++i)
        m = std::max<Long>(m, campos[i].numcampo);
    return m;
}

Long NumerosPorAreaPagina(Long porClon, const Preferencias& pref)
{
    return Positive(Mul(Mul(porClon, Long(pref.clonesh) + 1), Long(pref.clonesv) + 1));
}

Long NumerosPorPagina(Long porClon, const Preferencias& pref)
{
    Long n = Mul(Long(pref.dV) + 1, porClon);
    n = Mul(n, Long(pref.Dh) + 1);
    n = Mul(n, Long(pref.clonesv) + 1);
    n = Mul(n, Long(pref.clonesh) + 1);
    return Positive(n);
}

Long PaginasNecesarias(Long filas, Long porPagina)
{
    Positive(porPagina);
    if (filas <= 0)
        return 0;
    // Rounded up: 25 rows at 10 a page need 3 pages.
    return filas / porPagina + (filas % porPagina != 0 ? 1 : 0);
}

OrdenNumeracion OrdenDe(const Preferencias& pref, Long paginas, Long porClon)
{
    return {paginas, porClon, NumerosPorAreaPagina(porClon, pref), pref.ascendente, pref.paginanormal};
}

// For paginas 4, porClon 2, porAreaPagina 8, page 2, area 1, clon 3 and numcampo 1: t is 5, bloque
// is 1 and inicio is 8, giving row 13 ascending or 8+8+1-5=12 descending.
Long FilaDeNumero(const OrdenNumeracion& o, Long pagina, Long area, Long clon, Long numcampo)
{
    const Long N = o.porAreaPagina;
    const Long t = Add(Mul(Sub(clon, 1), o.porClon), numcampo);
    const Long run = Mul(o.paginas, Sub(area, 1));
    const Long bloque = Add(run, o.paginanormal ? Sub(pagina, 1) : Sub(o.paginas, pagina));
    const Long inicio = Mul(N, bloque);
    return o.ascendente ? Add(inicio, t) : Sub(Add(Add(inicio, N), 1), t);
}

std::vector<Celda> Recorrido(Long columnas, Long filas, bool porColumnas)
{
    std::vector<Celda> celdas;
    if (columnas <= 0 || filas <= 0)
        return celdas;
    celdas.reserve(size_t(columnas) * size_t(filas));
    if (porColumnas) {
        for (Long c = 1; c <= columnas; ++c)
            for (Long f = 1; f <= filas; ++f)
                celdas.push_back({c, f});
    } else {
        for (Long f = 1; f <= filas; ++f)
            for (Long c = 1; c <= columnas; ++c)
                celdas.push_back({c, f});
    }
    return celdas;
}

std::vector<Celda> RecorridoAreas(const Preferencias& pref)
{
    return Recorrido(Long(pref.Dh) + 1, Long(pref.dV) + 1, pref.ordenareas);
}

std::vector<Celda> RecorridoClones(const Preferencias& pref)
{
    return Recorrido(Long(pref.clonesh) + 1, Long(pref.clonesv) + 1, pref.ordenclones);
}
