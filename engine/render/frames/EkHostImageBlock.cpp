#include "engine/render/frames/EkHostImageBlock.h"

#include <cstdlib>

namespace {

constexpr size_t kBlockAlignment = 64;

} // namespace

void* EkAllocHostImageBlock(size_t bytes)
{
    // aligned_alloc wants a whole number of alignment units.
    const size_t rounded = (bytes + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
    if (rounded < bytes)
        return nullptr;
    return std::aligned_alloc(kBlockAlignment, rounded);
}

void EkFreeHostImageBlock(void* block)
{
    std::free(block);
}
