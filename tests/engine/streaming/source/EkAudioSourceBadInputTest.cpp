// What the audio source plays when a clip's file fails it: silence in the
// clip's place (a looping clip starts over), and credits are never lost.
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "tests/engine/streaming/source/EkAudioSourceTestRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkSharedTestMedia.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Where sound starts again after silence, in seconds: one entry per beep.
std::vector<double> beepOnsets(const std::vector<float>& samples)
{
    // 480 frames at 48 kHz make a window of 10 ms, which is why a window index times 0.01 gives
    // seconds.
    const std::vector<float> levels = EkWindowLevels(samples, 2, 480);
    std::vector<double> onsets;
    bool loud = false;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Only the step from quiet to loud counts, so a 40 ms beep spanning several windows is one
        // onset.
        if (levels[i] > 0.05f && !loud)
            onsets.push_back(double(i) * 0.01);
        loud = levels[i] > 0.05f;
    }
    return onsets;
}

// Plays damaged, missing or unusual clips through a whole audio source and judges the result by
// what reaches the sink. A beep at a known time in each file makes restarts and gaps visible as
// onsets.
class EkAudioSourceBadInputTest : public testing::Test {
protected:
    void SetUp() override { folder = EkFreshTestFolder(); }
    // Silence with a 40 ms 1 kHz beep at 0.1 s.
    std::string beep(const std::string& name, double seconds)
    {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(EkCopySharedFfmpegMedia(
            path, "-f lavfi -i 'sine=frequency=1000:sample_rate=48000:duration=" +
                      std::to_string(seconds) +
                      "' -af \"volume=volume=0:enable='lt(t,0.1)+gt(t,0.14)'\" -ac 2 -c:a pcm_s16le"));
        return path;
    }

    std::string folder;
    EkAudioSourceRig rig;
};

TEST_F(EkAudioSourceBadInputTest, AFileWithoutAudioPlaysSilence)
{
    const std::string video = folder + "/video.mp4";
    ASSERT_TRUE(EkRunFfmpeg("-f lavfi -i testsrc=d=1:s=64x36 -pix_fmt yuv420p '" + video + "'"));
    SEkAudioTestClip silent{0, video, 0, kEkSecond};
    silent.probed = true;
    const uint32_t id = rig.addTimeline({silent});
    EkLogCapture log;
    rig.start(id, 0, kEkSecond, EkStreamingEngineCompiling);
    ASSERT_TRUE(rig.waitForEnd());
    // One second is 48000 / 1024 = 46.9 blocks, rounded up: the clip's missing audio must not
    // shorten the output.
    EXPECT_EQ(rig.sink.count(), 47u);
    // With a threshold of 0, any positive level would count as loud, so -1 demands true silence
    // and not just a quiet signal.
    EXPECT_EQ(EkFirstLoudFrame(rig.sink.samples(), 2, 0.0f), -1);
    EXPECT_TRUE(log.contains("doesn't contain an audio stream!")) << log.text();
}

// The file's header promises two seconds, its data stops after one.
TEST_F(EkAudioSourceBadInputTest, AReaderThatFailsMidFileGivesSilenceOrRestartsALoopingClip)
{
    const std::string clip = beep("cut.wav", 2.0);
    // With a 44-byte WAV header, the two seconds of 16-bit stereo take 384000 bytes, and (44 +
    // 384000) / 2 + 22 is 44 + 192000: the header whole and exactly one second of data.
    std::filesystem::resize_file(clip, std::filesystem::file_size(clip) / 2 + 22);
    for (bool loop : {false, true}) {
        SEkAudioTestClip cut{0, clip, 0, 3 * kEkSecond};
        cut.loop = loop;
        const uint32_t id = rig.addTimeline({cut});
        rig.start(id, 0, 3 * kEkSecond, EkStreamingEngineCompiling);
        ASSERT_TRUE(rig.waitForEnd()) << loop;
        const std::vector<double> onsets = beepOnsets(rig.sink.samples());
        // The looping clip restarts where the data ends, not where the header says, so beeps come
        // at about 0.1, 1.1 and 2.1 s. Without looping only the first is heard and the rest of the
        // three seconds is silence.
        ASSERT_EQ(onsets.size(), loop ? 3u : 1u) << loop;
        EXPECT_NEAR(onsets[0], 0.1, 0.011);
        for (size_t i = 1; i < onsets.size(); ++i)
            EXPECT_NEAR(onsets[i] - onsets[i - 1], 1.0, 0.03) << loop;
        // Integer division gives 140 blocks, a lower bound that holds for both runs.
        EXPECT_GE(rig.sink.count(), size_t(3 * 48000 / 1024));
    }
}

TEST_F(EkAudioSourceBadInputTest, AClipFileDeletedDuringPlaybackGivesSilence)
{
    const std::string first = beep("first.wav", 1.0);
    const std::string second = beep("second.wav", 1.0);
    const uint32_t id =
        rig.addTimeline({{0, first, 0, kEkSecond}, {0, second, kEkSecond, 2 * kEkSecond}});
    // Has to come before the start: while the sink holds its blocks, the source can get only as
    // far as its 14 credits.
    rig.sink.hold(true);
    rig.start(id, 0, 2 * kEkSecond, EkStreamingEngineCompiling);
    // 14 blocks are about 0.3 s, well inside the first clip. The second file is therefore removed
    // before playback reaches it at 1 s; on POSIX systems a file already open would stay readable
    // after its removal.
    ASSERT_TRUE(rig.waitForBlocks(14));
    std::filesystem::remove(second);
    EkLogCapture log;
    // Holding is switched off before the held blocks are let go, so blocks that follow from the
    // returned credits are not held in turn.
    rig.sink.hold(false);
    rig.sink.releaseHeld();
    ASSERT_TRUE(rig.waitForEnd());
    const std::vector<double> onsets = beepOnsets(rig.sink.samples());
    // The second clip's beep would have come at 1.1 s. The total of 94 blocks, 93.75 rounded up,
    // shows that silence filled its place.
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_NEAR(onsets[0], 0.1, 0.011);
    EXPECT_EQ(rig.sink.count(), 94u);
    EXPECT_TRUE(log.contains("Failed to create audio file reader for")) << log.text();
}

