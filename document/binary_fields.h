#pragma once
// Fields of fixed-size binary records: little-endian, packed, put and taken one by
// one at their offsets (never by laying a struct over the bytes).

#include "document/records.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace binfield {

template <class Bits, class T>
inline void Put(char* record, int offset, T value)
{
    static_assert(sizeof(Bits) == sizeof(T));
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, record + offset);
}

template <class Bits, class T>
inline T Get(const char* record, int offset)
{
    static_assert(sizeof(Bits) == sizeof(T));
    const Bits bits = qFromLittleEndian<Bits>(record + offset);
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutInteger(char* r, int offset, Integer v) { Put<uint16_t>(r, offset, v); }
inline void PutLong(char* r, int offset, Long v) { Put<uint32_t>(r, offset, v); }
inline void PutSingle(char* r, int offset, Single v) { Put<uint32_t>(r, offset, v); }
inline void PutDouble(char* r, int offset, double v) { Put<uint64_t>(r, offset, v); }
// A Boolean is stored as an Integer: -1 True, 0 False.
inline void PutBoolean(char* r, int offset, bool v) { PutInteger(r, offset, v ? Integer(-1) : Integer(0)); }

inline Integer GetInteger(const char* r, int offset) { return Get<uint16_t, Integer>(r, offset); }
inline Long GetLong(const char* r, int offset) { return Get<uint32_t, Long>(r, offset); }
inline Single GetSingle(const char* r, int offset) { return Get<uint32_t, Single>(r, offset); }
inline double GetDouble(const char* r, int offset) { return Get<uint64_t, double>(r, offset); }
inline bool GetBoolean(const char* r, int offset) { return GetInteger(r, offset) != 0; }

} // namespace binfield
