// Memory for the large tables: huge pages where the system offers them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "board.h"
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

[[noreturn]] void out_of_memory(std::size_t bytes) {
    std::fprintf(stderr, "out of memory for a table of %zu bytes\n", bytes);
    std::exit(1);
}

}  // namespace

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

#if defined(__linux__)

// Fresh anonymous pages are zero. A huge page's worth more is mapped, and
// what lies outside the aligned block given back at once.
void* allocate_table(std::size_t bytes) {
    bytes = (bytes + 4095) & ~std::size_t{4095};   // whole pages
    const std::size_t mapped = bytes + HUGE_PAGE_BYTES;
    void* block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) out_of_memory(bytes);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t aligned = (start + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
    if (aligned > start) munmap(block, aligned - start);
    const std::size_t tail = start + mapped - (aligned + bytes);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    advise_huge_pages(reinterpret_cast<void*>(aligned), bytes);
    return reinterpret_cast<void*>(aligned);
}

void release_table(void* table, std::size_t bytes) {
    munmap(table, (bytes + 4095) & ~std::size_t{4095});
}

#else

void* allocate_table(std::size_t bytes) {
    void* table = std::calloc(1, bytes);
    if (!table) out_of_memory(bytes);
    return table;
}

void release_table(void* table, std::size_t) { std::free(table); }

#endif
