/*
 * Drives the buffer capture device by handing it frames and audio made in memory, then checks what
 * reaches a recording callback log. The fixture creates, starts, stops and releases the device on
 * a capture thread, while configure and the pushes are called from the test's own thread. A test
 * configures the device, starts the preview and then pushes frames, waiting for each to come out
 * before the next. Expected pictures are computed from the same input by the host-frame turn.
 */
#include "engine/streaming/capture/EkBufferCaptureDevice.h"

#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/render/frames/EkCropRotateHostFrame.h"
#include "tests/engine/streaming/capture/EkCaptureTestRig.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Owns the thread, the callback log and one device per test. The device pointer is a counted
// reference that TearDown gives back.
class EkBufferCaptureDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(thread.ready());
        thread.run([this] {
            IEkVideoCaptureDevice* opened = nullptr;
            // A failed ASSERT leaves only this lambda, so device stays null; that is why TearDown
            // tests it.
            ASSERT_EQ(CreateBufferCaptureDevice(manager(), thread.worker().gpuAllocator(),
                                                thread.worker().hostAllocator(), &log, &opened),
                      EkOk);
            device = static_cast<CEkBufferCaptureDevice*>(opened);
        });
    }
    // Releases the device before the log and the thread go, since members are destroyed only after
    // TearDown.
    void TearDown() override
    {
        thread.run([this] {
            if (device)
                device->Release();
        });
    }

    IEkVideoEffectResourceManager* manager() { return thread.worker().resourceManager(); }

    // The result is read right after run, so this relies on run returning only once the lambda has
    // finished.
    EkResult startPreview(uint32_t flags = 0)
    {
        EkResult started = EkOk;
        thread.run([&] { started = device->startPreview(0, {}, flags, nullptr); });
        return started;
    }

    // A width x height RGBA host frame, black with a white block in its
    // top-left corner.
    CEkVideoFrameRef markedFrame(int32_t width, int32_t height)
    {
        CEkVideoFrameRef frame;
        EXPECT_EQ(thread.worker().hostAllocator()->AllocateVideoFrame(
                      EK_PIXFMT_RGBA, {width, height, 0, 0}, {1, 1}, {1, 1}, 0, frame.receive()),
                  EkOk);
        SEkImagePlanes planes;
        frame->GetHostPlanes(&planes);
        for (int32_t y = 0; y < height; ++y) {
            // Rows are stepped by the frame's own line size, which may be larger than width * 4.
            uint8_t* row = planes.planes[0] + size_t(y) * size_t(planes.lineSizes[0]);
            for (int32_t x = 0; x < width; ++x) {
                // A 64x128 frame gets a 16x16 block, a 64x32 frame one of 16x4. Sitting in one
                // corner, it lands elsewhere after each turn or mirroring.
                const uint8_t value = x < width / 4 && y < height / 8 ? 255 : 0;
                row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = value;
                row[x * 4 + 3] = 255;
            }
        }
        return frame;
    }

    // Hands the frame in and waits until one more frame came out.
    void pushAndWait(IEkVideoFrame* frame, int64_t timestamp)
    {
        // The count is taken before the push; read afterwards, it might already include the new
        // frame and the wait would never see an increase.
        size_t before = 0;
        {
            auto lock = log.lock();
            before = log.timestamps.size();
        }
        ASSERT_EQ(device->pushVideoFrame(frame, timestamp), EkOk);
        ASSERT_TRUE(log.waitFor([&] { return log.timestamps.size() > before; }));
    }

    // Declared before the log, whose initializer needs the thread's resource manager; destruction
    // then runs the other way round.
    EkCaptureThread thread;
    EkCaptureCallbackLog log{thread.worker().resourceManager()};
    CEkBufferCaptureDevice* device = nullptr;
};

} // namespace

// An odd number of quarter turns swaps the sides, so 1080x1920 with rotation 1 or 3 previews as
// 1920x1080, while 0 and 2 keep them. The supported size stays the configured one, not turned.
TEST_F(EkBufferCaptureDeviceTest, PreviewIsTheConfiguredSizeTurnedUpright)
{
    struct Case {
        uint32_t width, height;
        int32_t rotation;
        uint32_t previewWidth, previewHeight;
    };
    const Case cases[] = {
        {1080, 1920, 1, 1920, 1080},
        {1080, 1920, 3, 1920, 1080},
        {1080, 1920, 2, 1080, 1920},
        {1920, 1080, 0, 1920, 1080},
    };
    for (const Case& c : cases) {
        device->configure(c.width, c.height, {25, 1}, c.rotation, 0);
        SEkVideoResolution preview;
        device->getPreviewResolution(&preview);
        EXPECT_EQ(preview.imageWidth, c.previewWidth) << c.rotation;
        EXPECT_EQ(preview.imageHeight, c.previewHeight) << c.rotation;
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        device->getSupportedSizes(&sizes);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0], std::make_pair(c.width, c.height));
    }
    EkExpectCaptureRates(device, 1);
}

