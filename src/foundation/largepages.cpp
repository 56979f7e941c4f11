#include "foundation/largepages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace largepages {

void holdTheHeapInHugePages() {
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    constexpr std::size_t kMapped = std::size_t(32) << 20;  // the most glibc takes as the threshold
    constexpr std::size_t kHeld = kMapped - kHuge;
    // Blocks below 32 MB come from the heap, not a mapping of their own (faulted anew each
    // time and given back when freed); freed ones stay for the next.
    mallopt(M_MMAP_THRESHOLD, int(kMapped));
    mallopt(M_TRIM_THRESHOLD, int(4 * kMapped));
    // The heap grown by one block at once and marked for huge pages; freed, it stays the
    // heap's free top, from which later blocks are cut. Pages are still only taken as they
    // are touched, 2 MB at a time.
    void* block = std::malloc(kHeld);
    if (!block) return;
    const std::uintptr_t from = (std::uintptr_t(block) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = (std::uintptr_t(block) + kHeld) & ~(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    std::free(block);
}

void takePagesAhead(int megabytes) {
    if (megabytes <= 0) return;
    const std::size_t size = std::size_t(megabytes) << 20;
    auto* block = static_cast<volatile char*>(std::malloc(size));
    if (!block) return;
    for (std::size_t at = 0; at < size; at += 4096) block[at] = 0;
    // Freed, the block goes back to the heap's top, which is kept (not given back).
    std::free(const_cast<char*>(block));
}

}  // namespace largepages