// A reader of a file whose length is unknown (0): three blocks of a
// constant, then the end.
class EkUnknownLengthReader : public CEkLightUnknown, public IEkAudioFileReader {
public:
    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (iid == EkIID_IEkAudioFileReader)
            return EkGetInterface(static_cast<IEkAudioFileReader*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    bool HasAudio() override { return true; }
    EkResult GetStreamInfo(SEkAudioStreamInfo* info) override
    {
        info->duration = 0;
        info->sampleRate = 48000;
        info->channelCount = 2;
        return EkOk;
    }
    // Rewinds to the first block whatever time is asked for, and records that time so the test can
    // check the requested positions.
    EkResult Seek(int64_t time, int32_t) override
    {
        seeks.push_back(time);
        m_next = 0;
        return EkOk;
    }
    // After three blocks every read reports the end of the stream until a seek rewinds.
    EkResult ReadSamples(IEkAudioSamples** samples, int32_t) override
    {
        if (m_next == 3)
            return EkErrEndOfStream;
        *samples = CEkHostAudioSamples::create(EK_SAMPLE_FMT_S16, 48000, 1024, 2);
        SEkAudioSampleBuffers buffers = {};
        (*samples)->GetSampleBuffers(&buffers);
        // 2048 values are 1024 frames of two interleaved channels, and 16384 / 32768 comes out as
        // 0.5 in the float output.
        std::fill_n(reinterpret_cast<int16_t*>(buffers.planes[0]), 2048, int16_t(16384));
        (*samples)->SetActualSampleCount(1024);
        (*samples)->SetTimestamp(int64_t(m_next) * 1024 * 1000000 / 48000);
        ++m_next;
        return EkOk;
    }
    void SetTag(int64_t value) override { m_tag = value; }
    int64_t GetTag() override { return m_tag; }

    std::vector<int64_t> seeks;

private:
    // Private, so the reader can go away only through its reference count, never by a direct
    // delete.
    ~EkUnknownLengthReader() override = default;
    int m_next = 0;
    int64_t m_tag = -1;
};

class EkUnknownLengthFactory : public CEkLightUnknown, public IEkAudioFileReaderFactory {
public:
    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (iid == EkIID_IEkAudioFileReaderFactory)
            return EkGetInterface(static_cast<IEkAudioFileReaderFactory*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    EkResult CreateReader(const CEkString&, const SEkAVFileInfo*, int32_t,
                          IEkAudioFileReader** reader) override
    {
        // One reference for the caller, one kept to look at afterwards.
        made = new EkUnknownLengthReader();
        made->AddRef();
        *reader = made;
        return EkOk;
    }
    // Drops the factory's own reference, which until then keeps the reader and its list of seeks
    // readable even after the pool has let go.
    ~EkUnknownLengthFactory() override
    {
        if (made)
            made->Release();
    }

    EkUnknownLengthReader* made = nullptr;
};

// Looping takes positions modulo the file's length: with a length of 0 the
// clip plays once from the start instead of dividing by zero.
TEST_F(EkAudioSourceBadInputTest, ALoopingClipOfUnknownLengthPlaysOnceFromTheStart)
{
    auto* factory = new EkUnknownLengthFactory();
    rig.source->readerPool().setFactory(factory);
    SEkAudioTestClip looping{0, folder + "/unknown.raw", 0, kEkSecond};
    looping.loop = true;
    const uint32_t id = rig.addTimeline({looping});
    // Starts half a second into the clip, where a looping clip has to work out a position within
    // the file; a start at 0 would hide a wrong result.
    rig.start(id, kEkSecond / 2, kEkSecond, EkStreamingEngineCompiling);
    ASSERT_TRUE(rig.waitForEnd());
    // The list of seeks has no lock, so the source is stopped before the test reads it.
    rig.stopSource();
    const std::vector<float> samples = rig.sink.samples();
    // The three blocks hold 3 * 1024 * 2 = 6144 values at 0.5, starting with the very first output
    // sample. Everything after them is exactly 0, so the clip did not start over.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], i < 3 * 2048 ? 0.5f : 0.0f) << i;
    ASSERT_TRUE(factory->made);
    for (int64_t seek : factory->made->seeks)
        EXPECT_EQ(seek, 0);
    // Idle readers go first, then the test's reference to the factory; factory->made must not be
    // used after that.
    rig.source->readerPool().releaseIdle();
    factory->Release();
}

TEST_F(EkAudioSourceBadInputTest, SamplesPushedWhileIdleReturnTheirCredit)
{
    CEkUnknownRef<IEkAudioSamples> block = CEkUnknownRef<IEkAudioSamples>::adopt(
        CEkHostAudioSamples::create(EK_SAMPLE_FMT_S16, 48000, 1024, 2));
    // Stands in for the credit that a block from the source carries, bringing the count from 14 to
    // 13.
    ASSERT_TRUE(rig.engine->takeAudioCredit());
    EXPECT_EQ(rig.engine->audioCredits(), 13);
    // No playback is running, so the block is dropped before it reaches the sink, but its credit
    // must come back. Each one lost would leave later playback with fewer blocks in flight.
    rig.engine->onAudioSamples(block.get(), 0);
    EXPECT_EQ(rig.engine->audioCredits(), 14);
    EXPECT_EQ(rig.sink.count(), 0u);
}

} // namespace
