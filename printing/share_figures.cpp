/*
 * Converts the panel's box texts with the runtime's own conversions, so bad input shows up as
 * runtime errors, and derives the share figures from those texts.
 */
#include "printing/share_figures.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"

double NumeroInicial(const QString& text)
{
    return rt::Val(text);
}

double Numero(const QString& text)
{
    return rt::CDbl(text);
}

Long NumeroEntero(const QString& text)
{
    return rt::CLng(rt::CDbl(text));
}

void RecalculaCifras(CifrasParticipacion& c, const CajasParticipacion& cajas)
{
    const Long fracciones = NumeroEntero(cajas.FRACSERIE);
    double costefrac = c.costefrac;
    if (Numero(cajas.FRACSERIE) > 0 && fracciones > 0)
        costefrac = Numero(cajas.COSTESERIE) / fracciones;
    const double costepart = Numero(cajas.COSTEPART);
    // Example: 20000 over 10 fractions is 2000 a fraction. At 500 a share that gives Fix(4) = 4;
    // at 3000 a share it gives Fix(0.67) = 0, which stays 0.
    double partfrac = costepart == 0 ? 0 : rt::Fix(costefrac / costepart);
    if (!(partfrac >= 1))
        partfrac = 0;
    // The total is computed whole before anything is stored, so a failure leaves
    // every figure as it was.
    const Long total = rt::CLng(static_cast<double>(c.series) * partfrac * fracciones);
    c.costefrac = costefrac;
    c.partfrac = partfrac;
    c.PARTTOTAL = total;
}

double ParticipacionesSerie(const CifrasParticipacion& c, const CajasParticipacion& cajas)
{
    return NumeroEntero(cajas.FRACSERIE) * c.partfrac;
}

Long SeriesEntre(Long desde, Long hasta)
{
    // The subtraction is done in double, so it cannot overflow before CLng checks the result.
    return rt::CLng(static_cast<double>(hasta) - static_cast<double>(desde) + 1.0);
}
