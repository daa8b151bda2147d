// Detection inside an "ar scene" render: inline or handed to "Human
// Detector" with the render thread waiting, the host picture as the
// single-buffer source, and what the application's receiver hears.
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkHumanDetectionWorker.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestObjects.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Sleeps 20 ms in its face step and notes the thread it ran on.
class EkSleepingDetector : public CEkScriptedDetector {
public:
    // Both fields are written by whichever thread detects and read by the test without a lock.
    // That works because render() returns only after the detection has finished.
    std::thread::id detectedOn;
    int detections = 0;

protected:
    // The thread and the count are noted before the sleep. The scripted base class then supplies
    // the faces, so this class changes the timing and not the result.
    bool PlatformDetectFaces(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                             const SEkHumanDetectionRequest& request) override
    {
        detectedOn = std::this_thread::get_id();
        ++detections;
        // Gives the reported detection time a known lower limit, which the single-buffer test
        // compares against.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return CEkScriptedDetector::PlatformDetectFaces(result, frame, request);
    }
};

SEkDetectedFace scriptedFace(uint32_t id, float left, float top, float right, float bottom)
{
    SEkDetectedFace face;
    face.id = id;
    face.score = 0.9f;
    face.rect[0] = left, face.rect[1] = top, face.rect[2] = right, face.rect[3] = bottom;
    return face;
}

// A host picture whose pixel (x, y) holds (10x, 10y, 7, 255).
IEkVideoFrame* hostPicture(int32_t width, int32_t height)
{
    IEkVideoFrame* frame = EkMakeHostFrame(width, height);
    SEkImagePlanes planes;
    // When the planes cannot be reached, the frame goes back unpainted, and a null frame goes back
    // as null.
    if (!frame || EkFailed(frame->GetHostPlanes(&planes)))
        return frame;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Rows are stepped by the line size and not by 4 * width, because a row may be padded.
            uint8_t* pixel = planes.planes[0] + y * planes.lineSizes[0] + 4 * x;
            // The casts wrap above 255, so 10x is exact only up to x = 25. At x = 63 the value is
            // 630 - 512 = 118.
            pixel[0] = uint8_t(10 * x), pixel[1] = uint8_t(10 * y), pixel[2] = 7, pixel[3] = 255;
        }
    return frame;
}

// Sets up one scene, its context, a scripted detector and a recording receiver. Each test then
// chooses the host picture and the mode before it calls render().
class EkARSceneDetectionTest : public EkARSceneEffectTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the scene, the pool and the frame helpers used below
        // come from it.
        EkARSceneEffectTest::SetUp();
        made = scene();
        ASSERT_EQ(made->CreateContext(false, &context), EkOk);
        m_objects.push_back(context);
        arContext = static_cast<CEkARSceneContext*>(context);
        // The first face covers the whole 64x48 frame, so the receiver must hear exactly {-1, 1,
        // 1, -1} for it.
        detector.script.faces = {scriptedFace(11, 0, 0, 64, 48), scriptedFace(12, 8, 8, 24, 24)};
        pool->scripted = &detector;
        receiver = new EkRecordingFaceInfoReceiver;
        arContext->SetFaceInfoReceiver(receiver);
        values = sceneSettings(made);
        values->SetFloatVal(11500, 0.0);
        values->SetBooleanVal(4200, true); // beauty on the faces only: faces wanted
        input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 48, 0, 0},
                         EkTestSourcePicture(64, 48), true);
        output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 48, 0, 0});
    }
    // The context lets go of the host frame and the receiver before the test gives up its own
    // reference. The base class clears up last, because the context is still used here.
    void TearDown() override
    {
        arContext->SetHostFrame(nullptr);
        arContext->SetFaceInfoReceiver(nullptr);
        receiver->Release();
        EkARSceneEffectTest::TearDown();
    }
    // Each test renders the same single input into the same output, so only settings, host picture
    // and detector state differ between calls.
    EkResult render() { return made->Render(&input, 1, output, values, context, 0); }

    EkTestableARScene* made = nullptr;
    IEkEffectContext* context = nullptr;
    // The same object as context, under its concrete type, for the calls the interface lacks.
    CEkARSceneContext* arContext = nullptr;
    EkSleepingDetector detector;
    EkRecordingFaceInfoReceiver* receiver = nullptr;
    IEkEffectSettings* values = nullptr;
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;
};

