/*
 * Squares and sums components in double, so that no finite float overflows when squared and tiny
 * ones do not vanish, then rounds results to float. Both normalising methods let
 * EkUnitLengthCaseOf judge the squared length and divide only in its Divide case.
 */
#include "engine/core/geometry/EkVector3D.h"

#include "engine/core/geometry/EkUnitLength.h"

#include <cmath>

double CEkVector3D::lengthSquaredInDouble() const
{
    return double(m_x) * double(m_x) + double(m_y) * double(m_y) + double(m_z) * double(m_z);
}

float CEkVector3D::length() const
{
    return float(std::sqrt(lengthSquaredInDouble()));
}

void CEkVector3D::normalize()
{
    const double squared = lengthSquaredInDouble();
    if (EkUnitLengthCaseOf(squared) != EkUnitLengthCase::Divide)
        return;
    const double length = std::sqrt(squared);
    m_x = float(double(m_x) / length);
    m_y = float(double(m_y) / length);
    m_z = float(double(m_z) / length);
}

CEkVector3D CEkVector3D::normalized() const
{
    const double squared = lengthSquaredInDouble();
    switch (EkUnitLengthCaseOf(squared)) {
    case EkUnitLengthCase::AlreadyUnit:
        return *this;
    case EkUnitLengthCase::NoDirection:
        // normalize() leaves such a vector as it was; the copy becomes exactly zero instead.
        return CEkVector3D();
    case EkUnitLengthCase::Divide:
        break;
    }
    const double length = std::sqrt(squared);
    return CEkVector3D(float(double(m_x) / length), float(double(m_y) / length),
                       float(double(m_z) / length));
}

CEkVector3D CEkVector3D::crossProduct(const CEkVector3D& a, const CEkVector3D& b)
{
    // Order matters: (1,0,0) with (0,1,0) gives (0,0,1), and swapping the two gives (0,0,-1).
    return CEkVector3D(a.m_y * b.m_z - a.m_z * b.m_y, a.m_z * b.m_x - a.m_x * b.m_z,
                       a.m_x * b.m_y - a.m_y * b.m_x);
}
