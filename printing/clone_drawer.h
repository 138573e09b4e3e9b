#pragma once
// The one drawer of a clone's fields: the print job calls it on the printer's page and
// the preview on its sheet, with the same device-context calls, so the preview can
// never disagree with the print.

#include "document/records.h"
#include "platform/device_context.h"
#include "printing/print_numbering.h"
#include "runtime/errors.h"

#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// What the drawer reads of a document: its preferences, its fields 1..n with the back
// colour of each field's box, and its numbering table. The field records' pixel
// quantities must be those of the view at 100 %.
struct CloneDocument {
    const Preferencias& pref;
    const std::vector<Campo>& campos;                  // elements 1..n
    const std::vector<platform::ColorRef>& fondos;     // box back colours, elements 1..n
    const Tabla& tabla;
};

// Fonts made once for the length of a job instead of once per field drawn: the
// output is the same and the job spends its time printing. Deletes them at its end.
class CloneFontCache {
public:
    explicit CloneFontCache(platform::DeviceContext& dc) : dc_(dc) {}
    ~CloneFontCache();
    CloneFontCache(const CloneFontCache&) = delete;
    CloneFontCache& operator=(const CloneFontCache&) = delete;
    // The font of that description, made on first use; nullptr when none can be made.
    platform::FontHandle Get(const platform::LogFont& font);

private:
    struct Hash {
        size_t operator()(const platform::LogFont& f) const;
    };
    platform::DeviceContext& dc_;
    std::unordered_map<platform::LogFont, platform::FontHandle, Hash> fonts_;
};

// The device a clone is drawn on and the figures of the job.
struct CloneTarget {
    CloneTarget(platform::DeviceContext& device, const OrdenNumeracion& numeracion) : dc(device), orden(numeracion) {}

    platform::DeviceContext& dc;
    OrdenNumeracion orden;      // pages, numbers per clone and per area and page, order
    Long offsetX = 0;           // device pixels subtracted from every X (the printer's margin)
    Long offsetY = 0;
    Long resolucionX = 96;      // device pixels per inch
    Long resolucionY = 96;
    Single divisorAncho = 1.0f; // divides the alignment width
    double factorAncho = 1.0;   // multiplies the alignment width
    CloneFontCache* fuentes = nullptr; // nullptr: a font made and deleted for every field
    // Receives an error met while drawing a field; the rest of that clone is skipped.
    std::function<void(const rt::RuntimeError&)> informa;
};

// Where one clone sits: its area (number in the area order, column and row) and its
// place (h, v) in the area's clone grid, on page `pagina`.
struct ClonePlace {
    Long area = 1;
    Long h = 1;
    Long v = 1;
    Long columna = 1;
    Long fila = 1;
    Long pagina = 1;
};

// Draws every field of the document that belongs on this clone. The clone counter
// (0 at the start of each area) is raised by one on entry, whatever is drawn.
void DibujaCamposClon(const CloneDocument& doc, const CloneTarget& target, Long& contadorClon, const ClonePlace& place);

// The fields a clone at this place takes (its clone zones; a header label only on
// its area's first clone), in field order: visit(i, j) for each field i, j the field
// number whose row it prints (0: none: a label before any number field, or anything
// after a number field without a number). The walk stops when visit answers false.
void WalkCloneFields(const CloneDocument& doc, const ClonePlace& place,
                     const std::function<bool(size_t campo, Long numcampo)>& visit);

// The font a field prints with on the target, its sizes at the target's resolution
// (error 6 when its angle does not fit).
platform::LogFont FieldFont(const Campo& campo, const CloneTarget& target);

// The rectangle, in the target's device pixels, that a field's text covers where
// the drawer writes it on this clone: its cell, turned with the text. Nothing when
// no font can be made for it. It depends on the text only through the text's width
// and whether it has blanks (which spread it over the field's box).
std::optional<QRectF> FieldCell(const CloneDocument& doc, const CloneTarget& target, const ClonePlace& place,
                               const Campo& campo, const QString& text);

// The digits of value with at least as many digits as the alias has "0" characters.
QString FormateaConMascara(Long value, const QString& alias);

// The text a field prints on a row (label: its texts before and after). Row must be
// a row of the table for kinds 1 to 4.
QString TextoDeCampo(const Campo& campo, const Tabla& tabla, const Preferencias& pref, Long fila);
