#pragma once
// The item encoding shared by the program's text files (preferences, start-up
// environment, numbering table): one item per line ended by CR LF, Windows-1252,
// strings in double quotes, Booleans as #TRUE#/#FALSE#, numbers with "." whatever
// the locale. Readers take each item from its own line, as written (a comma is part
// of the item: a decimal comma or a label's text), and also take LF-only or CR-only
// line ends and a missing last line end.

#include "document/records.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

class TextItemWriter {
public:
    explicit TextItemWriter(qsizetype reserveBytes = 0);

    // A double quote would end the item early and a line break would split it, so
    // both are replaced (by an apostrophe and a blank): the file never shifts.
    void text(QStringView value);
    void flag(bool value);
    void whole(long long value);
    // The shortest text that reads back as the same value.
    void real(double value);
    void single(float value);

    const QByteArray& bytes() const { return out_; }
    QByteArray take() { return std::move(out_); }

private:
    void endLine() { out_.append("\r\n", 2); }
    QByteArray out_;
};

struct TextItem {
    // Quoted: the text between the line's first and last quotes; unquoted: the line
    // trimmed of blanks.
    std::string_view bytes;
    bool quoted = false;
    // A quote that is never closed on its line, or text after the closing quote
    // (trailing): the item does not account for every character of its line.
    bool damaged = false;
    bool trailing = false;
    // A text holding double quotes (inside its quotes, or unquoted), which the
    // writer cannot give back.
    bool quotesInside = false;
};

class TextItemReader {
public:
    explicit TextItemReader(QByteArray data);

    bool atEnd() const { return pos_ >= static_cast<size_t>(data_.size()); }
    // True when nothing but blanks and line ends is left.
    bool onlyBlankLinesLeft() const;
    // The next item, or false at the end of the data.
    bool next(TextItem& item);
    // The line (from 1) of the item last read.
    qint64 line() const { return line_; }
    // Bytes not read yet. Every item takes at least one byte, so a count of items
    // larger than this cannot be in the file.
    qint64 remainingBytes() const { return static_cast<qint64>(data_.size()) - static_cast<qint64>(pos_); }

private:
    QByteArray data_;
    size_t pos_ = 0;
    qint64 line_ = 0;
};

QString ItemText(const TextItem& item);
// #TRUE#, #FALSE#, or a number (0 False, anything else True); nothing for other texts.
std::optional<bool> FlagValue(QStringView text);

// The integer part toward minus infinity, when it lies in the range of T.
template <class T>
std::optional<T> FloorInRange(double value)
{
    const double f = std::floor(value);
    if (!(f >= static_cast<double>(std::numeric_limits<T>::min()) && f <= static_cast<double>(std::numeric_limits<T>::max())))
        return std::nullopt;
    return static_cast<T>(f);
}

// The reader of files that must be whole: every failure raises rt::RuntimeError
// (62 past the end or a quote never closed, 13 an item that is not of its type or
// text after a closing quote, 6 a value outside its type's range). A number item
// is the whole line: one written with a decimal comma ("6,25") is read as the
// number it means, and the reader says so (readAround()), since the file does not
// hold it as the program writes it.
class StrictItemReader {
public:
    explicit StrictItemReader(QByteArray data) : in_(std::move(data)) {}

    bool atEnd() const { return in_.atEnd(); }
    bool onlyBlankLinesLeft() const { return in_.onlyBlankLinesLeft(); }
    qint64 remainingBytes() const { return in_.remainingBytes(); }
    // The line (from 1) and the text of the item last read.
    qint64 line() const { return in_.line(); }
    QString lastItem() const;
    // The number last read was written otherwise than the program writes numbers.
    bool readAround() const { return readAround_; }
    // The whole number last read dropped a fraction the item holds ("1.5" read as 1).
    bool fractionDropped() const { return fractionDropped_; }
    // The text last read holds double quotes of its own, which the file cannot
    // hold as written: it is taken whole with an apostrophe for each, as the
    // writer writes it.
    bool quotesInside() const { return quotesInside_; }
    // The next item is a quoted text (without reading it).
    bool nextIsQuoted() const;
    // Passes over the next item, whatever it holds.
    void skip()
    {
        TextItem item;
        in_.next(item);
    }
    QString text();
    bool flag();
    Integer floorInteger();
    Long floorLong();
    Long nearestLong();
    double number();
    Single single();
    // Raises 62 when count entries of itemsEach items each cannot fit in the rest
    // of the data; checked before anything is sized by the count.
    void requireRoom(qint64 count, int itemsEach) const;

private:
    TextItem nextItem();
    // A whole number from the value read, noting a fraction it drops; raises 6
    // when there is none.
    template <class T>
    T wholeOf(double value, std::optional<T> converted);
    TextItemReader in_;
    std::string_view lastItem_; // within the reader's own data
    bool readAround_ = false;
    bool fractionDropped_ = false;
    bool quotesInside_ = false;
};
