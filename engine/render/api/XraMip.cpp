#include "engine/render/api/XraMip.h"

#include <algorithm>

int32_t XraMipLevelCount(int32_t width, int32_t height)
{
    uint32_t largest = uint32_t(std::max(std::max(width, height), 1));
    int32_t count = 0;
    for (; largest; largest >>= 1)
        ++count;
    return count;
}

SXraSize XraMipLevelSize(const SXraSize& size, int32_t level)
{
    if (level == 0)
        return size;
    // Shifting by 31 or more leaves nothing of a 32-bit size but the floor of 1.
    const auto shrink = [level](int32_t extent) {
        return level >= 31 ? 1 : std::max(extent >> level, 1);
    };
    return {shrink(size.width), shrink(size.height)};
}
