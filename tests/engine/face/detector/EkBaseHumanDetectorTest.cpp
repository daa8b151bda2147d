// The base human detector through a scripted platform: initialisation and
// the feature word, parameters, the detection flow and its post-processing
// in display space at full resolution, and the mean head shape.
#include "engine/core/kernel/EkVariant.h"
#include "engine/face/detector/EkLandmarkConversions.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/face/detector/EkRecordConversions.h"
#include "engine/face/detector/EkReprojectLandmarks3D.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "tests/engine/face/detector/support/EkGeneratedFaces.h"
#include "tests/engine/face/detector/support/EkScriptedDetector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Host frames of a given size, display rotation, mirror and proxy scale.
class EkFrames {
public:
    EkFrames() { EXPECT_EQ(EkCreateHostVideoFrameAllocator(0, &m_allocator), EkOk); }
    ~EkFrames()
    {
        for (IEkVideoFrame* frame : m_frames)
            frame->Release();
        if (m_allocator)
            m_allocator->Release();
    }
    IEkVideoFrame* make(int32_t width, int32_t height, int32_t rotation = 0, bool mirror = false,
                        SEkRational proxy = {1, 1})
    {
        SEkImagePosition rect;
        rect.width = width;
        rect.height = height;
        IEkVideoFrame* frame = nullptr;
        EXPECT_EQ(m_allocator->AllocateVideoFrame(10, rect, {1, 1}, proxy, rotation, &frame), EkOk);
        if (frame) {
            if (mirror)
                frame->SetAttribute("fliphorizontally", CEkVariant(true));
            m_frames.push_back(frame);
        }
        return frame;
    }

private:
    IEkVideoFrameAllocator* m_allocator = nullptr;
    std::vector<IEkVideoFrame*> m_frames;
};

SEkDetectedFace scriptedFace(uint32_t id)
{
    SEkDetectedFace face;
    face.id = id;
    for (int k = 0; k < 106; ++k)
        face.landmarks.insert(face.landmarks.end(), {100.0f + 3.0f * k + id, 200.0f + 0.5f * k});
    face.landmarkVisibility.assign(106, 1.0f);
    face.rect[0] = 100;
    face.rect[1] = 180;
    face.rect[2] = 420;
    face.rect[3] = 260;
    face.yaw = 5.0f;
    return face;
}

SEkDetectedHand scriptedHand()
{
    SEkDetectedHand hand;
    hand.id = 9;
    hand.rect[0] = 10;
    hand.rect[1] = 20;
    hand.rect[2] = 110;
    hand.rect[3] = 45;
    return hand;
}

SEkHumanDetectionRequest facesRequest()
{
    SEkHumanDetectionRequest request;
    request.faceFlags = 0x1;
    return request;
}

// A detector with a reference held and its defaults set.
class EkBaseHumanDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        detector = new CEkScriptedDetector(&destroyed);
        detector->AddRef();
        ASSERT_TRUE(detector->Initialize(CEkString("model"), CEkString(), 0x1));
        detector->calls.clear();
    }
    void TearDown() override
    {
        if (!destroyed)
            detector->Release();
    }

    bool destroyed = false;
    CEkScriptedDetector* detector = nullptr;
    EkFrames frames;
};

TEST(EkBaseHumanDetectorSetup, SplitsFeatureRequestsIntoTheWord)
{
    struct SCase {
        uint64_t request, word;
    };
    for (const SCase& c :
         {SCase{0x3, 0x3}, SCase{0x6, 0x4}, SCase{0x10 | 0x1, 0x11}, SCase{0x1 | 0x80000, 0x1}}) {
        SCOPED_TRACE(c.request);
        CEkScriptedDetector detector;
        ASSERT_TRUE(detector.Initialize(CEkString("m"), CEkString(), c.request));
        EXPECT_EQ(detector.GetFeatureFlags(), c.word);
        EXPECT_EQ(detector.videoMode(), !(c.request & 0x10));
        // Video mode picks the defaults.
        EXPECT_EQ(detector.parameters().intValue(1), detector.videoMode() ? 15 : 1);
        EXPECT_EQ(detector.parameters().boolValue(0), detector.videoMode());
    }
}

