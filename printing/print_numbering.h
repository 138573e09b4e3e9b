#pragma once
// How many table rows a sheet consumes, how many sheets a table needs, and which
// row each number field of each clone of each area of each page prints. All counts
// are 32-bit; a count that does not fit raises error 6.

#include "document/records.h"

#include <vector>

// The largest field number of fields 1..n (element 0 unused), at least 1: every
// clone takes that many rows.
Long NumerosPorClon(const std::vector<Campo>& campos);

// Rows one area of one page consumes: numbers per clone x (clonesh + 1) x (clonesv + 1).
// Error 11 when a negative count in the preferences makes it 0 or less.
Long NumerosPorAreaPagina(Long porClon, const Preferencias& pref);

// Rows one sheet consumes: (dV + 1) x numbers per clone x (Dh + 1) x (clonesv + 1)
// x (clonesh + 1). Error 11 when it is 0 or less.
Long NumerosPorPagina(Long porClon, const Preferencias& pref);

// Sheets the rows need: the ceiling of rows / numbers per page (0 rows, 0 sheets).
Long PaginasNecesarias(Long filas, Long porPagina);

// What the numbering of one job depends on.
struct OrdenNumeracion {
    Long paginas = 0;       // P: sheets of the whole job
    Long porClon = 1;       // m
    Long porAreaPagina = 1; // N
    bool ascendente = true;
    bool paginanormal = true;
};

OrdenNumeracion OrdenDe(const Preferencias& pref, Long paginas, Long porClon);

// The table row of number field j on the k-th clone of area c of page u (all from 1).
// Each area gets one run of P x N rows across the job; inside it page blocks of N
// rows follow the page order, and a descending layout reverses each block.
Long FilaDeNumero(const OrdenNumeracion& orden, Long pagina, Long area, Long clon, Long numcampo);

// One cell of a grid walk: an area (column, row) or a clone (h, v), from 1.
struct Celda {
    Long columna = 1;
    Long fila = 1;
    bool operator==(const Celda&) const = default;
};

// The cells of a grid in walking order: column by column (each column top to bottom)
// when porColumnas, otherwise row by row.
std::vector<Celda> Recorrido(Long columnas, Long filas, bool porColumnas);
// The areas of the work block in the document's area order.
std::vector<Celda> RecorridoAreas(const Preferencias& pref);
// The clones of an area in the document's clone order.
std::vector<Celda> RecorridoClones(const Preferencias& pref);
