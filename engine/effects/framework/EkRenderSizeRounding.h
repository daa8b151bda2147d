#pragma once

#include <cstdint>
#include <initializer_list>

// A render size for a request: a common video size is used as it is, any
// other value goes up to the next multiple of the alignment (at least 1), so
// that small size changes reuse what was allocated.
inline uint32_t EkRoundRenderSize(uint32_t value, uint32_t alignment,
                                  std::initializer_list<uint32_t> commonSizes)
{
    for (uint32_t common : commonSizes)
        if (value == common)
            return value;
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) / alignment * alignment;
}
