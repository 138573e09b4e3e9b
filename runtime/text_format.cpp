#include "runtime/text_format.h"

#include <cmath>
#include <cstdio>

namespace rt {

namespace {

QString GeneralNumber(double value, int precision)
{
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", precision, value);
    QString s = QString::fromLatin1(buf);
    // "1E+015" never appears with glibc, but the exponent has at least two digits: keep it.
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

} // namespace

QString NumberText(double value)
{
    return GeneralNumber(value, 15);
}

namespace {

QString WithSignPlace(double value, const QString& text)
{
    return value >= 0 || std::isnan(value) ? QLatin1Char(' ') + text : text;
}

} // namespace

QString Str(double value)
{
    return WithSignPlace(value, NumberText(value));
}

QString Str(float value)
{
    return WithSignPlace(static_cast<double>(value), SingleText(value));
}

QString SingleText(float value)
{
    return GeneralNumber(static_cast<double>(value), 7);
}

QString Format(double value, const QString& pattern)
{
    // Split the pattern into its digit part and the literal text around it.
    bool percent = pattern.contains(u'%');
    double v = percent ? value * 100.0 : value;

    qsizetype firstDigit = -1, lastDigit = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
        }
    }
    if (firstDigit < 0) // no digit placeholders: the pattern is literal text
        return pattern;

    const QString prefix = pattern.left(firstDigit);
    const QString suffix = pattern.mid(lastDigit + 1);
    const QString digits = pattern.mid(firstDigit, lastDigit - firstDigit + 1);
    const qsizetype dot = digits.indexOf(u'.');
    const QString intPart = dot < 0 ? digits : digits.left(dot);
    const QString fracPart = dot < 0 ? QString() : digits.mid(dot + 1);
    const bool grouping = intPart.contains(u',');
    const int minInt = static_cast<int>(intPart.count(u'0'));
    const int maxFrac = static_cast<int>(fracPart.count(u'0') + fracPart.count(u'#'));
    const int minFrac = [&] {
        // Forced fraction digits are the leading run of "0".
        int n = 0;
        for (QChar c : fracPart) {
            if (c == u'0')
                ++n;
            else
                break;
        }
        return n;
    }();

    const bool negative = v < 0;
    double a = std::fabs(v);
    const double scale = std::pow(10.0, maxFrac);
    // Round half away from zero, with a nudge for binary representation error. A
    // value of 2^53 units of the last decimal or more has no fraction left to round,
    // and scaling it could overflow to infinity.
    if (a * scale < 9007199254740992.0)
        a = std::floor(a * scale + 0.5 + 1e-9) / scale;

    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", maxFrac, a);
    QString num = QString::fromLatin1(buf);
    QString ip = num, fp;
    if (const qsizetype d = num.indexOf(u'.'); d >= 0) {
        ip = num.left(d);
        fp = num.mid(d + 1);
    }
    while (fp.size() > minFrac && fp.endsWith(u'0'))
        fp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(u'0');
    if (grouping) {
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, u',');
    }
    QString out = ip;
    if (dot >= 0)
        out += u'.' + fp;
    bool allZero = true;
    for (QChar c : out)
        allZero = allZero && !(c >= u'1' && c <= u'9');
    out = prefix + out + suffix;
    if (negative && !allZero)
        out.prepend(u'-');
    return out;
}

} // namespace rt
