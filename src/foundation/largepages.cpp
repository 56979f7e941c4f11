#include "foundation/largepages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace largepages {

void holdTheHeapInHugePages() {
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    constexpr std::size_t kBlock = std::size_t(16) << 20;
    constexpr int kBlocks = 4;
    // Blocks up to 32 MB (the most it takes) come from the heap, not a mapping of their own
    // (faulted anew each time and given back when freed); freed ones stay for the next.
    mallopt(M_MMAP_THRESHOLD, int(2 * kBlock));
    mallopt(M_TRIM_THRESHOLD, int(2 * kBlocks * kBlock));
    // The heap grown by 64 MB at once (blocks cut from its top one after the other) and
    // marked for huge pages; freed, it stays the heap's free top, from which later blocks
    // are cut. Pages are still only taken as they are touched, 2 MB at a time.
    void* blocks[kBlocks] = {};
    for (void*& b : blocks) b = std::malloc(kBlock);
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    for (void* b : blocks)
        if (b) {
            low = std::min(low, std::uintptr_t(b));
            high = std::max(high, std::uintptr_t(b) + kBlock);
        }
    const std::uintptr_t from = (low + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = high & ~(kHuge - 1);
    // Blocks not next to each other leave gaps that are not the heap's: marked one by one.
    if (high > low && high - low == kBlocks * kBlock + (kBlocks - 1) * 16 && to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    else
        for (void* b : blocks)
            if (b) {
                const std::uintptr_t f = (std::uintptr_t(b) + kHuge - 1) & ~(kHuge - 1);
                const std::uintptr_t t = (std::uintptr_t(b) + kBlock) & ~(kHuge - 1);
                if (t > f) madvise(reinterpret_cast<void*>(f), t - f, MADV_HUGEPAGE);
            }
    for (void* b : blocks) std::free(b);
}

}  // namespace largepages