// The render thread hands the detection over and waits, so after each render() the receiver's
// lists belong to that frame.
TEST_F(EkARSceneDetectionTest, SingleBufferModeDetectsOnTheHumanDetectorThreadAndWaits)
{
    IEkVideoFrame* host = keep(hostPicture(64, 48));
    arContext->SetHostFrame(host);
    // Setting 250 turns single-buffer mode on.
    values->SetBooleanVal(250, true);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(render(), EkOk);
        // The render returned after the reply: the receiver has heard it all.
        std::lock_guard<std::mutex> lock(receiver->mutex);
        EXPECT_EQ(receiver->ids, (std::vector<uint32_t>{11, 12})) << frame;
        ASSERT_EQ(receiver->rects.size(), 2u);
        EXPECT_EQ(receiver->rects[0], (std::array<float, 4>{-1, 1, 1, -1}));
        // The times pile up over the frames while ids and rects are those of the latest one, hence
        // frame + 1 here and a fixed 2 above.
        ASSERT_EQ(receiver->detectionTimes.size(), size_t(frame + 1));
        // The detector sleeps 20 ms; one is left as tolerance for the clock.
        EXPECT_GE(receiver->detectionTimes.back(), 19.0f);
    }
    EXPECT_NE(detector.detectedOn, std::this_thread::get_id());
    EXPECT_EQ(detector.detections, 3);
    EXPECT_EQ(pool->requests.front(), (std::pair<int32_t, bool>{0, true}))
        << "mode 40: kind 0, without waiting for its loading";
    // The source of single-buffer mode is the host picture.
    const EkRgbaImage drawn = picture(output);
    ASSERT_EQ(drawn.size(), size_t(64 * 48 * 4));
    // Byte order within a pixel is red first, so pixel (3, 5) starts at (5 * 64 + 3) * 4 = 1292.
    // The host picture holds 30 and 50 there, which the input would not explain.
    const size_t pixel = (size_t(5) * 64 + 3) * 4;
    EXPECT_NEAR(drawn[pixel], 30 / 255.0f, 1e-3f);
    EXPECT_NEAR(drawn[pixel + 1], 50 / 255.0f, 1e-3f);
}

