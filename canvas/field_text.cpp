#include "canvas/field_text.h"

#include "runtime/text_format.h"

#include <cstdlib>

QString MaskPart(const QString& mask, const QString& digits)
{
    const qsizetype keep = mask.size() - digits.size();
    return keep > 0 ? mask.left(keep) : QString();
}

std::optional<QString> TextoCampo(const Campo& campo, const Preferencias& pref)
{
    const QString digits = QString::number(std::abs(static_cast<int>(campo.numcampo)));
    auto masked = [&](const QString& mask) { return campo.anterior + MaskPart(mask, digits) + digits + campo.posterior; };
    switch (campo.tipo) {
    case CampoNumero: return masked(pref.aliasnumero);
    case CampoSerie: return masked(pref.aliasserifrac);
    case CampoFraccion: return masked(pref.aliasfrac);
    case CampoClave: return campo.anterior + rt::Str(campo.numcampo) + pref.calias + campo.posterior;
    case CampoEtiqueta: return campo.anterior + campo.posterior;
    default: return std::nullopt;
    }
}
