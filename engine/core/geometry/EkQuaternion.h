#pragma once

#include "engine/core/geometry/EkUnitLength.h"
#include "engine/core/geometry/EkVector3D.h"

#include <cmath>

// A rotation as scalar and vector parts; used as given, not normalised.
// Angles are in degrees: pitch turns about x, yaw about y, roll about z.
struct CEkQuaternion {
    float scalar = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Roll first, then pitch, then yaw.
    static CEkQuaternion fromEulerAngles(float pitch, float yaw, float roll);
    // The angles of fromEulerAngles; at or beyond a pitch of +-90 degrees
    // the turn about the vertical axis is reported as yaw and roll is 0.
    // Works on quaternions of any length but (near) zero.
    static void getEulerAngles(const CEkQuaternion& quaternion, float* pitch, float* yaw,
                               float* roll);
    // Unit length, summed in double; one already of unit length (within
    // 1e-12) comes back unchanged, one of (near) zero length as all zeros.
    static CEkQuaternion normalized(const CEkQuaternion& quaternion);
    // The shortest rotation turning the direction `from` onto `to`; a half
    // turn about an axis across `from` when they are opposite.
    static CEkQuaternion rotationTo(const CEkVector3D& from, const CEkVector3D& to);
};

// Inline: bone chains normalise in tight loops.
inline CEkQuaternion CEkQuaternion::normalized(const CEkQuaternion& q)
{
    const double squared =
        double(q.scalar) * q.scalar + double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z;
    switch (EkUnitLengthCaseOf(squared)) {
    case EkUnitLengthCase::AlreadyUnit:
        return q;
    case EkUnitLengthCase::NoDirection:
        return {0.0f, 0.0f, 0.0f, 0.0f};
    case EkUnitLengthCase::Divide:
        break;
    }
    // Summed in double for small quaternions; divided in float.
    const float length = float(std::sqrt(squared));
    return {q.scalar / length, q.x / length, q.y / length, q.z / length};
}
