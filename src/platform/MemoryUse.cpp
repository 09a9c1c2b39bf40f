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
    // Two pools shared by every thread, not one a thread (up to eight a core): each pool
    // keeps its own spare memory, about 2 MiB in all on a 100,000-item window.
    constexpr int kPools = 2;
    mallopt(M_ARENA_MAX, kPools);
#endif
}
