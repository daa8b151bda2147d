/*
 * Computes axis-aligned boxes for basic shapes, surfaces and transformed boxes. Planes, cubes and
 * spheres are centred on the origin and follow directly from their sizes, while the other shapes
 * feed points to a builder that widens its box for each one. File loading combines the last two
 * kinds of step: it transforms the box of each mesh and unites the results.
 */
#include "engine/storyboard3d/geometry/Ek3DBoundingBox.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkPolynomialSolver.h"

#include <algorithm>
#include <cfloat>

namespace {

// Accumulates points into a box that starts empty.
class CBoxBuilder {
public:
    void add(float x, float y, float z)
    {
        m_box.minX = std::min(m_box.minX, x);
        m_box.maxX = std::max(m_box.maxX, x);
        m_box.minY = std::min(m_box.minY, y);
        m_box.maxY = std::max(m_box.maxY, y);
        m_box.minZ = std::min(m_box.minZ, z);
        m_box.maxZ = std::max(m_box.maxZ, z);
    }
    void add(const CEkVector3D& point) { add(point.x(), point.y(), point.z()); }
    const SEk3DBoundingBox& box() const { return m_box; }

private:
    // Starts inverted, with each minimum above its maximum, so the first finite point sets all six
    // bounds. Starting from zeros would always include the origin.
    SEk3DBoundingBox m_box{FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};
};

float coordinate(const CEkVector3D& point, int axis)
{
    return axis == 0 ? point.x() : axis == 1 ? point.y() : point.z();
}

} // namespace

void SEk3DBoundingBox::unite(const SEk3DBoundingBox& other)
{
    // A default-constructed box is the point at the origin, not an empty box, so uniting into one
    // pulls the origin in. Start from a copy of the first real box instead.
    minX = std::min(minX, other.minX);
    maxX = std::max(maxX, other.maxX);
    minY = std::min(minY, other.minY);
    maxY = std::max(maxY, other.maxY);
    minZ = std::min(minZ, other.minZ);
    maxZ = std::max(maxZ, other.maxZ);
}

bool SEk3DBoundingBox::operator==(const SEk3DBoundingBox& other) const
{
    return minX == other.minX && maxX == other.maxX && minY == other.minY && maxY == other.maxY &&
           minZ == other.minZ && maxZ == other.maxZ;
}

SEk3DBoundingBox EkPlaneBoundingBox(float width, float height)
{
    return {-width / 2, width / 2, -height / 2, height / 2, 0.0f, 0.0f};
}

SEk3DBoundingBox EkCubeBoundingBox(float width, float height, float depth)
{
    return {-width / 2, width / 2, -height / 2, height / 2, -depth / 2, depth / 2};
}

SEk3DBoundingBox EkSphereBoundingBox(float radius)
{
    return {-radius, radius, -radius, radius, -radius, radius};
}

SEk3DBoundingBox EkQuadBoundingBox(const CEkVector3D points[4])
{
    CBoxBuilder builder;
    for (int i = 0; i < 4; ++i)
        builder.add(points[i]);
    return builder.box();
}

SEk3DBoundingBox EkBicubicPatchBoundingBox(const CEkVector3D corners[4],
                                           const CEkVector3D backward[4],
                                           const CEkVector3D forward[4])
{
    CBoxBuilder builder;
    for (int edge = 0; edge < 4; ++edge) {
        // Wraps around, so edge 3 runs from corner 3 back to corner 0.
        const int next = (edge + 1) % 4;
        float low[3], high[3];
        for (int axis = 0; axis < 3; ++axis) {
            double minimum = 0.0, maximum = 0.0;
            EkCubicBezierRange(coordinate(corners[edge], axis), coordinate(forward[edge], axis),
                               coordinate(backward[next], axis), coordinate(corners[next], axis),
                               &minimum, &maximum);
            low[axis] = float(minimum);
            high[axis] = float(maximum);
        }
        // The range is found for each axis on its own, so these two points are opposite corners of
        // the edge's box and need not lie on the curve.
        builder.add(low[0], low[1], low[2]);
        builder.add(high[0], high[1], high[2]);
    }
    return builder.box();
}

SEk3DBoundingBox EkTransformBoundingBox(const SEk3DBoundingBox& box, const CEkMatrix4x4& matrix)
{
    if (matrix.isIdentity())
        return box;
    CBoxBuilder builder;
    // Bits 0, 1 and 2 of the counter pick the maximum of x, y and z: corner 5 is (maxX, minY,
    // maxZ). All eight are mapped because a rotation can make any of them the extreme one.
    for (int corner = 0; corner < 8; ++corner)
        builder.add(matrix.map(CEkVector3D(corner & 1 ? box.maxX : box.minX,
                                           corner & 2 ? box.maxY : box.minY,
                                           corner & 4 ? box.maxZ : box.minZ)));
    return builder.box();
}

CEkVector3D EkLerpVector3D(const CEkVector3D& a, const CEkVector3D& b, float t)
{
    // A t outside 0 to 1 is not clamped and extrapolates along the line.
    return CEkVector3D(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
                       a.z() + (b.z() - a.z()) * t);
}
