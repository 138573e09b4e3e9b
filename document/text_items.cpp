/*
 * Writes and reads text files of one item per line. TextItemWriter appends each item followed by
 * CR LF. TextItemReader splits the bytes into line items, marking quoted, damaged and trailing
 * text without raising. StrictItemReader wraps it: every typed read goes through nextItem, which
 * raises on the end of the data or a damaged item. Its readAround, fractionDropped and
 * quotesInside flags describe only the item last read, so callers check them right after each
 * read. nextIsQuoted looks ahead on a copy of the reader, so the position does not move.
 */
#include "document/text_items.h"

#include "runtime/cp1252.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"

#include <charconv>
#include <string>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

template <class T>
void AppendNumber(QByteArray& out, T value)
{
    // Without a format, to_chars gives the shortest text that reads back exactly; 48 bytes holds
    // any long long or double written that way.
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr - buf);
}

} // namespace

TextItemWriter::TextItemWriter(qsizetype reserveBytes)
{
    out_.reserve(reserveBytes);
}

void TextItemWriter::text(QStringView value)
{
    out_.append('"');
    const qsizetype start = out_.size();
    rt::AppendCp1252(out_, value);
    char* p = out_.data();
    // Only the bytes just appended are scanned, so the opening quote stays. Quote, CR and LF are
    // single bytes in Windows-1252, so replacing one never splits a character.
    for (qsizetype i = start; i < out_.size(); ++i) {
        if (p[i] == '"')
            p[i] = '\'';
        else if (IsLineEnd(p[i]))
            p[i] = ' ';
    }
    out_.append('"');
    endLine();
}

void TextItemWriter::flag(bool value)
{
    out_.append(value ? "#TRUE#" : "#FALSE#");
    endLine();
}

void TextItemWriter::whole(long long value)
{
    AppendNumber(out_, value);
    endLine();
}

void TextItemWriter::real(double value)
{
    AppendNumber(out_, value);
    endLine();
}

void TextItemWriter::single(float value)
{
    // Readers take every number in double precision and then round it to single.
    // For a very few values the shortest single-precision text lands, in double,
    // on a rounding midpoint and comes back as a neighbour; those get 9 digits.
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    double back = 0;
    std::from_chars(buf, r.ptr, back);
    // Infinities and NaN skip the retry; nine significant digits always bring a float back
    // exactly.
    if (std::isfinite(value) && static_cast<float>(back) != value)
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 9);
    out_.append(buf, r.ptr - buf);
    endLine();
}

TextItemReader::TextItemReader(QByteArray data) : data_(std::move(data)) {}

bool TextItemReader::onlyBlankLinesLeft() const
{
    const char* d = data_.constData();
    // Scans from the read position without moving it.
    for (size_t i = pos_, n = static_cast<size_t>(data_.size()); i < n; ++i)
        if (!IsBlank(d[i]) && !IsLineEnd(d[i]))
            return false;
    return true;
}

bool TextItemReader::next(TextItem& item)
{
    const char* d = data_.constData();
    const size_t n = static_cast<size_t>(data_.size());
    if (pos_ >= n)
        return false;
    size_t i = pos_;
    // Leading blanks are passed over before the quote test, so a line of two blanks and then "A"
    // is still a quoted item.
    while (i < n && IsBlank(d[i]))
        ++i;
    item = TextItem();
    if (i < n && d[i] == '"') {
        // The item ends at the line's last quote, so a quote inside the text
        // belongs to it; whatever else stands after that quote damages the item.
        const size_t start = i + 1;
        size_t close = start;
        bool closed = false;
        // The scan runs to the line end and keeps the last quote it sees: the line "AB"C" gives
        // the bytes AB"C, with quotesInside set.
        for (i = start; i < n && !IsLineEnd(d[i]); ++i)
            if (d[i] == '"') {
                close = i;
                closed = true;
            }
        item.quoted = true;
        if (closed) {
            item.bytes = std::string_view(d + start, close - start);
            item.quotesInside = item.bytes.find('"') != std::string_view::npos;
            // Any non-blank after the closing quote, as in "AB" x, marks the item trailing and
            // damaged.
            for (size_t k = close + 1; k < i; ++k)
                item.trailing = item.trailing || !IsBlank(d[k]);
            item.damaged = item.trailing;
        } else {
            // With no closing quote the bytes run to the line end; the item is damaged but not
            // trailing, which the strict reader turns into 62.
            item.bytes = std::string_view(d + start, i - start);
            item.damaged = true;
        }
    } else {
        const size_t start = i;
        while (i < n && !IsLineEnd(d[i]))
            ++i;
        size_t end = i;
        while (end > start && IsBlank(d[end - 1]))
            --end;
        item.bytes = std::string_view(d + start, end - start);
        item.quotesInside = item.bytes.find('"') != std::string_view::npos;
    }
    // The line end: CR LF, LF or CR.
    if (i < n && d[i] == '\r') {
        ++i;
        if (i < n && d[i] == '\n')
            ++i;
    } else if (i < n && d[i] == '\n') {
        ++i;
    }
    pos_ = i;
    // One item per line, so the item count is the line number.
    ++line_;
    return true;
}

