#include "printing/print_page.h"

OrdenNumeracion NumeracionDe(const Preferencias& pref, const std::vector<Campo>& campos, const Tabla& tabla)
{
    const Long porClon = NumerosPorClon(campos);
    const Long paginas = PaginasNecesarias(tabla.filas, NumerosPorPagina(porClon, pref));
    return OrdenDe(pref, paginas, porClon);
}

void DibujaPagina(const PageDrawing& page, Long pagina)
{
    const Preferencias& pref = page.doc.pref;
    const CloneTarget& t = page.target;
    const std::vector<Celda> clones = RecorridoClones(pref);
    Long area = 0;
    for (const Celda& a : RecorridoAreas(pref)) {
        ++area;
        // Pictures sit at their millimetres from the area's corner of the work block,
        // placed from the paper's corner like the texts.
        const double areaX = pref.sangriaizq + pref.H / (pref.Dh + 1) * (a.columna - 1);
        const double areaY = pref.sangriasup + pref.V / (pref.dV + 1) * (a.fila - 1);
        for (size_t k = 1; k < page.imagenes.size(); ++k) {
            const Imagen& im = page.imagenes[k];
            if (const QImage* picture = page.pictures.Get(im.fichero))
                PaintPictureAt(t.dc, *picture, t.resolucionX * (areaX + im.x) / 25.4 - t.offsetX,
                               t.resolucionY * (areaY + im.y) / 25.4 - t.offsetY, t.resolucionX, t.resolucionY);
        }
        Long contador = 0;
        for (const Celda& c : clones)
            DibujaCamposClon(page.doc, t, contador, {area, c.columna, c.fila, a.columna, a.fila, pagina});
    }
}
