/*
 * Projects a face's mouth points into a flat triangle band whose third vertex component is an
 * intensity instead of a depth. The matrix reader turns a settings parameter into the kind of
 * model matrix the projection takes, and the two constant tables give the intensities and
 * triangles for the twenty vertices it writes. Nothing is kept between calls.
 */
#include "engine/effects/beauty/skin/EkLocalHighlightMesh.h"

#include "engine/effects/framework/EkEffectSettings.h"

#include <cmath>

const float kEkMouthBandIntensities[kEkMouthBandVertexCount] = {
    0.0f,  -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
    -1.0f, -1.0f, 1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  1.0f};

// clang-format off
// Upper lip from point 84 to the right corner, then the lower lip back to it.
const uint16_t kEkMouthBandIndices[kEkMouthBandIndexCount] = {
    0, 1, 12,   12, 1, 13,   1, 13, 2,    13, 2, 14,   2, 14, 3,
    14, 3, 15,  3, 15, 4,    15, 4, 5,    15, 5, 16,   5, 16, 6,
    0, 11, 12,  12, 11, 19,  11, 19, 10,  19, 10, 18,  10, 18, 9,
    18, 9, 17,  9, 17, 8,    17, 8, 7,    17, 7, 16,   7, 16, 6};
// clang-format on

namespace {

// Band vertex i is face point 84 + i: index 12 is point 96, where the inner contour starts, and
// index 19 is point 103.
constexpr int32_t kFirstMouthPoint = 84;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 100000.0f;

// Does no bounds check, so the caller's size check must cover the index: point 103 reads floats
// 309 to 311 of at least 312.
CEkVector3D point(const std::vector<float>& points, int32_t index)
{
    const size_t i = size_t(index) * 3;
    return CEkVector3D(points[i], points[i + 1], points[i + 2]);
}

bool finite(const CEkVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

} // namespace

bool EkProjectMouthBand(const std::vector<float>& points, float fieldOfView, int32_t width,
                        int32_t height, const CEkMatrix4x4& model,
                        const CEkMatrix4x4& clipCorrection, SEkMouthBand* band)
{
    *band = SEkMouthBand();
    if (points.size() < size_t(kEkMouthBandPointCount) * 3 || width <= 0 || height <= 0)
        return false;
    CEkMatrix4x4 projection;
    projection.perspective(fieldOfView, float(width) / float(height), kNearPlane, kFarPlane);
    CEkMatrix4x4 view;
    view.lookAt(CEkVector3D(0, 0, 0), CEkVector3D(0, 0, -1), CEkVector3D(0, 1, 0));
    const CEkMatrix4x4 mvp = projection * view * model;
    const CEkVector3D left = mvp.map(point(points, 0));
    const CEkVector3D right = mvp.map(point(points, 32));
    // Only x counts and the sign is kept: the value is negative when point 32 lands left of point
    // 0.
    const float halfWidth = (right.x() - left.x()) * 0.5f;
    // halfWidth is tested as well because the difference of two finite floats can still overflow.
    if (!finite(left) || !finite(right) || !std::isfinite(halfWidth))
        return false;
    const CEkMatrix4x4 toClip = clipCorrection.isIdentity() ? mvp : clipCorrection * mvp;
    std::vector<float> vertices;
    vertices.reserve(size_t(kEkMouthBandVertexCount) * 3);
    for (int32_t i = 0; i < kEkMouthBandVertexCount; ++i) {
        const CEkVector3D clip = toClip.map(point(points, kFirstMouthPoint + i));
        if (!finite(clip))
            return false;
        vertices.insert(vertices.end(), {clip.x(), clip.y(), kEkMouthBandIntensities[i]});
    }
    // Filled in only after all vertices have passed, so a failure midway leaves the band as it was
    // reset at the top.
    band->halfFaceWidth = halfWidth;
    band->vertices = std::move(vertices);
    return true;
}

CEkMatrix4x4 EkModelMatrixParam(IEkEffectSettings* settings, int32_t id)
{
    float values[16];
    if (settings->GetFloatArraySize(id) != 16 || !settings->GetFloatArrayRange(id, 0, 16, values))
        return CEkMatrix4x4();
    // The row-major constructor reads the transpose of column-major values.
    return CEkMatrix4x4(values).transposed();
}
