#pragma once
// The conversions the document's command entry applies to its loosely typed
// arguments. Each raises rt::RuntimeError: 13 for a value that is not of the
// kind (a text that is not a number, a text other than True/False for a
// Boolean), 6 for a number outside the target's range.

#include "document/records.h"

#include <QString>
#include <QVariant>

namespace command_args {

// 0 is False, any other number True; the texts "True"/"False" and numeric texts.
bool ToBoolean(const QVariant& v);
// Halves to the even neighbour.
Integer ToInteger(const QVariant& v);
Long ToLong(const QVariant& v);
Single ToSingle(const QVariant& v);
double ToDouble(const QVariant& v);
QString ToText(const QVariant& v);
// A by-reference Integer argument: converted to a Long first, then narrowed.
Integer ToIntegerByReference(const QVariant& v);

} // namespace command_args
