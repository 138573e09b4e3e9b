// The preferences file reader: a file it reads, written again, reads back to the
// same file.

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
    try {
        FUZZ_CHECK(EncodePreferences(DecodePreferences(written)) == written);
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(!"a written preferences file reads back");
    }
}
