#include "engine/core/geometry/EkQuaternion.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr double kQuaternionHalfPi = 1.57079632679489661923;
// Below this a float is taken for zero (and a squared length for one).
constexpr float kFuzzyZero = 1e-5f;

bool isFuzzyZero(float value)
{
    return std::fabs(value) <= kFuzzyZero;
}

} // namespace

CEkQuaternion CEkQuaternion::fromEulerAngles(float pitch, float yaw, float roll)
{
    const float p = pitch * kDegreesToRadians * 0.5f;
    const float y = yaw * kDegreesToRadians * 0.5f;
    const float r = roll * kDegreesToRadians * 0.5f;
    const float cp = std::cos(p), sp = std::sin(p);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cr = std::cos(r), sr = std::sin(r);
    const float cycr = cy * cr, sysr = sy * sr;
    return {cycr * cp + sysr * sp, cycr * sp + sysr * cp, sy * cr * cp - cy * sr * sp,
            cy * sr * cp - sy * cr * sp};
}

void CEkQuaternion::getEulerAngles(const CEkQuaternion& q, float* pitch, float* yaw, float* roll)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float xw = q.x * q.scalar, yw = q.y * q.scalar, zw = q.z * q.scalar;
    const float lengthSquared = xx + yy + zz + q.scalar * q.scalar;
    if (!isFuzzyZero(lengthSquared - 1.0f) && !isFuzzyZero(lengthSquared)) {
        xx /= lengthSquared;
        yy /= lengthSquared;
        zz /= lengthSquared;
        xy /= lengthSquared;
        xz /= lengthSquared;
        yz /= lengthSquared;
        xw /= lengthSquared;
        yw /= lengthSquared;
        zw /= lengthSquared;
    }
    // Rounding can carry a unit quaternion's sine just past 1; clamped so
    // that a straight-up pitch is reported as such rather than as NaN.
    float p = std::asin(std::clamp(-2.0f * (yz - xw), -1.0f, 1.0f));
    float y = 0.0f, r = 0.0f;
    if (p < kQuaternionHalfPi && p > -kQuaternionHalfPi) {
        y = std::atan2(2.0f * (xz + yw), 1.0f - 2.0f * (xx + yy));
        r = std::atan2(2.0f * (xy + zw), 1.0f - 2.0f * (xx + zz));
    }
    else {
        // Gimbal lock: yaw and roll turn about the same axis, so all of the
        // turn goes to yaw: yaw - roll looking straight up, yaw + roll
        // looking straight down. The sign is the one that gives the same
        // rotation back through fromEulerAngles.
        const float turn = 2.0f * (xy - zw);
        y = std::atan2(p > 0.0f ? turn : -turn, 1.0f - 2.0f * (yy + zz));
    }
    *pitch = p * kRadiansToDegrees;
    *yaw = y * kRadiansToDegrees;
    *roll = r * kRadiansToDegrees;
}

CEkQuaternion CEkQuaternion::rotationTo(const CEkVector3D& from, const CEkVector3D& to)
{
    const CEkVector3D a = from.normalized();
    const CEkVector3D b = to.normalized();
    const float d = CEkVector3D::dotProduct(a, b) + 1.0f;
    if (isFuzzyZero(d)) {
        // Opposite directions: any axis across `from` serves for the half turn.
        CEkVector3D axis = CEkVector3D::crossProduct(CEkVector3D(1.0f, 0.0f, 0.0f), a);
        if (isFuzzyZero(axis.lengthSquared()))
            axis = CEkVector3D::crossProduct(CEkVector3D(0.0f, 1.0f, 0.0f), a);
        axis.normalize();
        return {0.0f, axis.x(), axis.y(), axis.z()};
    }
    const float s = std::sqrt(2.0f * d);
    const CEkVector3D cross = CEkVector3D::crossProduct(a, b);
    return normalized({s * 0.5f, cross.x() / s, cross.y() / s, cross.z() / s});
}
