#pragma once
// Numbers as text: Str (leading blank for non-negative numbers), the plain form
// without the blank, and the display patterns ("0.00", "000.00", "0.0##", "0 %").

#include <QString>

#include <concepts>

namespace rt {

// Up to 15 significant digits, no leading zero before the decimal point
// (0.5 -> ".5"), exponent form for very large or small values ("1E+15", "1E-05").
QString NumberText(double value);
// NumberText with a leading blank for a non-negative number.
QString Str(double value);
// The same for a Single, with its seven significant digits (0.1f gives " .1").
QString Str(float value);
template <std::integral T>
QString Str(T value)
{
    return Str(static_cast<double>(value));
}
// A Single-precision value (7 significant digits) as text, as NumberText.
QString SingleText(float value);

// Display pattern: "0" forced digit, "#" optional digit, "." decimal point,
// "%" multiplies by 100 and shows the sign, "," groups thousands, any other
// character stands as it is. Halves round away from zero.
QString Format(double value, const QString& pattern);

} // namespace rt
