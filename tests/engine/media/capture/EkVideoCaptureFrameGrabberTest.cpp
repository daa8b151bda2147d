/*
 * Submits BGRA frames to a CEkVideoCaptureFrameGrabber and checks what reaches its callback on the
 * grabber's own thread: size, first pixel, timestamp and attributes. CGrabbedFrames copies these
 * values under a mutex, and the tests wait on its condition variable until enough have come. Its
 * gate can hold the grabber thread inside a delivery, which makes the dropping of pending frames
 * repeatable. Each grabber lives in an inner block, so it is gone before its callback and the
 * fixture's allocator.
 */
#include "engine/media/capture/EkVideoCaptureFrameGrabber.h"

#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/media/capture/EkGrabbedFrameCallback.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

// Plain copies of what one delivery carried, so the test can examine them later on its own thread
// without holding the frame.
struct SGrabbed {
    int32_t width;
    int32_t height;
    int64_t timestamp;
    uint32_t firstPixel;
    int colorMatrix;
    int fullRange;
    std::string threadName;
    // Invalid when the attribute was not set.
    CEkVariant sensorRotation;
};

// Records the grabbed frames; while the gate is closed the grabber thread
// waits inside the first delivery, so the test can queue frames behind it.
class CGrabbedFrames : public CEkGrabbedFrameCallback {
public:
    // Runs on the grabber thread. The frame is recorded before the wait for the gate, so
    // waitForCount can return while this delivery is still held up.
    void onCapturedFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp) override
    {
        SEkImagePosition position;
        SEkImagePlanes planes;
        frame->GetImagePosition(&position);
        frame->GetHostPlanes(&planes);
        uint32_t pixel;
        // Copies the pixel's bytes instead of casting the plane pointer, which avoids alignment
        // and aliasing trouble.
        std::memcpy(&pixel, planes.planes[0], sizeof pixel);
        char threadName[16] = {};
        pthread_getname_np(pthread_self(), threadName, sizeof threadName);
        std::unique_lock<std::mutex> locker(m_mutex);
        m_frames.push_back({position.width, position.height, timestamp, pixel,
                            frame->GetAttribute(EkFrameAttrYuvColorMatrix).toInt(),
                            frame->GetAttribute(EkFrameAttrFullRangeYuv).toInt(), threadName,
                            frame->GetAttribute("sensorrotation")});
        // Wakes all waiters because one condition variable serves two conditions, the frame count
        // and the gate; waking a single thread could pick the wrong one.
        m_changed.notify_all();
        // The wait gives up the mutex, so the test can still read the frames and open the gate
        // meanwhile.
        m_changed.wait(locker, [this] { return m_gateOpen; });
    }

    void closeGate() { setGate(false); }
    void openGate() { setGate(true); }
    void waitForCount(size_t count)
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_changed.wait(locker, [&] { return m_frames.size() >= count; });
    }
    std::vector<SGrabbed> frames()
    {
        // The list is copied under the lock, as the grabber thread may still be adding to it.
        std::lock_guard<std::mutex> locker(m_mutex);
        return m_frames;
    }

private:
    void setGate(bool open)
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_gateOpen = open;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SGrabbed> m_frames;
    // Open from the start, so only a test that closes it holds up deliveries.
    bool m_gateOpen = true;
};