// Without setting 250 the host picture serves detection only: the faces come from it, but what is
// drawn is the input.
TEST_F(EkARSceneDetectionTest, OtherwiseDetectionRunsInlineOnTheInput)
{
    arContext->SetHostFrame(keep(hostPicture(64, 48)));
    ASSERT_EQ(render(), EkOk);
    EXPECT_EQ(detector.detectedOn, std::this_thread::get_id());
    EXPECT_EQ(receiver->ids, (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(picture(output), picture(input));

    // No host picture: nothing detected, the receiver still hears the empty lists.
    arContext->SetHostFrame(nullptr);
    ASSERT_EQ(render(), EkOk);
    // Still 1 from the first render. The empty report must replace the earlier ids, or the
    // application would go on seeing faces that are gone.
    EXPECT_EQ(detector.detections, 1);
    EXPECT_TRUE(receiver->ids.empty());
}

// With no host picture there is nothing to detect on, so not even a detector is asked of the pool.
TEST_F(EkARSceneDetectionTest, SingleBufferModeWithoutAHostPictureCopiesTheInput)
{
    values->SetBooleanVal(250, true);
    ASSERT_EQ(render(), EkOk);
    EXPECT_EQ(picture(output), picture(input));
    EXPECT_EQ(detector.detections, 0);
    EXPECT_TRUE(pool->requests.empty());
}

// Whoever waits for the reply would hang if a request vanished unanswered, so the destructor has
// to signal it.
TEST_F(EkARSceneDetectionTest, ADroppedRequestStillReleasesTheWaiter)
{
    IEkVideoFrame* host = keep(hostPicture(8, 8));
    const uint32_t before = EkReferenceCount(host);
    CEkSyncEvent reply(true, false);
    SEkARSceneFrameState state;
    // The request takes its own reference to the host frame. The reply and the state are locals
    // passed by address and must outlive it.
    auto* request = new CEkHumanDetectionEvent(&reply, host, &state, arContext);
    EXPECT_EQ(EkReferenceCount(host), before + 1);
    // Deleted without ever being run, as happens to a request that is dropped from a queue.
    delete request;
    // A wait of 0 does not block, so it succeeds only if the reply is already set.
    EXPECT_TRUE(reply.wait(0));
    EXPECT_EQ(EkReferenceCount(host), before);
}

TEST_F(EkARSceneDetectionTest, ATurnedMirroredHostPictureIsStraightenedThroughTheTransform)
{
    ASSERT_EQ(made->init(), EkOk);
    SEkARSceneFrameState state;
    state.frameRect = {8, 4, 0, 0};
    IEkVideoFrame* host = keep(hostPicture(8, 4));
    // Drawn before rotation and mirror are set, as the reference for the second picture.
    const EkRgbaImage upright = picture(keep(made->prepareHostSourceFrame(host, state)));
    ASSERT_EQ(upright.size(), size_t(8 * 4 * 4));

    // Two quarter turns reverse rows and columns, and the mirror reverses the columns back.
    host->SetDisplayRotation(2);
    host->SetAttribute("fliphorizontally", CEkVariant(true));
    IEkVideoFrame* straightened = keep(made->prepareHostSourceFrame(host, state));
    ASSERT_TRUE(straightened);
    SEkImagePosition rect;
    straightened->GetImagePosition(&rect);
    // Half a turn does not swap width and height, so the size stays 8x4.
    EXPECT_EQ(rect.width, 8);
    EXPECT_EQ(rect.height, 4);
    // Half a turn and a mirror leave the rows in the other order.
    EXPECT_EQ(picture(straightened), EkFlipRows(upright, 8));
}

} // namespace

namespace {

// Three calls share one scene and one context, so the clock's start carries over, while each call
// fills a fresh state.
TEST_F(EkARSceneDetectionTest, TheFrameStateFollowsTheSettingsAndTheSceneClock)
{
    ASSERT_EQ(made->init(), EkOk);
    // Turns off the face request made in SetUp, so the first state has no reason to detect.
    values->SetBooleanVal(4200, false);
    values->SetFloatVal(270, 30.0);
    values->SetStringVal(4150, CEkString("1,2,30,40"));
    values->SetTimes(2000000, 0, 0);
    SEkARSceneFrameState first;
    made->prepareFrameState(output, values, arContext, first);
    EXPECT_EQ(first.width(), 64);
    EXPECT_EQ(first.pixelFormat, EK_PIXFMT_TEXTURE_RGBA8);
    EXPECT_FLOAT_EQ(first.cameraFovy, 30.0f);
    EXPECT_EQ(first.sceneTime, 0) << "the scene starts at the first frame";
    EXPECT_FALSE(first.faceDetectionNeeded);
    EXPECT_FALSE(first.detectionWanted);
    EXPECT_EQ(first.detectionRegions.size(), 1u);
    EXPECT_EQ(first.sceneDirectory, CEkString("/"));

    // The first frame fixed the start at 2000000, so this one is 500000 microseconds, or 500 ms,
    // into the scene.
    values->SetTimes(2500000, 0, 0);
    values->SetBooleanVal(5100, true); // custom avatar tracking faces
    values->SetBooleanVal(5200, true);
    values->SetBooleanVal(3600, true);
    SEkARSceneFrameState later;
    made->prepareFrameState(output, values, arContext, later);
    EXPECT_EQ(later.sceneTime, 500000);
    EXPECT_EQ(later.sceneTimeMs, 500);
    EXPECT_TRUE(later.faceDetectionNeeded);
    EXPECT_TRUE(later.detectionWanted);
    EXPECT_TRUE(arContext->kindSubContexts(3)) << "the avatar's context is made";

    // Wins over the settings made above, which still ask for faces.
    values->SetBooleanVal(3650, true); // never detect, whatever asks
    // This time lies before the start, so the start moves to 1000000 and the scene time is 0 and
    // not negative.
    values->SetTimes(1000000, 0, 0);
    SEkARSceneFrameState earlier;
    made->prepareFrameState(output, values, arContext, earlier);
    EXPECT_FALSE(earlier.detectionWanted);
    EXPECT_EQ(earlier.sceneTime, 0) << "seeking before the start moves the start back";
}

} // namespace
