/*
 * Keeps the single name-to-entry map of fuzz targets that each Registration fills.
 */
#include "fuzz/fuzz_target.h"

namespace fuzz {

std::map<std::string, Entry>& Targets()
{
    // A function-local static is built on first use, so registrations from other files' static
    // initializers find it ready.
    static std::map<std::string, Entry> targets;
    return targets;
}

} // namespace fuzz
