#include "printing/control_key.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"

#include <QRandomGenerator>

#include <sys/random.h>

#include <algorithm>
#include <charconv>
#include <cmath>

float SystemRandomSource::next()
{
    if (used_ == block_.size()) {
        // The kernel's generator, a block at a time; the toolkit's system source
        // (the same kind of generator) where the call is refused.
        const size_t bytes = block_.size() * sizeof(uint32_t);
        if (getrandom(block_.data(), bytes, 0) != static_cast<ssize_t>(bytes))
            QRandomGenerator::system()->fillRange(block_.data(), block_.size());
        used_ = 0;
    }
    // 24 bits: every value is exact in single precision and below 1.
    return static_cast<float>(block_[used_++] >> 8) * (1.0f / 16777216.0f);
}

std::string TextoDigitos(int32_t N)
{
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, N).ptr;
    const std::string_view whole(text, static_cast<size_t>(end - text));
    std::string t(whole.size() > 2 ? whole.substr(2) : std::string_view());
    if (t.size() < 8)
        t.insert(0, 8 - t.size(), '0');
    return t;
}

float letra_aleatoria(std::string_view t, RandomSource& rnd)
{
    const auto len = static_cast<qsizetype>(t.size());
    qsizetype p = rt::CInt(static_cast<double>(rnd.next()) * 10.0);
    if (p < 1)
        p = 1;
    if (p > len)
        p = len;
    // The whole number of the (at most) two characters from position p.
    const std::string_view two = t.substr(static_cast<size_t>(p - 1), 2);
    const bool digits = std::all_of(two.begin(), two.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int32_t whole = digits ? (two.size() == 2 ? (two[0] - '0') * 10 + (two[1] - '0') : two[0] - '0')
                                 : rt::CLng(rt::CDbl(QString::fromLatin1(two.data(), static_cast<qsizetype>(two.size()))));
    float v = static_cast<float>(whole);
    while (v > 24.0f)
        v = v - rnd.next() * 10.0f;
    return v;
}

ClaveBytes CalculaClave(double baseal, RandomSource& rnd)
{
    const float A = rnd.next() * 100000000.0f;
    const double u = rnd.next();
    const int32_t N = rt::CLng(2.0 * baseal + u / 22.0 + static_cast<double>(A));
    const std::string t = TextoDigitos(N);
    ClaveBytes clave{};
    for (size_t i = 0; i < 3; ++i)
        clave[i] = static_cast<char>('A' + rt::CInt(letra_aleatoria(t, rnd)));
    for (size_t i = 0; i < 5; ++i)
        clave[3 + i] = t[1 + i];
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