TEST(EkBaseHumanDetectorSetup, InitialisesOnceAndOnlyWhenThePlatformDoes)
{
    CEkScriptedDetector detector;
    detector.script.initializes = false;
    EXPECT_FALSE(detector.Initialize(CEkString("m"), CEkString(), 0x1));
    EXPECT_FALSE(detector.initialised());
    EXPECT_EQ(detector.GetFeatureFlags(), 0u);
    detector.script.initializes = true;
    EXPECT_TRUE(detector.Initialize(CEkString("m"), CEkString(), 0x1));
    EXPECT_TRUE(detector.platformSwitch(CEkBaseHumanDetector::SwitchFaceActions));
    EXPECT_TRUE(detector.platformSwitch(CEkBaseHumanDetector::SwitchEEModel));
    EXPECT_FALSE(detector.platformSwitch(CEkBaseHumanDetector::SwitchHandsInFaceStep));
    // The defaults reach the platform through its hooks, before its own.
    EXPECT_NE(std::find(detector.calls.begin(), detector.calls.end(), "int 0=5"),
              detector.calls.end());
    EXPECT_EQ(detector.calls.back(), "defaults");
    detector.calls.clear();
    EXPECT_TRUE(detector.Initialize(CEkString("m"), CEkString(), 0x4));
    EXPECT_TRUE(detector.calls.empty());
    EXPECT_EQ(detector.GetFeatureFlags(), 0x1u);
}

TEST(EkBaseHumanDetectorSetup, RecognisesSupportedModelsOnly)
{
    CEkScriptedDetector detector;
    ASSERT_TRUE(detector.Initialize(CEkString("m"), CEkString(), 0x1));
    EXPECT_TRUE(detector.RecognizeModel(CEkString("ee"), CEkString(), 0x4));
    EXPECT_EQ(detector.GetFeatureFlags(), 0x5u);
    detector.script.supportsModels = false;
    EXPECT_FALSE(detector.RecognizeModel(CEkString("seg"), CEkString(), 0x100));
    EXPECT_EQ(detector.GetFeatureFlags(), 0x5u);
}

TEST(EkBaseHumanDetectorSetup, ParametersAndSwitches)
{
    CEkScriptedDetector detector;
    detector.SetIntParam(0, 0);
    detector.SetIntParam(2, 0);
    detector.SetIntParam(1, 0);
    EXPECT_EQ(detector.parameters().intValue(0), 5);
    EXPECT_EQ(detector.parameters().intValue(2), 10);
    EXPECT_EQ(detector.parameters().intValue(1), 0);
    detector.calls.clear();
    detector.SetIntParam(-1, 7);
    EXPECT_TRUE(detector.calls.empty());
    detector.setPlatformSwitch(-1, false);
    detector.setPlatformSwitch(2, true);
    EXPECT_TRUE(detector.platformSwitch(2));
    EXPECT_TRUE(detector.platformSwitch(3));
}

