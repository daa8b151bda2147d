// The audio source's blocks: where they start, what they hold, how many are
// in flight, and that an export's blocks equal ffmpeg's own resampling and
// mixing of the same files.
#include "tests/engine/streaming/source/EkAudioSourceTestRig.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkSharedTestMedia.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The file's audio as ffmpeg decodes it (through the filter when given), as
// interleaved signed 16-bit stereo scaled to [-1, 1].
std::vector<float> ffmpegSamples(const std::string& folder, const std::string& inputs,
                                 const std::string& filter)
{
    const std::string raw = folder + "/reference.raw";
    if (!EkRunFfmpeg(inputs + " " + filter + " -ac 2 -f s16le '" + raw + "'"))
        return {};
    std::ifstream file(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<float> values(bytes.size() / 2);
    for (size_t i = 0; i < values.size(); ++i) {
        int16_t value = 0;
        std::memcpy(&value, bytes.data() + 2 * i, 2);
        values[i] = float(value) / 32768.0f;
    }
    return values;
}

// The largest difference over the samples both hold, in 16-bit steps.
double largestStep(const std::vector<float>& a, const std::vector<float>& b, size_t offset = 0)
{
    double largest = 0.0;
    for (size_t i = 0; i + offset < b.size() && i < a.size(); ++i)
        largest = std::max(largest, double(std::fabs(a[i] - b[i + offset])) * 32768.0);
    return largest;
}

class EkAudioSourcePlaybackTest : public testing::Test {
protected:
    void SetUp() override { folder = EkFreshTestFolder(); }
    // A tone made by ffmpeg's lavfi, stereo unless told.
    std::string tone(const std::string& name, int frequency, int rate, double seconds,
                     const std::string& codec = "pcm_s16le", int channels = 2)
    {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(EkCopySharedFfmpegMedia(
            path, "-f lavfi -i 'sine=frequency=" + std::to_string(frequency) + ":sample_rate=" +
                      std::to_string(rate) + ":duration=" + std::to_string(seconds) +
                      "' -af volume=0.2 -ac " + std::to_string(channels) + " -c:a " + codec));
        return path;
    }

    std::string folder;
    EkAudioSourceRig rig;
};

TEST_F(EkAudioSourcePlaybackTest, StartAtOneSecondBeginsAtSample44032WithTheFilesOwnSamples)
{
    const std::string clip = tone("tone.wav", 440, 44100, 3.0);
    const uint32_t id = rig.addTimeline({{0, clip, 0, 3 * kEkSecond}}, 44100);
    ASSERT_NE(id, 0u);
    rig.start(id, kEkSecond, 2 * kEkSecond, EkStreamingEngineCompiling);
    ASSERT_TRUE(rig.waitForEnd());

    const std::vector<SEkReceivedBlock> blocks = rig.sink.blocks();
    // 44100 rounded down to whole blocks is 44032; blocks until 2 s.
    ASSERT_EQ(blocks.size(), 44u);
    EXPECT_EQ(blocks.front().time, 998458);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].count, 1024);
        EXPECT_EQ(blocks[i].rate, 44100);
        EXPECT_EQ(blocks[i].time, (int64_t(44032 + 1024 * i) * kEkSecond + 22050) / 44100);
        EXPECT_LT(blocks[i].time, 2 * kEkSecond);
    }
    const std::vector<float> reference = ffmpegSamples(folder, "-i '" + clip + "'", "");
    EXPECT_EQ(largestStep(rig.sink.samples(), reference, 44032 * 2), 0.0);
}

TEST_F(EkAudioSourcePlaybackTest, TimesWithoutClipsAreSilentBlocksAtTheOutputResolution)
{
    const std::string clip = tone("tone.wav", 440, 48000, 1.0);
    const uint32_t id = rig.addTimeline({{0, clip, kEkSecond, 2 * kEkSecond}});
    ASSERT_NE(id, 0u);
    rig.start(id, 0, 2 * kEkSecond, EkStreamingEnginePlayback);
    ASSERT_TRUE(rig.waitForBlocks(60));
    const std::vector<SEkReceivedBlock> blocks = rig.sink.blocks();
    // The playback output (no device: 44100 Hz, signed 16-bit stereo).
    for (const SEkReceivedBlock& block : blocks) {
        EXPECT_EQ(block.format, EK_SAMPLE_FMT_S16);
        EXPECT_EQ(block.channels, 2);
        EXPECT_EQ(block.count, 1024);
    }
    const std::vector<float> samples = rig.sink.samples();
    const int64_t first = EkFirstLoudFrame(samples, 2, 0.01f);
    EXPECT_GE(first, 44100 - 1024);
    EXPECT_LE(first, 44100 + 1024);
}

