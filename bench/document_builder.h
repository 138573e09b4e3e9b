#pragma once
// The documents the benchmarks open: fields of the five kinds laid out in a grid,
// the faces, sizes and boxes taking turns, each benchmark choosing its own; a
// table with its prices; the document's files written from them.

#include "document/document_files.h"
#include "document/records.h"
#include "platform/picture_box.h"

#include <QString>

#include <vector>

namespace bench {

struct FieldGrid {
    std::vector<const char*> faces;
    std::vector<double> sizes; // points
    QString label;             // the text before a label
    QString prefix;            // the text before a field of the other kinds
    int columns = 10;
    double stepX = 20;         // mm between columns
    int rows = 28;             // the grid starts again at the top after so many rows
    double stepY = 10;         // mm between rows
    int numberEvery = 1;       // how many fields in turn share a field number
    // Boxes in mm, taking turns, as a saved document keeps them; none leaves them
    // to be measured.
    std::vector<double> widths;
    std::vector<double> heights;
};

// Field `i` (from 0) of the grid. Its number has one digit, which fits every mask,
// the one digit an empty or one-row table gives included.
inline Campo GridField(const FieldGrid& g, int i)
{
    const auto turn = [i](const auto& values) { return values[static_cast<size_t>(i) % values.size()]; };
    Campo c;
    c.tipo = static_cast<Integer>(1 + i % 5);
    c.numcampo = static_cast<Integer>(c.tipo == CampoEtiqueta ? 0 : 1 + i / g.numberEvery % 9);
    c.anterior = c.tipo == CampoEtiqueta ? g.label : g.prefix;
    c.fuente = QString::fromLatin1(turn(g.faces));
    c.tamano = -turn(g.sizes);
    c.altopx = c.tamano * platform::kDocumentDpi / 72;
    c.sindeformar = true;
    if (!g.widths.empty())
        c.anchonominal = turn(g.widths);
    if (!g.heights.empty())
        c.altonominal = turn(g.heights);
    c.x = (i % g.columns) * g.stepX;
    c.y = (i / g.columns % g.rows) * g.stepY;
    return c;
}

// A field list as a document holds it (entry 0 unused), on a white ground.
inline std::vector<StoredField> GridFields(const FieldGrid& g, int count)
{
    std::vector<StoredField> fields(1);
    fields.reserve(static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        StoredField f;
        f.campo = GridField(g, i);
        f.fondo = 0xFFFFFF;
        fields.push_back(f);
    }
    return fields;
}

// A table of no rows yet whose prices the table panel accepts, numbered from 1.
inline Tabla PricedTable(Long desde, Long hasta, Long fracserie, double costeserie, double costepart)
{
    Tabla t;
    t.base = 1;
    t.desde = desde;
    t.hasta = hasta;
    t.fracserie = fracserie;
    t.costeserie = costeserie;
    t.costepart = costepart;
    return t;
}

// Writes the document's files at `path`, with no changes and no pictures.
inline void WriteDocument(const QString& path, const Preferencias& page, const std::vector<StoredField>& fields,
                          const Tabla& table)
{
    const ListaCambios none;
    SaveDocumentFiles(path, DocumentFilesContents{page, fields, none, table, std::vector<Imagen>(1), 0});
}

} // namespace bench
