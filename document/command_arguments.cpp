/*
 * Turns each loosely typed argument into one double through a single path, then narrows it to the
 * target type. Texts and Booleans follow the True -1, False 0 rule.
 */
#include "document/command_arguments.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"

#include <cmath>
#include <limits>

namespace command_args {

namespace {

bool IsText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray
        || v.typeId() == QMetaType::QChar;
}

// Empty or null gives 0. A text is trimmed and read as True, False or a number. Any other value
// that does not convert raises 13.
double Number(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    if (IsText(v)) {
        const QString t = v.toString().trimmed();
        if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return -1;
        if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return 0;
        return rt::CDbl(t);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        rt::Raise(rt::ErrTypeMismatch);
    return d;
}

} // namespace

bool ToBoolean(const QVariant& v)
{
    return Number(v) != 0;
}

Integer ToInteger(const QVariant& v)
{
    return rt::CInt(Number(v));
}

Long ToLong(const QVariant& v)
{
    return rt::CLng(Number(v));
}

Single ToSingle(const QVariant& v)
{
    const double d = Number(v);
    // Infinities and NaN pass to the cast unchanged. Only a finite value beyond the float range
    // raises 6, for example 1e39.
    if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max())
        rt::Raise(rt::ErrOverflow);
    return static_cast<Single>(d);
}

double ToDouble(const QVariant& v)
{
    return Number(v);
}

// Texts come back untrimmed, unlike in Number; other values are rewritten from their number.
QString ToText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (IsText(v))
        return v.toString();
    return rt::NumberText(Number(v));
}

Integer ToIntegerByReference(const QVariant& v)
{
    return rt::CheckedInt16(ToLong(v));
}

} // namespace command_args
