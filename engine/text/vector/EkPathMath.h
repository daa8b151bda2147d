#pragma once

#include "engine/core/geometry/EkVector2D.h"

// Small planar helpers of path building and stroking.

// Two unit vectors: 0 parallel (dot >= 0.999), 1 opposite (dot <= -0.999),
// otherwise 2, plus 1 when b turns counter-clockwise from a (a x b > 0).
int EkClassifyDirections(const CEkVector2D& a, const CEkVector2D& b);

// The point where the line through p0 along d0 meets the line through p1
// along d1; false when they are (nearly) parallel or the point is infinite.
bool EkIntersectTangentLines(const CEkVector2D& p0, const CEkVector2D& d0, const CEkVector2D& p1,
                             const CEkVector2D& d1, CEkVector2D* intersection);

// The unit normal (t.y, -t.x) of a unit tangent; its side is the one a
// positive stroke offset takes.
inline CEkVector2D EkPathNormal(const CEkVector2D& tangent)
{
    return CEkVector2D(tangent.y(), -tangent.x());
}

// Whether two points are apart by more than 1e-5 in x or y: closer points
// are one point to the path.
inline bool EkPointsDiffer(const CEkVector2D& a, const CEkVector2D& b)
{
    const float dx = a.x() - b.x();
    const float dy = a.y() - b.y();
    return dx > 1e-5f || dx < -1e-5f || dy > 1e-5f || dy < -1e-5f;
}

inline bool EkIsDegenerateEdge(const CEkVector2D& edge)
{
    return edge.lengthSquared() <= 1e-12f;
}

// A point of a quadratic or cubic Bezier (count 3 or 4 control points).
CEkVector2D EkBezierPoint(const CEkVector2D* points, int count, float t);
// The derivative of that Bezier.
CEkVector2D EkBezierDerivative(const CEkVector2D* points, int count, float t);

// Parameters where the speed of a cubic has an extremum (B'(t) . B''(t) = 0),
// ascending, in 0..1 for a true cubic. Returns their count.
int EkCubicSpeedExtrema(const CEkVector2D& p0, const CEkVector2D& p1, const CEkVector2D& p2,
                        const CEkVector2D& p3, double roots[3]);

// Parameters in [0, 1] where the quadratic (p0, c, p1) crosses the line
// through a and b. Returns their count.
int EkIntersectQuadWithLine(const CEkVector2D& p0, const CEkVector2D& c, const CEkVector2D& p1,
                            const CEkVector2D& a, const CEkVector2D& b, double roots[2]);
