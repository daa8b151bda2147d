#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncation toward zero that saturates instead of overflowing, for values
// that come from descriptions of any size.
inline int32_t EkParticleTruncate(double value)
{
    if (!(value == value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// The particle generator: the minimal-standard Park-Miller step on a state
// that never holds 0 or 2^31 - 1.
struct SEkParticleRandom {
    uint32_t state = 1;

    // The seed's low 31 bits, 1 when those are 0 or 2^31 - 1.
    static uint32_t seedFrom(int32_t seed)
    {
        const uint32_t low = uint32_t(seed) & 0x7fffffffu;
        return low == 0 || low == 0x7fffffffu ? 1u : low;
    }

    // One draw u in [0, 1].
    float next();
    // One draw used as an integer: the new state itself.
    uint32_t nextInteger()
    {
        next();
        return state;
    }
    // One draw spread over centre +- halfWidth.
    float spread(float centre, float halfWidth)
    {
        return centre - halfWidth + 2.0f * halfWidth * next();
    }
};