TEST_F(EkAudioSourcePlaybackTest, AtMostFourteenBlocksAreInFlight)
{
    const std::string clip = tone("tone.wav", 440, 48000, 2.0);
    const uint32_t id = rig.addTimeline({{0, clip, 0, 2 * kEkSecond}});
    rig.sink.hold(true);
    rig.start(id, 0, 2 * kEkSecond, EkStreamingEnginePlayback);
    ASSERT_TRUE(rig.waitForBlocks(14));
    // Whatever the source had queued for itself is handled before the answer.
    EkSendStreamingSyncRequest(rig.source, EkStreamingSyncRequestKind::Reclaim, 0);
    EXPECT_EQ(rig.sink.count(), 14u);
    EXPECT_EQ(rig.engine->audioCredits(), 0);
    rig.sink.hold(false);
    rig.sink.releaseHeld();
    EXPECT_TRUE(rig.waitForBlocks(28));
}

TEST_F(EkAudioSourcePlaybackTest, ExportOfOneClipEqualsFfmpegAresample)
{
    const std::string clip = tone("tone.wav", 1000, 44100, 2.0);
    const uint32_t id = rig.addTimeline({{0, clip, 0, 2 * kEkSecond}}, 48000);
    rig.start(id, 0, 2 * kEkSecond, EkStreamingEngineCompiling);
    ASSERT_TRUE(rig.waitForEnd());
    for (const SEkReceivedBlock& block : rig.sink.blocks())
        EXPECT_EQ(block.rate, 48000);
    std::vector<float> reference =
        ffmpegSamples(folder, "-i '" + clip + "'", "-af aresample=48000");
    ASSERT_GT(reference.size(), 48000u * 2);
    // At the file's very end ffmpeg flushes its resampler while the clip
    // goes on into silence: the last few frames are left out.
    reference.resize(reference.size() - 2 * 16);
    EXPECT_LE(largestStep(rig.sink.samples(), reference), 1.0);
}

TEST_F(EkAudioSourcePlaybackTest, ExportOfFourTracksEqualsFfmpegAmixWithoutNormalising)
{
    std::vector<SEkAudioTestClip> clips;
    std::string inputs;
    for (uint32_t track = 0; track < 4; ++track) {
        const std::string clip =
            tone("tone" + std::to_string(track) + ".wav", 300 + 200 * int(track), 48000, 1.0);
        clips.push_back({track, clip, 0, kEkSecond});
        inputs += " -i '" + clip + "'";
    }
    const uint32_t id = rig.addTimeline(clips);
    rig.start(id, 0, kEkSecond, EkStreamingEngineCompiling);
    ASSERT_TRUE(rig.waitForEnd());
    const std::vector<float> reference =
        ffmpegSamples(folder, inputs, "-filter_complex amix=inputs=4:normalize=0");
    ASSERT_GT(reference.size(), 40000u * 2);
    EXPECT_LE(largestStep(rig.sink.samples(), reference), 2.0);
}

// Decoding starts at a frame boundary before the start position (FLAC frames
// of 4096 samples here); the samples ahead of it are never heard.
TEST_F(EkAudioSourcePlaybackTest, ClipsStartExactlyAtTheirPositionNotAtTheDecodedFrame)
{
    const std::string clip = folder + "/noise.flac";
    ASSERT_TRUE(EkRunFfmpeg("-f lavfi -i 'anoisesrc=d=3:c=pink:r=48000:a=0.3:seed=7' -ac 2 "
                            "-c:a flac -frame_size 4096 -sample_fmt s16 '" +
                            clip + "'"));
    for (int64_t trimIn : {kEkSecond, int64_t(1500000)}) {
        const uint32_t id = rig.addTimeline({{0, clip, 0, kEkSecond, trimIn}});
        rig.start(id, 0, kEkSecond, EkStreamingEngineCompiling);
        ASSERT_TRUE(rig.waitForEnd());
        const std::vector<float> reference = ffmpegSamples(folder, "-i '" + clip + "'", "");
        const size_t offset = size_t(trimIn * 48000 / kEkSecond) * 2;
        EXPECT_EQ(largestStep(rig.sink.samples(), reference, offset), 0.0) << trimIn;
    }
}

