#pragma once

#include <cmath>

// How the engine's vectors become unit vectors, from their squared length
// in double: left as they are when already of unit length, without a
// direction when of (near) zero length, else divided by their length.
enum class EkUnitLengthCase { AlreadyUnit, NoDirection, Divide };

inline EkUnitLengthCase EkUnitLengthCaseOf(double squaredLength)
{
    constexpr double kTolerance = 1e-12;
    if (std::fabs(squaredLength - 1.0) <= kTolerance)
        return EkUnitLengthCase::AlreadyUnit;
    return squaredLength <= kTolerance ? EkUnitLengthCase::NoDirection
                                       : EkUnitLengthCase::Divide;
}
