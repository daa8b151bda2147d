/*
 * Drives an emulated camera from factory to finished recording and checks what it reports,
 * delivers and draws. Each test gets a factory and a capture thread from the fixture, and calls on
 * the device run as tasks on that thread. The device answers through the callback log, so the test
 * thread waits on the log until enough frames or audio have arrived. The tests that inspect
 * delivered frames stop or close the device first and only then read the log under its lock.
 */
#include "engine/streaming/capture/EkEmulatedCaptureDevice.h"
#include "engine/streaming/capture/EkEmulatedCaptureDeviceFactory.h"
#include "engine/streaming/capture/EkEmulatedCapturePainter.h"
#include "tests/engine/streaming/capture/EkCaptureTestRig.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

class EkEmulatedCaptureDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The allocator and resource manager below come from the worker context, so it must have
        // been set up. A failure here skips the test body.
        ASSERT_TRUE(thread.ready());
        ASSERT_EQ(
            CreateEmulatedCaptureDeviceFactory(manager(), thread.worker().gpuAllocator(), &factory),
            EkOk);
    }
    // The factory's drawing resources belong to the capture thread.
    void TearDown() override
    {
        thread.run([this] {
            // TearDown runs even after a failed SetUp or open(), when either pointer may still be
            // null. Some tests have closed the device already, so close() has to accept a second
            // call.
            if (device) {
                device->close();
                device->Release();
            }
            if (factory)
                factory->Release();
        });
    }

    IEkVideoEffectResourceManager* manager() { return thread.worker().resourceManager(); }

    // Opens the device on the capture thread and starts its preview.
    EkResult open(uint32_t flags, const SEkRational* aspectRatio = nullptr)
    {
        // Stays an error if createDevice fails, so the caller's check for EkOk covers both steps.
        EkResult started = EkErrUnexpected;
        thread.run([&] {
            if (EkSucceeded(factory->createDevice(0, &log, &device)))
                started = device->startPreview(0, {}, flags, aspectRatio);
        });
        return started;
    }

    // Members are destroyed in reverse order, the log before the thread. The device calls into the
    // log, so TearDown has to release it before that.
    EkCaptureThread thread;
    IEkVideoCaptureDeviceFactory* factory = nullptr;
    IEkVideoCaptureDevice* device = nullptr;
    // Made without a manager, so it notes sizes and timestamps but reads no pictures back.
    EkCaptureCallbackLog log;
};

constexpr EkResult kIndexError = EkErrInvalidArg;   // 0x86666001
constexpr EkResult kNullError = EkErrNullPointer;   // 0x86666002
constexpr EkResult kClosedError = EkErrNotOpen;     // 0x86666006
constexpr EkResult kRefusedError = EkErrUnexpected; // 0x86666fff

} // namespace

