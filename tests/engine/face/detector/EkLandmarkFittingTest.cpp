#include "engine/face/detector/EkLandmarkFitting.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "tests/engine/face/detector/support/EkGeneratedFaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

constexpr float kFittingDegrees = 180.0f / 3.1415927f;

struct SFitOutput {
    std::vector<float> points3D;
    float translation[3] = {0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
};

// The generator's faces are seen through a 40-degree camera at 1280 x 720.
SEkLandmarkFittingOptions options(bool videoMode)
{
    SEkLandmarkFittingOptions o;
    o.videoMode = videoMode;
    o.fieldOfView = 40.0f;
    return o;
}

// The bundled head model, fitted with fixed SVD seeds.
class EkHeadFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.loadModel(CEkLandmarkFittingContext::HeadModel));
        context.setSvdSeed(7);
    }

    SFitOutput fit(SEkLandmarkFitState& state, const SEkGeneratedFace& face,
                   const float initialAngles[3], const SEkLandmarkFittingOptions& o,
                   const std::vector<float>& weights = std::vector<float>(106, 1.0f))
    {
        SFitOutput out;
        context.fitFace(out.points3D, out.translation, out.rotation, state, face.landmarks2D,
                        weights, initialAngles, face.imageSize, o);
        return out;
    }

    CEkLandmarkFittingContext context;
};

std::string fittingFaceRequest(float pitch, float yaw, float roll, float depth, float noise = 0.0f)
{
    std::ostringstream s;
    s << "{\"rotation\": [" << pitch << ", " << yaw << ", " << roll
      << "], \"translation\": [20, -15, " << depth << "], \"noise\": " << noise
      << ", \"seed\": 3, \"imageSize\": [1280, 720], \"fieldOfView\": 40}";
    return s.str();
}

// The pose table: every sign of yaw 30, pitch 15 and roll 20 degrees at three
// depths, with and without 1-pixel noise.
std::string poseTable(float noise)
{
    std::string request = "[";
    // Faces from about 320 down to 100 pixels wide: smaller ones stop short
    // of 1 degree, as a step moving all points by less than 2 pixels in all
    // ends the optimisation.
    const float depths[] = {450.0f, 800.0f, 1400.0f};
    for (float depth : depths) {
        for (int signs = 0; signs < 8; ++signs) {
            request += fittingFaceRequest(signs & 1 ? -15.0f : 15.0f, signs & 2 ? -30.0f : 30.0f,
                                          signs & 4 ? -20.0f : 20.0f, depth, noise) +
                       ",";
        }
    }
    request += fittingFaceRequest(0.0f, 0.0f, 0.0f, 600.0f, noise) + "]";
    return request;
}

struct SFitCase {
    const char* name;
    bool videoMode;
    float noise;
    float degrees; // allowed angle error
    float depth;   // allowed depth error, fraction of the depth
};

class EkHeadPoseTable : public EkHeadFit, public ::testing::WithParamInterface<SFitCase> {};

