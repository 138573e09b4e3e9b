#pragma once
// Control keys: the printed anti-forgery code of a share, three capitals "A".."Y"
// and five digits, drawn from a random source and mixed with the key base.

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Uniform draws in [0, 1) with single-precision resolution.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual float next() = 0;
};

// The operating system's cryptographic source: a key must not be reproducible by
// anyone who knows roughly when a table was generated. Draws are fetched in blocks.
class SystemRandomSource : public RandomSource {
public:
    float next() override;

private:
    std::array<uint32_t, 1024> block_{};
    size_t used_ = block_.size();
};

// One key as eight Latin-1 characters.
using ClaveBytes = std::array<char, 8>;

// The digit text of a seed N: its decimal text less the first two characters,
// padded with "0" in front to 8 characters.
std::string TextoDigitos(int32_t N);

// One letter value in 0..24 from the digit text t (8 digits or more).
float letra_aleatoria(std::string_view t, RandomSource& rnd);

// One key from the key base (the number of BASEAL). Raises 6 when the seed
// leaves 32 bits (ValidaBaseClave says beforehand whether it can).
ClaveBytes CalculaClave(double baseal, RandomSource& rnd);
// Raises 6 when some draw could take the seed of this key base beyond 32 bits.
void ValidaBaseClave(double baseal);

QString ClaveTexto(const ClaveBytes& clave);
