#pragma once
// Sound fields at the bounds of their records: each member of a field, alone, at the
// largest value the field file reads back as it stands for every field of a sample
// (a text at the most characters), found by halving between a value kept and one
// that is not. The benchmarks and the tests open documents of such fields.

#include "document/field_limits.h"
#include "document/records.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <type_traits>
#include <limits>
#include <vector>

namespace testsupport {

struct MemberAtBound {
    const char* name;
    // Sets the member of a field to the bound found.
    std::function<void(Campo&)> set;
};

namespace bounds_detail {

// The largest value in [kept, most] (kept from 0 up) that every field of the sample keeps when set(field, value).
template <class T, class Set>
T Largest(const std::vector<Campo>& sample, const Preferencias& pref, T kept, T most, Set set)
{
    const auto keeps = [&](T v) {
        return std::all_of(sample.begin(), sample.end(), [&](Campo c) {
            set(c, v);
            return FieldFileKeeps(c, pref);
        });
    };
    if (keeps(most))
        return most;
    if constexpr (std::is_floating_point_v<T>) {
        // Positive floating values are ordered as their bits are: halving the bits
        // finds the bound to the last bit in as many steps as there are bits.
        using Bits = std::conditional_t<sizeof(T) == 8, quint64, quint32>;
        Bits low = std::bit_cast<Bits>(kept), high = std::bit_cast<Bits>(most);
        while (high - low > 1) {
            const Bits middle = low + (high - low) / 2;
            (keeps(std::bit_cast<T>(middle)) ? low : high) = middle;
        }
        return std::bit_cast<T>(low);
    } else {
        long long low = kept, high = most;
        while (high - low > 1) {
            const long long middle = low + (high - low) / 2;
            (keeps(T(middle)) ? low : high) = middle;
        }
        return T(low);
    }
}

template <class T>
MemberAtBound Numeric(const char* name, T Campo::* member, const std::vector<Campo>& sample, const Preferencias& pref)
{
    const T most = std::is_floating_point_v<T> ? T(std::min<double>(std::numeric_limits<T>::max(), 1e300))
                                               : std::numeric_limits<T>::max();
    const T bound = Largest<T>(sample, pref, T(0), most, [member](Campo& c, T v) { c.*member = v; });
    return {name, [member, bound](Campo& c) { c.*member = bound; }};
}

inline MemberAtBound Text(const char* name, QString Campo::* member, const std::vector<Campo>& sample,
                          const Preferencias& pref)
{
    const auto fill = [member](Campo& c, qsizetype n) { c.*member = QString(n, u'W'); };
    const qsizetype n = Largest<qsizetype>(sample, pref, 0, kMaxFieldText, fill);
    return {name, [fill, n](Campo& c) { fill(c, n); }};
}

} // namespace bounds_detail

// Every member of a field the field file holds as a number or a text, each at its bound.
inline std::vector<MemberAtBound> MembersAtTheirBounds(const std::vector<Campo>& sample, const Preferencias& pref)
{
    using bounds_detail::Numeric;
    using bounds_detail::Text;
    std::vector<MemberAtBound> out;
#define VELANTRIO_AT_BOUND(m) out.push_back(Numeric(#m, &Campo::m, sample, pref))
    VELANTRIO_AT_BOUND(alineacion);
    VELANTRIO_AT_BOUND(numcampo);
    VELANTRIO_AT_BOUND(tipo);
    VELANTRIO_AT_BOUND(anchopx);
    VELANTRIO_AT_BOUND(altopx);
    VELANTRIO_AT_BOUND(reservado1);
    VELANTRIO_AT_BOUND(compx);
    VELANTRIO_AT_BOUND(compy);
    VELANTRIO_AT_BOUND(angulo);
    VELANTRIO_AT_BOUND(x);
    VELANTRIO_AT_BOUND(y);
    VELANTRIO_AT_BOUND(altotexto);
    VELANTRIO_AT_BOUND(anchotexto);
    VELANTRIO_AT_BOUND(tamano);
    VELANTRIO_AT_BOUND(anchofuente);
    VELANTRIO_AT_BOUND(marcaguiah);
    VELANTRIO_AT_BOUND(marcaguiav);
    VELANTRIO_AT_BOUND(anchopx0);
    VELANTRIO_AT_BOUND(altopx0);
    VELANTRIO_AT_BOUND(anchofuente0);
    VELANTRIO_AT_BOUND(tamano0);
    VELANTRIO_AT_BOUND(reservado2);
    VELANTRIO_AT_BOUND(reservado3);
    VELANTRIO_AT_BOUND(anchomm);
    VELANTRIO_AT_BOUND(altomm);
    VELANTRIO_AT_BOUND(anchonominal);
    VELANTRIO_AT_BOUND(altonominal);
    VELANTRIO_AT_BOUND(tamanooriginal);
    VELANTRIO_AT_BOUND(color);
    VELANTRIO_AT_BOUND(despx);
    VELANTRIO_AT_BOUND(despy);
#undef VELANTRIO_AT_BOUND
    out.push_back(Text("anterior", &Campo::anterior, sample, pref));
    out.push_back(Text("posterior", &Campo::posterior, sample, pref));
    return out;
}

} // namespace testsupport
