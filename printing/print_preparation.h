#pragma once
// The first step of every print: the table's figures and the page count into the
// print values.

#include "document/records.h"

#include <vector>

class PrintableDocument;

// The figures a print starts from.
struct PrintFigures {
    Long base = 0;
    double costePart = 0;
    double costeSerie = 0;
    Long fracSerie = 0;
    Long hasta = 0;
    Long desde = 0;
    Long cantidad = 0; // rows to print
    Long paginas = 0;  // sheets they need
};

// Raises error 6 or 11 when the counts of the preferences give no page size.
PrintFigures CalculaImpresion(const Tabla& tabla, const std::vector<Campo>& campos, const Preferencias& pref);

// Writes the figures into the print values, clears the test page and sets the two
// switches the print window shows. On an error it reports it, leaves no rows and no
// pages in the print values (so no earlier count drives a job) and returns false.
bool PreparaImpresion(const PrintableDocument& doc);
