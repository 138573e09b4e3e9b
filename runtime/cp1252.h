#pragma once
// Windows-1252, the 8-bit character set of the document files. It differs from
// Latin-1 in 0x80-0x9F (for example 0x80 is the euro sign).

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace rt {

QString FromCp1252(const QByteArray& bytes);
QString FromCp1252(const char* data, qsizetype size);
// A character with no 8-bit form is written as "?".
QByteArray ToCp1252(const QString& text);
// Appends the 8-bit form of text to out (for writers that build a whole file).
void AppendCp1252(QByteArray& out, QStringView text);
char ToCp1252Char(QChar c);
// A character the 8-bit set holds as the same code (all but 0x80-0x9F of Latin-1).
constexpr bool SameInCp1252(char16_t u)
{
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF);
}
// The text as the 8-bit set holds it, read back: FromCp1252(ToCp1252(text)), made
// without the bytes; a text the set holds as it is comes back as it is.
QString HeldByCp1252(const QString& text);
// The index of the first character of text that has no 8-bit form, or -1.
qsizetype FirstWithoutCp1252Form(QStringView text);

} // namespace rt
