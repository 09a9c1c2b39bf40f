#include "platform/MemoryUse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MemoryUse::returnLargeBlocks()
{
#if defined(__GLIBC__)
    // Setting the threshold also turns off its growth.
    constexpr int kLargeBlock = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    // At most eight pools, not one a thread (up to eight a core): each keeps its own spare
    // memory. Fewer make a long folder's listing, which allocates on every core, wait on them.
    constexpr int kPools = 8;
    mallopt(M_ARENA_MAX, kPools);
#endif
}
