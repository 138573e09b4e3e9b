#include "runtime/cp1252.h"

#include <algorithm>

namespace rt {

namespace {

// Code points of bytes 0x80..0x9F; the five undefined bytes map to the C1 control
// of the same value, so any byte survives a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString FromCp1252(const char* data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QString FromCp1252(const QByteArray& bytes)
{
    return FromCp1252(bytes.constData(), bytes.size());
}

char ToCp1252Char(QChar c)
{
    const char16_t u = c.unicode();
    if (SameInCp1252(u))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

qsizetype FirstWithoutCp1252Form(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != u'?' && ToCp1252Char(text[i]) == '?')
            return i;
    return -1;
}

void AppendCp1252(QByteArray& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is one "?", not two.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(ToCp1252Char(text[i]));
    }
}

QString HeldByCp1252(const QString& text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return SameInCp1252(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            out.append(u'?');
        } else {
            // A character with an 8-bit form reads back as itself.
            out.append(SameInCp1252(c.unicode()) || ToCp1252Char(c) != '?' ? c : QChar(u'?'));
        }
    }
    return out;
}

QByteArray ToCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    AppendCp1252(out, text);
    return out;
}

} // namespace rt
