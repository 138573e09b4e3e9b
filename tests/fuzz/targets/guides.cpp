// The guide file reader: it replaces the guides whole or not at all, and guides it
// reads, written again, read back as the same guides.

#include "fuzz/fuzz_target.h"
#include "runtime/errors.h"
#include "tools/guide_file.h"

#include <cstring>

namespace {

bool SameGuides(const Preferencias& a, const Preferencias& b)
{
    return a.nguiash == b.nguiash && a.nguiasv == b.nguiasv && a.guiash == b.guiash && a.guiasv == b.guiasv;
}

} // namespace

FUZZ_TARGET(guides)
{
    Preferencias before;
    before.nguiash = 1;
    before.guiash = {0.0, 12.5};
    before.nguiasv = 0;
    before.guiasv = {0.0};
    Preferencias p = before;
    try {
        DecodeGuideFile(fuzz::Bytes(data, size), p);
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(SameGuides(p, before));
        return;
    }
    FUZZ_CHECK(p.nguiash >= 0 && p.guiash.size() == static_cast<size_t>(p.nguiash) + 1);
    FUZZ_CHECK(p.nguiasv >= 0 && p.guiasv.size() == static_cast<size_t>(p.nguiasv) + 1);

    Preferencias again;
    try {
        DecodeGuideFile(EncodeGuideFile(p), again);
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(!"written guides read back");
    }
    // Positions are compared bit for bit: a NaN read from the file must survive too.
    FUZZ_CHECK(again.nguiash == p.nguiash && again.nguiasv == p.nguiasv);
    FUZZ_CHECK(std::memcmp(again.guiash.data(), p.guiash.data(), p.guiash.size() * sizeof(double)) == 0);
    FUZZ_CHECK(std::memcmp(again.guiasv.data(), p.guiasv.data(), p.guiasv.size() * sizeof(double)) == 0);
}
