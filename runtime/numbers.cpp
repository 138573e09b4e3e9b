#include "runtime/numbers.h"

#include "runtime/errors.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace rt {

namespace {

double RoundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is round-to-nearest-even.
    return std::nearbyint(value);
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t CharAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t CharAt(std::string_view text, qsizetype i)
{
    return static_cast<unsigned char>(text[static_cast<size_t>(i)]);
}

// Length of the longest prefix of text (from pos) that forms a number; 0 when none.
// Serves both the texts of the windows and the 8-bit items of the files.
template <class View>
qsizetype NumberPrefixLength(View text, qsizetype pos)
{
    qsizetype i = pos;
    const auto n = static_cast<qsizetype>(text.size());
    if (i < n && (CharAt(text, i) == u'+' || CharAt(text, i) == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && IsAsciiDigit(CharAt(text, i))) {
        ++i;
        ++digits;
    }
    if (i < n && CharAt(text, i) == u'.') {
        qsizetype j = i + 1;
        qsizetype frac = 0;
        while (j < n && IsAsciiDigit(CharAt(text, j))) {
            ++j;
            ++frac;
        }
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n) {
        const char16_t e = CharAt(text, i);
        if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
            qsizetype j = i + 1;
            if (j < n && (CharAt(text, j) == u'+' || CharAt(text, j) == u'-'))
                ++j;
            qsizetype expDigits = 0;
            while (j < n && IsAsciiDigit(CharAt(text, j))) {
                ++j;
                ++expDigits;
            }
            if (expDigits > 0)
                i = j;
        }
    }
    return i - pos;
}

enum class Parsed { Number, NotNumber, Overflow };

// A text already known to have the form of a number.
Parsed ParseNumber(QStringView number, double& out)
{
    QString s = number.toString();
    s.replace(u'D', u'E').replace(u'd', u'e');
    bool ok = false;
    // QString::toDouble is locale-independent ("." decimal). Out of range it fails
    // with an infinity (too large) or 0 (too small, which reads as 0).
    const double v = s.toDouble(&ok);
    out = std::isinf(v) ? 0.0 : v;
    return std::isinf(v) ? Parsed::Overflow : Parsed::Number;
}

double NumberOrOverflow(QStringView number)
{
    double v = 0;
    if (ParseNumber(number, v) == Parsed::Overflow)
        Raise(ErrOverflow);
    return v;
}

Parsed ParseWholeText(QStringView text, double& out)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return Parsed::NotNumber;
    const qsizetype len = NumberPrefixLength(t, 0);
    if (len == 0 || len != t.size())
        return Parsed::NotNumber;
    return ParseNumber(t, out);
}

} // namespace

int16_t CInt(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        Raise(ErrOverflow);
    return static_cast<int16_t>(r);
}

int32_t CLng(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        Raise(ErrOverflow);
    return static_cast<int32_t>(r);
}

float CSng(double value)
{
    // Halfway between the largest Single and the next power of two: from here on
    // a value rounds to infinity.
    constexpr double kBeyondSingle = 0x1.ffffffp+127;
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (!(std::fabs(value) < kBeyondSingle))
        Raise(ErrOverflow);
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return value < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

double Int(double value)
{
    return std::floor(value);
}

double Fix(double value)
{
    return std::trunc(value);
}

namespace {

// Where a number would start in text: past its leading blanks.
qsizetype PastBlanks(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && IsBlank(text[pos].unicode()))
        ++pos;
    return pos;
}

} // namespace

double Val(QStringView text)
{
    const qsizetype pos = PastBlanks(text);
    const qsizetype len = NumberPrefixLength(text, pos);
    if (len == 0)
        return 0.0;
    return NumberOrOverflow(text.mid(pos, len));
}

bool StartsWithNumber(QStringView text)
{
    return NumberPrefixLength(text, PastBlanks(text)) > 0;
}

namespace {

// An item known to have a number's form, as a number.
double ItemNumber(std::string_view number)
{
    const size_t len = number.size();
    // Whole numbers, by far the most common item of the files, are read exactly
    // without going through a text conversion.
    size_t i = number[0] == '-' || number[0] == '+' ? 1 : 0;
    if (len - i <= 15) {
        int64_t whole = 0;
        bool plain = true;
        for (size_t j = i; j < len && plain; ++j) {
            plain = number[j] >= '0' && number[j] <= '9';
            whole = whole * 10 + (number[j] - '0');
        }
        if (plain)
            return number[0] == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
    return NumberOrOverflow(QString::fromLatin1(number.data(), static_cast<qsizetype>(len)));
}

} // namespace

double Val(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(static_cast<unsigned char>(text[pos])))
        ++pos;
    const auto len = static_cast<size_t>(NumberPrefixLength(text, static_cast<qsizetype>(pos)));
    if (len == 0)
        return 0.0;
    return ItemNumber(text.substr(pos, len));
}

std::optional<double> WholeNumber(std::string_view text)
{
    size_t pos = 0, end = text.size();
    while (pos < end && IsBlank(static_cast<unsigned char>(text[pos])))
        ++pos;
    while (end > pos && IsBlank(static_cast<unsigned char>(text[end - 1])))
        --end;
    const auto len = static_cast<size_t>(NumberPrefixLength(text, static_cast<qsizetype>(pos)));
    if (len == 0 || pos + len != end)
        return std::nullopt;
    return ItemNumber(text.substr(pos, len));
}

bool TryParseNumber(QStringView text, double& out)
{
    double v = 0;
    if (ParseWholeText(text, v) != Parsed::Number)
        return false;
    out = v;
    return true;
}

double CDbl(QStringView text)
{
    double v = 0;
    switch (ParseWholeText(text, v)) {
    case Parsed::Number: return v;
    case Parsed::Overflow: Raise(ErrOverflow);
    case Parsed::NotNumber: break;
    }
    Raise(ErrTypeMismatch);
}

bool IsNumeric(QStringView text)
{
    double v = 0;
    return TryParseNumber(text, v);
}

int16_t CheckedInt16(long long value)
{
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        Raise(ErrOverflow);
    return static_cast<int16_t>(value);
}

} // namespace rt
