#pragma once
// Generation of a numbering table: one row per share, series by series, fraction
// by fraction, each with a control key, optionally rejecting a key that repeats
// an earlier key of the same table.

#include "document/records.h"
#include "printing/control_key.h"

#include <chrono>

struct ParametrosGeneracion {
    Long desde = 0;     // first series: the series of the rows start here
    Long series = 0;    // series to generate
    Long fracserie = 0; // fractions per series
    Long partfrac = 0;  // shares per fraction
    Long total = 0;     // series x fractions x shares
    double baseal = 0;  // the key base
    bool dupli = false; // reject repeated keys
};

// What the generation tells its window while it runs.
class ProgresoGeneracion {
public:
    virtual ~ProgresoGeneracion() = default;
    // Lets the window system run; contador rows are stored, ultima is the latest
    // (null before the first). Returns true when the user asked to cancel.
    virtual bool Cede(Long contador, const FilaTabla* ultima) = 0;
    // A key was rejected as a repetition: the running count and the row it was for.
    virtual void Repetida(Long rechazadas, Long fila) = 0;
};

enum class FinGeneracion { Completa, Cancelada };

// The table's rows become the generated ones: the previous rows are dropped when
// the first row is stored, and tbl.filas counts the rows stored at every moment,
// also after a cancel or an error. The header is not touched. The window is let
// run at most every `cada` (always when it is 0), and at the first row.
FinGeneracion GeneraFilas(const ParametrosGeneracion& p, RandomSource& rnd, Tabla& tbl, ProgresoGeneracion& progreso,
                          std::chrono::milliseconds cada = std::chrono::milliseconds(25));

// Empties the rows of a table (element 0 stays).
void VaciaFilas(Tabla& tbl);
