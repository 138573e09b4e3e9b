/*
 * Commits the whole pages of a large buffer before it is written, through MADV_POPULATE_WRITE;
 * where that flag is not defined the call does nothing.
 */
#include "runtime/fresh_pages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace rt {

void MakePagesNow(void* data, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::size_t kLeast = std::size_t(1) << 20;
    if (!data || bytes < kLeast)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    // Begin rounds up and end rounds down, so no page outside the buffer is touched.
    const std::uintptr_t begin = (at + page - 1) / page * page;
    const std::uintptr_t end = (at + bytes) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace rt
