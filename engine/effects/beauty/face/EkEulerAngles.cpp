/*
 * Recovers three rotation angles from matrix entries by arctangents of their ratios, so a uniform
 * positive scale cancels out.
 */
#include "engine/effects/beauty/face/EkEulerAngles.h"

#include "engine/core/geometry/EkMatrix4x4.h"

#include <cmath>

std::array<float, 3> EkEulerAnglesFromMatrix(const CEkMatrix4x4& m)
{
    constexpr float kToDegrees = 180.0f / 3.1415927f;
    const float sy = std::sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0));
    float x, y, z;
    // Here sy is |cos y|; near zero, x and z turn about the same axis, so x takes the whole turn.
    if (sy < 1e-6f) {
        x = std::atan2(-m(1, 2), m(1, 1));
        y = std::atan2(-m(2, 0), sy);
        z = 0.0f;
    } else {
        x = std::atan2(m(2, 1), m(2, 2));
        y = std::atan2(-m(2, 0), sy);
        z = std::atan2(m(1, 0), m(0, 0));
    }
    return {x * kToDegrees, y * kToDegrees, z * kToDegrees};
}
