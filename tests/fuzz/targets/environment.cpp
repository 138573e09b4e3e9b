// The tolerant start-up file reader: whatever the bytes, it gives a whole record
// without raising, with guide lists as long as their counts and, from any file,
// every value within the bound a document's preferences hold it to.

#include "document/preferences_file.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/preferences_bounds.h"
#include "shell/environment_loader.h"

FUZZ_TARGET(environment)
{
    const Preferencias p = DecodeEnvironmentFile(fuzz::Bytes(data, size));
    FUZZ_CHECK(p.anchopapel != 0 && p.altopapel != 0);
    if (size > 0) {
        FUZZ_CHECK(p.nguiash >= 0 && p.guiash.size() == static_cast<size_t>(p.nguiash) + 1);
        FUZZ_CHECK(p.nguiasv >= 0 && p.guiasv.size() == static_cast<size_t>(p.nguiasv) + 1);
        FUZZ_CHECK(p.zoom >= 10 && p.zoom <= 160);
        FUZZ_CHECK(fuzz::EveryValueWithinItsBound(p));
    }
    FUZZ_CHECK(p.Dh >= 0 && p.dV >= 0 && p.clonesh >= 0 && p.clonesv >= 0);
}
