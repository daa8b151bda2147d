/*
 * Picks the nearest of eleven ratios by a linear scan over a table and returns its single-bit
 * flag, while the two conversions between flag and index work on bit positions alone.
 */
#include "engine/project/EkAspectRatio.h"

#include <cmath>

namespace {

struct AspectRatio {
    float ratio;
    uint32_t flag;
};

// In the order that breaks ties.
constexpr AspectRatio kRatios[] = {
    {16.0f / 9.0f, 1},    {9.0f / 16.0f, 4}, {1.0f, 2},    {4.0f / 3.0f, 8}, {3.0f / 4.0f, 16},
    {2.0f, 32},           {0.5f, 64},        {2.39f, 128}, {2.55f, 256},     {21.0f / 9.0f, 512},
    {9.0f / 21.0f, 1024},
};

} // namespace

uint32_t EkGetAspectRatioFlag(float ratio)
{
    if (!std::isfinite(ratio))
        return 1;
    uint32_t best = kRatios[0].flag;
    float bestDistance = std::fabs(ratio - kRatios[0].ratio);
    for (const AspectRatio& candidate : kRatios) {
        const float distance = std::fabs(ratio - candidate.ratio);
        // Strictly less, so a tie keeps the earlier entry: 0.875 lies 0.125 from both 1.0 and
        // 0.75, and the result is flag 2.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate.flag;
        }
    }
    return best;
}

int EkAspectRatioFlagToIndex(uint32_t flag)
{
    // Asked for on every rendered frame: the bit's position, without a search.
    constexpr uint32_t kIndexedFlags = ((1u << 11) - 1) & ~1u;
    // Clearing the lowest set bit leaves zero only for a single-bit value. 512 gives index 9,
    // while 3 and 2048 give 0. Zero is ruled out first because __builtin_ctz is undefined for it.
    const bool oneBit = flag != 0 && (flag & (flag - 1)) == 0;
    return oneBit && (flag & kIndexedFlags) ? __builtin_ctz(flag) : 0;
}

uint32_t EkAspectRatioIndexToFlag(int index)
{
    return index >= 1 && index <= 10 ? 1u << index : 1u;
}
