/*
 * Writes a number's digits straight onto the end of a string, with pad characters and any minus
 * sign in front, growing the string once.
 */
#include "document/padded_number.h"

#include <algorithm>

void AppendPaddedNumber(QString& out, Long value, QStringView pad)
{
    char16_t digits[10];
    qsizetype n = 0;
    for (quint64 v = value < 0 ? quint64(-qint64(value)) : quint64(value); n == 0 || v != 0; v /= 10)
        digits[n++] = char16_t(u'0' + v % 10);
    // Example: -42 with pad "0000" gives n 2 and padding 2, so "-", "00", then "42": "-0042".
    const qsizetype padding = std::max<qsizetype>(0, pad.size() - n);
    const qsizetype at = out.size();
    out.resize(at + (value < 0) + padding + n);
    QChar* p = out.data() + at;
    if (value < 0)
        *p++ = u'-';
    for (qsizetype i = 0; i < padding; ++i)
        *p++ = pad[i];
    while (n > 0)
        *p++ = digits[--n];
}
