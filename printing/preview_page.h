#pragma once
// The preview of one sheet: numbered and placed exactly as the print job prints it
// (the same page drawer on the preview's sheet), without the printer's margin, then
// the work block's edges and indents marked on it.

#include "document/records.h"
#include "platform/device_context.h"

#include <memory>

class PrintableDocument;

// Opens the preview of the document on page 1 (or warns when it has no table rows).
void vista_previa(const std::shared_ptr<PrintableDocument>& doc);

// Draws page `pagina` of the document on the open preview's sheet; the zoom asked
// for is not used (the sheet is always at 100 %).
void VistaPreviaPagina(PrintableDocument& doc, Long pagina, double zoom);

// Draws the pictures and the clones of one page on a device of the resolution given.
void DibujaPaginaPrevia(PrintableDocument& doc, platform::DeviceContext& dc, int resolucionX, int resolucionY,
                        Long pagina);

// Marks on a sheet of that size: the paper's top and left edges, the work block's
// right and bottom edges, and each indent that is not 0 with its length in mm.
void MarcaBloque(platform::DeviceContext& dc, const Preferencias& pref, QSize sheet, int resolucionX, int resolucionY);
