// The rules of one detection of an "ar scene" render, case by case: what it
// asks of the detector, how regions and results move between the frame and
// the host picture, the poses, what a receiver hears and the landmark file.
#include "engine/core/text/EkString.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneDetectionPlan.h"
#include "engine/effects/beauty/arscene/EkARSceneFaceData.h"
#include "engine/effects/beauty/arscene/EkARSceneFacePoses.h"
#include "engine/effects/beauty/arscene/EkARSceneFaceReport.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestObjects.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Sets only the geometry: a rectangle at the origin and its bounds at ratios of 1:1, so no scale
// enters the expected numbers of the tests that use it.
SEkARSceneFrameState frameOf(int32_t width, int32_t height)
{
    SEkARSceneFrameState state;
    state.frameRect = {width, height, 0, 0};
    state.scaledBounds = EkVideoFrameRectToScaledBounds(state.frameRect, {1, 1}, {1, 1});
    return state;
}

// Beauty shape asks for 5 faces, a scene for its maxFaces, a face-tracking avatar for 5 and a
// body-fixed one for 1. With shape and a scene of 2, the maximum is 5 and the minimum 2. With no
// request the maximum rule gives 1 and the minimum rule 5.
TEST(EkARSceneDetectionStepTest, MaxFacesCombineTheRequestsByMaximumOrMinimum)
{
    CEkARSceneDescription twoFaces(nullptr);
    twoFaces.maxFaces = 2;
    // Keeps the default maxFaces, which counts as a request for 5 and not for none.
    CEkARSceneDescription anyFaces(nullptr);
    struct Case {
        const char* what;
        bool beautyShape, avatarPreview, bodyFixed;
        const CEkARSceneDescription* scene;
        // A unified count of 0 is no request. If it took part, the minimum in the second case
        // would be 0 and not 2.
        int32_t unified;
        bool respectMin;
        int32_t expected;
    } cases[] = {
        {"shape and a scene of 2, by maximum", true, false, false, &twoFaces, 0, false, 5},
        {"shape and a scene of 2, by minimum", true, false, false, &twoFaces, 0, true, 2},
        {"unified 3 alone, by maximum", false, false, false, nullptr, 3, false, 3},
        {"unified 3 alone, by minimum", false, false, false, nullptr, 3, true, 3},
        {"avatar body fixed, by minimum", false, true, true, nullptr, 0, true, 1},
        {"avatar tracking the face", false, true, false, nullptr, 0, false, 5},
        {"nothing asks, by maximum", false, false, false, nullptr, 0, false, 1},
        {"nothing asks, by minimum", false, false, false, nullptr, 0, true, 5},
        {"a scene's 0 means 5", false, false, false, &anyFaces, 0, false, 5},
    };
    for (const Case& c : cases) {
        SEkARSceneFrameState state;
        state.beautyShape = c.beautyShape;
        // One column sets both flags, so the body-fixed case has face tracking on as well and
        // still has to give 1.
        state.customAvatarActive = state.previewFaceTracking = c.avatarPreview;
        state.previewBodyFixed = c.bodyFixed;
        EXPECT_EQ(EkARSceneMaxFaces(state, c.scene, c.unified, c.respectMin), c.expected) << c.what;
    }
}

