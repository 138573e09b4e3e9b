/*
 * Computes a document's numbering figures and draws one sheet for both the print job and the
 * preview. NumeracionDe derives numbers per clone from the fields and the sheet count from the
 * table's rows. PicturePlace turns an image's millimetres into target pixels. DibujaPagina walks
 * the areas, paints each area's pictures first, then draws every clone over them.
 */
#include "printing/print_page.h"

OrdenNumeracion NumeracionDe(const Preferencias& pref, const std::vector<Campo>& campos, const Tabla& tabla)
{
    const Long porClon = NumerosPorClon(campos);
    const Long paginas = PaginasNecesarias(tabla.filas, NumerosPorPagina(porClon, pref));
    return OrdenDe(pref, paginas, porClon);
}

QRect PicturePlace(const Preferencias& pref, const CloneTarget& t, const Celda& area, const Imagen& im,
                   const QImage& picture)
{
    // Placed from the paper's corner like the texts.
    const double areaX = pref.sangriaizq + pref.H / (pref.Dh + 1) * (area.columna - 1);
    // Each area spans an equal share of the work block: with V = 200 and dV = 1, row 2 starts 100
    // mm below sangriasup.
    const double areaY = pref.sangriasup + pref.V / (pref.dV + 1) * (area.fila - 1);
    // Millimetres / 25.4 gives inches, times the resolution gives pixels, less the target's
    // printable offset.
    return PictureRectAt(picture, t.resolucionX * (areaX + im.x) / 25.4 - t.offsetX,
                         t.resolucionY * (areaY + im.y) / 25.4 - t.offsetY, t.resolucionX, t.resolucionY);
}

void DibujaPagina(const PageDrawing& page, Long pagina)
{
    const Preferencias& pref = page.doc.pref;
    const CloneTarget& t = page.target;
    const std::vector<Celda> clones = RecorridoClones(pref);
    Long area = 0;
    for (const Celda& a : RecorridoAreas(pref)) {
        ++area;
        for (size_t k = 1; k < page.imagenes.size(); ++k) {
            const Imagen& im = page.imagenes[k];
            if (const QImage* picture = page.pictures.Get(im.fichero)) {
                const QRect at = PicturePlace(pref, t, a, im, *picture);
                t.dc.DrawPicture(at.x(), at.y(), at.width(), at.height(), *picture);
            }
        }
        // The counter restarts at zero for each area and is handed to every clone drawing of that
        // area.
        Long contador = 0;
        for (const Celda& c : clones)
            DibujaCamposClon(page.doc, t, contador, {area, c.columna, c.fila, a.columna, a.fila, pagina});
    }
}
