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
// The index of the first character of text that has no 8-bit form, or -1.
qsizetype FirstWithoutCp1252Form(QStringView text);

} // namespace rt