TEST(EkBaseHumanDetectorSetup, TheLastReleaseDestroys)
{
    bool destroyed = false;
    auto* detector = new CEkScriptedDetector(&destroyed);
    EXPECT_EQ(detector->AddRef(), 1u);
    EXPECT_EQ(detector->AddRef(), 2u);
    EXPECT_EQ(detector->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(detector->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST_F(EkBaseHumanDetectorTest, MapsNewRecordsToDisplaySpaceAtFullResolution)
{
    detector->script.faces = {scriptedFace(1), scriptedFace(2)};
    detector->script.extraHands = {scriptedHand()};
    IEkVideoFrame* frame = frames.make(640, 360, 1, true, {1, 2});
    SEkHumanDetectionResult result;
    SEkHumanDetectionRequest request = facesRequest();
    request.handFlags = 0x1;
    ASSERT_TRUE(detector->Detect(result, frame, request));
    ASSERT_EQ(result.faces.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const SEkDetectedFace& raw = detector->script.faces[i];
        std::vector<float> expected = EkTransformPoints(raw.landmarks, 640, 360, 1, true, 1.0f);
        EkMirrorLandmarks(expected);
        expected = EkTransformPoints(expected, 0, 0, 0, false, 2.0f);
        ASSERT_EQ(result.faces[i].landmarks.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_FLOAT_EQ(result.faces[i].landmarks[k], expected[k]) << k;
        // Mirrored then turned a quarter: the yaw changes sign.
        EXPECT_EQ(result.faces[i].yaw, -5.0f);
    }
    ASSERT_EQ(result.hands.size(), 1u);
    float rect[4];
    EkTransformRect(rect, scriptedHand().rect, 640, 360, 1, true, 1.0f, false);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(result.hands[0].rect[k], rect[k] * 2.0f);
    EXPECT_NE(std::find(detector->calls.begin(), detector->calls.end(), "hands"),
              detector->calls.end());
}

// Records left by an earlier call are finished: a call that produces none
// does not turn, mirror and scale them again.
TEST_F(EkBaseHumanDetectorTest, RecordsOfEarlierCallsAreNotMappedAgain)
{
    detector->setPlatformSwitch(CEkBaseHumanDetector::SwitchHandsInFaceStep, true);
    detector->script.faces = {scriptedFace(1)};
    detector->script.hands = {scriptedHand()};
    IEkVideoFrame* frame = frames.make(640, 360, 1, true, {1, 2});
    SEkHumanDetectionResult result;
    SEkHumanDetectionRequest request = facesRequest();
    request.handFlags = 0x1;
    ASSERT_TRUE(detector->Detect(result, frame, request));
    const SEkHumanDetectionResult first = result;

    for (uint64_t segmentation : {0u, 0x1u}) {
        SCOPED_TRACE(segmentation);
        detector->calls.clear();
        SEkHumanDetectionRequest again;
        again.segmentationFlags = segmentation;
        ASSERT_TRUE(detector->Detect(result, frame, again));
        EXPECT_EQ(result.faces[0].landmarks, first.faces[0].landmarks);
        EXPECT_EQ(result.faces[0].yaw, first.faces[0].yaw);
        EXPECT_EQ(result.hands[0].rect[0], first.hands[0].rect[0]);
        const std::vector<std::string> expected =
            segmentation ? std::vector<std::string>{"segment"} : std::vector<std::string>{};
        EXPECT_EQ(detector->calls, expected);
    }
}

TEST_F(EkBaseHumanDetectorTest, HandsComeFromTheFaceStepWhenTheSwitchSaysSo)
{
    detector->setPlatformSwitch(CEkBaseHumanDetector::SwitchHandsInFaceStep, true);
    detector->script.hands = {scriptedHand()};
    SEkHumanDetectionResult result;
    SEkHumanDetectionRequest request;
    request.handFlags = 0x1;
    ASSERT_TRUE(detector->Detect(result, frames.make(640, 360), request));
    EXPECT_EQ(detector->calls, std::vector<std::string>{"faces"});
    EXPECT_EQ(result.hands.size(), 1u);

    // Off, a hand request runs no face step and asks the hand step instead.
    detector->setPlatformSwitch(CEkBaseHumanDetector::SwitchHandsInFaceStep, false);
    detector->calls.clear();
    ASSERT_TRUE(detector->Detect(result, frames.make(640, 360), request));
    EXPECT_EQ(detector->calls, std::vector<std::string>{"hands"});
}

TEST_F(EkBaseHumanDetectorTest, AFailedFaceStepFailsTheDetection)
{
    detector->script.faces = {scriptedFace(1)};
    detector->script.detects = false;
    SEkHumanDetectionResult result;
    result.hands = {scriptedHand()};
    EXPECT_FALSE(detector->Detect(result, frames.make(640, 360), facesRequest()));
    EXPECT_TRUE(result.hands.empty());
    EXPECT_FALSE(detector->Detect(result, nullptr, facesRequest()));
}

TEST_F(EkBaseHumanDetectorTest, RegionsGoToTheirOwnStep)
{
    detector->script.faces = {scriptedFace(1)};
    SEkHumanDetectionResult result;
    ASSERT_TRUE(detector->detectInRegions(result, frames.make(640, 360), {{0, 0, 100, 100}},
                                          facesRequest()));
    EXPECT_EQ(detector->calls.front(), "regions");
    EXPECT_EQ(result.faces.size(), 1u);
}

TEST_F(EkBaseHumanDetectorTest, EEValuesRunOnlyWithTheirSwitch)
{
    detector->script.faces = {scriptedFace(1)};
    SEkHumanDetectionResult result;
    SEkHumanDetectionRequest request = facesRequest();
    request.expressionFlags = 0x1;
    ASSERT_TRUE(detector->Detect(result, frames.make(640, 360), request));
    EXPECT_EQ(detector->calls.back(), "ee");
    detector->setPlatformSwitch(CEkBaseHumanDetector::SwitchEEModel, false);
    detector->calls.clear();
    ASSERT_TRUE(detector->Detect(result, frames.make(640, 360), request));
    EXPECT_EQ(detector->calls, std::vector<std::string>{"faces"});
}

TEST_F(EkBaseHumanDetectorTest, ANewFaceReportsNoActions)
{
    std::vector<SEkDetectedFace> faces = {scriptedFace(4)};
    faces[0].blink = faces[0].headShake = faces[0].headNod = 1.0f;
    detector->updateFaceActions(faces);
    EXPECT_EQ(faces[0].blink, 0.0f);
    EXPECT_EQ(faces[0].headShake, 0.0f);
    EXPECT_EQ(faces[0].headNod, 0.0f);
}

TEST_F(EkBaseHumanDetectorTest, TheMeanShapeHasYUpAndZTowardsTheCamera)
{
    CEkLandmarkFittingContext head;
    ASSERT_TRUE(head.loadModel(CEkLandmarkFittingContext::HeadModel));
    std::vector<float> shape;
    detector->GetMeanShape(shape);
    ASSERT_EQ(shape.size(), 318u);
    for (int k = 0; k < 106; ++k) {
        EXPECT_EQ(shape[size_t(3 * k)], head.meanShape.data[k]);
        EXPECT_EQ(shape[size_t(3 * k + 1)], -head.meanShape.data[106 + k]);
        EXPECT_EQ(shape[size_t(3 * k + 2)], -head.meanShape.data[212 + k]);
    }
}

// The statistics of the mean shape depend on the subset: each choice keeps
// its own, whichever comes first.
TEST_F(EkBaseHumanDetectorTest, ShapeScaleAndOffsetFollowTheSubsetOfEachCall)
{
    std::vector<float> mean;
    detector->GetMeanShape(mean);
    ASSERT_EQ(mean.size(), 318u);
    SEkDetectedFace face;
    face.landmarks3D = mean;
    for (size_t k = 0; k < 106; ++k) {
        face.landmarks3D[3 * k] = mean[3 * k] * 2.0f + 5.0f;
        face.landmarks3D[3 * k + 1] = mean[3 * k + 1] * 0.5f - 3.0f;
        face.landmarks3D[3 * k + 2] = mean[3 * k + 2] + 1.0f;
    }
    for (bool subset : {false, true, false}) {
        SCOPED_TRACE(subset);
        float scale[3], offset[3];
        detector->GetShapeScaleAndOffset(scale, offset, face, subset);
        float meanCentroid[3], meanSpread[3];
        EkShapeCentroidAndSpread(meanCentroid, meanSpread, mean, subset);
        EXPECT_NEAR(scale[0], 2.0f, 1e-4f);
        EXPECT_NEAR(scale[1], 0.5f, 1e-4f);
        EXPECT_NEAR(scale[2], 1.0f, 1e-4f);
        EXPECT_NEAR(offset[0], meanCentroid[0] + 5.0f, 1e-3f);
        EXPECT_NEAR(offset[1], -0.5f * meanCentroid[1] - 3.0f, 1e-3f);
        EXPECT_NEAR(offset[2], 1.0f, 1e-3f);
    }
}

// A face seen on a turned display: the generator draws it in display space
// (720 x 1280), the platform hands it out in the frame's own space.
SEkDetectedFace turnedDisplayFace(const SEkGeneratedFace& generated)
{
    SEkDetectedFace face;
    face.id = 1;
    // A quarter turn takes frame (x, y) to display (720 - y, x).
    for (size_t k = 0; k + 1 < generated.landmarks2D.size(); k += 2)
        face.landmarks.insert(face.landmarks.end(),
                              {generated.landmarks2D[k + 1], 720.0f - generated.landmarks2D[k]});
    face.landmarkVisibility.assign(106, 1.0f);
    return face;
}

// The 3D steps see the display's size: after the fit and re-projection the
// 3D points project onto the display-space landmarks through a 720 x 1280
// camera of the default 45 degrees.
TEST_F(EkBaseHumanDetectorTest, TurnedFramesFitInTheDisplaysSize)
{
    const std::vector<SEkGeneratedFace> generated = EkGenerateFaces(
        "{\"rotation\": [5, 10, 0], \"translation\": [10, 20, 900], \"imageSize\": [720, 1280], "
        "\"fieldOfView\": 45}");
    ASSERT_EQ(generated.size(), 1u);
    detector->script.faces = {turnedDisplayFace(generated[0])};
    const std::vector<float> display =
        EkTransformPoints(detector->script.faces[0].landmarks, 1280, 720, 1, false, 1.0f);
    for (size_t k = 0; k < display.size(); ++k)
        ASSERT_NEAR(display[k], generated[0].landmarks2D[k], 1e-3f);
    SEkHumanDetectionResult result;
    SEkHumanDetectionRequest request;
    request.faceFlags = 0x3;
    ASSERT_TRUE(detector->Detect(result, frames.make(1280, 720, 1), request));
    ASSERT_EQ(result.faces.size(), 1u);
    const SEkDetectedFace& face = result.faces[0];
    ASSERT_EQ(face.landmarks3D.size(), 318u);
    const CEkMatrix4x4 mvp = EkLandmarkCameraProjection(45.0f, 720.0f, 1280.0f) *
                             EkPoseModelMatrix(face.headTranslation, face.headRotation);
    // Away from the jaw, which keeps part of the fitted shape on a turned head.
    for (int k = 33; k < 106; ++k) {
        const float* p = &face.landmarks3D[size_t(3 * k)];
        const CEkVector3D d = mvp.map(CEkVector3D(p[0], p[1], p[2]));
        EXPECT_NEAR((d.x() + 1.0f) * 360.0f, face.landmarks[size_t(2 * k)], 0.01f) << k;
        EXPECT_NEAR((1.0f - d.y()) * 640.0f, face.landmarks[size_t(2 * k + 1)], 0.01f) << k;
    }
}

// The eyeball centres are fitted by their own model, expressed in the head's
// frame and re-projected onto their detections; a face without them blocks
// the step for the whole frame.
TEST_F(EkBaseHumanDetectorTest, EyeballCentresFollowTheirDetections)
{
    const std::vector<SEkGeneratedFace> generated = EkGenerateFaces(
        "{\"rotation\": [5, 10, 0], \"translation\": [10, 20, 700], \"imageSize\": [1280, 720], "
        "\"fieldOfView\": 45}");
    ASSERT_EQ(generated.size(), 1u);
    SEkDetectedFace face;
    face.id = 3;
    face.landmarks = generated[0].landmarks2D;
    // The eye centres of the 106-point set, 74 and 77.
    for (int k : {74, 77})
        face.eyeballCenters.insert(face.eyeballCenters.end(), {face.landmarks[size_t(2 * k)],
                                                               face.landmarks[size_t(2 * k + 1)]});
    SEkHumanDetectionRequest request;
    request.faceFlags = 0x2 | 0x10;
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        SEkDetectedFace second = face;
        second.id = 4;
        if (blocked)
            second.eyeballCenters.clear();
        detector->script.faces = {face, second};
        SEkHumanDetectionResult result;
        ASSERT_TRUE(detector->Detect(result, frames.make(1280, 720), request));
        const SEkDetectedFace& fitted = result.faces[0];
        if (blocked) {
            EXPECT_TRUE(fitted.eyeballCenters3D.empty());
            continue;
        }
        ASSERT_EQ(fitted.eyeballCenters3D.size(), 6u);
        const CEkMatrix4x4 mvp = EkLandmarkCameraProjection(45.0f, 1280.0f, 720.0f) *
                                 EkPoseModelMatrix(fitted.headTranslation, fitted.headRotation);
        for (int k = 0; k < 2; ++k) {
            const float* p = &fitted.eyeballCenters3D[size_t(3 * k)];
            const CEkVector3D d = mvp.map(CEkVector3D(p[0], p[1], p[2]));
            EXPECT_NEAR((d.x() + 1.0f) * 640.0f, fitted.eyeballCenters[size_t(2 * k)], 0.01f);
            EXPECT_NEAR((1.0f - d.y()) * 360.0f, fitted.eyeballCenters[size_t(2 * k + 1)], 0.01f);
        }
    }
}

// In image mode every fit starts afresh, so the same frame gives the same
// pose; in video mode the second fit carries on from the first.
TEST(EkBaseHumanDetectorFitting, ImageModeRepeatsAndVideoModeContinues)
{
    const std::vector<SEkGeneratedFace> generated = EkGenerateFaces(
        "{\"rotation\": [10, 30, 15], \"translation\": [20, -15, 800], \"noise\": 1.5, "
        "\"imageSize\": [1280, 720], \"fieldOfView\": 45}");
    ASSERT_EQ(generated.size(), 1u);
    EkFrames frames;
    IEkVideoFrame* frame = frames.make(1280, 720);
    for (bool video : {false, true}) {
        SCOPED_TRACE(video);
        CEkScriptedDetector detector;
        ASSERT_TRUE(detector.Initialize(CEkString("m"), CEkString(), video ? 0x1 : 0x11));
        // Smoothing would move the landmarks of the second frame.
        detector.SetBoolParam(0, false);
        SEkDetectedFace face;
        face.id = 2;
        face.landmarks = generated[0].landmarks2D;
        detector.script.faces = {face};
        SEkHumanDetectionRequest request;
        request.faceFlags = 0x3;
        SEkHumanDetectionResult first, second;
        ASSERT_TRUE(detector.Detect(first, frame, request));
        ASSERT_TRUE(detector.Detect(second, frame, request));
        ASSERT_EQ(first.faces[0].landmarks3D.size(), 318u);
        const bool same = first.faces[0].landmarks3D == second.faces[0].landmarks3D &&
                          std::equal(first.faces[0].headRotation, first.faces[0].headRotation + 3,
                                     second.faces[0].headRotation);
        EXPECT_EQ(same, !video);
    }
}

} // namespace