class EkVideoCaptureFrameGrabber : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(EkCreateHostVideoFrameAllocator(32, &m_allocator), EkOk); }
    void TearDown() override { m_allocator->Release(); }

    // A BGRA frame of one colour.
    CEkVideoFrameRef solidFrame(uint32_t width, uint32_t height, uint32_t pixel)
    {
        return patternFrame(width, height, [pixel](uint32_t, uint32_t) { return pixel; });
    }

    // A BGRA frame whose pixels are pixelAt(x, y).
    template <typename PixelAt>
    CEkVideoFrameRef patternFrame(uint32_t width, uint32_t height, PixelAt pixelAt)
    {
        CEkVideoFrameRef frame;
        SEkImagePosition size;
        size.width = int32_t(width);
        size.height = int32_t(height);
        // EXPECT is used because gtest's ASSERT macros cannot return from a function that yields a
        // value.
        EXPECT_EQ(m_allocator->AllocateVideoFrame(EK_PIXFMT_BGRA, size, {1, 1}, {1, 1}, 0,
                                                  frame.receive()),
                  EkOk);
        SEkImagePlanes planes;
        EXPECT_EQ(frame->GetHostPlanes(&planes), EkOk);
        for (uint32_t y = 0; y < height; ++y) {
            // Rows are found through the line size, which may be larger than width x 4.
            auto* row = reinterpret_cast<uint32_t*>(planes.planes[0] + y * planes.lineSizes[0]);
            for (uint32_t x = 0; x < width; ++x)
                row[x] = pixelAt(x, y);
        }
        return frame;
    }

    // The colour matrix and range set here are expected back as frame attributes. Rotation, flip,
    // ratio and sensor rotation keep their defaults, and the tests set them where needed.
    static SEkCapturedFrameDesc describe(uint32_t width, uint32_t height, int64_t timestamp)
    {
        SEkCapturedFrameDesc desc;
        desc.width = width;
        desc.height = height;
        desc.pixelFormat = EK_PIXFMT_BGRA;
        desc.timestamp = timestamp;
        desc.yuvColorMatrix = 1;
        desc.fullRangeYuv = 1;
        return desc;
    }

    IEkVideoFrameAllocator* m_allocator = nullptr;
    CGrabbedFrames m_grabbed;
};

} // namespace