// A beep one second into the file shows where a clip's audio lands.
TEST_F(EkAudioSourcePlaybackTest, SpeedChangesMoveTheBeepWhereThePitchFollows)
{
    const std::string beep = folder + "/beep.wav";
    ASSERT_TRUE(EkRunFfmpeg("-f lavfi -i 'sine=frequency=1000:sample_rate=48000:duration=3' "
                            "-af \"volume=volume=0:enable='lt(t,1)+gt(t,1.04)'\" -ac 2 "
                            "-c:a pcm_s16le '" +
                            beep + "'"));
    // Each clip plays the three seconds of the file in one and a half.
    const int64_t fast = 3 * kEkSecond / 2;
    const uint32_t plain = rig.addTimeline({{0, beep, 0, 3 * kEkSecond}});
    SEkAudioTestClip nestedClip{0, "", 0, fast, 0, 3 * kEkSecond};
    nestedClip.nestedTimeline = int32_t(plain);
    SEkAudioTestClip keepPitch{0, beep, 0, fast, 0, 3 * kEkSecond};
    keepPitch.keepPitch = true;
    const struct {
        const char* name;
        SEkAudioTestClip clip;
        double beepAt;
    } cases[] = {
        {"x2", {0, beep, 0, fast, 0, 3 * kEkSecond}, 0.5},
        {"x2 keeping pitch", keepPitch, 1.0},
        {"nested timeline x2", nestedClip, 0.5},
    };
    for (const auto& c : cases) {
        const uint32_t id = rig.addTimeline({c.clip});
        ASSERT_NE(id, 0u) << c.name;
        rig.start(id, 0, fast, EkStreamingEngineCompiling);
        ASSERT_TRUE(rig.waitForEnd()) << c.name;
        const int64_t first = EkFirstLoudFrame(rig.sink.samples(), 2, 0.05f);
        EXPECT_NEAR(double(first) / 48000.0, c.beepAt, 0.005) << c.name;
    }
}

// In a crossfade the incoming clip is in force half a second before its
// in point, where its file position is -0.5 s: it plays silence until its
// first sample, then sounds at once (at half weight).
TEST_F(EkAudioSourcePlaybackTest, AClipHalfASecondBeforeItsFileStartPlaysSilenceFirst)
{
    const std::string quiet = folder + "/quiet.wav";
    ASSERT_TRUE(EkRunFfmpeg("-f lavfi -i 'anullsrc=r=48000:cl=stereo' -t 2 -c:a pcm_s16le '" +
                            quiet + "'"));
    const std::string loud = tone("loud.wav", 1000, 48000, 2.0);
    const uint32_t id =
        rig.addTimeline({{0, quiet, 0, kEkSecond}, {0, loud, kEkSecond, 2 * kEkSecond}}, 48000, 2,
                        {{0, 0, kEkSecond / 2, 3 * kEkSecond / 2}});
    ASSERT_NE(id, 0u);
    rig.start(id, 0, 2 * kEkSecond, EkStreamingEngineCompiling);
    ASSERT_TRUE(rig.waitForEnd());
    const int64_t first = EkFirstLoudFrame(rig.sink.samples(), 2, 0.005f);
    EXPECT_NEAR(double(first) / 48000.0, 1.0, 0.002);
}

TEST_F(EkAudioSourcePlaybackTest, GainsWithinOnePercentOfUnityLeaveTheSamplesAlone)
{
    const std::string clip = tone("tone.wav", 440, 48000, 1.0);
    const std::vector<float> reference = ffmpegSamples(folder, "-i '" + clip + "'", "");
    for (float gain : {0.995f, 0.98f}) {
        SEkAudioTestClip scaled{0, clip, 0, kEkSecond};
        scaled.leftGain = scaled.rightGain = gain;
        const uint32_t id = rig.addTimeline({scaled});
        rig.start(id, 0, kEkSecond, EkStreamingEngineCompiling);
        ASSERT_TRUE(rig.waitForEnd());
        const std::vector<float> samples = rig.sink.samples();
        const float expected = gain == 0.995f ? 1.0f : gain;
        double largest = 0.0;
        for (size_t i = 0; i < 48000 * 2; ++i)
            largest = std::max(largest,
                               double(std::fabs(samples[i] - expected * reference[i])) * 32768.0);
        EXPECT_LE(largest, gain == 0.995f ? 0.0 : 1.0) << gain;
    }
}

// A mono clip's gain scales it and nothing else, whatever its sample format:
// a 16-bit mono file must not lose the 3 dB of a mono-to-stereo-to-mono trip.
TEST_F(EkAudioSourcePlaybackTest, AMonoClipsGainScalesItsSamplesExactly)
{
    for (const char* codec : {"pcm_s16le", "pcm_f32le"}) {
        const std::string clip =
            tone(std::string("mono-") + codec + ".wav", 440, 48000, 1.0, codec, 1);
        std::vector<float> exported[2];
        for (int half = 0; half < 2; ++half) {
            SEkAudioTestClip scaled{0, clip, 0, kEkSecond};
            scaled.leftGain = scaled.rightGain = half ? 0.5f : 1.0f;
            const uint32_t id = rig.addTimeline({scaled});
            rig.start(id, 0, kEkSecond, EkStreamingEngineCompiling);
            ASSERT_TRUE(rig.waitForEnd()) << codec;
            exported[half] = rig.sink.samples();
        }
        // The clip's own channel count reaches the sink: one frame, one sample.
        ASSERT_GE(exported[0].size(), 48000u) << codec;
        ASSERT_EQ(exported[1].size(), exported[0].size()) << codec;
        double largest = 0.0;
        for (size_t i = 0; i < exported[0].size(); ++i)
            largest = std::max(largest,
                               double(std::fabs(exported[1][i] - 0.5f * exported[0][i])) * 32768.0);
        EXPECT_LE(largest, 1.0) << codec;
    }
}

} // namespace
