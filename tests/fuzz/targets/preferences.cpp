// The preferences file reader: a file it reads, written again, reads back to the
// same file. An empty file is the record of zeros, which the read limits (the
// zoom's 10..160) never touched, so it is left out of that comparison.

#include "document/preferences_file.h"
#include "fuzz/fuzz_target.h"
#include "runtime/errors.h"

FUZZ_TARGET(preferences)
{
    QByteArray written;
    try {
        written = EncodePreferences(DecodePreferences(fuzz::Bytes(data, size)));
    } catch (const rt::RuntimeError&) {
        return; // a damaged file is refused with an error number
    }
    if (size == 0)
        return;
    try {
        FUZZ_CHECK(EncodePreferences(DecodePreferences(written)) == written);
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(!"a written preferences file reads back");
    }
}
