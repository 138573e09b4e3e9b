#pragma once
// A fuzz target takes any bytes and must never crash, hang, leak or break one of
// the properties it checks, whatever the bytes hold. Each target file registers
// one entry; a libFuzzer program links one target file, the corpus replay test
// links them all.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace fuzz {

using Entry = void (*)(const uint8_t* data, size_t size);

// Every registered target by name (the name of its corpus folder).
std::map<std::string, Entry>& Targets();

struct Registration {
    Registration(const char* name, Entry entry) { Targets()[name] = entry; }
};

// A broken property is a fault like a crash: abort so that the fuzzer keeps the
// input and the replay test fails.
[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

// The input without a copy, so that reading one byte past its end is caught.
inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace fuzz

#define FUZZ_CHECK(condition)                                  \
    do {                                                       \
        if (!(condition))                                      \
            ::fuzz::Fail(#condition, __FILE__, __LINE__);      \
    } while (false)

#define FUZZ_TARGET(name)                                                             \
    static void FuzzEntry_##name(const uint8_t* data, size_t size);                   \
    static const ::fuzz::Registration fuzzRegistration_##name(#name, FuzzEntry_##name); \
    static void FuzzEntry_##name(const uint8_t* data, size_t size)
