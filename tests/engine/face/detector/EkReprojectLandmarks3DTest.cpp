// Re-projection: after a fit every 3D point lies on the camera ray of its 2D
// landmark, but for the jaw side turned away from the camera, which keeps a
// share of the fitted shape.
#include "engine/face/detector/EkReprojectLandmarks3D.h"
#include "engine/face/detector/EkBaseHumanDetector.h"
#include "engine/face/detector/EkDetectedFace.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "tests/engine/face/detector/support/EkGeneratedFaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kReprojectFieldOfView = 40.0f;

// A generated face (2-pixel noise, so that the fit does not land on the
// landmarks) fitted by the head model, as the detector's record holds it.
SEkDetectedFace fittedFace(const SEkGeneratedFace& generated)
{
    CEkLandmarkFittingContext head;
    EXPECT_TRUE(head.loadModel(CEkLandmarkFittingContext::HeadModel));
    head.setSvdSeed(3);
    SEkLandmarkFitState state;
    SEkFittingRequest job;
    SEkLandmarkFittingOptions options;
    options.fieldOfView = kReprojectFieldOfView;
    const float angles[3] = {0, 0, 0};
    head.fitFace(job.points3D, job.translation, job.rotation, state, generated.landmarks2D,
                 std::vector<float>(106, 1.0f), angles, generated.imageSize, options);
    EkConvertFittingRequestToGL(job, job);
    SEkDetectedFace face;
    face.landmarks = generated.landmarks2D;
    face.landmarks3D = job.points3D;
    std::copy(job.translation, job.translation + 3, face.headTranslation);
    std::copy(job.rotation, job.rotation + 3, face.headRotation);
    return face;
}

// Pixel position of a 3D point of the face.
std::pair<float, float> project(const SEkDetectedFace& face, const float* p, float w, float h)
{
    const CEkMatrix4x4 mvp = EkLandmarkCameraProjection(kReprojectFieldOfView, w, h) *
                             EkPoseModelMatrix(face.headTranslation, face.headRotation);
    const CEkVector3D d = mvp.map(CEkVector3D(p[0], p[1], p[2]));
    return {(d.x() + 1.0f) * 0.5f * w, (1.0f - d.y()) * 0.5f * h};
}

// Share of the re-projected point in jaw point k for the two side weights.
float jawShare(int k, float first, float second)
{
    const auto weight = [](int i, float s) {
        return 0.08f * i > 1.0f ? 1.0f : 0.08f * i + (1.0f - 0.08f * i) * s;
    };
    if (k < 16)
        return weight(k, first);
    if (k > 16 && k < 33)
        return weight(33 - k, second);
    return 1.0f;
}

TEST(EkReprojectLandmarks3D, PointsLandOnTheirLandmarksButTheTurnedAwayJaw)
{
    const std::vector<SEkGeneratedFace> generated =
        EkGenerateFaces("{\"rotation\": [5, 0, 3], \"translation\": [20, -15, 700], \"noise\": 2, "
                        "\"imageSize\": [1280, 720], \"fieldOfView\": 40}");
    ASSERT_EQ(generated.size(), 1u);
    const SEkDetectedFace fitted = fittedFace(generated[0]);
    ASSERT_EQ(fitted.landmarks3D.size(), 318u);
    const float w = 1280.0f, h = 720.0f;
    const uint32_t size[2] = {1280, 720};
    struct SCase {
        float yaw;           // radians, set on the record
        float first, second; // the side weights that yaw gives
    };
    for (const SCase& c : {SCase{0.0f, 1.0f, 1.0f}, SCase{0.2f, 1.0f, 0.0f},
                           SCase{-0.3f, 0.0f, 1.0f}, SCase{0.1f, 1.0f, 0.5f}}) {
        SCOPED_TRACE(c.yaw);
        SEkDetectedFace face = fitted;
        face.headRotation[1] = c.yaw;
        std::vector<SEkDetectedFace> faces = {face};
        EkReprojectLandmarks3D(faces, size, kReprojectFieldOfView);
        ASSERT_EQ(faces[0].landmarks3D.size(), 318u);
        for (int k = 0; k < 106; ++k) {
            // Points keep their depth, so their projection mixes linearly.
            const float share = jawShare(k, c.first, c.second);
            const auto before = project(face, &face.landmarks3D[size_t(3 * k)], w, h);
            const auto after = project(faces[0], &faces[0].landmarks3D[size_t(3 * k)], w, h);
            const float qx = face.landmarks[size_t(2 * k)], qy = face.landmarks[size_t(2 * k + 1)];
            EXPECT_NEAR(after.first, (1 - share) * before.first + share * qx, 0.01f) << k;
            EXPECT_NEAR(after.second, (1 - share) * before.second + share * qy, 0.01f) << k;
        }
    }
}

