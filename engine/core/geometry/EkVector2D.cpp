/*
 * Computes lengths and unit vectors in double from one shared squared length, rounding to float
 * only at the end.
 */
#include "engine/core/geometry/EkVector2D.h"

#include "engine/core/geometry/EkUnitLength.h"

#include <cmath>

double CEkVector2D::lengthSquaredInDouble() const
{
    // Widened before multiplying, so the square of a large finite float does not overflow.
    return double(m_x) * double(m_x) + double(m_y) * double(m_y);
}

float CEkVector2D::length() const
{
    return float(std::sqrt(lengthSquaredInDouble()));
}

void CEkVector2D::normalize()
{
    const double squared = lengthSquaredInDouble();
    // A vector of length 0.0000001 keeps its value here, while normalized() returns zero for it.
    if (EkUnitLengthCaseOf(squared) != EkUnitLengthCase::Divide)
        return;
    const double length = std::sqrt(squared);
    m_x = float(double(m_x) / length);
    m_y = float(double(m_y) / length);
}

CEkVector2D CEkVector2D::normalized() const
{
    const double squared = lengthSquaredInDouble();
    switch (EkUnitLengthCaseOf(squared)) {
    case EkUnitLengthCase::AlreadyUnit:
        return *this;
    case EkUnitLengthCase::NoDirection:
        return CEkVector2D();
    case EkUnitLengthCase::Divide:
        break;
    }
    const double length = std::sqrt(squared);
    return CEkVector2D(float(double(m_x) / length), float(double(m_y) / length));
}