QString ItemText(const TextItem& item)
{
    return rt::FromCp1252(item.bytes.data(), static_cast<qsizetype>(item.bytes.size()));
}

std::optional<bool> FlagValue(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.compare(u"#TRUE#", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"#FALSE#", Qt::CaseInsensitive) == 0)
        return false;
    double v = 0;
    if (rt::TryParseNumber(t, v))
        return v != 0;
    return std::nullopt;
}

TextItem StrictItemReader::nextItem()
{
    TextItem item;
    // Flags are cleared first, so a read that raises leaves none set from the previous item.
    readAround_ = false;
    fractionDropped_ = false;
    quotesInside_ = false;
    if (!in_.next(item)) {
        lastItem_ = {};
        rt::Raise(rt::ErrInputPastEnd);
    }
    // Set before the damage check, so lastItem still shows the text of an item that failed.
    lastItem_ = item.bytes;
    // A quote never closed runs past its line; text after the closing quote is no
    // part of any item.
    if (item.damaged)
        rt::Raise(item.trailing ? rt::ErrTypeMismatch : rt::ErrInputPastEnd);
    return item;
}

QString StrictItemReader::lastItem() const
{
    return rt::FromCp1252(lastItem_.data(), static_cast<qsizetype>(lastItem_.size()));
}

bool StrictItemReader::nextIsQuoted() const
{
    TextItemReader probe = in_;
    TextItem item;
    return probe.next(item) && item.quoted && !item.damaged;
}

QString StrictItemReader::text()
{
    const TextItem item = nextItem();
    quotesInside_ = item.quotesInside;
    QString text = ItemText(item);
    // As the writer gives them back, so the document holds what it saves.
    if (quotesInside_)
        text.replace(u'"', u'\'');
    return text;
}

bool StrictItemReader::flag()
{
    const QString text = ItemText(nextItem());
    const std::optional<bool> v = FlagValue(text);
    if (!v) {
        rt::CDbl(text); // 6 for a number beyond the Double range
        rt::Raise(rt::ErrTypeMismatch);
    }
    return *v;
}

template <class T>
T StrictItemReader::wholeOf(double value, std::optional<T> converted)
{
    if (!converted)
        rt::Raise(rt::ErrOverflow);
    // For "3.9", nearestLong compares 4 with 3.9 and sets the flag; for "4" nothing is noted.
    fractionDropped_ = static_cast<double>(*converted) != value;
    return *converted;
}

Integer StrictItemReader::floorInteger()
{
    const double v = number();
    // FloorInRange's negated comparison also refuses NaN, which wholeOf raises as 6.
    return wholeOf(v, FloorInRange<Integer>(v));
}

Long StrictItemReader::floorLong()
{
    const double v = number();
    return wholeOf(v, FloorInRange<Long>(v));
}

Long StrictItemReader::nearestLong()
{
    const double v = number();
    return wholeOf(v, std::optional<Long>(rt::CLng(v)));
}

double StrictItemReader::number()
{
    const TextItem item = nextItem();
    if (const std::optional<double> v = rt::WholeNumber(item.bytes))
        return *v;
    // A decimal comma, as a hand in a Spanish locale writes a number.
    const std::string_view b = item.bytes;
    const size_t comma = b.find(',');
    // Exactly one comma and no point: "6,25" becomes "6.25" and is noted. "1,000.5" and "1,2,3"
    // fall through to 13.
    if (comma != std::string_view::npos && b.find(',', comma + 1) == std::string_view::npos
        && b.find('.') == std::string_view::npos) {
        std::string pointed(b);
        pointed[comma] = '.';
        if (const std::optional<double> v = rt::WholeNumber(pointed)) {
            readAround_ = true;
            return *v;
        }
    }
    rt::Raise(rt::ErrTypeMismatch);
}

Single StrictItemReader::single()
{
    return rt::CSng(number());
}

void StrictItemReader::requireRoom(qint64 count, int itemsEach) const
{
    // For example, 1000 pictures of 3 items need at least 3000 bytes, so with 2500 bytes left the
    // count is refused before any vector is sized.
    if (count > 0 && count * itemsEach > in_.remainingBytes())
        rt::Raise(rt::ErrInputPastEnd);
}