// The scene's wishes count only once the frame state says that detection is needed.
TEST(EkARSceneDetectionStepTest, RequestWordsFollowWhatTheSceneAndPassesNeed)
{
    CEkARSceneDescription scene(nullptr);
    scene.faceActionDetection = scene.handActionDetection = scene.avatar = true;
    SEkARSceneFrameState state;
    // The scene asks for actions, gestures and an avatar here, yet the face word stays 0 because
    // the state needs no faces.
    EXPECT_EQ(EkARSceneDetectionRequest(state, &scene).faceFlags, 0u);

    state.faceDetectionNeeded = state.handDetectionNeeded = true;
    SEkHumanDetectionRequest request = EkARSceneDetectionRequest(state, &scene);
    EXPECT_EQ(request.faceFlags, 3u);
    // 127 sets the seven lowest bits and 0x1FFFF the seventeen lowest. The expression bit comes
    // from the scene's avatar flag.
    EXPECT_EQ(request.faceActionFlags, 127u);
    EXPECT_EQ(request.expressionFlags, 1u);
    EXPECT_EQ(request.handFlags, 3u);
    EXPECT_EQ(request.gestureFlags, 0x1FFFFu);
    EXPECT_EQ(request.segmentationFlags, 0u);

    // The extra info adds bits 4 and 8 to the face word, taking it from 3 to 15. Without a scene
    // the action, expression and gesture words fall back to 0, although faces and hands are still
    // needed.
    state.useFaceExtraInfo = true;
    request = EkARSceneDetectionRequest(state, nullptr);
    EXPECT_EQ(request.faceFlags, 15u);
    EXPECT_EQ(request.faceActionFlags, 0u);
    EXPECT_EQ(request.expressionFlags, 0u);
    EXPECT_EQ(request.gestureFlags, 0u);
    // The expression bit has a second source: an active avatar whose preview tracks the face sets
    // it without any scene.
    state.customAvatarActive = state.previewFaceTracking = true;
    EXPECT_EQ(EkARSceneDetectionRequest(state, nullptr).expressionFlags, 1u);

    // 40 is 32 + 8 and has neither bit 16 nor bit 64, which gives kind 0. When both of those are
    // set, 16 wins over 64.
    EXPECT_EQ(EkARSceneDetectorKind(40), 0);
    EXPECT_EQ(EkARSceneDetectorKind(16 | 64), 1);
    EXPECT_EQ(EkARSceneDetectorKind(64), 2);
}

// Regions are cut to the 1920x1080 frame: 3000 becomes 1920, 4000 becomes 1080 and -5 becomes 0.
// Cutting is silent, and only a piece of the wrong form is logged.
TEST(EkARSceneDetectionStepTest, DetectionRegionsAreClampedAndMalformedPiecesSkipped)
{
    SEkARSceneFrameState state = frameOf(1920, 1080);
    EkLogCapture log;
    EkARSceneParseDetectionRegions(CEkString("10,20,3000,4000;-5,-5,100,100"), state);
    ASSERT_EQ(state.detectionRegions.size(), 2u);
    EXPECT_EQ(state.detectionRegions[0], (std::array<float, 4>{10, 20, 1920, 1080}));
    EXPECT_EQ(state.detectionRegions[1], (std::array<float, 4>{0, 0, 100, 100}));
    EXPECT_TRUE(log.messages().empty()) << log.text();

    // "1,2,3" has three numbers where four are needed. A text without one good region leaves the
    // two from the first call in place.
    EkARSceneParseDetectionRegions(CEkString(";;1,2,3;,,;"), state);
    EXPECT_EQ(state.detectionRegions.size(), 2u);
    EXPECT_TRUE(log.contains("Wrong ROI format ...")) << log.text();
    // Counted before the next call, because empty pieces between semicolons must pass without a
    // message of their own.
    const size_t messages = log.messages().size();
    EkARSceneParseDetectionRegions(CEkString(";;;"), state);
    EXPECT_EQ(state.detectionRegions.size(), 2u);
    EXPECT_EQ(log.messages().size(), messages);
}

