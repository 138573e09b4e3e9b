// The libFuzzer entry of a fuzz program, which links exactly one target file.

#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::Entry entry = [] {
        if (fuzz::Targets().size() != 1) {
            std::fprintf(stderr, "a fuzz program must link exactly one target\n");
            std::abort();
        }
        return fuzz::Targets().begin()->second;
    }();
    entry(data, size);
    return 0;
}
