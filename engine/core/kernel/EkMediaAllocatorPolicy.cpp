/*
 * Passes two malloc limits to mallopt, which returns nonzero on success; the second is tried only
 * once the first has been accepted.
 */
#include "engine/core/kernel/EkMediaAllocatorPolicy.h"

#include "engine/core/log/EkMessageLogger.h"

#include <malloc.h>

namespace {

constexpr int kHeapAllocationLimit = 32 << 20;
constexpr int kKeptFreeMemory = 64 << 20;

} // namespace

bool EkApplyMediaAllocatorPolicy()
{
    if (mallopt(M_MMAP_THRESHOLD, kHeapAllocationLimit) &&
        mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory))
        return true;
    ekWarning("The allocator kept its own limits for large buffers.");
    return false;
}
