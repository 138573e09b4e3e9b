// The preferences file reader: any bytes give a whole record whose guide lists
// match their counts and whose every value lies within its item's bound, and that
// record, written and read again, reads whole and back to the same file.

#include "document/preferences_file.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/preferences_bounds.h"
#include "runtime/errors.h"

namespace {

// Defaults that a reading may fall back on: every value in range.
Preferencias Defaults()
{
    Preferencias p;
    p.zoom = 100;
    p.anchopapel = 210;
    p.altopapel = 297;
    p.H = 190;
    p.V = 277;
    p.nguiash = 1;
    p.guiash = {0, 12.5};
    p.guiasv = {0};
    return p;
}

} // namespace

FUZZ_TARGET(preferences)
{
    const Preferencias defaults = Defaults();
    const PreferencesReading first = DecodePreferences(fuzz::Bytes(data, size), defaults);
    const Preferencias& p = first.pref;
    FUZZ_CHECK(p.nguiash >= 0 && p.guiash.size() == static_cast<size_t>(p.nguiash) + 1);
    FUZZ_CHECK(p.nguiasv >= 0 && p.guiasv.size() == static_cast<size_t>(p.nguiasv) + 1);
    FUZZ_CHECK(p.zoom >= 10 && p.zoom <= 160 && p.anchopapel > 0 && p.altopapel > 0);
    // A sheet the window can lay out: every count a divisor, at most kMaxColumns across and down.
    FUZZ_CHECK(p.Dh >= 0 && p.dV >= 0 && p.clonesh >= 0 && p.clonesv >= 0);
    FUZZ_CHECK((p.Dh + 1) * (p.clonesh + 1) <= kMaxColumns && (p.dV + 1) * (p.clonesv + 1) <= kMaxColumns);
    // Every value within its item's bound: what the window, the preview and the print lay out.
    FUZZ_CHECK(fuzz::EveryValueWithinItsBound(p));
    try {
        const QByteArray written = EncodePreferences(p);
        const PreferencesReading again = DecodePreferences(written, defaults);
        FUZZ_CHECK(again.whole());
        FUZZ_CHECK(EncodePreferences(again.pref) == written);
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(!"a record read is written and reads back");
    }
}
