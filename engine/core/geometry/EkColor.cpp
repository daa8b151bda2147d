/*
 * Compares two colours component by component; a difference equal to the tolerance, or a NaN,
 * makes them unequal.
 */
#include "engine/core/geometry/EkColor.h"

#include <cmath>

bool SEkColor::fuzzyEquals(const SEkColor& other) const
{
    constexpr float kTolerance = 0.001f;
    return std::fabs(red - other.red) < kTolerance && std::fabs(green - other.green) < kTolerance &&
           std::fabs(blue - other.blue) < kTolerance && std::fabs(alpha - other.alpha) < kTolerance;
}