TEST_F(EkEmulatedCaptureDeviceTest, FactoryAndDeviceAnswerWithTheirErrorCodes)
{
    IEkVideoCaptureDeviceFactory* none = nullptr;
    EXPECT_EQ(CreateEmulatedCaptureDeviceFactory(nullptr, thread.worker().gpuAllocator(), &none),
              kNullError);
    EXPECT_EQ(CreateEmulatedCaptureDeviceFactory(manager(), nullptr, &none), kNullError);
    EXPECT_EQ(factory->getDeviceCount(), 1);
    // Starts at -1 so that the 0 expected below must have been written by a call.
    int64_t info = -1;
    EXPECT_EQ(factory->getDeviceInfo(0, nullptr), kNullError);
    EXPECT_EQ(factory->getDeviceInfo(1, &info), kIndexError);
    EXPECT_EQ(factory->getDeviceInfo(0, &info), EkOk);
    EXPECT_EQ(info, 0);

    // The folder must still be empty at the end: refused recordings may not leave a file behind.
    const std::string folder = EkFreshTestFolder();
    const CEkString path = CEkString::fromUtf8((folder + "/early.mp4").c_str());
    thread.run([&] {
        IEkVideoCaptureDevice* other = nullptr;
        EXPECT_EQ(factory->createDevice(1, &log, &other), kIndexError);
        EXPECT_EQ(factory->createDevice(0, nullptr, &other), kNullError);
        EXPECT_EQ(factory->createDevice(0, &log, nullptr), kNullError);
        // A fatal assertion inside a task leaves only the task; run() still returns and the test
        // goes on.
        ASSERT_EQ(factory->createDevice(0, &log, &device), EkOk);
        // Recording needs a running preview.
        EXPECT_EQ(device->startRecording(path, 1.0f, {}, 0), kRefusedError);
        EXPECT_FALSE(device->stopRecording());
        EXPECT_EQ(device->startPreview(0, {}, 0, nullptr), EkOk);
        EXPECT_EQ(device->startPreview(0, {}, 0, nullptr), kRefusedError);
        // The preview runs by now, so its absence cannot be what gets this call refused.
        EXPECT_EQ(device->startRecording(CEkString(), 1.0f, {}, 0), kRefusedError);
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        device->getSupportedSizes(&sizes);
        // The size is listed lying on its side, while the preview below is upright at 720 x 1280.
        EXPECT_EQ(sizes, (std::vector<std::pair<uint32_t, uint32_t>>{{1280, 720}}));
        device->close();
        // A closed device cannot be started again, and says so with a different code than a second
        // start does.
        EXPECT_EQ(device->startPreview(0, {}, 0, nullptr), kClosedError);
    });
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(EkEmulatedCaptureDeviceTest, PreviewIsTheUprightPictureNarrowedToTheAspectRatio)
{
    struct SCase {
        SEkRational aspectRatio;
        bool given;
        uint32_t width, height;
    };
    // From 720 x 1280, 1:1 keeps the width and cuts the height to 720. 9:16 is already the
    // picture's shape, and a null ratio leaves it whole.
    const SCase cases[] = {
        {{1, 1}, true, 720, 720}, {{9, 16}, true, 720, 1280}, {{0, 0}, false, 720, 1280}};
    ASSERT_EQ(open(0), EkOk);
    for (const SCase& c : cases) {
        thread.run([&] {
            device->stopPreview();
            ASSERT_EQ(device->startPreview(0, {}, 0, c.given ? &c.aspectRatio : nullptr), EkOk);
            SEkVideoResolution resolution;
            device->getPreviewResolution(&resolution);
            EXPECT_EQ(resolution.imageWidth, c.width)
                << c.aspectRatio.num << ":" << c.aspectRatio.den;
            EXPECT_EQ(resolution.imageHeight, c.height)
                << c.aspectRatio.num << ":" << c.aspectRatio.den;
            EkExpectCaptureRates(device, 2);
        });
    }
}

// Each tick delivers one upright frame stamped 40000 microseconds after the
// last and a 25th of a second of silent stereo audio stamped alike.
TEST_F(EkEmulatedCaptureDeviceTest, TicksDeliverFramesAndSilenceEvery40Milliseconds)
{
    ASSERT_EQ(open(EkCapturePreviewAttachHostFrame), EkOk);
    // Frames and audio arrive in separate callbacks, so the wait covers both. The condition runs
    // with the log's mutex held and must not lock it again.
    ASSERT_TRUE(log.waitFor([&] { return log.timestamps.size() >= 3 && log.audio.size() >= 3; }));
    // Stop before taking the lock: with the mutex held here, a callback blocked on it would keep
    // the capture thread from ever reaching this task.
    thread.run([&] { device->stopPreview(); });
    auto lock = log.lock();
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(log.timestamps[k], int64_t(40000 * k));
        EXPECT_EQ(log.sizes[k], std::make_pair(720, 1280));
        EXPECT_EQ(log.rotations[k], 0);
        EXPECT_TRUE(log.hostCopies[k]);
        EXPECT_EQ(log.devices[k], 0);
        EXPECT_EQ(log.audio[k].timestamp, int64_t(40000 * k));
        // 44100 samples a second over 25 ticks makes 1764 per channel.
        EXPECT_EQ(log.audio[k].samples, 1764);
        EXPECT_EQ(log.audio[k].channels, 2);
        EXPECT_TRUE(log.audio[k].silent);
    }
    EXPECT_EQ(log.droppedVideo, 0);
}

// A refused frame is not drawn; the audio and the counter go on, so the next
// accepted frame keeps the schedule.
TEST_F(EkEmulatedCaptureDeviceTest, RefusedFramesAreSkippedButTheClockRuns)
{
    // Set before the preview starts, so that the very first tick is refused too.
    log.acceptVideo = false;
    ASSERT_EQ(open(0), EkOk);
    ASSERT_TRUE(log.waitFor([&] { return log.audio.size() >= 2; }));
    log.acceptVideo = true;
    ASSERT_TRUE(log.waitFor([&] { return !log.timestamps.empty(); }));
    thread.run([&] {
        device->startAutoFocus(nullptr);
        device->stopPreview();
    });
    auto lock = log.lock();
    // The two audio blocks took stamps 0 and 40000. A clock counting only drawn frames would give
    // 0 here. Later multiples are fine, since the switch may come some ticks late.
    EXPECT_GE(log.timestamps.front(), 80000);
    EXPECT_EQ(log.timestamps.front() % 40000, 0);
    EXPECT_EQ(log.autoFocus, std::vector<bool>{false});
}

TEST_F(EkEmulatedCaptureDeviceTest, GrabberGetsHalvedUprightCopies)
{
    ASSERT_EQ(open(EkCapturePreviewGrabFrames), EkOk);
    ASSERT_TRUE(log.waitFor([&] { return !log.grabbed.empty(); }));
    thread.run([&] { device->close(); });
    auto lock = log.lock();
    // 1280 x 720 on its side: halved once, then stood up.
    EXPECT_EQ(log.grabbed.front().width, 360);
    EXPECT_EQ(log.grabbed.front().height, 640);
    // Which tick is grabbed first is left open; only the 40000 step is fixed.
    EXPECT_EQ(log.grabbed.front().timestamp % 40000, 0);
}