TEST_F(EkVideoCaptureFrameGrabber, HalvesLargeFramesUntilBelow720p)
{
    struct Case {
        uint32_t width, height;
        bool keepFullSize;
        int32_t grabbedWidth, grabbedHeight;
    };
    // Height alone does not cause halving: 1279 x 2000 stays as it is, while 1280 x 720, exactly
    // at the limit, is still halved to 640 x 360. 3840 x 2160 takes two steps, and keepFullSize
    // turns the halving off.
    const Case cases[] = {
        // Through 1920 x 1080 on the way down.
        {3840, 2160, false, 960, 540}, {1920, 1080, false, 960, 540},
        {1280, 720, false, 640, 360},  {1279, 2000, false, 1279, 2000},
        {1280, 720, true, 1280, 720},  {3840, 2160, true, 3840, 2160},
    };
    // With one colour everywhere, blending neighbouring pixels during halving must leave the value
    // unchanged, so the first pixel can be compared exactly.
    const uint32_t pixel = 0xff3080c0;
    for (const Case& c : cases) {
        CGrabbedFrames grabbed;
        {
            CEkVideoCaptureFrameGrabber grabber(m_allocator, &grabbed, c.keepFullSize);
            // The temporary frame reference ends with this statement while the grabber works on
            // another thread, so submit cannot rely on the caller keeping the frame alive.
            grabber.submit(solidFrame(c.width, c.height, pixel).get(),
                           describe(c.width, c.height, 40000));
            grabbed.waitForCount(1);
        }
        const std::vector<SGrabbed> frames = grabbed.frames();
        ASSERT_EQ(frames.size(), 1u) << c.width << "x" << c.height;
        EXPECT_EQ(frames[0].width, c.grabbedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(frames[0].height, c.grabbedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(frames[0].timestamp, 40000);
        EXPECT_EQ(frames[0].firstPixel, pixel);
        EXPECT_EQ(frames[0].colorMatrix, 1);
        EXPECT_EQ(frames[0].fullRange, 1);
        // Cut to the 15 bytes a thread name holds.
        EXPECT_EQ(frames[0].threadName, "Capture grabber");
        EXPECT_FALSE(frames[0].sensorRotation.isValid());
    }
}

TEST_F(EkVideoCaptureFrameGrabber, TurnsMirrorsAndCropsAsDescribed)
{
    // Writes each pixel's position into its value, so the first grabbed pixel tells where it came
    // from: column 49, row 35 reads 0x00230031.
    const auto pixelAt = [](uint32_t x, uint32_t y) { return (y << 16) | x; };
    struct Case {
        uint32_t width, height;
        int32_t rotation;
        uint32_t flip;
        int32_t ratioNum, ratioDen;
        int32_t grabbedWidth, grabbedHeight;
        // The source pixel that lands first, when no halving blends them.
        uint32_t firstX, firstY;
    };
    // A ratio of 0 to 0 means no cut. Cuts are centred: 64 x 36 at 4 to 3 keeps 36 x 4 / 3 = 48
    // columns and starts at (64 - 48) / 2 = 8. Rotation 3 turns the other way round from 1, so the
    // top right pixel comes first. In the last case 3840 x 2160 becomes 960 x 540, then 540 x 960,
    // then 540 x 540.
    const Case cases[] = {
        // A quarter turn clockwise: the first pixel is the bottom left one.
        {64, 36, 1, 0, 0, 0, 36, 64, 0, 35},
        // Mirrored first: the bottom right one of the square cut from
        // columns 14 to 49.
        {64, 36, 1, 1, 1, 1, 36, 36, 49, 35},
        // Only a mirror, or only a ratio: 16 x 9 cut to 4 x 3 from column 8.
        {64, 36, 0, 1, 0, 0, 64, 36, 63, 0},
        {64, 36, 0, 0, 4, 3, 48, 36, 8, 0},
        {64, 36, 3, 0, 0, 0, 36, 64, 63, 0},
        // Halved twice first, then turned and cut.
        {3840, 2160, 1, 0, 1, 1, 540, 540, UINT32_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " rotation " << c.rotation
                                        << " flip " << c.flip);
        CGrabbedFrames grabbed;
        {
            CEkVideoCaptureFrameGrabber grabber(m_allocator, &grabbed, false);
            SEkCapturedFrameDesc desc = describe(c.width, c.height, 40000);
            desc.displayRotation = c.rotation;
            desc.flipHorizontally = c.flip;
            desc.aspectRatioNum = c.ratioNum;
            desc.aspectRatioDen = c.ratioDen;
            // Only passed along as an attribute: the cases with rotation 0 keep their orientation
            // in spite of the 270.
            desc.sensorRotation = 270;
            grabber.submit(patternFrame(c.width, c.height, pixelAt).get(), desc);
            grabbed.waitForCount(1);
        }
        const std::vector<SGrabbed> frames = grabbed.frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].width, c.grabbedWidth);
        EXPECT_EQ(frames[0].height, c.grabbedHeight);
        if (c.firstX != UINT32_MAX) {
            EXPECT_EQ(frames[0].firstPixel, pixelAt(c.firstX, c.firstY));
        }
        EXPECT_EQ(frames[0].timestamp, 40000);
        EXPECT_EQ(frames[0].colorMatrix, 1);
        EXPECT_EQ(frames[0].fullRange, 1);
        EXPECT_EQ(frames[0].sensorRotation.toInt(), 270);
    }
}

TEST_F(EkVideoCaptureFrameGrabber, KeepsOnlyTheNewestPendingFrame)
{
    {
        CEkVideoCaptureFrameGrabber grabber(m_allocator, &m_grabbed, false);
        // Has to come before the first submit, or that delivery could finish and the later frames
        // would no longer pile up behind it.
        m_grabbed.closeGate();
        grabber.submit(solidFrame(64, 64, 1).get(), describe(64, 64, 0));
        // The worker now waits inside the first delivery.
        m_grabbed.waitForCount(1);
        // Waits in the pending place until the next submit replaces it, so timestamp 40000 is
        // never delivered.
        grabber.submit(solidFrame(64, 64, 2).get(), describe(64, 64, 40000));
        grabber.submit(solidFrame(64, 64, 3).get(), describe(64, 64, 80000));
        m_grabbed.openGate();
        m_grabbed.waitForCount(2);
    }
    // Read after the grabber is gone, so no late delivery can change the count of two.
    const std::vector<SGrabbed> frames = m_grabbed.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].timestamp, 0);
    EXPECT_EQ(frames[1].timestamp, 80000);
    EXPECT_EQ(frames[1].firstPixel, 3u);
}
