// Memory advice for the large tables: huge pages where the system offers them.
#include "board.h"
#if defined(__linux__)
#include <sys/mman.h>
#endif

bool advise_huge_pages(void* start, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only whole huge pages: advice on a partial one would be wasted.
    const std::uintptr_t mask = HUGE_PAGE_BYTES - 1;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + mask) & ~mask;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~mask;
    if (end <= first) return false;
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
#else
    (void)start;
    (void)bytes;
    return false;
#endif
}
