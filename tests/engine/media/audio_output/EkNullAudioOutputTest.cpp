/*
 * Checks a paced null audio output against a clock that moves only when a test changes m_nowNs.
 * The fixture opens the device through the backend factory and hands it that clock and a recorder,
 * so a test writes whole periods, steps time and compares the device's answers with the recorded
 * buffers. Sizes are bytes: in the default format a period is 1764 frames of 4 bytes, 7056 in all,
 * and lasts 40 ms. Start has to come before a write, because a closed device reports a period size
 * of 0.
 */
#include "engine/media/audio_output/EkAudioOutputBackend.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kMs = 1000000;
constexpr SEkAudioDeviceFormat kStereo44k = {2, 16, 44100, EkAudioDeviceSignedInt};

// A paced null device on a clock the test moves by hand, recording what it
// plays.
class NullDeviceTest : public testing::Test {
protected:
    // Overwrites m_device without releasing the previous one, so a test that opens twice must
    // release the first device itself.
    IEkAudioOutput* open(const SEkAudioDeviceFormat& format = kStereo44k)
    {
        SEkAudioOutputTarget target;
        target.backend = EkAudioOutputPacedNull;
        // The lambda reads the fixture's clock on each call; TearDown releases the device while
        // the fixture still exists.
        target.monotonicNs = [this] { return m_nowNs; };
        target.recorder = m_recorder;
        CEkAbstractAudioOutputDeviceInfo* info = CreateAudioOutputDeviceInfo(target);
        IEkAudioOutputFactory* factory = nullptr;
        CreateAudioOutputFactory(info, &factory);
        info->release();
        EXPECT_EQ(factory->CreateAudioOutput(format, &m_device), EkOk);
        factory->Release();
        return m_device;
    }
    void TearDown() override
    {
        if (m_device)
            m_device->Release();
    }
    // Offers whole periods and returns the bytes the device took. On a closed device the period
    // size is 0, so the buffer is empty.
    int64_t write(int64_t periods)
    {
        const std::vector<uint8_t> bytes(size_t(periods * m_device->GetPeriodSize()), 1);
        return m_device->Write(bytes.data(), int64_t(bytes.size()));
    }

    int64_t m_nowNs = 1000 * kMs;
    std::shared_ptr<CEkPlayedAudioRecorder> m_recorder = std::make_shared<CEkPlayedAudioRecorder>();
    IEkAudioOutput* m_device = nullptr;
};

TEST_F(NullDeviceTest, PeriodIsFortyMillisecondsRoundedDownToEvenFrames)
{
    struct Case {
        SEkAudioDeviceFormat format;
        int64_t periodBytes;
    };
    // The period is rate * 40 / 1000 frames: 11025 Hz gives 441, made even as 440, and 48000 Hz
    // gives 1920 frames of 8 bytes.
    const Case cases[] = {
        {kStereo44k, 1764 * 4},                             // 1764 frames, 7056 bytes
        {{2, 16, 22050, EkAudioDeviceSignedInt}, 882 * 4},  // 882 frames
        {{1, 8, 11025, EkAudioDeviceUnsignedInt}, 440 * 1}, // 441 rounded down to even
        {{2, 32, 48000, EkAudioDeviceFloat}, 1920 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.sampleRate);
        IEkAudioOutput* device = open(c.format);
        EXPECT_EQ(device->GetPeriodSize(), 0);
        ASSERT_TRUE(device->Start());
        EXPECT_EQ(device->GetPeriodSize(), c.periodBytes);
        device->Release();
        // Cleared so that TearDown does not release the same device a second time.
        m_device = nullptr;
    }
}

