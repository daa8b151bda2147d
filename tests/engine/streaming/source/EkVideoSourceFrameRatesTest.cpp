// Frame rates whose frames do not last a whole number of microseconds
// (23.976, 24, 29.97, 30, 59.94): each output frame of a timeline at the
// clip's own rate shows the clip's frame of the same number, in playback,
// across a cut and when seeking, whether the file keeps exact times (MP4) or
// whole milliseconds (Matroska).
#include "tests/engine/streaming/source/EkVideoSourceTestRig.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kUnpacedPlayback = 0x1;
constexpr uint32_t kGrabSeek = 0x1;
constexpr uint32_t kExactSeek = 0x8;
constexpr uint32_t kCountingSide = 32;

struct SRateCase {
    SEkRational rate;
    const char* container;
};

// Frame n of the clip is grey: its left half shows n mod 16, its right half
// n / 16, in steps of 14 from 16.
std::string makeCountingClip(const std::string& folder, const SRateCase& rateCase, int frames)
{
    const std::string rate =
        std::to_string(rateCase.rate.num) + "/" + std::to_string(rateCase.rate.den);
    const std::string side = std::to_string(kCountingSide);
    const std::string clip = folder + "/count-" + std::to_string(rateCase.rate.num) + "-" +
                             std::to_string(rateCase.rate.den) + "." + rateCase.container;
    const std::string counter =
        "format=gray,geq=lum='if(lt(X,W/2),16+mod(N,16)*14,16+floor(N/16)*14)'";
    EXPECT_TRUE(EkRunFfmpeg("-f lavfi -i color=c=black:s=" + side + "x" + side + ":r=" + rate +
                            " -vf \"" + counter + "\" -frames:v " + std::to_string(frames) +
                            " -c:v libx264 -qp 0 -g 12 -pix_fmt yuv420p '" + clip + "'"))
        << clip;
    return clip;
}

// The number a frame of makeCountingClip shows, -1 when it shows none.
int frameNumber(const SEkGrabbedFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.rgba.size() != size_t(frame.width) * size_t(frame.height) * 4)
        return -1;
    const auto level = [&](int x) {
        const size_t pixel = (size_t(frame.height / 2) * size_t(frame.width) + size_t(x)) * 4;
        return (int(uint8_t(frame.rgba[pixel + 1])) - 16 + 7) / 14;
    };
    return level(frame.width / 4) + 16 * level(frame.width * 3 / 4);
}

// Output frame n's time, as the timeline counts it.
int64_t outputTime(const SEkRational& rate, int64_t frame)
{
    return frame * rate.den * kEkSecond / rate.num;
}

class EkVideoSourceFrameRates : public ::testing::TestWithParam<SRateCase> {
protected:
    void SetUp() override { ASSERT_NE(rig.engine, nullptr); }

    EkVideoSourceRig rig;
};

} // namespace

// Two clips cut from one file at output frame `cut` play every frame of the
// file once, in order; seeks to output frames, exact or not, show theirs.
TEST_P(EkVideoSourceFrameRates, EveryOutputFrameShowsTheFrameOfItsNumber)
{
    const SEkRational rate = GetParam().rate;
    constexpr int kFrames = 48;
    constexpr int kCut = 25;
    const std::string clip = makeCountingClip(EkFreshTestFolder(), GetParam(), kFrames);
    const int64_t cut = outputTime(rate, kCut);
    const int64_t end = outputTime(rate, kFrames);
    SEkTestClip first(0, clip, 0, cut);
    SEkTestClip second(0, clip, cut, end);
    second.trimIn = cut;
    const uint32_t timeline = rig.addTimeline({first, second}, kCountingSide, kCountingSide, rate);
    ASSERT_NE(timeline, 0u);

    ASSERT_TRUE(rig.engine->playbackTimeline(timeline, 0, end, 0,
                                             rig.resolution(kCountingSide, kCountingSide), 0,
                                             nullptr, kUnpacedPlayback | kHostOutputFrames));
    ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() >= size_t(kFrames); }));
    rig.engine->stop(0);
    const std::vector<SEkGrabbedFrame> played = rig.grabber.frames();
    ASSERT_EQ(played.size(), size_t(kFrames));
    for (int n = 0; n < kFrames; ++n) {
        EXPECT_EQ(played[size_t(n)].time, outputTime(rate, n)) << n;
        EXPECT_EQ(frameNumber(played[size_t(n)]), n) << "played frame " << n;
    }

    for (const uint32_t flags : {kGrabSeek | kExactSeek, kGrabSeek}) {
        for (const int n : {1, 2, 7, 24, kCut, 26, 40}) {
            SEkGrabbedFrame frame;
            ASSERT_TRUE(rig.grabAt(timeline, outputTime(rate, n), &frame, flags)) << n;
            EXPECT_EQ(frameNumber(frame), n) << "seek to frame " << n << ", flags " << flags;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, EkVideoSourceFrameRates,
    ::testing::Values(SRateCase{{24000, 1001}, "mp4"}, SRateCase{{24, 1}, "mp4"},
                      SRateCase{{30000, 1001}, "mp4"}, SRateCase{{30, 1}, "mp4"},
                      SRateCase{{60000, 1001}, "mp4"}, SRateCase{{30000, 1001}, "mkv"}),
    [](const ::testing::TestParamInfo<SRateCase>& info) {
        return std::string(info.param.container) + "_" + std::to_string(info.param.rate.num) + "_" +
               std::to_string(info.param.rate.den);
    });
