#pragma once
// One sheet as the job prints it and the preview shows it: area by area in the
// document's area order, the pictures at the area's offset, then every clone in
// the document's clone order through the clone drawer.

#include "printing/clone_drawer.h"
#include "printing/print_pictures.h"

#include <vector>

// Everything a sheet is drawn from, fixed for a job or a preview page.
struct PageDrawing {
    CloneDocument doc;
    CloneTarget target;
    const std::vector<Imagen>& imagenes; // 1..IMGS
    PrintPictureCache& pictures;
};

// The numbering figures of a document: numbers per clone and the sheets its table
// needs (error 6 or 11 when its counts give no page size).
OrdenNumeracion NumeracionDe(const Preferencias& pref, const std::vector<Campo>& campos, const Tabla& tabla);

// Where a sheet paints picture `im` in the area at `area`, in the target's device
// pixels: at its millimetres from the area's corner of the work block, its own size.
QRect PicturePlace(const Preferencias& pref, const CloneTarget& target, const Celda& area, const Imagen& im,
                   const QImage& picture);

// Draws sheet `pagina` (from 1).
void DibujaPagina(const PageDrawing& page, Long pagina);
