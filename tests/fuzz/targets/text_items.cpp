// The item reader of the text files: every item takes at least one byte and
// accounts for every character of its line (or is damaged), a text written back
// reads as itself, a number written back reads as the same number, and the typed
// reads refuse with an error number, never anything else.

#include "document/text_items.h"
#include "fuzz/fuzz_target.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What the writer does to a text: quotes become apostrophes.
QString Writable(QString text)
{
    return text.replace(u'"', u'\'');
}

void CheckTextRoundTrip(const QString& text)
{
    TextItemWriter out;
    out.text(text);
    TextItemReader in(out.bytes());
    TextItem item;
    FUZZ_CHECK(in.next(item) && !item.damaged && in.atEnd());
    FUZZ_CHECK(ItemText(item) == Writable(text));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// An item that is not damaged is its line less the blanks around it and, when
// quoted, less the outer quotes: nothing of the line is dropped.
void CheckLineAccounted(std::string_view line, const TextItem& item)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    FUZZ_CHECK(item.quotesInside == (item.bytes.find('"') != std::string_view::npos));
    if (item.damaged)
        return;
    if (item.quoted)
        FUZZ_CHECK(line.size() >= 2 && line.front() == '"' && line.back() == '"'
                   && line.substr(1, line.size() - 2) == item.bytes);
    else
        FUZZ_CHECK(line == item.bytes);
}

void CheckNumberRoundTrip(double v)
{
    TextItemWriter out;
    out.real(v);
    if (std::fabs(v) <= std::numeric_limits<float>::max())
        out.single(static_cast<float>(v));
    StrictItemReader in(out.bytes());
    try {
        FUZZ_CHECK(SameBits(in.number(), v));
        if (std::fabs(v) <= std::numeric_limits<float>::max())
            FUZZ_CHECK(in.single() == static_cast<float>(v));
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(!"a written number reads back");
    }
}

void ReadTyped(const QByteArray& bytes)
{
    StrictItemReader in(bytes);
    for (int step = 0; !in.atEnd(); ++step) {
        FUZZ_CHECK(step <= 2 * bytes.size() + 1);
        try {
            switch (step % 8) {
            case 0: (void)in.text(); break;
            case 1: (void)in.flag(); break;
            case 2: (void)in.floorInteger(); break;
            case 3: (void)in.floorLong(); break;
            case 4: (void)in.nearestLong(); break;
            case 5: (void)in.single(); break;
            case 6: (void)in.number(); break;
            default: in.requireRoom(step, 2); break;
            }
        } catch (const rt::RuntimeError& e) {
            const int n = e.number();
            FUZZ_CHECK(n == rt::ErrInputPastEnd || n == rt::ErrTypeMismatch || n == rt::ErrOverflow);
        }
    }
}

} // namespace

FUZZ_TARGET(text_items)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    TextItemReader in(bytes);
    TextItem item;
    qint64 left = in.remainingBytes();
    while (in.next(item)) {
        FUZZ_CHECK(in.remainingBytes() < left);
        const qint64 start = bytes.size() - left;
        left = in.remainingBytes();
        CheckLineAccounted(std::string_view(bytes.constData() + start, static_cast<size_t>(bytes.size() - left - start)),
                           item);
        (void)FlagValue(ItemText(item));
        if (item.damaged)
            continue;
        CheckTextRoundTrip(ItemText(item));
        double v = 0;
        try {
            v = rt::Val(item.bytes);
        } catch (const rt::RuntimeError& e) {
            FUZZ_CHECK(e.number() == rt::ErrOverflow); // beyond the Double range
            continue;
        }
        CheckNumberRoundTrip(v);
    }
    FUZZ_CHECK(left == 0);
    ReadTyped(bytes);
}
