// Number reading: the 8-bit and the text forms of Val agree (both raise 6 for a
// number beyond the Double range), whole-text reading agrees with itself, and the
// rounding conversions keep within half a unit.

#include "fuzz/fuzz_target.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace {

// The numeric prefix, or nothing when it lies beyond the Double range.
template <class Text>
std::optional<double> ValOf(const Text& text)
{
    try {
        return rt::Val(text);
    } catch (const rt::RuntimeError& e) {
        FUZZ_CHECK(e.number() == rt::ErrOverflow);
        return std::nullopt;
    }
}

bool Same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void CheckRounding(double v)
{
    try {
        FUZZ_CHECK(std::fabs(rt::CInt(v) - v) <= 0.5);
    } catch (const rt::RuntimeError& e) {
        FUZZ_CHECK(e.number() == rt::ErrOverflow && !(std::fabs(v) < 32767.5));
    }
    try {
        FUZZ_CHECK(std::fabs(rt::CLng(v) - v) <= 0.5);
    } catch (const rt::RuntimeError& e) {
        FUZZ_CHECK(e.number() == rt::ErrOverflow && !(std::fabs(v) < 2147483647.5));
    }
}

void CheckWholeText(QStringView text)
{
    double parsed = 0;
    const bool ok = rt::TryParseNumber(text, parsed);
    FUZZ_CHECK(rt::IsNumeric(text) == ok);
    try {
        const double v = rt::CDbl(text);
        FUZZ_CHECK(ok && Same(v, parsed));
    } catch (const rt::RuntimeError& e) {
        // Not a number, or one beyond the Double range.
        FUZZ_CHECK(!ok && (e.number() == rt::ErrTypeMismatch || e.number() == rt::ErrOverflow));
    }
}

} // namespace

FUZZ_TARGET(numbers)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString latin1 = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(size));
    const std::optional<double> v = ValOf(bytes);
    const std::optional<double> w = ValOf(QStringView(latin1));
    FUZZ_CHECK(v.has_value() == w.has_value());
    if (v) {
        FUZZ_CHECK(Same(*v, *w));
        CheckRounding(*v);
    }
    CheckWholeText(latin1);

    // The same bytes as UTF-16 text, as a dialog's box may hold it.
    const QString utf16(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    if (const std::optional<double> u = ValOf(QStringView(utf16)))
        CheckRounding(*u);
    CheckWholeText(utf16);
}
