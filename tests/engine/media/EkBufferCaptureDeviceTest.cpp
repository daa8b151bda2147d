/*
 * Exercises CEkBufferCaptureDevice through its public calls: the sizes that follow from
 * configure(), the result codes of startPreview() and the interfaces the object answers to. The
 * fixture builds a new device over a host frame allocator for each test and releases it
 * afterwards. No frame is pushed through the device; the tests look at returned values and logged
 * text.
 */
#include "engine/media/EkBufferCaptureDevice.h"

#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

class EkBufferCaptureDevice : public testing::Test {
protected:
    void SetUp() override
    {
        IEkVideoFrameAllocator* allocator = nullptr;
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(32, &allocator), EkOk);
        m_device = new CEkBufferCaptureDevice(allocator, nullptr);
        // Balances the reference the create call handed out; the fixture does not touch the
        // allocator after this.
        allocator->Release();
    }
    // The device is reference counted, so a test has to release whatever QueryInterface gave it
    // before this last Release().
    void TearDown() override { m_device->Release(); }

    EkResult startPreview(uint32_t flags = 0)
    {
        return m_device->startPreview(0, {}, flags, nullptr);
    }

    CEkBufferCaptureDevice* m_device = nullptr;
};

} // namespace

TEST_F(EkBufferCaptureDevice, PreviewIsTheConfiguredSizeTurnedUpright)
{
    struct Case {
        uint32_t width, height;
        int32_t rotation;
        uint32_t previewWidth, previewHeight;
    };
    // Rotations 1 and 3 swap the sides and 0 and 2 keep them: 1080x1920 with rotation 1 previews
    // as 1920x1080, with rotation 2 as 1080x1920.
    const Case cases[] = {
        {1080, 1920, 1, 1920, 1080},
        {1080, 1920, 3, 1920, 1080},
        {1080, 1920, 2, 1080, 1920},
        {1920, 1080, 0, 1920, 1080},
    };
    for (const Case& c : cases) {
        m_device->configure(c.width, c.height, {25, 1}, c.rotation, 0);
        SEkVideoResolution preview;
        m_device->getPreviewResolution(&preview);
        EXPECT_EQ(preview.imageWidth, c.previewWidth) << c.rotation;
        EXPECT_EQ(preview.imageHeight, c.previewHeight) << c.rotation;
        // The supported size stays as configured, unturned, and each configure() replaces the last
        // one, so the list holds one entry in every round.
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        m_device->getSupportedSizes(&sizes);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0], std::make_pair(c.width, c.height));
    }
    SEkRational frameRate;
    m_device->getFrameRate(&frameRate);
    EXPECT_EQ(frameRate.num, 25);
    EXPECT_EQ(frameRate.den, 1);
}

TEST_F(EkBufferCaptureDevice, StartsOnlyOnceAfterEachConfigure)
{
    EkLogCapture log;
    // The same code refuses a device that is not configured and one already started, so the log
    // text is what tells the two apart.
    EXPECT_EQ(startPreview(), ekResultCode(0x86666fffu));
    EXPECT_TRUE(log.contains("Buffer capture device is not initialized!"));

    m_device->configure(1080, 1920, {30, 1}, 1, 1);
    EXPECT_EQ(startPreview(EkCapturePreviewGrabFrames), ekResultCode(0x86667010u));
    // Already started.
    EXPECT_EQ(startPreview(), ekResultCode(0x86666fffu));

    // Stopping forgets the configuration.
    m_device->stopPreview();
    // Without this the message logged by the first refusal would satisfy the check below.
    log.clear();
    EXPECT_EQ(startPreview(), ekResultCode(0x86666fffu));
    EXPECT_TRUE(log.contains("Buffer capture device is not initialized!"));
    m_device->configure(1080, 1920, {30, 1}, 1, 1);
    EXPECT_EQ(startPreview(), ekResultCode(0x86667010u));
}

TEST_F(EkBufferCaptureDevice, AnswersBothCaptureInterfacesAndDoesNotRecord)
{
    IEkVideoCaptureDevice* device = nullptr;
    ASSERT_EQ(
        m_device->QueryInterface(EkIID_IEkVideoCaptureDevice, reinterpret_cast<void**>(&device)),
        EkOk);
    IEkBufferCaptureDevice* buffer = nullptr;
    ASSERT_EQ(
        device->QueryInterface(EkIID_IEkBufferCaptureDevice, reinterpret_cast<void**>(&buffer)),
        EkOk);
    EXPECT_EQ(static_cast<IEkBufferCaptureDevice*>(m_device), buffer);
    buffer->Release();
    // Starting a recording reports success, yet stopping it returns false.
    EXPECT_EQ(device->startRecording(CEkString("out.mp4"), 1.0f, {}, 0), EkOk);
    EXPECT_FALSE(device->stopRecording());
    SEkAudioResolution audio;
    device->getAudioResolution(&audio);
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.sampleFormat, 1);
    EXPECT_EQ(audio.channelCount, 1);
    device->Release();
}