TEST(EkReprojectLandmarks3D, PartSetsFollowTheirOwnLandmarks)
{
    const std::vector<SEkGeneratedFace> generated = EkGenerateFaces(
        "{\"translation\": [0, 0, 600], \"imageSize\": [640, 480], \"fieldOfView\": 40}");
    ASSERT_EQ(generated.size(), 1u);
    SEkDetectedFace face = fittedFace(generated[0]);
    // Two eyeball centres: the 3D points sit on the head, the 2D ones apart.
    face.eyeballCenters = {300.0f, 200.0f, 340.0f, 202.0f};
    face.eyeballCenters3D = {face.landmarks3D[0], face.landmarks3D[1], face.landmarks3D[2],
                             face.landmarks3D[3], face.landmarks3D[4], face.landmarks3D[5]};
    // A set whose size does not match is left alone.
    face.eyeballContours3D = {1.0f, 2.0f, 3.0f};
    face.eyeballContours = {1.0f, 2.0f};
    std::vector<SEkDetectedFace> faces = {face};
    const uint32_t size[2] = {640, 480};
    EkReprojectLandmarks3D(faces, size, kReprojectFieldOfView);
    for (int k = 0; k < 2; ++k) {
        const auto p = project(faces[0], &faces[0].eyeballCenters3D[size_t(3 * k)], 640, 480);
        EXPECT_NEAR(p.first, face.eyeballCenters[size_t(2 * k)], 0.01f);
        EXPECT_NEAR(p.second, face.eyeballCenters[size_t(2 * k + 1)], 0.01f);
    }
    EXPECT_EQ(faces[0].eyeballContours3D, face.eyeballContours3D);
}

TEST(EkReprojectLandmarks3D, BadInputLeavesFiniteFittedPoints)
{
    const std::vector<SEkGeneratedFace> generated = EkGenerateFaces("{}");
    ASSERT_EQ(generated.size(), 1u);
    SEkDetectedFace face = fittedFace(generated[0]);
    face.landmarks[0] = std::numeric_limits<float>::quiet_NaN();
    face.landmarks[3] = std::numeric_limits<float>::infinity();
    std::vector<SEkDetectedFace> faces = {face};
    const uint32_t size[2] = {640, 480};
    EkReprojectLandmarks3D(faces, size, kReprojectFieldOfView);
    for (float v : faces[0].landmarks3D)
        EXPECT_TRUE(std::isfinite(v));
    // No display size: nothing to project through.
    const uint32_t none[2] = {0, 480};
    faces = {face};
    EkReprojectLandmarks3D(faces, none, kReprojectFieldOfView);
    EXPECT_EQ(faces[0].landmarks3D, face.landmarks3D);
}

TEST(EkHandSquare, HasTheRectanglesAreaAroundItsCentre)
{
    const float rect[4] = {100.0f, 50.0f, 200.0f, 75.0f};
    const std::vector<float> square = EkHandSquare(rect);
    const std::vector<float> expected = {125.0f, 37.5f, 175.0f, 37.5f,
                                         175.0f, 87.5f, 125.0f, 87.5f};
    EXPECT_EQ(square, expected);
}

} // namespace