// Image mode fits each face from the angles a detector estimates (here the
// true ones); video mode carries the state over the frames of a still face.
TEST_P(EkHeadPoseTable, GeneratedFacesFitBack)
{
    const SFitCase c = GetParam();
    const std::vector<SEkGeneratedFace> faces = EkGenerateFaces(poseTable(c.noise));
    ASSERT_EQ(faces.size(), 25u);
    for (const SEkGeneratedFace& face : faces) {
        SCOPED_TRACE(testing::Message()
                     << "rotation " << face.rotation[0] * kFittingDegrees << " "
                     << face.rotation[1] * kFittingDegrees << " "
                     << face.rotation[2] * kFittingDegrees << " depth " << face.translation[2]);
        SEkLandmarkFitState state;
        SFitOutput out;
        for (int frame = 0; frame < (c.videoMode ? 6 : 1); ++frame)
            out = fit(state, face, face.rotation, options(c.videoMode));
        ASSERT_EQ(out.points3D.size(), 318u);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(out.rotation[axis] * kFittingDegrees, face.rotation[axis] * kFittingDegrees,
                        c.degrees);
        EXPECT_NEAR(out.translation[2], face.translation[2], face.translation[2] * c.depth);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EkHeadPoseTable,
                         ::testing::Values(SFitCase{"Image", false, 0.0f, 1.0f, 0.01f},
                                           SFitCase{"Video", true, 0.0f, 1.0f, 0.01f},
                                           SFitCase{"ImageNoisy", false, 1.0f, 3.0f, 0.03f},
                                           SFitCase{"VideoNoisy", true, 1.0f, 3.0f, 0.03f}),
                         [](const testing::TestParamInfo<SFitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EkHeadFit, ShapedFacesFitBackWithTheirShape)
{
    const std::vector<SEkGeneratedFace> faces = EkGenerateFaces(
        "{\"rotation\": [5, -10, 3], \"translation\": [0, 0, 700], \"fieldOfView\": 40,"
        " \"imageSize\": [1280, 720],"
        " \"shape\": {\"mouth_open\": 1.0, \"jaw_width\": 0.8}}");
    ASSERT_EQ(faces.size(), 1u);
    SEkLandmarkFitState state;
    const SFitOutput out = fit(state, faces[0], faces[0].rotation, options(false));
    ASSERT_EQ(out.points3D.size(), 318u);
    // The chin (point 16) drops with the open mouth.
    EXPECT_NEAR(out.points3D[16 * 3 + 1], faces[0].landmarks3D[16 * 3 + 1], 2.5f);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(out.rotation[axis] * kFittingDegrees, faces[0].rotation[axis] * kFittingDegrees,
                    1.0f);
}

// The head's shape parameters carried to the next frame shrink towards the
// mean as the face turns to the front: none are kept at yaw 0, all from 0.2.
TEST_F(EkHeadFit, CarriedShapeFadesWithTheYaw)
{
    const std::vector<SEkGeneratedFace> faces = EkGenerateFaces(
        "{\"translation\": [0, 0, 700], \"fieldOfView\": 40, \"imageSize\": [1280, 720],"
        " \"shape\": {\"mouth_open\": 1.0}}");
    ASSERT_EQ(faces.size(), 1u);
    struct SYaw {
        float yaw;
        bool kept;
    };
    for (const SYaw& c : {SYaw{0.0f, false}, SYaw{0.2f, true}, SYaw{-0.3f, true}}) {
        SCOPED_TRACE(c.yaw);
        SEkLandmarkFitState state;
        const float angles[3] = {0.0f, c.yaw, 0.0f};
        const SFitOutput out = fit(state, faces[0], angles, options(false));
        ASSERT_EQ(out.points3D.size(), 318u);
        ASSERT_EQ(state.shape.rows, 4);
        float largest = 0.0f;
        for (int j = 0; j < 4; ++j)
            largest = std::max(largest, std::fabs(state.shape.data[j]));
        if (c.kept)
            EXPECT_GT(largest, 0.1f);
        else
            EXPECT_EQ(largest, 0.0f);
    }
}

// Points 0..13 moved far out do not disturb the fit when the yaw says that
// side is turned away (its weights fall to 0), and do when it does not.
TEST_F(EkHeadFit, YawFadesOutTheHiddenSideOfTheContour)
{
    std::vector<SEkGeneratedFace> faces = EkGenerateFaces(fittingFaceRequest(0, 0, 0, 600));
    ASSERT_EQ(faces.size(), 1u);
    SEkGeneratedFace face = faces[0];
    for (int i = 0; i <= 13; ++i)
        face.landmarks2D[2 * i] -= 60.0f;
    const float turned[3] = {0.0f, 0.3f, 0.0f};
    const float facing[3] = {0.0f, 0.0f, 0.0f};
    SEkLandmarkFitState ignoring, trusting;
    const SFitOutput ignored = fit(ignoring, face, turned, options(false));
    const SFitOutput trusted = fit(trusting, face, facing, options(false));
    EXPECT_NEAR(ignored.translation[0], 20.0f, 1.0f);
    EXPECT_GT(std::fabs(trusted.translation[0] - 20.0f), 3.0f);

    // At yaw 0.1 the first side keeps half its weight: the fit lands between.
    const float half[3] = {0.0f, 0.1f, 0.0f};
    SEkLandmarkFitState halving;
    const SFitOutput halved = fit(halving, face, half, options(false));
    EXPECT_LT(halved.translation[0], ignored.translation[0]);
    EXPECT_GT(halved.translation[0], trusted.translation[0]);
}

// With smoothing and a change below the threshold the pose moves 1 % of the
// way from the previous frame's pose to the new fit.
TEST_F(EkHeadFit, SmoothingMovesOnePercentOfTheWay)
{
    const std::vector<SEkGeneratedFace> faces = EkGenerateFaces(
        "[" + fittingFaceRequest(0, 5, 0, 600) + "," + fittingFaceRequest(0, 9, 0, 600) + "]");
    ASSERT_EQ(faces.size(), 2u);
    SEkLandmarkFittingOptions rigid = options(false);
    rigid.rigidOnly = true;
    SEkLandmarkFitState state;
    const SFitOutput first = fit(state, faces[0], faces[0].rotation, rigid);

    SEkLandmarkFitState unsmoothedState = state;
    const SFitOutput unsmoothed = fit(unsmoothedState, faces[1], faces[0].rotation, rigid);
    SEkLandmarkFittingOptions smooth = rigid;
    smooth.smoothPose = true;
    smooth.smoothingThreshold = 1000.0f;
    const SFitOutput smoothed = fit(state, faces[1], faces[0].rotation, smooth);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(smoothed.rotation[i],
                    first.rotation[i] + 0.01f * (unsmoothed.rotation[i] - first.rotation[i]),
                    1e-5f);
        EXPECT_NEAR(smoothed.translation[i],
                    first.translation[i] +
                        0.01f * (unsmoothed.translation[i] - first.translation[i]),
                    1e-2f);
    }

    // Above the threshold the new fit stands as it is.
    smooth.smoothingThreshold = 1e-6f;
    SEkLandmarkFitState again;
    fit(again, faces[0], faces[0].rotation, rigid);
    const SFitOutput unsmoothedAgain = fit(again, faces[1], faces[0].rotation, smooth);
    EXPECT_NEAR(unsmoothedAgain.rotation[1], unsmoothed.rotation[1], 1e-6f);
}

// Bad landmarks leave the state as it was and write nothing.
TEST_F(EkHeadFit, BadLandmarksKeepTheState)
{
    const std::vector<SEkGeneratedFace> faces = EkGenerateFaces(fittingFaceRequest(0, 10, 0, 600));
    ASSERT_EQ(faces.size(), 1u);
    const float angles[3] = {0.0f, 0.0f, 0.0f};
    SEkLandmarkFitState state;
    const SFitOutput good = fit(state, faces[0], angles, options(true));
    ASSERT_EQ(good.points3D.size(), 318u);

    struct SBadPoints {
        const char* name;
        void (*spoil)(std::vector<float>& points);
    };
    const SBadPoints cases[] = {
        {"nan", [](std::vector<float>& p) { p[40] = std::nanf(""); }},
        {"infinite", [](std::vector<float>& p) { p[41] = INFINITY; }},
        {"coincident", [](std::vector<float>& p) { std::fill(p.begin(), p.end(), 100.0f); }},
        {"one row",
         [](std::vector<float>& p) {
             for (size_t i = 1; i < p.size(); i += 2)
                 p[i] = 240.0f;
         }},
        {"too few", [](std::vector<float>& p) { p.resize(100); }},
    };
    for (const SBadPoints& c : cases) {
        SCOPED_TRACE(c.name);
        SEkGeneratedFace bad = faces[0];
        c.spoil(bad.landmarks2D);
        SEkLandmarkFitState kept = state;
        kept.shape = state.shape.clone();
        const SFitOutput out = fit(kept, bad, angles, options(true));
        EXPECT_TRUE(out.points3D.empty());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(kept.rotation[i], state.rotation[i]);
            EXPECT_EQ(kept.translation[i], state.translation[i]);
        }
    }

    // NaN weights count as 0 and the fit stays finite.
    std::vector<float> weights(106, 1.0f);
    weights[50] = std::nanf("");
    const SFitOutput weighted = fit(state, faces[0], angles, options(true), weights);
    ASSERT_EQ(weighted.points3D.size(), 318u);
    for (float v : weighted.points3D)
        EXPECT_TRUE(std::isfinite(v));
}

