// The video source's capture paths through the real engine: nothing in the
// system starts capture, so these tests post the source's events and put
// the engine in its capture state themselves.
#include "engine/core/kernel/EkEvent.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/processor/EkStreamingVideoProcessor.h"
#include "engine/streaming/source/EkStreamingCaptureFxDesc.h"
#include "engine/streaming/source/EkVideoSourceCaptureEvents.h"
#include "tests/engine/streaming/source/EkVideoSourceCaptureRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Counts, in the first frame shown, the pixels of the emulated device's
// disc, which is pure red at time 0.
class CFirstPictureReports : public EkEngineReports {
public:
    explicit CFirstPictureReports(CEkStreamingEngine* engine) : m_engine(engine) {}

    void onLiveWindowFrame(IEkVideoFrame* frame, int64_t streamTime, uint32_t liveWindowId,
                           CEkStreamingVideoFrameInfo* info) override
    {
        if (redPixels < 0) {
            auto* processor =
                dynamic_cast<CEkStreamingVideoProcessor*>(m_engine->components().videoProcessor);
            CEkVideoFrameRef host;
            SEkImagePosition size;
            SEkImagePlanes planes;
            int32_t count = 0;
            if (EkSucceeded(EkConvertVideoFrame(frame, processor->gpu().resourceManager(),
                                                EK_PIXFMT_RGBA, host.receive())) &&
                EkSucceeded(host->GetImagePosition(&size)) &&
                EkSucceeded(host->GetHostPlanes(&planes))) {
                for (int32_t y = 0; y < size.height; ++y) {
                    const uint8_t* row = planes.planes[0] + size_t(y) * size_t(planes.lineSizes[0]);
                    for (int32_t x = 0; x < size.width; ++x)
                        count += row[x * 4] > 200 && row[x * 4 + 1] < 50 && row[x * 4 + 2] < 50;
                }
            }
            redPixels = count;
        }
        EkEngineReports::onLiveWindowFrame(frame, streamTime, liveWindowId, info);
    }

    std::atomic<int32_t> redPixels{-1};

private:
    CEkStreamingEngine* m_engine;
};

class EkVideoSourceCapture : public TEkVideoSourceCaptureTest<CFirstPictureReports> {};

} // namespace

// The emulated device's picture, upright at 720 x 1280, reaches the live
// window of the engine's target through the ":capture" clip of the pseudo
// timeline and the video processor, frame after frame at the device's times.
TEST_F(EkVideoSourceCapture, EmulatedPreviewReachesTheLiveWindow)
{
    post(new CEkVideoSourceStartCaptureEvent(0, 0, 0, nullptr));
    ASSERT_TRUE(waitForFrames(3));
    rig.engine->stop(0);
    const std::vector<std::string> frames = reports.liveWindow();
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(frames[k], "7 " + std::to_string(40000 * k) + " 720x1280 gpu");
    // The whole disc of radius 120, and nothing else red.
    EXPECT_NEAR(reports.redPixels.load(), 3.14159 * 120 * 120, 600);
}

TEST_F(EkVideoSourceCapture, AspectRatioNarrowsThePreview)
{
    post(new CEkVideoSourceStartCaptureEvent(0, 0, 0, nullptr, 1, 1));
    ASSERT_TRUE(waitForFrames(1));
    rig.engine->stop(0);
    EXPECT_EQ(reports.liveWindow().front(), "7 0 720x720 gpu");
}

TEST_F(EkVideoSourceCapture, DeviceBeyondTheEmulatedOneIsNotOpened)
{
    EkLogCapture log;
    post(new CEkVideoSourceStartCaptureEvent(1, 0, 0, nullptr));
    ASSERT_TRUE(EkWaitUntil([&] { return log.contains("Failed to open 1th capture device!"); }));
    EXPECT_TRUE(log.contains("errno=" + std::to_string(EkErrInvalidArg)));
}

// With flag 0x400 no frame goes out until a capture description is in
// force; a description with an overlay clip then builds the pseudo
// timeline around the captured picture.
TEST_F(EkVideoSourceCapture, FramesWaitForADescriptionWhenAsked)
{
    EkLogCapture log;
    post(new CEkVideoSourceStartCaptureEvent(0, 0, EkCaptureFirstFrameNeedsFx, nullptr));
    ASSERT_TRUE(EkWaitUntil(
        [&] { return log.contains("drop no fx Frame, when it must be has fx on frist frame!"); }));
    EXPECT_TRUE(reports.liveWindow().empty());

    auto* desc = new CEkStreamingCaptureFxDesc;
    post(new CEkVideoSourceChangeCaptureFxDescEvent(desc));
    ASSERT_TRUE(waitForFrames(2));
    rig.engine->stop(0);
    // Built from the first frame after the description came.
    EXPECT_GT(desc->rangeStart, 0);
    EXPECT_EQ(desc->rangeEnd - desc->rangeStart, 2592000000000);
    desc->release();
}

// The device records by itself; a second start is refused while the first
// runs, and the stop leaves a video-only 1280 x 720, 25 fps MP4.
TEST_F(EkVideoSourceCapture, DeviceRecordsOnceAtATime)
{
    const std::string file = EkFreshTestFolder() + "/capture.mp4";
    const CEkString path = CEkString::fromUtf8(file.c_str());
    EkLogCapture log;
    post(new CEkVideoSourceStartCaptureEvent(0, 0, 0, nullptr));
    ASSERT_TRUE(waitForFrames(1));
    post(new CEkVideoSourceStartRecordingEvent(path, 1.0f, {}, 0));
    post(new CEkVideoSourceStartRecordingEvent(path, 1.0f, {}, 0));
    ASSERT_TRUE(
        EkWaitUntil([&] { return log.contains("Try to start recording while recording!"); }));
    const size_t recorded = reports.liveWindow().size();
    ASSERT_TRUE(waitForFrames(recorded + 5));
    post(new CEkVideoSourceStopRecordingEvent);
    ASSERT_TRUE(EkWaitUntil([&] { return std::filesystem::exists(file); }));
    rig.engine->stop(0);
    EXPECT_EQ(EkReadCommandOutput("ffprobe -v error -show_entries "
                                  "stream=codec_type,width,height,r_frame_rate -of csv=p=0 '" +
                                  file + "'"),
              "video,1280,720,25/1\n");
}

TEST_F(EkVideoSourceCapture, RecordingNeedsACapture)
{
    EkLogCapture log;
    const std::string folder = EkFreshTestFolder();
    post(new CEkVideoSourceStartRecordingEvent(CEkString::fromUtf8((folder + "/x.mp4").c_str()),
                                               1.0f, {}, 0));
    ASSERT_TRUE(
        EkWaitUntil([&] { return log.contains("Try to start recording while not capturing!"); }));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
