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
#endif
}
