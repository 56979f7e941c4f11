#include "foundation/largepages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace largepages {

namespace {
// Start-up keeps freed blocks: pages taken ahead stay the heap's until used.
bool g_starting = false;
}  // namespace

void keepFreedBlocksWhileStarting() {
    constexpr std::size_t kMapped = std::size_t(32) << 20;  // the most glibc takes as the threshold
    // Blocks below 32 MB come from the heap, not a mapping of their own; freed ones stay
    // for the next.
    mallopt(M_MMAP_THRESHOLD, int(kMapped));
    mallopt(M_TRIM_THRESHOLD, int(4 * kMapped));
    g_starting = true;
    // The heap grown by one block at once and marked for huge pages; freed, it stays the
    // heap's free top, from which start-up's blocks are cut (taken 2 MB at a time as touched).
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    constexpr std::size_t kHeld = kMapped - kHuge;
    void* block = std::malloc(kHeld);
    if (!block) return;
    const std::uintptr_t from = (std::uintptr_t(block) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = (std::uintptr_t(block) + kHeld) & ~(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    std::free(block);
}

void takePagesAhead(int megabytes) {
    // Otherwise the block would go back to the system as it is freed.
    if (megabytes <= 0 || !g_starting) return;
    const std::size_t size = std::size_t(megabytes) << 20;
    auto* block = static_cast<volatile char*>(std::malloc(size));
    if (!block) return;
    for (std::size_t at = 0; at < size; at += 4096) block[at] = 0;
    // Freed, the block goes back to the heap's top, which is kept while starting.
    std::free(const_cast<char*>(block));
}

void giveBackAfterStartUp() {
    // glibc's own starting values.
    constexpr int kDefault = 128 * 1024;
    g_starting = false;
    mallopt(M_MMAP_THRESHOLD, kDefault);
    mallopt(M_TRIM_THRESHOLD, kDefault);
    malloc_trim(0);
}

}  // namespace largepages