// Walks one device through start without configure, start, second start, stop, and start again.
// Both refusals, not configured and already started, carry the same result code.
TEST_F(EkBufferCaptureDeviceTest, StartsOnlyOnceAfterEachConfigure)
{
    EkLogCapture messages;
    EXPECT_EQ(startPreview(), ekResultCode(0x86666fffu));
    EXPECT_TRUE(messages.contains("Buffer capture device is not initialized!"));

    device->configure(1080, 1920, {30, 1}, 1, 1);
    EXPECT_EQ(startPreview(EkCapturePreviewGrabFrames), ekResultCode(0x86667010u));
    // Already started.
    EXPECT_EQ(startPreview(), ekResultCode(0x86666fffu));

    // Stopping forgets the configuration and ends the worker.
    thread.run([&] { device->stopPreview(); });
    messages.clear();
    EXPECT_EQ(startPreview(), ekResultCode(0x86666fffu));
    EXPECT_TRUE(messages.contains("Buffer capture device is not initialized!"));
    device->configure(1080, 1920, {30, 1}, 1, 1);
    EXPECT_EQ(startPreview(), ekResultCode(0x86667010u));
    // After a stop the device can be configured and gives the usual start result, yet it takes no
    // more frames.
    CEkVideoFrameRef frame = markedFrame(64, 32);
    EXPECT_EQ(device->pushVideoFrame(frame.get(), 0), EkErrNotReady);
}

// Times count from the first frame handed in; audio joins the video's clock
// at the frame it arrives after.
TEST_F(EkBufferCaptureDeviceTest, TimesCountFromTheFirstFrame)
{
    device->configure(64, 32, {25, 1}, 0, 0);
    // This code, not EkOk, is what a start that works returns: frames come out after it.
    ASSERT_EQ(startPreview(EkCapturePreviewAttachHostFrame), ekResultCode(0x86667010u));
    CEkVideoFrameRef frame = markedFrame(64, 32);
    // The first push sets the zero point, so 5000000 comes out as 0 and 5040000 as 40000.
    pushAndWait(frame.get(), 5000000);
    pushAndWait(frame.get(), 5040000);

    IEkAudioSamples* samples = nullptr;
    thread.run([&] {
        IEkAudioSamplesAllocator* allocator = nullptr;
        ASSERT_EQ(CreateHostAudioSamplesAllocator(&allocator), EkOk);
        ASSERT_EQ(allocator->AllocateAudioSamples(1, 44100, 1024, 1, &samples), EkOk);
        allocator->Release();
    });
    // The first audio time is pinned to the last video time, 40000. The second adds its distance
    // from the first: 9023220 - 9000000 = 23220, giving 63220.
    for (int64_t audioTime : {9000000, 9023220}) {
        samples->SetTimestamp(audioTime);
        device->onAudioSamplesCaptured(samples);
    }
    samples->Release();

    auto lock = log.lock();
    EXPECT_EQ(log.timestamps, (std::vector<int64_t>{0, 40000}));
    EXPECT_EQ(log.hostCopies, (std::vector<bool>{true, true}));
    ASSERT_EQ(log.audio.size(), 2u);
    EXPECT_EQ(log.audio[0].timestamp, 40000);
    EXPECT_EQ(log.audio[1].timestamp, 63220);
}

// Without rotation or mirroring the uploaded picture goes out as it is;
// otherwise it is turned clockwise by the sensor's quarter turns and
// mirrored, as the host-frame turn does it.
TEST_F(EkBufferCaptureDeviceTest, FramesAreTurnedAndMirroredAsConfigured)
{
    struct Case {
        int32_t rotation;
        uint8_t flip;
    };
    // Covers every quarter turn and mirroring both with and without one. {0, 0} is the case where
    // the picture passes unchanged.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {0, 1}};
    // Unequal sides make a missing turn show in the size already: one quarter turn gives 128x64.
    const int32_t width = 64, height = 128;
    for (const Case& c : cases) {
        device->configure(width, height, {25, 1}, c.rotation, c.flip);
        ASSERT_EQ(startPreview(), ekResultCode(0x86667010u));
        CEkVideoFrameRef frame = markedFrame(width, height);
        pushAndWait(frame.get(), 0);

        CEkVideoFrameRef expected;
        thread.run([&] {
            SEkImagePlanes planes;
            frame->GetHostPlanes(&planes);
            // The expected picture comes from the pushed frame with the same rotation and flip, so
            // no stored image is needed.
            ASSERT_EQ(EkCropRotateHostFrame(&planes, EK_PIXFMT_RGBA, width, height, c.rotation,
                                            c.flip != 0, false, nullptr,
                                            thread.worker().hostAllocator(), expected.receive()),
                      EkOk);
            device->stopPreview();
            // A stopped device takes no more frames: make a new one.
            device->Release();
            IEkVideoCaptureDevice* opened = nullptr;
            ASSERT_EQ(CreateBufferCaptureDevice(manager(), thread.worker().gpuAllocator(),
                                                thread.worker().hostAllocator(), &log, &opened),
                      EkOk);
            // The new device serves the next case; the one made in the last round is left for
            // TearDown.
            device = static_cast<CEkBufferCaptureDevice*>(opened);
        });
        SEkImagePosition size;
        expected->GetImagePosition(&size);
        SEkImagePlanes planes;
        expected->GetHostPlanes(&planes);
        auto lock = log.lock();
        // The log is kept across cases, so the newest picture is the one that belongs to this
        // case.
        const SEkCapturePicture& picture = log.pictures.back();
        ASSERT_EQ(picture.width, size.width) << c.rotation;
        ASSERT_EQ(picture.height, size.height) << c.rotation;
        // The turn is already in the pixels, so no rotation is left for the receiver to apply.
        EXPECT_EQ(log.rotations.back(), 0);
        int32_t differences = 0;
        for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.width; ++x)
                differences += picture.pixel(x, y)[0] !=
                               planes.planes[0][size_t(y) * size_t(planes.lineSizes[0]) + x * 4];
        }
        EXPECT_EQ(differences, 0) << "rotation " << c.rotation << " flip " << int(c.flip);
    }
}