// One quarter turn sends (x, y) to (y, 1920 - x), so the x range 10.7 to 300.9 becomes the rows
// 1619 to 1909. Three turns send it to (1080 - y, x). Mirroring then reflects the host's columns:
// after one turn, 20.2 to 400.5 becomes 679 to 1059.
TEST(EkARSceneDetectionStepTest, RegionsMapOntoTurnedMirroredAndSmallerHostPictures)
{
    const SEkARSceneFrameState state = frameOf(1920, 1080);
    // The fractions show that results are cut and not rounded: 10.7 gives 10. They also show that
    // this happens after the mapping, since 1920 - 300.9 = 1619.1 gives 1619, while cutting 300.9
    // first would give 1620.
    const std::array<float, 4> region = {10.7f, 20.2f, 300.9f, 400.5f};
    struct Case {
        int32_t hostWidth, hostHeight, quarterTurns;
        bool mirrored;
        int left, top, right, bottom;
    } cases[] = {
        {1920, 1080, 0, false, 10, 20, 300, 400},   {1920, 1080, 0, true, 1619, 20, 1909, 400},
        {1080, 1920, 1, false, 20, 1619, 400, 1909}, {1080, 1920, 1, true, 679, 1619, 1059, 1909},
        {1920, 1080, 2, false, 1619, 679, 1909, 1059}, {1080, 1920, 3, false, 679, 10, 1059, 300},
        {960, 540, 0, false, 5, 10, 150, 200},
    };
    for (const Case& c : cases) {
        // Turns of 1 and 3 come with a host of swapped size, 1080x1920. The 960x540 host halves
        // each coordinate before the cut, so 300.9 becomes 150.
        const SEkARSceneHostGeometry host =
            EkARSceneHostGeometry(c.hostWidth, c.hostHeight, c.quarterTurns, c.mirrored, state);
        const SEkDetectionRegion mapped = EkARSceneRegionOnHost(region, host, 1920, 1080);
        EXPECT_EQ((std::array<int, 4>{mapped.left, mapped.top, mapped.right, mapped.bottom}),
                  (std::array<int, 4>{c.left, c.top, c.right, c.bottom}))
            << c.hostWidth << "x" << c.hostHeight << " turned " << c.quarterTurns << " mirrored "
            << c.mirrored;
    }
}

// Leaves everything but the id and the rectangle at its default, so each test fills in just the
// data it looks at.
SEkDetectedFace faceAt(uint32_t id, float left, float top, float right, float bottom)
{
    SEkDetectedFace face;
    face.id = id;
    face.rect[0] = left, face.rect[1] = top, face.rect[2] = right, face.rect[3] = bottom;
    return face;
}

