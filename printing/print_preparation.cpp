/*
 * Turns a table, its fields and its preferences into the figures a print starts from, then stores
 * them in the shared print values that the print window and the job read. CalculaImpresion only
 * computes. PreparaImpresion stores the figures, or clears the counts when anything raises.
 */
#include "printing/print_preparation.h"

#include "printing/print_document.h"
#include "printing/print_numbering.h"
#include "shell/error_reporter.h"
#include "shell/state.h"

PrintFigures CalculaImpresion(const Tabla& tabla, const std::vector<Campo>& campos, const Preferencias& pref)
{
    PrintFigures f;
    f.base = tabla.base;
    f.costePart = tabla.costepart;
    f.costeSerie = tabla.costeserie;
    f.fracSerie = tabla.fracserie;
    f.hasta = tabla.hasta;
    f.desde = tabla.desde;
    f.cantidad = tabla.filas;
    // The sheet count comes from the rows and from how many numbers one sheet holds, which depends
    // on the fields and the preferences.
    f.paginas = PaginasNecesarias(tabla.filas, NumerosPorPagina(NumerosPorClon(campos), pref));
    return f;
}

bool PreparaImpresion(const PrintableDocument& doc)
{
    return Trapped([&] {
        try {
            const PrintFigures f = CalculaImpresion(doc.Tbl(), doc.Campos(), doc.Pref());
            ImpBase = f.base;
            ImpCostePart = f.costePart;
            ImpCosteSerie = f.costeSerie;
            ImpFracSerie = f.fracSerie;
            ImpHasta = f.hasta;
            ImpDesde = f.desde;
            ImpCantidad = f.cantidad;
            ImpPaginas = f.paginas;
            ImpPrueba = false;
            ImpConCeros = true;
            ImpFondoTransp = doc.Pref().fonttransp;
        } catch (...) {
            ImpCantidad = 0;
            ImpPaginas = 0;
            ImpPrueba = false;
            // It is rethrown after clearing, so the surrounding Trapped still sees the error.
            throw;
        }
    });
}
