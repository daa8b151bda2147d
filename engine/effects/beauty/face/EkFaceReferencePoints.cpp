/*
 * Picks eye and mouth positions out of a flat list of x, y, z triples, choosing the indices by the
 * number of points. The eye distance is built on the two eye centres, and every lookup ends in
 * EkFacePoint, which relies on its callers having matched the index to the count.
 */
#include "engine/effects/beauty/face/EkFaceReferencePoints.h"

#include <cstddef>
#include <initializer_list>

namespace {

size_t pointCount(const std::vector<float>& points) { return points.size() / 3; }

// The index list must not be empty, as the sums are divided by its length.
CEkVector3D meanOf(const std::vector<float>& points, std::initializer_list<int> indices)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    for (int index : indices) {
        const CEkVector3D p = EkFacePoint(points, index);
        x += p.x();
        y += p.y();
        z += p.z();
    }
    const float n = static_cast<float>(indices.size());
    return CEkVector3D(x / n, y / n, z / n);
}

} // namespace

CEkVector3D EkFacePoint(const std::vector<float>& points, int index)
{
    // The index is not checked: point 74 reads entries 222 to 224, which a list of 106 points (at
    // least 318 floats) holds.
    const size_t at = static_cast<size_t>(index) * 3;
    return CEkVector3D(points[at], points[at + 1], points[at + 2]);
}

CEkVector3D EkFaceLeftEyeCentre(const std::vector<float>& points)
{
    switch (pointCount(points)) {
    case 106:
        return EkFacePoint(points, 74);
    case 68:
        return meanOf(points, {36, 37, 38, 39, 40, 41});
    default:
        return CEkVector3D();
    }
}

CEkVector3D EkFaceRightEyeCentre(const std::vector<float>& points)
{
    switch (pointCount(points)) {
    case 106:
        return EkFacePoint(points, 77);
    case 68:
        return meanOf(points, {42, 43, 44, 45, 46, 47});
    default:
        return CEkVector3D();
    }
}

float EkFaceEyeDistance(const std::vector<float>& points)
{
    const size_t count = pointCount(points);
    if (count != 106 && count != 68)
        return 0.0f;
    return (EkFaceRightEyeCentre(points) - EkFaceLeftEyeCentre(points)).length();
}

CEkVector3D EkFaceMouthCentre(const std::vector<float>& points)
{
    switch (pointCount(points)) {
    case 106:
        return meanOf(points, {84, 87, 90, 93});
    case 68:
        // The inner lip points; the mouth-width measure uses the outer ones.
        return meanOf(points, {49, 52, 55, 58});
    // Also taken for a list of one or two floats, so the default below can count on point 0 being
    // complete.
    case 0:
        return CEkVector3D();
    default:
        return EkFacePoint(points, 0);
    }
}
