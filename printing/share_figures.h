#pragma once
// The share figures of the table panel: how many series, shares per fraction and
// shares in all the tickets bought give, computed from the texts of the panel's boxes.

#include "document/records.h"

#include <QString>

// What the panel computes; the loop bounds of table generation.
struct CifrasParticipacion {
    Long series = 0;
    double costefrac = 0;
    double partfrac = 0; // a whole number of at least 1, or 0
    Long PARTTOTAL = 0;
};

// The three ways a box is read.
// The number at the start of the text ("." decimal point); 0 when there is none.
double NumeroInicial(const QString& text);
// The whole text as a number; raises 13 when it is empty or not a number.
double Numero(const QString& text);
// Numero rounded halves to even to a signed 32-bit integer; raises 13 or 6.
Long NumeroEntero(const QString& text);

// The texts of the boxes the figures are computed from.
struct CajasParticipacion {
    QString COSTESERIE;
    QString FRACSERIE;
    QString COSTEPART;
};

// Recomputes costefrac (only while the fractions are above 0, so a zero divisor
// keeps the previous cost), partfrac and PARTTOTAL from c.series and the boxes.
// Raises 13 for a box that is not a number and 6 for a total beyond 32 bits.
void RecalculaCifras(CifrasParticipacion& c, const CajasParticipacion& cajas);

// Shares per series as the panel shows it: fractions x shares per fraction.
double ParticipacionesSerie(const CifrasParticipacion& c, const CajasParticipacion& cajas);

// last - first + 1 of two whole numbers; raises 6 beyond 32 bits.
Long SeriesEntre(Long desde, Long hasta);