// The disc of a sixth of the height circles 240 pixels from the centre once
// every 3 seconds while its hue runs once round.
TEST_F(EkEmulatedCaptureDeviceTest, DiscCirclesTheCentreAndChangesHue)
{
    struct SCase {
        int64_t time;
        double angle;
        uint8_t red, green, blue;
    };
    // Angle and hue both advance 120 degrees a second: green after one second, cyan at the half
    // turn after 1.5.
    const SCase cases[] = {
        {0, 0.0, 255, 0, 0}, {1000000, 2 * M_PI / 3, 0, 255, 0}, {1500000, M_PI, 0, 255, 255}};
    thread.run([&] {
        // Lives inside the task, so it is also destroyed on the thread that owns the GL context.
        CEkEmulatedCapturePainter painter;
        for (const SCase& c : cases) {
            CEkVideoFrameRef frame;
            ASSERT_EQ(painter.draw(c.time, thread.worker().gpuAllocator(), frame.receive()), EkOk);
            EXPECT_EQ(frame->GetTimestamp(), c.time);
            EXPECT_EQ(frame->GetDisplayRotation(), 1);
            // Read as stored, not turned upright.
            frame->SetDisplayRotation(0);
            const SEkCapturePicture picture = EkReadCapturePicture(frame.get(), manager());
            ASSERT_EQ(picture.width, 1280);
            ASSERT_EQ(picture.height, 720);
            // y runs up in the drawing and down the rows.
            const int32_t x = 640 + int32_t(std::lround(240 * std::cos(c.angle)));
            // At 1000000 the angle is 120 degrees, giving x = 640 - 120 = 520 and y = 360 - 208 =
            // 152.
            const int32_t y = 360 - int32_t(std::lround(240 * std::sin(c.angle)));
            const uint8_t* centre = picture.pixel(x, y);
            EXPECT_NEAR(centre[0], c.red, 2) << c.time;
            EXPECT_NEAR(centre[1], c.green, 2) << c.time;
            EXPECT_NEAR(centre[2], c.blue, 2) << c.time;
            EXPECT_EQ(centre[3], 255) << c.time;
            // Cleared round it, and the disc is 120 pixels in radius.
            EXPECT_EQ(picture.pixel(640, 360)[3], 0) << c.time;
            // Probes outward along the same ray, five pixels inside the edge and then five
            // outside, so rounding cannot decide the result. The farthest points still lie within
            // the picture, which matters because pixel() checks no bounds.
            EXPECT_EQ(picture.pixel(x + int32_t(std::lround(115 * std::cos(c.angle))),
                                    y - int32_t(std::lround(115 * std::sin(c.angle))))[3],
                      255)
                << c.time;
            EXPECT_EQ(picture.pixel(x + int32_t(std::lround(125 * std::cos(c.angle))),
                                    y - int32_t(std::lround(125 * std::sin(c.angle))))[3],
                      0)
                << c.time;
        }
    });
}

TEST_F(EkEmulatedCaptureDeviceTest, RecordingIsAVideoOnlyMp4At25FramesASecond)
{
    const std::string folder = EkFreshTestFolder();
    // Nothing here makes the nested folder, so startRecording has to.
    const std::string file = folder + "/nested/recording.mp4";
    ASSERT_EQ(open(0), EkOk);
    EkResult started = EkErrUnexpected;
    size_t firstFrame = 0;
    thread.run([&] {
        {
            // The lock ends with this block: the mutex is not recursive, and a callback made on
            // this thread during startRecording would need it.
            auto lock = log.lock();
            firstFrame = log.timestamps.size();
        }
        started = device->startRecording(CEkString::fromUtf8(file.c_str()), 1.0f, {}, 0);
        // A second start is refused and must leave the running recording intact.
        EXPECT_EQ(device->startRecording(CEkString::fromUtf8(file.c_str()), 1.0f, {}, 0),
                  kRefusedError);
    });
    ASSERT_EQ(started, EkOk);
    ASSERT_TRUE(log.waitFor([&] { return log.timestamps.size() >= firstFrame + 10; }));
    bool stopped = false;
    // Stopping has to complete the file, as it is probed right after while the preview still runs.
    thread.run([&] { stopped = device->stopRecording(); });
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(log.recordingErrors.empty());
    const std::string probe = EkReadCommandOutput(
        "ffprobe -v error -show_entries stream=codec_type,width,height,r_frame_rate -of csv=p=0 '" +
        file + "'");
    // One line means one stream; an audio track would add another. The video keeps the 1280 x 720
    // lying size, unlike the upright preview.
    EXPECT_EQ(probe, "video,1280,720,25/1\n");
    const std::string frames = EkReadCommandOutput(
        "ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 '" + file +
        "'");
    // More than ten may be recorded before the stop takes effect, so this is a lower bound.
    EXPECT_GE(std::stoi(frames), 10);
}