// A known id starts from its previous pose; a new one from the box.
TEST_F(EkHeadFit, KnownFacesStartFromTheirLastPose)
{
    const std::vector<SEkGeneratedFace> faces =
        EkGenerateFaces(fittingFaceRequest(10, -20, 5, 900));
    ASSERT_EQ(faces.size(), 1u);
    SEkLandmarkFitState state;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const SFitOutput first = fit(state, faces[0], zero, options(false));
    EXPECT_TRUE(state.initialised);
    // Wildly wrong initial angles no longer matter for a known face.
    const float wrong[3] = {1.0f, 1.0f, 1.0f};
    const SFitOutput second = fit(state, faces[0], wrong, options(false));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(second.rotation[i], first.rotation[i], 0.01f);
}

TEST(EkLandmarkFitting, EulerRoundTripAndIdentity)
{
    float angles[3];
    EkRotationMatrixToEuler(EkEulerToRotationMatrix(0.0f, 0.0f, 0.0f), angles);
    EXPECT_EQ(angles[0], 0.0f);
    EXPECT_EQ(angles[1], 0.0f);
    EXPECT_EQ(angles[2], 0.0f);
    const float cases[][3] = {{0.1f, 0.2f, 0.3f}, {-0.5f, 0.4f, -1.2f}, {1.0f, -1.3f, 0.7f}};
    for (const auto& c : cases) {
        EkRotationMatrixToEuler(EkEulerToRotationMatrix(c[0], c[1], c[2]), angles);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(angles[i], c[i], 2e-6f);
    }
}

