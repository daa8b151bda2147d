#include "engine/face/detector/EkReprojectLandmarks3D.h"

#include "engine/face/detector/EkDetectedFace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;
constexpr size_t kHeadPoints = 106;
// Jaw points 0-15 and 17-32 lean towards the fitted shape as the head turns.
constexpr int kJawSide = 16;
constexpr float kJawStep = 0.08f;
constexpr float kFullTurn = 0.2f; // radians of yaw at which one side is all fitted

struct SCamera {
    CEkMatrix4x4 mvp;
    CEkMatrix4x4 inverse;
    float width;
    float height;
};

bool finite(const CEkVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Point k of a 3D list onto point k of its 2D list; false when the result
// is not finite.
bool reproject(const SCamera& camera, const float* p, const float* q, float out[3])
{
    const float depth = camera.mvp.map(CEkVector3D(p[0], p[1], p[2])).z();
    const CEkVector3D device(q[0] / camera.width * 2.0f - 1.0f,
                             (1.0f - q[1] / camera.height) * 2.0f - 1.0f, depth);
    const CEkVector3D moved = camera.inverse.map(device);
    if (!finite(moved))
        return false;
    out[0] = moved.x();
    out[1] = moved.y();
    out[2] = moved.z();
    return true;
}

void reprojectSet(const SCamera& camera, std::vector<float>& points3D,
                  const std::vector<float>& points2D, size_t count)
{
    if (points3D.size() != count * 3 || points2D.size() != count * 2)
        return;
    for (size_t k = 0; k < count; ++k)
        reproject(camera, &points3D[3 * k], &points2D[2 * k], &points3D[3 * k]);
}

float jawWeight(int k, float side)
{
    const float step = kJawStep * float(k);
    return step > 1.0f ? 1.0f : step + (1.0f - step) * side;
}

void reprojectHead(const SCamera& camera, SEkDetectedFace& face)
{
    if (face.landmarks3D.size() != kHeadPoints * 3 || face.landmarks.size() != kHeadPoints * 2)
        return;
    const std::vector<float>& fitted = face.landmarks3D;
    std::vector<float> moved = fitted;
    for (size_t k = 0; k < kHeadPoints; ++k)
        reproject(camera, &fitted[3 * k], &face.landmarks[2 * k], &moved[3 * k]);
    const float yaw = face.headRotation[1];
    const float first = std::clamp(1.0f + yaw / kFullTurn, 0.0f, 1.0f);
    const float second = std::clamp(1.0f - yaw / kFullTurn, 0.0f, 1.0f);
    const auto blend = [&](int point, float weight) {
        for (int axis = 0; axis < 3; ++axis) {
            const size_t i = size_t(3 * point + axis);
            moved[i] = (1.0f - weight) * fitted[i] + weight * moved[i];
        }
    };
    for (int k = 0; k < kJawSide; ++k)
        blend(k, jawWeight(k, first));
    for (int j = kJawSide + 1; j <= 2 * kJawSide; ++j)
        blend(j, jawWeight(2 * kJawSide + 1 - j, second));
    face.landmarks3D = std::move(moved);
}

} // namespace

CEkMatrix4x4 EkPoseModelMatrix(const float translation[3], const float rotation[3])
{
    CEkMatrix4x4 m;
    m.translate(translation[0], translation[1], translation[2]);
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const float degrees = rotation[i] * kDegreesPerRadian;
        if (std::fabs(degrees) >= 0.01f)
            m.rotate(degrees, axes[i][0], axes[i][1], axes[i][2]);
    }
    return m;
}

CEkMatrix4x4 EkLandmarkCameraProjection(float fieldOfView, float width, float height)
{
    CEkMatrix4x4 projection;
    projection.perspective(fieldOfView, width / height, 0.1f, 100000.0f);
    CEkMatrix4x4 view;
    view.lookAt(CEkVector3D(0, 0, 0), CEkVector3D(0, 0, -1), CEkVector3D(0, 1, 0));
    return projection * view;
}

void EkReprojectLandmarks3D(std::vector<SEkDetectedFace>& faces, const uint32_t displaySize[2],
                            float fieldOfView)
{
    if (displaySize[0] == 0 || displaySize[1] == 0)
        return;
    const float width = float(displaySize[0]);
    const float height = float(displaySize[1]);
    const CEkMatrix4x4 projection = EkLandmarkCameraProjection(fieldOfView, width, height);
    for (SEkDetectedFace& face : faces) {
        SCamera camera{projection * EkPoseModelMatrix(face.headTranslation, face.headRotation),
                       {},
                       width,
                       height};
        bool invertible = false;
        camera.inverse = camera.mvp.inverted(&invertible);
        if (!invertible)
            continue;
        reprojectHead(camera, face);
        reprojectSet(camera, face.extraLandmarks3D, face.extraLandmarks, 134);
        reprojectSet(camera, face.eyeballCenters3D, face.eyeballCenters, 2);
        reprojectSet(camera, face.eyeballContours3D, face.eyeballContours, 38);
    }
}