// Pixel data shrinks with the picture, but landmarks3D and the head translation are not in pixels
// and must keep their values.
TEST(EkARSceneDetectionStepTest, AHalfProxyScaleHalvesOnlyTheTwoDimensionalData)
{
    SEkHumanDetectionResult result;
    SEkDetectedFace face = faceAt(1, 10, 20, 30, 40);
    face.landmarks = {100, 200};
    face.extraLandmarks = {50, 60};
    face.landmarks3D = {1, 2, 3};
    face.headTranslation[2] = -500;
    // The second face has NaN as its left edge. It has to be removed here, as a NaN would pass
    // through the scaling unchanged.
    result.faces = {face, faceAt(2, NAN, 0, 1, 1)};
    SEkDetectedHand hand;
    hand.rect[2] = 8;
    result.hands = {hand};

    EkARSceneScaleDetection(result, 0.5f);
    ASSERT_EQ(result.faces.size(), 1u) << "a face without a numeric rectangle is dropped";
    const SEkDetectedFace& scaled = result.faces[0];
    EXPECT_EQ((std::vector<float>(scaled.rect, scaled.rect + 4)),
              (std::vector<float>{5, 10, 15, 20}));
    EXPECT_EQ(scaled.landmarks, (std::vector<float>{50, 100}));
    EXPECT_EQ(scaled.extraLandmarks, (std::vector<float>{25, 30}));
    EXPECT_EQ(scaled.landmarks3D, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(scaled.headTranslation[2], -500);
    EXPECT_EQ(result.hands[0].rect[2], 4);

    // The values are already halved, so the top edge is 10. Applying the factor would give 10.0005
    // and fail the exact comparison.
    EkARSceneScaleDetection(result, 1.00005f);
    EXPECT_EQ(result.faces[0].rect[1], 10) << "a scale next to 1 is not applied";
}

// The index is the orientation in quarter turns less the host's turns, modulo 4: 270 degrees with
// 2 turns gives 3 - 2 = 1, and 0 degrees with 1 turn wraps from -1 to 3. A mirror reverses the
// direction, so 90 degrees becomes 3 and not 1, while 0 stays 0. An orientation of 45 does not
// reach the next step and gives 0.
TEST(EkARSceneDetectionStepTest, RotationIndexOfOrientationTurnAndMirror)
{
    struct Case {
        int32_t orientation, quarterTurns;
        bool mirrored;
        int32_t expected;
    } cases[] = {{90, 0, false, 1}, {0, 1, false, 3}, {0, 0, true, 0},  {90, 0, true, 3},
                 {45, 0, false, 0}, {180, 0, false, 2}, {270, 2, false, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(EkARSceneRotationIndex(c.orientation, c.quarterTurns, c.mirrored), c.expected)
            << c.orientation << " " << c.quarterTurns << " " << c.mirrored;
}

// A mean shape whose eye corners and nose tip are the given points.
std::vector<float> meanShape(const CEkVector3D& leftEye, const CEkVector3D& rightEye,
                             const CEkVector3D& nose)
{
    // 106 points with three floats each. Points that are not set stay at the origin.
    std::vector<float> shape(106 * 3, 0.0f);
    // Points are packed as x, y, z in a row, so point 52 starts at float 156.
    auto put = [&](int index, const CEkVector3D& p) {
        shape[3 * index] = p.x(), shape[3 * index + 1] = p.y(), shape[3 * index + 2] = p.z();
    };
    // Both corners of an eye lie a little either side of its centre.
    put(52, leftEye - CEkVector3D(2, 0, 0)), put(55, leftEye + CEkVector3D(2, 0, 0));
    // The right corners also differ in y, so reading just one of them in place of their midpoint
    // would show in both coordinates. These indices must be the ones EkARSceneComputeMeanAnchors
    // reads.
    put(58, rightEye - CEkVector3D(3, 1, 0)), put(61, rightEye + CEkVector3D(3, 1, 0));
    put(46, nose);
    return shape;
}

// Matrix products in float are rarely exact, so each coordinate may be off by 1e-4. The label
// tells which point failed.
void expectNear(const CEkVector3D& actual, const CEkVector3D& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4f) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4f) << what;
    EXPECT_NEAR(actual.z(), expected.z(), 1e-4f) << what;
}

// The scene's eyes are 120 apart and the mean face's 60, which gives a scale of 0.5; from eyes to
// nose it is 60 against 30, again 0.5. The left eye then maps to (40 - 100) * 0.5 = -30 in x and
// (70 - 10) * 0.5 - 20 = 10 in y.
TEST(EkARSceneDetectionStepTest, TheModelMatrixPutsTheScenesAnchorsOnTheMeanFace)
{
    const CEkVector3D meanLeft(-30, 10, 5), meanRight(30, 10, 5), meanNose(0, -20, 15);
    SEkARSceneMeanAnchors anchors;
    ASSERT_TRUE(EkARSceneComputeMeanAnchors(meanShape(meanLeft, meanRight, meanNose), anchors));
    // The scene's face is twice the mean face, moved.
    CEkARSceneDescription scene(nullptr);
    const float left[3] = {40, 70, 10}, right[3] = {160, 70, 10}, nose[3] = {100, 10, 30};
    // The eye centres are written directly, since no parser runs here to derive them from the
    // corners.
    std::copy(left, left + 3, scene.leftEyeCenter);
    std::copy(right, right + 3, scene.rightEyeCenter);
    std::copy(nose, nose + 3, scene.noseTip);
    const CEkMatrix4x4 model = EkARSceneModelMatrix(scene, anchors, nullptr);
    expectNear(model.map(CEkVector3D(40, 70, 10)), meanLeft, "left eye");
    expectNear(model.map(CEkVector3D(160, 70, 10)), meanRight, "right eye");
    expectNear(model.map(CEkVector3D(100, 10, 30)), meanNose, "nose tip");

    // The ratio stretches the placed face. The eye's x of -30 doubles to -60 and its y stays 10.
    // Its z goes from 5 to 7.5, one and a half times, and not to the 2.5 of a plain product with
    // the third ratio.
    const float ratio[3] = {2, 1, 0.5f};
    const CEkMatrix4x4 matched = EkARSceneModelMatrix(scene, anchors, ratio);
    expectNear(matched.map(CEkVector3D(40, 70, 10)), CEkVector3D(-60, 10, 7.5f), "matched eye");

    // Eyes of one x give no scale: identity, said once.
    EkLogCapture log;
    // Equal x makes the eye distance 0, and a scale would have to divide by it.
    scene.rightEyeCenter[0] = scene.leftEyeCenter[0];
    EXPECT_TRUE(EkARSceneModelMatrix(scene, anchors, nullptr).isIdentity());
    // The right eye is put back first, so the next call can fail only on the height: the nose's y
    // of 70 equals that of the eyes. It also ends in identity but adds no second message.
    std::copy(right, right + 3, scene.rightEyeCenter);
    scene.noseTip[1] = 70;
    EXPECT_TRUE(EkARSceneModelMatrix(scene, anchors, nullptr).isIdentity());
    EXPECT_EQ(log.messages().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("no scale")) << log.text();
}

// The pose turns a point about the head's origin and then moves it. In the other order the point
// (1,0,0) would end at (-300, 2, -2), with the translation turned as well.
TEST(EkARSceneDetectionStepTest, PosesTranslateThenTurnAndHandsKeepTheirFirstRecord)
{
    SEkARSceneFrameState state;
    SEkDetectedFace face = faceAt(7, 0, 0, 1, 1);
    face.headTranslation[0] = 1, face.headTranslation[1] = 2, face.headTranslation[2] = -300;
    face.headRotation[1] = float(M_PI / 2);
    // 318 floats are 106 points and 402 are 134. The different lengths and values tell the two
    // meshes apart.
    face.landmarks3D.assign(318, 1.0f);
    face.extraLandmarks3D.assign(402, 2.0f);
    state.detection.faces = {face};
    state.needsFakeFaceMesh = true;
    SEkARSceneMeanAnchors anchors;
    // With no scene the model matrix stays identity and the mean anchors are not computed, but the
    // pose itself is still made.
    EkARSceneComputeFacePoses(nullptr, nullptr, anchors, state);
    const SEkARSceneFacePose* pose = state.facePose(7);
    ASSERT_TRUE(pose);
    EXPECT_TRUE(pose->modelMatrix.isIdentity()) << "no scene: nothing to place";
    EXPECT_FALSE(anchors.computed);
    expectNear(pose->translationMatrix.map(CEkVector3D(0, 0, 0)), CEkVector3D(1, 2, -300),
               "translation");
    // A quarter turn about y takes x to -z before the translation.
    expectNear(pose->poseMatrix.map(CEkVector3D(1, 0, 0)), CEkVector3D(1, 2, -301), "pose");
    // The mesh is filled because needsFakeFaceMesh was set above, and it has the length of
    // landmarks3D and not of the extra points.
    EXPECT_EQ(pose->fakeFaceMesh.size(), 318u);
    EXPECT_TRUE(pose->extraInfo.empty()) << "only with the extra info asked for";

    SEkDetectedHand first, second;
    // Two hands share one id, and poses are looked up by id. The first record wins, so x is 5 and
    // not 9.
    first.id = second.id = 3;
    first.translation[0] = 5, second.translation[0] = 9;
    state.detection.hands = {first, second};
    EkARSceneComputeHandPoses(state);
    ASSERT_TRUE(state.handPose(3));
    expectNear(state.handPose(3)->poseMatrix.map(CEkVector3D(0, 0, 0)), CEkVector3D(5, 0, 0),
               "first hand");
}

// Pixels become coordinates from -1 to 1 with y pointing up: in a 640x480 frame (0, 0) becomes
// (-1, 1) and (320, 240) becomes (0, 0). The border values are compared exactly, so the conversion
// may not leave a rounding error there.
TEST(EkARSceneDetectionStepTest, ReceiverBoxesOnTheBorderAreExactlyPlusOrMinusOne)
{
    SEkARSceneFrameState state = frameOf(640, 480);
    SEkDetectedFace border = faceAt(4, 0, 0, 640, 480);
    border.landmarks = {320, 240, 0, 480};
    // Face 5 reaches past the frame on all four sides, so the receiver gets the same box for it as
    // for face 4.
    state.detection.faces = {border, faceAt(5, -30, -20, 700, 500)};
    const std::vector<SEkDetectedFace> faces = EkARSceneNormalisedFaces(state);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ((std::vector<float>(faces[0].rect, faces[0].rect + 4)),
              (std::vector<float>{-1, 1, 1, -1}));
    EXPECT_EQ(faces[0].landmarks, (std::vector<float>{0, 0, -1, -1}));

    auto* receiver = new EkRecordingFaceInfoReceiver;
    EkARSceneReportFaces(receiver, state);
    ASSERT_EQ(receiver->rects.size(), 2u);
    EXPECT_EQ(receiver->ids, (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(receiver->rects[1], (std::array<float, 4>{-1, 1, 1, -1})) << "clamped to the frame";
    EXPECT_EQ(receiver->faces.size(), 2u);
    // The receiver is reference counted, so the test gives up its reference and does not delete
    // the object.
    receiver->Release();
}

// A file that cannot be opened gives an empty text, which then fails the comparison in the caller.
std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Only the first face is written, so the 9 of the second appears nowhere in the expected text.
TEST(EkARSceneDetectionStepTest, TheLandmarkFileHoldsTheFirstFaceAndIsReplacedWhole)
{
    // The folder has to start empty, because the test later counts its entries.
    const std::string folder = EkFreshTestFolder();
    const std::string path = folder + "/face.txt";
    SEkARSceneFrameState state;
    EXPECT_FALSE(EkARSceneWriteFaceData(CEkString(path.c_str()), state)) << "no face, no file";
    EXPECT_FALSE(std::filesystem::exists(path));

    SEkDetectedFace first = faceAt(1, 0, 0, 1, 1), second = faceAt(2, 0, 0, 1, 1);
    // Numbers are written with six significant digits: 1234567 comes out as 1.23457e+06 and -3.0
    // as -3.
    first.landmarks = {1.5f, 2.25f, 1234567.0f};
    first.landmarks3D = {0.1f, -3.0f, 7.0f};
    second.landmarks = {9.0f};
    state.detection.faces = {first, second};
    // The stream is a temporary that closes at the end of this statement, so the old text is on
    // disk before the new one is written.
    std::ofstream(path) << "an older and much longer text that must go entirely";
    ASSERT_TRUE(EkARSceneWriteFaceData(CEkString(path.c_str()), state));
    // Written in the engine's text mode, which ends lines as "\r\n".
    EXPECT_EQ(readText(path),
              "2D Landmarks:\r\n1.5\r\n2.25\r\n1.23457e+06\r\n3D Vertices:\r\n0.1\r\n-3\r\n7\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left beside it";

    EkLogCapture log;
    // The folder "missing" does not exist, so the file cannot be opened. The call returns false
    // and the message names the full path.
    const std::string unwritable = folder + "/missing/face.txt";
    EXPECT_FALSE(EkARSceneWriteFaceData(CEkString(unwritable.c_str()), state));
    EXPECT_TRUE(log.contains("Failed to open file: " + unwritable + " due to: ")) << log.text();
}

} // namespace
