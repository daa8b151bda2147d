/*
 * Wraps posix_memalign and free, turning any error code of the allocation into a null pointer.
 */
#include "engine/inference/runtime/XnAlignedMemory.h"

#include <cstdlib>

void* XnAlignedAlloc(uint64_t size, uint64_t alignment)
{
    void* block = nullptr;
    if (posix_memalign(&block, size_t(alignment), size_t(size)) != 0)
        return nullptr;
    return block;
}

void XnAlignedFree(void* block)
{
    std::free(block);
}
