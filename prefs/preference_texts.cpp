/*
 * Formats numbers for the preferences boxes, reads them back, and decides whether a box's text may
 * be stored. LeadingValue is the lenient reader that most rules use. CheckStore tests text against
 * a StoreRule, ProblemText words any refusal, and StoredReal and StoredWhole convert text that has
 * passed. LimitText words the clamp the document reader would apply.
 */
#include "prefs/preference_texts.h"

#include "document/field_limits.h"
#include "document/preferences_file.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"

#include <cmath>
#include <limits>

namespace prefs {

namespace {

QString WithLeadingZero(QString text)
{
    // ".5" becomes "0.5" and "-.5" becomes "-0.5"; text that already starts with a digit is
    // returned unchanged.
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QStringLiteral("-.")))
        text.insert(1, QLatin1Char('0'));
    return text;
}

QString WithSignPosition(QString text)
{
    // "12" becomes " 12", while a negative such as "-3" keeps its sign in the first column.
    if (!text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char(' '));
    return text;
}

std::optional<double> RadixValue(const QString& digits, int radix)
{
    qulonglong value = 0;
    qsizetype i = 0;
    // Digits are read until the first character outside the radix, so "&O78" reads 7. A total
    // above 32 bits gives nullopt, which LeadingValue turns into 0.
    for (; i < digits.size(); ++i) {
        const int d = digits[i].digitValue() >= 0 ? digits[i].digitValue()
                      : radix == 16 && digits[i].toLower() >= QLatin1Char('a') && digits[i].toLower() <= QLatin1Char('f')
                          ? digits[i].toLower().unicode() - 'a' + 10
                          : -1;
        if (d < 0 || d >= radix)
            break;
        value = value * static_cast<qulonglong>(radix) + static_cast<qulonglong>(d);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // No valid digit at all, as in "&H" or "&HZ", reads as 0.
    if (i == 0)
        return 0.0;
    // Up to four hexadecimal digits read as a 16-bit value, more as a 32-bit one.
    if (radix == 16 && value <= 0xFFFF && i <= 4)
        return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(value)));
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

} // namespace

QString PlainText(double value)
{
    return rt::Str(value);
}

QString PlainText(Single value)
{
    return WithSignPosition(rt::SingleText(value));
}

QString ShortText(double value)
{
    return WithLeadingZero(rt::NumberText(value));
}

QString ShortText(Single value)
{
    return WithLeadingZero(rt::SingleText(value));
}

double LeadingValue(const QString& text)
{
    QString packed;
    packed.reserve(text.size());
    for (QChar c : text) {
        // Whitespace is dropped everywhere, not only at the ends, so "1 2" reads as 12.
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            packed.append(c);
    }
    // The prefix letter is matched without regard to case, so "&h1f" gives 31. A lone "&" or "&X"
    // falls through to rt::Val.
    if (packed.size() >= 2 && packed[0] == QLatin1Char('&')) {
        const QChar kind = packed[1].toUpper();
        if (kind == QLatin1Char('H') || kind == QLatin1Char('O'))
            return RadixValue(packed.mid(2), kind == QLatin1Char('H') ? 16 : 8).value_or(0.0);
    }
    try {
        return rt::Val(packed);
    } catch (const rt::RuntimeError&) {
        return 0.0;
    }
}

StoreProblem CheckStore(StoreRule rule, const QString& text)
{
    switch (rule) {
    case StoreRule::Text:
        return text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
                   ? StoreProblem::BadCharacter
                   : StoreProblem::None;
    case StoreRule::Leading:
        return std::isfinite(LeadingValue(text)) ? StoreProblem::None : StoreProblem::OutOfRange;
    case StoreRule::LeadingSingle:
        // NaN fails this comparison too, so it is refused just as "4E+38" is, which exceeds the
        // largest Single.
        return std::fabs(LeadingValue(text)) <= static_cast<double>(std::numeric_limits<Single>::max())
                   ? StoreProblem::None
                   : StoreProblem::OutOfRange;
    case StoreRule::Strict:
    case StoreRule::StrictWhole: {
        double v = 0;
        if (!rt::TryParseNumber(text, v))
            return StoreProblem::NotANumber;
        if (rule == StoreRule::Strict)
            return std::isfinite(v) ? StoreProblem::None : StoreProblem::OutOfRange;
        // StrictWhole accepts a parsed value only if rt::CInt converts it without raising.
        try {
            rt::CInt(v);
        } catch (const rt::RuntimeError&) {
            return StoreProblem::OutOfRange;
        }
        return StoreProblem::None;
    }
    case StoreRule::WholeLeading:
    case StoreRule::CountLeading: {
        Integer v = 0;
        try {
            v = rt::CInt(LeadingValue(text));
        } catch (const rt::RuntimeError&) {
            return StoreProblem::OutOfRange;
        }
        // Only CountLeading refuses negatives, so "-1" is refused there but accepted under
        // WholeLeading.
        return rule == StoreRule::CountLeading && v < 0 ? StoreProblem::Negative : StoreProblem::None;
    }
    }
    return StoreProblem::None;
}

QString ProblemText(StoreProblem problem, const QString& name)
{
    switch (problem) {
    case StoreProblem::NotANumber: return QStringLiteral("El valor de «%1» debe ser un número.").arg(name);
    case StoreProblem::OutOfRange:
        return QStringLiteral("El valor de «%1» está fuera de los límites permitidos.").arg(name);
    case StoreProblem::Negative: return QStringLiteral("El valor de «%1» no puede ser negativo.").arg(name);
    case StoreProblem::BadCharacter:
        return QStringLiteral("El texto de «%1» no puede contener comillas dobles ni saltos de línea.").arg(name);
    case StoreProblem::None: break;
    }
    return QString();
}

QString TextRefusal(QString Preferencias::* field, const QString& name, const QString& text)
{
    if (const StoreProblem problem = CheckStore(StoreRule::Text, text); problem != StoreProblem::None)
        return ProblemText(problem, name);
    const qsizetype most = BoundOf(field).maxText;
    // A negative maxText means the field has no length bound, and it is passed on as the largest
    // qsizetype.
    return StoredTextRefusal(name, text, most < 0 ? std::numeric_limits<qsizetype>::max() : most);
}

double StoredReal(StoreRule rule, const QString& text)
{
    // rt::CDbl may raise on text that CheckStore would refuse, which is why CheckStore must run
    // first. Every rule other than Strict reads leniently here.
    if (rule == StoreRule::Strict)
        return rt::CDbl(text);
    return LeadingValue(text);
}

Integer StoredWhole(StoreRule rule, const QString& text)
{
    if (rule == StoreRule::StrictWhole)
        return rt::CInt(rt::CDbl(text));
    return rt::CInt(LeadingValue(text));
}

QString LimitText(const QString& name, double value, double limited)
{
    // For value 300 and limited 255 the text says the value cannot exceed 255. Equal values mean
    // the reader keeps the value, and an empty string is returned.
    if (value > limited)
        return QStringLiteral("El valor de «%1» no puede ser mayor que %2.").arg(name, QString::number(limited, 'g', 15));
    if (value < limited)
        return QStringLiteral("El valor de «%1» no puede ser menor que %2.").arg(name, QString::number(limited, 'g', 15));
    return QString();
}

} // namespace prefs
