#pragma once

#include "engine/core/geometry/EkVector3D.h"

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
