#include "tests/engine/streaming/output/EkStreamingOutputTestRig.h"

#include <gtest/gtest.h>

namespace {

// Records what the audio output tells its output stage.
class EkRecordingAudioOwner : public IEkStreamingAudioOutputOwner {
public:
    void onAudioReady() override { ready = true; }
    void raiseOffset(int64_t milliseconds) override { raisedTo = milliseconds; }
    void requestNextAudioSamples() override { ++credits; }
    void notifyAudioDelay(int64_t milliseconds) override { delay = milliseconds; }

    std::atomic<bool> ready{false};
    std::atomic<int64_t> raisedTo{0};
    std::atomic<int32_t> credits{0};
    std::atomic<int64_t> delay{0};
};

// The audio output alone on the paced null device, both on a virtual clock
// that reads 1000 when the playback starts.
class EkStreamingAudioOutputTest : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1000;

    void SetUp() override
    {
        SEkAudioOutputTarget target;
        target.backend = EkAudioOutputPacedNull;
        target.monotonicNs = [this] { return m_clock.now() * 1000000; };
        target.recorder = m_recorder;
        CEkAbstractAudioOutputDeviceInfo* info = CreateAudioOutputDeviceInfo(target);
        m_audio = std::make_unique<CEkStreamingAudioOutput>(&m_owner, &m_clock,
                                                            EkAudioOutputDeviceOf(info));
        info->release();
        m_audio->start(EkTimeCriticalPriority);
        CreateHostAudioSamplesAllocator(&m_allocator);
        m_clock.set(kStart);
        m_outputClock.restart();
        m_audio->start(0, 44100, m_outputClock, nullptr);
    }
    void TearDown() override
    {
        m_audio->stop();
        m_audio->quit();
        m_audio->wait();
        m_audio.reset();
        m_allocator->Release();
    }

    void pushBlocks(int count)
    {
        for (int i = 0; i < count; ++i) {
            IEkAudioSamples* samples = EkMakeTestAudioBlock(m_allocator);
            m_audio->pushSamples(samples, EkTestAudioBlockTime(m_pushed++));
            samples->Release();
        }
    }
    // The played buffers once `count` of them are in; each as start and
    // length in milliseconds and whether it held sound.
    struct Played {
        int64_t start;
        int64_t milliseconds;
        bool sound;
        bool operator==(const Played& o) const
        {
            return start == o.start && milliseconds == o.milliseconds && sound == o.sound;
        }
    };
    std::vector<Played> played(size_t count)
    {
        std::vector<Played> result = playedNow();
        for (int i = 0; i < 10000 && result.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            result = playedNow();
        }
        return result;
    }
    std::vector<Played> playedNow() const
    {
        std::vector<Played> result;
        for (const SEkPlayedAudioBuffer& b : m_recorder->buffers())
            result.push_back(
                {b.startNs / 1000000, int64_t(b.bytes.size() / 4 * 1000 / 44100),
                 std::any_of(b.bytes.begin(), b.bytes.end(), [](uint8_t v) { return v != 0; })});
        return result;
    }
    template <typename Predicate>
    static bool await(Predicate predicate)
    {
        for (int i = 0; i < 10000; ++i) {
            if (predicate())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    EkVirtualStreamingClock m_clock;
    CEkStreamingStopwatch m_outputClock{&m_clock};
    std::shared_ptr<CEkPlayedAudioRecorder> m_recorder = std::make_shared<CEkPlayedAudioRecorder>();
    EkRecordingAudioOwner m_owner;
    std::unique_ptr<CEkStreamingAudioOutput> m_audio;
    IEkAudioSamplesAllocator* m_allocator = nullptr;
    int64_t m_pushed = 0;
};

} // namespace

// A first period due (300) 10 ms after the device's queue ends (290, empty)
// is preceded by those 10 ms of silence, so that it starts when it is due.
TEST_F(EkStreamingAudioOutputTest, SilenceFillsTheGapBeforeAPeriodDueAfterTheQueueEnds)
{
    m_audio->allowStart(0);
    m_clock.set(kStart + 290);
    pushBlocks(2);
    EXPECT_EQ(played(2),
              (std::vector<Played>{{kStart + 290, 10, false}, {kStart + 300, 40, true}}));
    EXPECT_TRUE(m_owner.ready);
}

// Before the start is allowed the device is kept fed with silence, 40 to 80
// ms of it. A period due (300) 10 ms after the start is allowed (290) would
// sound only when that silence ends: the offset of audio and video moves to
// then, and the period starts on the raised due time.
TEST_F(EkStreamingAudioOutputTest, PeriodDueInsideQueuedSilenceRaisesTheOffset)
{
    pushBlocks(2);
    ASSERT_TRUE(await([this] { return m_owner.ready.load(); }));
    m_clock.advanceTo(kStart + 290);
    m_audio->allowStart(0);
    ASSERT_TRUE(await([this] { return m_owner.raisedTo > 300; }));
    const int64_t offset = m_owner.raisedTo;
    EXPECT_GE(offset, 290 + 40);
    EXPECT_LE(offset, 290 + 80);
    m_clock.advanceTo(kStart + offset + 1);
    std::vector<Played> buffers;
    const auto hasSound = [](const Played& b) { return b.sound; };
    ASSERT_TRUE(await([&] {
        buffers = playedNow();
        return std::any_of(buffers.begin(), buffers.end(), hasSound);
    }));
    // Within the millisecond the clock's resolution allows.
    EXPECT_NEAR(std::find_if(buffers.begin(), buffers.end(), hasSound)->start, kStart + offset, 1);
    EXPECT_EQ(m_owner.delay, 0);
}

// A first period past its due time goes out at once. The next, due at 340
// and filled only at 360, is 20 ms late: the
// offset goes from 300 to 370 for audio and video, and the delay is reported.
TEST_F(EkStreamingAudioOutputTest, LatePeriodRaisesBothOffsetsBy70)
{
    m_audio->allowStart(0);
    m_clock.set(kStart + 301);
    pushBlocks(2);
    ASSERT_EQ(played(1), (std::vector<Played>{{kStart + 301, 40, true}}));
    m_clock.advanceTo(kStart + 360);
    pushBlocks(2);
    ASSERT_TRUE(await([this] { return m_owner.raisedTo == 370; }));
    EXPECT_EQ(m_owner.delay, 20);
    // Placed again on the clock with the new offset: due at 40 + 370.
    m_clock.advanceTo(kStart + 460);
    const std::vector<Played> buffers = played(4);
    ASSERT_FALSE(buffers.empty());
    EXPECT_TRUE(buffers.back().sound);
    EXPECT_LE(std::abs(buffers.back().start - (kStart + 410)), 40);
}

// Blocks pushed before a start, or after a stop, are not played and give
// their credit back.
TEST_F(EkStreamingAudioOutputTest, IdleOutputReturnsCredits)
{
    m_audio->stop();
    const int32_t credits = m_owner.credits;
    pushBlocks(3);
    EXPECT_EQ(m_owner.credits, credits + 3);
    EXPECT_TRUE(m_recorder->buffers().empty());
}
