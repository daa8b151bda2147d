/*
 * Moves fitted 3D face points so that they project onto the 2D points detected for the same face.
 * EkReprojectLandmarks3D builds one projection for the display, multiplies it by the model matrix
 * of each face's pose and inverts the product. Each point goes forward through that matrix to find
 * its depth, takes device x and y from its 2D partner, and returns through the inverse. The 106
 * head points also get a yaw-dependent blend along the jaw; the other three sets do not.
 */
#include "engine/face/detector/EkReprojectLandmarks3D.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/face/detector/EkDetectedFace.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr size_t kHeadPoints = 106;
// Jaw points 0-15 and 17-32 lean towards the fitted shape as the head turns.
constexpr int kJawSide = 16;
constexpr float kJawStep = 0.08f;
constexpr float kFullTurn = 0.2f; // radians of yaw at which one side is all fitted

// The camera of one face in double precision: the depth of a point in
// normalised device coordinates sits within a few 1e-5 of 1 at the distances
// of faces from this camera, and a single-precision inverse would move
// points by hundredths of a pixel.
struct SCamera {
    double mvp[4][4];
    double inverse[4][4];
    float width;
    float height;
};

// (x, y, z) through m with the perspective divide.
void mapPoint(const double m[4][4], const double in[3], double out[3])
{
    double v[4];
    for (int r = 0; r < 4; ++r)
        v[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2] + m[r][3];
    // A zero v[3] gives an infinity or NaN here instead of an error; reproject tests its final
    // result for that.
    for (int r = 0; r < 3; ++r)
        out[r] = v[r] / v[3];
}

// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool invert(const double m[4][4], double out[4][4])
{
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            a[r][c] = c < 4 ? m[r][c] : (c - 4 == r ? 1.0 : 0.0);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // Written as a negated comparison so that a NaN pivot is refused along with a zero one.
        if (!(std::fabs(a[pivot][c]) > 0.0))
            return false;
        std::swap(a[c], a[pivot]);
        const double scale = 1.0 / a[c][c];
        for (double& v : a[c])
            v *= scale;
        // Clears column c above and below the pivot, so the left half ends as the identity and the
        // right half as the inverse, with no back substitution.
        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = a[r][c + 4];
    return true;
}

// Point k of a 3D list onto point k of its 2D list: same depth, the 2D
// point's device position. False, out untouched, when that is not finite.
bool reproject(const SCamera& camera, const float* p, const float* q, float out[3])
{
    const double point[3] = {p[0], p[1], p[2]};
    double device[3];
    mapPoint(camera.mvp, point, device);
    // Only x and y are replaced; device[2] keeps the depth from the forward pass. On a 1000 pixel
    // wide display, x = 250 gives 250 / 1000 * 2 - 1 = -0.5.
    device[0] = double(q[0]) / camera.width * 2.0 - 1.0;
    // Pixel y grows downwards and device y upwards: y = 0 gives 1 and y = height gives -1.
    device[1] = (1.0 - double(q[1]) / camera.height) * 2.0 - 1.0;
    double moved[3];
    mapPoint(camera.inverse, device, moved);
    if (!std::isfinite(moved[0]) || !std::isfinite(moved[1]) || !std::isfinite(moved[2]))
        return false;
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = float(moved[axis]);
    return true;
}

void reprojectSet(const SCamera& camera, std::vector<float>& points3D,
                  const std::vector<float>& points2D, size_t count)
{
    if (points3D.size() != count * 3 || points2D.size() != count * 2)
        return;
    // The input and output are the same point, which works because reproject copies p before it
    // writes out. A point that fails keeps its old value.
    for (size_t k = 0; k < count; ++k)
        reproject(camera, &points3D[3 * k], &points2D[2 * k], &points3D[3 * k]);
}

// Weight of the reprojected point, k steps in from the end of the jaw. With side = 0 it is 0 at k
// = 0, 0.4 at k = 5 and 1 from k = 13 on; with side = 1 it is 1 everywhere.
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
    // A copy, because the blend below still needs the fitted positions. Points that cannot be
    // reprojected keep the fitted value in it, so blending leaves them in place.
    std::vector<float> moved = fitted;
    for (size_t k = 0; k < kHeadPoints; ++k)
        reproject(camera, &fitted[3 * k], &face.landmarks[2 * k], &moved[3 * k]);
    const float yaw = face.headRotation[1];
    // At most one side falls below 1: a yaw of -0.1 gives first = 0.5 and second = 1, and a yaw of
    // 0 gives 1 for both, so nothing is pulled back.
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
    // Counts from the other end: point 17 uses step 16, which is full weight, and point 32 uses
    // step 1. Point 16 is in neither loop and stays fully reprojected.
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
        const float degrees = rotation[i] * kEkDegreesPerRadian;
        // A NaN angle also fails this test, so it adds no rotation.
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
    // Both sizes are divisors later, in the aspect ratio and in reproject.
    if (displaySize[0] == 0 || displaySize[1] == 0)
        return;
    const float width = float(displaySize[0]);
    const float height = float(displaySize[1]);
    const CEkMatrix4x4 projection = EkLandmarkCameraProjection(fieldOfView, width, height);
    for (SEkDetectedFace& face : faces) {
        const CEkMatrix4x4 mvp =
            projection * EkPoseModelMatrix(face.headTranslation, face.headRotation);
        SCamera camera;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                camera.mvp[r][c] = mvp(r, c);
        camera.width = width;
        camera.height = height;
        // Only this face is skipped and keeps its fitted points; the loop goes on with the next
        // one.
        if (!invert(camera.mvp, camera.inverse))
            continue;
        reprojectHead(camera, face);
        reprojectSet(camera, face.extraLandmarks3D, face.extraLandmarks, 134);
        reprojectSet(camera, face.eyeballCenters3D, face.eyeballCenters, 2);
        reprojectSet(camera, face.eyeballContours3D, face.eyeballContours, 38);
    }
}
