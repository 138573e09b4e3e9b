#include "printing/control_key.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"

#include <QRandomGenerator>

#include <cmath>

float SystemRandomSource::next()
{
    if (used_ == block_.size()) {
        QRandomGenerator::system()->fillRange(block_.data(), block_.size());
        used_ = 0;
    }
    // 24 bits: every value is exact in single precision and below 1.
    return static_cast<float>(block_[used_++] >> 8) * (1.0f / 16777216.0f);
}

QString TextoDigitos(int32_t N)
{
    QString t = QString::number(N).mid(2);
    if (t.size() < 8)
        t.prepend(QString(8 - t.size(), u'0'));
    return t;
}

float letra_aleatoria(const QString& t, RandomSource& rnd)
{
    const qsizetype len = t.size();
    qsizetype p = rt::CInt(static_cast<double>(rnd.next()) * 10.0);
    if (p < 1)
        p = 1;
    if (p > len)
        p = len;
    float v = static_cast<float>(rt::CLng(rt::CDbl(t.mid(p - 1, 2))));
    while (v > 24.0f)
        v = v - rnd.next() * 10.0f;
    return v;
}

ClaveBytes CalculaClave(double baseal, RandomSource& rnd)
{
    const float A = rnd.next() * 100000000.0f;
    const double u = rnd.next();
    const int32_t N = rt::CLng(2.0 * baseal + u / 22.0 + static_cast<double>(A));
    const QString t = TextoDigitos(N);
    ClaveBytes clave{};
    for (size_t i = 0; i < 3; ++i)
        clave[i] = static_cast<char>('A' + rt::CInt(letra_aleatoria(t, rnd)));
    for (size_t i = 0; i < 5; ++i)
        clave[3 + i] = static_cast<char>(t[static_cast<qsizetype>(1 + i)].unicode());
    return clave;
}

void ValidaBaseClave(double baseal)
{
    // The seed lies between 2 x base and 2 x base + 100 000 000.
    rt::CLng(2.0 * baseal);
    rt::CLng(2.0 * baseal + 100000001.0);
}

QString ClaveTexto(const ClaveBytes& clave)
{
    return QString::fromLatin1(clave.data(), static_cast<qsizetype>(clave.size()));
}
