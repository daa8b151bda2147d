/*
 * Supplies the index lists for the bordered quad, as a shared constant table, and for the two-ring
 * disc, written into a buffer the caller provides.
 */
#include "engine/storyboard/effects/effect/EkStoryboardGeometry.h"

const std::array<uint16_t, kEkStoryboardQuadIndexCount>& EkStoryboardQuadIndices()
{
    static const std::array<uint16_t, kEkStoryboardQuadIndexCount> indices = {
        0, 1, 2,  2, 1, 3, 4, 0, 8,  8, 0, 2, 5, 6, 0, 0, 6,  1,  1, 7, 3,
        3, 7, 11, 2, 3, 9, 9, 3, 10, 4, 5, 0, 6, 7, 1, 3, 11, 10, 8, 2, 9};
    return indices;
}

// The buffer must hold kEkStoryboardDiscIndexCount entries, 756 for 84 segments.
void EkWriteStoryboardDiscIndices(uint16_t* indices)
{
    constexpr int32_t n = kEkStoryboardDiscSegments;
    // The inner ring's vertex after segment i, wrapping to the first.
    const auto next = [](int32_t i) { return uint16_t(i + 2 > n ? 1 : i + 2); };
    uint16_t* out = indices;
    for (int32_t i = 0; i < n; ++i) {
        *out++ = 0;
        *out++ = uint16_t(i + 1);
        *out++ = next(i);
    }
    // Segment 0 gives the triangles 1, 85, 2 and 85, 86, 2; the last segment wraps to 84, 168, 1
    // and 168, 85, 1, which closes the ring.
    for (int32_t j = 0; j < n; ++j) {
        const uint16_t f = next(j);
        *out++ = uint16_t(j + 1);
        *out++ = uint16_t(n + 1 + j);
        *out++ = f;
        *out++ = uint16_t(n + 1 + j);
        *out++ = uint16_t(n + f);
        *out++ = f;
    }
}
