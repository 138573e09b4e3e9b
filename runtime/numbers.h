#pragma once
// Whole-number conversions and number reading with the rules the program's
// files and dialogs rely on.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string_view>

namespace rt {

// Nearest whole number, a half going to the even neighbour; error 6 outside the range.
int16_t CInt(double value);
int32_t CLng(double value);
// Largest whole number not above the value, and truncation toward zero.
double Int(double value);
double Fix(double value);

// A Double brought to single precision, the nearest Single; error 6 when it
// rounds beyond the Single range (3.4028235E+38 itself is the largest Single).
float CSng(double value);

// The numeric prefix of a text: leading blanks skipped, the longest prefix that
// reads as a number ("." decimal point, optional sign and exponent); 0 when none.
// Error 6 when the number lies beyond the Double range; one too small for it is 0.
double Val(QStringView text);
// True when the text, after its leading blanks, begins with a number (where Val
// reads one); false for a text that Val reads as 0 for want of a number.
bool StartsWithNumber(QStringView text);
// The same for an 8-bit item of a file (ASCII digits, signs, "." and exponent).
double Val(std::string_view text);

// The whole 8-bit item of a file (surrounding blanks allowed) as a number; nothing
// when it is not one. Error 6 when it lies beyond the Double range.
std::optional<double> WholeNumber(std::string_view text);

// The whole text (surrounding blanks allowed) as a number; false when it is not
// one or lies beyond the Double range.
bool TryParseNumber(QStringView text, double& out);
// The same, raising error 13 (type mismatch) when the text is not a number and 6
// when it lies beyond the Double range.
double CDbl(QStringView text);
// True when the whole text reads as a number within the Double range.
bool IsNumeric(QStringView text);

// A count or index that the program keeps as a 16-bit Integer; error 6 outside
// its range.
int16_t CheckedInt16(long long value);

} // namespace rt
