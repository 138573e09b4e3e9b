#pragma once
// The text a field box shows, rebuilt from its record by kind: the digits of the
// field number behind the leading characters of the kind's mask that pad them to
// the mask's length, between the texts before and after.

#include "document/records.h"

#include <QString>

#include <optional>

// The leading characters of mask that pad digits to the mask's length; none when
// the digits are as long as the mask or longer (an empty mask included).
QString MaskPart(const QString& mask, const QString& digits);

// The shown text of a field: number, series and fraction the masked digits of the
// field number without its sign; key the number with a blank or a minus sign
// before it and the key placeholder; label the texts before and after. Nothing for
// any other kind, whose text stays as it was.
std::optional<QString> TextoCampo(const Campo& campo, const Preferencias& pref);
