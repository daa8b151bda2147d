// The sound of a clip under a speed curve, exported from its in point and
// from inside it, alone and after a cut: neither where a playback or export
// starts nor a clip before it on the track must move it.
#include "tests/engine/streaming/EkOneClipExport.h"
#include "tests/engine/streaming/EkPlaybackEndToEndRig.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

namespace {

const char* const kBeepEverySecond =
    "-f lavfi -i color=c=black:s=160x120:r=25:d=10 -f lavfi -i "
    "\"aevalsrc='0.5*sin(2*PI*3000*t)*lt(mod(t,1),0.03)':s=48000:d=10\" "
    "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a pcm_s16le -shortest";
constexpr int kRate = 48000;
// From half speed, eased, up to double speed: 10 s of file in 8 s.
const char* const kRisingCurve = "(0,0.5)(0,0.5)(0.3,0.5)(1,2)(0.7,2)(1,2)";
constexpr int64_t kClipLength = 8000000;

// Seconds at which a beep begins: a loud sample after a quarter second of
// quiet (at double speed the beeps are half a second apart).
std::vector<double> beepTimes(const std::vector<float>& samples)
{
    std::vector<double> times;
    int quiet = kRate;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) <= 0.05f) {
            ++quiet;
            continue;
        }
        if (quiet >= kRate / 4)
            times.push_back(double(i) / kRate);
        quiet = 0;
    }
    return times;
}

// The beeps heard when the clip is exported from `start` to its end, in
// timeline seconds; with a lead-in, a quiet stretch of the file comes
// first on the same track.
std::vector<double> exportedBeeps(const std::string& clip, const std::string& output,
                                  bool keepPitch, int64_t start, int64_t leadIn = 0)
{
    const int32_t result = EkExportOneClip(
        clip, 160, 120, output,
        [&](CEkProjVideoClip* video) {
            return video->changeCurvesVariableSpeed(CEkString(kRisingCurve), keepPitch) &&
                   (!leadIn || video->getTrack()->insertClipWithTrim(
                                   CEkString(clip.c_str()), 100000, 100000 + leadIn, 0) == 0);
        },
        {}, leadIn + kClipLength - start, 0, {}, start);
    EXPECT_EQ(result, 0) << output;
    std::vector<double> times = beepTimes(EkReferenceAudio(output, output + ".raw", kRate));
    for (double& time : times)
        time += double(start) / 1e6;
    return times;
}

} // namespace

// The tuning effect plays each curve segment as a straight ramp, so its
// sound runs ahead of the eased picture inside the segment and meets it at
// the end. Started inside the segment, the sound began where the picture
// was and then followed the ramp: it lagged for the rest of the clip, by
// 0.2 s at first and still 0.1 s at the clip's end. Within a frame now.
TEST(EkAudioSourceSpeedCurveTest, TheSoundOfACurveClipIsTheSameWhereverPlayingStarts)
{
    EkEnsureGuiApplication();
    const std::string clip = EkSharedFfmpegMedia("beep-every-second.mov", kBeepEverySecond);
    const std::string folder = EkFreshTestFolder();
    constexpr int64_t kStart = 2100000;
    for (bool keepPitch : {true, false}) {
        const std::string name = folder + (keepPitch ? "/keeping-pitch" : "/following-speed");
        const std::vector<double> whole = exportedBeeps(clip, name + "-whole.mp4", keepPitch, 0);
        const std::vector<double> part = exportedBeeps(clip, name + "-part.mp4", keepPitch, kStart);
        std::vector<double> expected;
        for (double time : whole) {
            if (time > double(kStart) / 1e6 + 0.1)
                expected.push_back(time);
        }
        // The beeps at file seconds 2 to 9.
        ASSERT_EQ(expected.size(), 8u) << keepPitch;
        ASSERT_EQ(part.size(), expected.size()) << keepPitch;
        for (size_t i = 0; i < part.size(); ++i)
            EXPECT_NEAR(part[i], expected[i], 0.04) << keepPitch << " beep " << i;
    }
}

// A clip after another on its track starts its sound early, under the
// cross-fade between them, and the tuning effect's speeds were timed from
// that early start: the curve's sound ran half a cross-fade ahead of the
// picture, by up to a third of a second, and played past the clip's trim.
// It is timed from the clip's in point: the sound is that of the clip alone.
TEST(EkAudioSourceSpeedCurveTest, TheSoundOfACurveClipAfterACutKeepsToThePicture)
{
    EkEnsureGuiApplication();
    const std::string clip = EkSharedFfmpegMedia("beep-every-second.mov", kBeepEverySecond);
    const std::string folder = EkFreshTestFolder();
    constexpr int64_t kLeadIn = 800000;
    for (bool keepPitch : {true, false}) {
        const std::string name = folder + (keepPitch ? "/keeping-pitch" : "/following-speed");
        const std::vector<double> alone = exportedBeeps(clip, name + "-alone.mp4", keepPitch, 0);
        const std::vector<double> after =
            exportedBeeps(clip, name + "-after.mp4", keepPitch, 0, kLeadIn);
        ASSERT_EQ(alone.size(), 10u) << keepPitch;
        ASSERT_EQ(after.size(), alone.size()) << keepPitch;
        // The beeps at file seconds 1 to 9; the one at the in point sounds
        // inside the cross-fade.
        for (size_t i = 1; i < after.size(); ++i)
            EXPECT_NEAR(after[i], alone[i] + double(kLeadIn) / 1e6, 0.04)
                << keepPitch << " beep " << i;
    }
}