// At a quarter turn about y rounding pushes the sine past 1; the angle stays a number.
TEST(EkLandmarkFitting, QuarterTurnAboutYGivesAFiniteAngle)
{
    const float quarter[] = {1.5707964f, -1.5707964f, 1.5707963f};
    for (float ry : quarter) {
        for (float rx : {0.0f, 0.3f}) {
            float angles[3];
            EkRotationMatrixToEuler(EkEulerToRotationMatrix(rx, ry, 0.2f), angles);
            for (float a : angles)
                EXPECT_TRUE(std::isfinite(a));
            EXPECT_NEAR(std::fabs(angles[1]), 1.5707964f, 2e-3f);
        }
    }
}

TEST(EkLandmarkFitting, OrthonormalisingGivesTheNearestRotation)
{
    // R stretched along its own axes: the nearest rotation is R again.
    const CEkFloatMatrix original = EkEulerToRotationMatrix(0.2f, -0.1f, 0.4f);
    CEkFloatMatrix R = original.clone();
    const float stretch[3] = {1.1f, 0.9f, 1.05f};
    for (int i = 0; i < 9; ++i)
        R.data[i] *= stretch[i % 3];
    EkOrthonormaliseRotation(R, 1);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(R.data[i], original.data[i], 1e-5f);

    // A reflection becomes a proper rotation.
    CEkFloatMatrix mirror;
    mirror.setIdentity(3, 1);
    mirror.data[8] = -1.0f;
    EkOrthonormaliseRotation(mirror, 1);
    const float det =
        mirror.data[0] * (mirror.data[4] * mirror.data[8] - mirror.data[5] * mirror.data[7]) -
        mirror.data[1] * (mirror.data[3] * mirror.data[8] - mirror.data[5] * mirror.data[6]) +
        mirror.data[2] * (mirror.data[3] * mirror.data[7] - mirror.data[4] * mirror.data[6]);
    EXPECT_NEAR(det, 1.0f, 1e-5f);
}

TEST(EkLandmarkFitting, CameraFromFieldOfView)
{
    const uint32_t size[2] = {640, 480};
    const SEkCameraIntrinsics camera = EkCameraFromFieldOfView(size, 60.0f);
    EXPECT_EQ(camera.cx, 320.0f);
    EXPECT_EQ(camera.cy, 240.0f);
    EXPECT_NEAR(camera.fx, 415.6922f, 1e-3f);
    EXPECT_EQ(camera.fy, camera.fx);
}

TEST(EkLandmarkFitting, AxisFlipsNegateYAndZ)
{
    SEkFittingRequest job;
    job.faceId = 4;
    job.landmarks = {1.0f, 2.0f};
    job.points3D = {1.0f, 2.0f, 3.0f, -4.0f, -5.0f, -6.0f};
    const float t[3] = {7.0f, 8.0f, 9.0f}, r[3] = {0.1f, 0.2f, 0.3f};
    std::copy(t, t + 3, job.translation);
    std::copy(r, r + 3, job.rotation);
    SEkFittingRequest flipped;
    EkConvertFittingRequestToGL(flipped, job);
    EXPECT_EQ(flipped.faceId, 4);
    EXPECT_EQ(flipped.landmarks, job.landmarks);
    EXPECT_EQ(flipped.points3D, (std::vector<float>{1.0f, -2.0f, -3.0f, -4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(flipped.translation[0], 7.0f);
    EXPECT_EQ(flipped.translation[1], -8.0f);
    EXPECT_EQ(flipped.translation[2], -9.0f);
    EXPECT_EQ(flipped.rotation[0], 0.1f);
    EXPECT_EQ(flipped.rotation[1], -0.2f);
    EXPECT_EQ(flipped.rotation[2], -0.3f);

    // In place, twice: back where it started.
    SEkFittedFace fit;
    fit.faceId = -2;
    fit.points3D = job.points3D;
    std::copy(t, t + 3, fit.translation);
    std::copy(r, r + 3, fit.rotation);
    EkConvertFittedFaceToGL(fit, fit);
    EXPECT_EQ(fit.points3D[1], -2.0f);
    EXPECT_EQ(fit.rotation[2], -0.3f);
    EkConvertFittedFaceToGL(fit, fit);
    EXPECT_EQ(fit.points3D, job.points3D);
    EXPECT_EQ(fit.translation[1], 8.0f);
}

} // namespace
