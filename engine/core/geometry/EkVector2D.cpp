#include "engine/core/geometry/EkVector2D.h"

#include <cmath>

namespace {

constexpr double kUnitTolerance = 1e-12;

} // namespace

double CEkVector2D::lengthSquaredInDouble() const
{
    return double(m_x) * double(m_x) + double(m_y) * double(m_y);
}

float CEkVector2D::length() const
{
    return float(std::sqrt(lengthSquaredInDouble()));
}

void CEkVector2D::normalize()
{
    const double squared = lengthSquaredInDouble();
    if (std::fabs(squared - 1.0) <= kUnitTolerance || squared <= kUnitTolerance)
        return;
    const double length = std::sqrt(squared);
    m_x = float(double(m_x) / length);
    m_y = float(double(m_y) / length);
}

CEkVector2D CEkVector2D::normalized() const
{
    const double squared = lengthSquaredInDouble();
    if (std::fabs(squared - 1.0) <= kUnitTolerance)
        return *this;
    if (squared <= kUnitTolerance)
        return CEkVector2D();
    const double length = std::sqrt(squared);
    return CEkVector2D(float(double(m_x) / length), float(double(m_y) / length));
}
