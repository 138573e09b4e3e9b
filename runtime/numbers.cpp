#include "runtime/numbers.h"

#include "runtime/errors.h"

#include <cmath>
#include <limits>

namespace rt {

namespace {

double RoundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, which is round-to-nearest-even.
    return std::nearbyint(value);
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Length of the longest prefix of text (from pos) that forms a number; 0 when none.
qsizetype NumberPrefixLength(QStringView text, qsizetype pos)
{
    qsizetype i = pos;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype frac = 0;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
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
    if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    return i - pos;
}

double ParseNumber(QStringView number)
{
    QString s = number.toString();
    s.replace(u'D', u'E').replace(u'd', u'e');
    bool ok = false;
    const double v = s.toDouble(&ok); // QString::toDouble is locale-independent ("." decimal)
    return ok ? v : 0.0;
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

double Int(double value)
{
    return std::floor(value);
}

double Fix(double value)
{
    return std::trunc(value);
}

double Val(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const qsizetype len = NumberPrefixLength(text, pos);
    if (len == 0)
        return 0.0;
    return ParseNumber(text.mid(pos, len));
}

bool TryParseNumber(QStringView text, double& out)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    const qsizetype len = NumberPrefixLength(t, 0);
    if (len == 0 || len != t.size())
        return false;
    out = ParseNumber(t);
    return std::isfinite(out);
}

double CDbl(QStringView text)
{
    double v = 0;
    if (!TryParseNumber(text, v))
        Raise(ErrTypeMismatch);
    return v;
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