TEST_F(NullDeviceTest, WritesTakeOnlyFreeBuffersUntilTheirDurationHasPassed)
{
    IEkAudioOutput* device = open();
    ASSERT_TRUE(device->Start());
    EXPECT_EQ(device->GetState(), EkAudioOutputOpened);
    EXPECT_EQ(write(3), 3 * 7056);
    EXPECT_EQ(device->GetState(), EkAudioOutputPlaying);
    // Three periods into the two buffers left: two are taken.
    EXPECT_EQ(write(3), 2 * 7056);
    // All five buffers are queued now, so a further period is refused whole.
    EXPECT_EQ(write(1), 0);
    EXPECT_EQ(device->GetBufferedSize(), 5 * 7056);

    // Half a period later half of the first buffer has sounded, none is free.
    m_nowNs += 20 * kMs;
    // 20 ms at 44100 Hz are 882 frames of 4 bytes, 3528 bytes already sounded.
    EXPECT_EQ(device->GetBufferedSize(), 5 * 7056 - 882 * 4);
    EXPECT_EQ(write(1), 0);
    // Once its duration has passed the first buffer is free again.
    m_nowNs += 20 * kMs;
    // Two periods are offered, but 40 ms have freed a single buffer.
    EXPECT_EQ(write(2), 7056);
    // Five full buffers last 5 * 40 = 200 ms, so the queue is empty at exactly this moment.
    m_nowNs += 200 * kMs;
    EXPECT_EQ(device->GetBufferedSize(), 0);
}

TEST_F(NullDeviceTest, RecordsBuffersBackToBackAndAfterAnUnderrunFromTheWrite)
{
    IEkAudioOutput* device = open();
    ASSERT_TRUE(device->Start());
    const int64_t start = m_nowNs;
    ASSERT_EQ(write(2), 2 * 7056);
    m_nowNs += 30 * kMs;
    // Written at 30 ms, yet it starts at 80 ms, when the two buffers before it have ended.
    ASSERT_EQ(write(1), 7056);
    // The queue ran dry at 120 ms; the next buffer starts when written.
    m_nowNs = start + 500 * kMs;
    ASSERT_EQ(write(1), 7056);

    const std::vector<SEkPlayedAudioBuffer> played = m_recorder->buffers();
    ASSERT_EQ(played.size(), 4u);
    const int64_t expectedStarts[] = {start, start + 40 * kMs, start + 80 * kMs, start + 500 * kMs};
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].startNs, expectedStarts[i]);
        EXPECT_EQ(played[i].bytes.size(), 7056u);
        EXPECT_EQ(played[i].format.sampleRate, 44100);
    }
}

TEST_F(NullDeviceTest, ResetForgetsTheBuffersThatHadNotBegun)
{
    IEkAudioOutput* device = open();
    ASSERT_TRUE(device->Start());
    ASSERT_EQ(write(4), 4 * 7056);
    m_nowNs += 50 * kMs; // the second buffer is sounding
    device->Reset();
    EXPECT_EQ(device->GetBufferedSize(), 0);
    // Buffers begin at 0, 40, 80 and 120 ms; at 50 ms the first two have begun and stay recorded.
    EXPECT_EQ(m_recorder->buffers().size(), 2u);
    // Reset also frees the buffer that was sounding, so all five can be filled at once.
    EXPECT_EQ(write(5), 5 * 7056);
}

TEST_F(NullDeviceTest, StopClosesTheDeviceAndKeepsItsState)
{
    IEkAudioOutput* device = open();
    EXPECT_EQ(write(1), 0); // closed: nothing is taken
    ASSERT_TRUE(device->Start());
    ASSERT_EQ(write(1), 7056);
    device->Stop();
    EXPECT_EQ(device->GetFormat().sampleRate, 0);
    EXPECT_EQ(device->GetPeriodSize(), 0);
    EXPECT_EQ(device->GetBufferedSize(), 0);
    // Stop clears format and sizes but not the state; the next Start sets it back to opened.
    EXPECT_EQ(device->GetState(), EkAudioOutputPlaying);
    EXPECT_EQ(device->GetLastError(), EkAudioOutputNoError);
    EXPECT_EQ(write(1), 0);
    // Started again it opens with the requested format.
    ASSERT_TRUE(device->Start());
    EXPECT_EQ(device->GetFormat().sampleRate, 44100);
    EXPECT_EQ(device->GetState(), EkAudioOutputOpened);
}

TEST_F(NullDeviceTest, FormatWithoutWholeBytesFailsToStart)
{
    IEkAudioOutput* device = open({2, 12, 44100, EkAudioDeviceSignedInt});
    EXPECT_FALSE(device->Start());
    EXPECT_EQ(device->GetState(), EkAudioOutputClosed);
    EXPECT_EQ(device->GetLastError(), EkAudioOutputOpenError);
    EXPECT_EQ(device->GetFormat().sampleRate, 0);
}

} // namespace
