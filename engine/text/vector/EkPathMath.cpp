/*
 * Stateless vector and Bezier helpers: they compare directions, cross tangent lines, evaluate
 * curves, and reduce two curve questions to polynomials for the solver. In the evaluators a count
 * of 3 means a quadratic, and any other count is read as a cubic with four points.
 */
#include "engine/text/vector/EkPathMath.h"

#include "engine/core/geometry/EkPolynomialSolver.h"

#include <cmath>

// Expects unit vectors, so that the dot product is the cosine of the angle. Returns 0 for the same
// direction, 1 for opposite ones, both within about 2.6 degrees, else 3 or 2 by the sign of the
// cross product.
int EkClassifyDirections(const CEkVector2D& a, const CEkVector2D& b)
{
    const float dot = CEkVector2D::dotProduct(a, b);
    if (dot >= 0.999f)
        return 0;
    if (dot <= -0.999f)
        return 1;
    return CEkVector2D::crossProduct(a, b) > 0.0f ? 3 : 2;
}

bool EkIntersectTangentLines(const CEkVector2D& p0, const CEkVector2D& d0, const CEkVector2D& p1,
                             const CEkVector2D& d1, CEkVector2D* intersection)
{
    const float e = d1.y() * d0.x() - d1.x() * d0.y();
    if (std::fabs(e) < 1e-6f)
        return false;
    // s is the distance from p0 along a unit d0, negative when the crossing lies behind p0. For p0
    // (0, 0), d0 (1, 0), p1 (2, 2), d1 (0, 1), e is 1 and s is 2, which gives (2, 0).
    const float s = ((p0.y() - p1.y()) * d1.x() + (p1.x() - p0.x()) * d1.y()) / e;
    const CEkVector2D c = p0 + d0 * s;
    if (std::isinf(c.x()) || std::isinf(c.y()))
        return false;
    *intersection = c;
    return true;
}

CEkVector2D EkBezierPoint(const CEkVector2D* p, int count, float t)
{
    const float u = 1.0f - t;
    if (count == 3)
        return p[0] * (u * u) + p[1] * (2.0f * u * t) + p[2] * (t * t);
    return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) +
           p[3] * (t * t * t);
}

CEkVector2D EkBezierDerivative(const CEkVector2D* p, int count, float t)
{
    if (count == 3)
        return (p[1] - p[0]) * 2.0f + (p[0] - p[1] * 2.0f + p[2]) * (2.0f * t);
    return (p[1] - p[0]) * 3.0f + (p[0] - p[1] * 2.0f + p[2]) * (6.0f * t) +
           ((p[3] - p[0]) * 3.0f + (p[1] - p[2]) * 9.0f) * (t * t);
}

int EkCubicSpeedExtrema(const CEkVector2D& p0, const CEkVector2D& p1, const CEkVector2D& p2,
                        const CEkVector2D& p3, double roots[3])
{
    // B'(t) = 3 (d + 2 e t + f t^2) and B''(t) = 6 (e + f t).
    const CEkVector2D d = p1 - p0;
    const CEkVector2D e = p0 - p1 * 2.0f + p2;
    const CEkVector2D f = (p1 - p2) * 3.0f + p3 - p0;
    auto dot = [](const CEkVector2D& a, const CEkVector2D& b) {
        return double(a.x()) * b.x() + double(a.y()) * b.y();
    };
    // Speed is extreme where B' and B'' are perpendicular. These coefficients are the product (d +
    // 2 e t + f t^2) . (e + f t) multiplied out, with the constant factors dropped.
    return EkSolveCubic(dot(f, f), 3.0 * dot(e, f), dot(d, f) + 2.0 * dot(e, e), dot(d, e), roots);
}

int EkIntersectQuadWithLine(const CEkVector2D& p0, const CEkVector2D& c, const CEkVector2D& p1,
                            const CEkVector2D& a, const CEkVector2D& b, double roots[2])
{
    const CEkVector2D direction = b - a;
    auto side = [&](const CEkVector2D& point) {
        const CEkVector2D w = point - a;
        return double(direction.x()) * w.y() - double(direction.y()) * w.x();
    };
    const double s0 = side(p0);
    const double s1 = side(c);
    const double s2 = side(p1);
    double found[2];
    // The signed side of a curve point blends those of the control points, so its zeros are the
    // crossings. Sides 3, -1, -1 give 4t^2 - 8t + 3 with roots 0.5 and 1.5; the loop below keeps
    // 0.5, as 1.5 is off the curve.
    const int count = EkSolveQuadratic(s0 - 2.0 * s1 + s2, 2.0 * (s1 - s0), s0, found);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (found[i] >= 0.0 && found[i] <= 1.0)
            roots[kept++] = found[i];
    }
    return kept;
}
