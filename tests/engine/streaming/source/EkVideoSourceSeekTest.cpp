// Seeks through the real engine: the source reads the clip's frame with a
// pooled FFmpeg reader, the processor fits it into the timeline, and the
// host frame matches ffmpeg's own frame of the same time.
#include "tests/engine/streaming/source/EkVideoSourceTestRig.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SeekCase {
    const char* name;
    // The lavfi source, a filter before encoding (or empty) and further
    // encoder arguments.
    const char* source;
    const char* filter;
    const char* encode;
    // Stream metadata written by a copy after encoding (or empty).
    const char* remux;
    // The reference filter: the file's frame as the 1280x720 timeline shows it.
    const char* fit;
    // ffprobe's timestamp of a frame near two seconds, for files whose
    // frames do not fall on the frame rate.
    bool probeTime;
};

const SeekCase kSeekCases[] = {
    {"plain", "testsrc2=size=1280x720:rate=25", "", "-g 30 -pix_fmt yuv420p", "", "scale=1280:720",
     false},
    // Stored sideways and shown turned a quarter: 1280x720 on screen.
    {"rotated", "testsrc2=size=720x1280:rate=25", "", "-pix_fmt yuv420p",
     "-metadata:s:v:0 rotate=90", "scale=1280:720", false},
    {"portrait", "testsrc2=size=1080x1920:rate=25", "", "-pix_fmt yuv420p", "",
     "scale=405:720,pad=1280:720:437:0", false},
    {"odd", "testsrc2=size=641x361:rate=25", "", "-pix_fmt yuv444p", "", "scale=1280:720", false},
    {"vfr", "testsrc2=size=1280x720:rate=30", "select='lt(n,40)+not(mod(n,3))',",
     "-vsync vfr -pix_fmt yuv420p", "", "scale=1280:720", true},
    // Larger than the timeline: read no larger than drawn, filled or fitted.
    {"large", "testsrc2=size=1920x1080:rate=25", "", "-pix_fmt yuv420p", "", "scale=1280:720",
     false},
    {"narrow", "testsrc2=size=1440x1080:rate=25", "", "-pix_fmt yuv420p", "",
     "scale=960:720,pad=1280:720:160:0", false},
};
const SeekCase& kLargeCase = kSeekCases[5];

// Names the case in the test list.
void PrintTo(const SeekCase& c, std::ostream* out)
{
    *out << c.name;
}

// The clip, encoded with its colours tagged as BT.709 so that both decoders
// read them the same way, and softened so that the two scalers' kernels
// matter little. The cases only read it: it is made once per build. x264's
// "veryfast" still gives the B-frames a seek decodes through.
std::string makeClip(const SeekCase& c)
{
    const std::string name = std::string(c.name) + ".mp4";
    const std::string encoded = EkSharedFfmpegMedia(
        name, std::string("-f lavfi -i ") + c.source + " -t 3 -vf \"" + c.filter +
                  "gblur=sigma=1.5,scale=out_color_matrix=bt709:out_range=tv\" " +
                  "-colorspace bt709 -color_primaries bt709 -color_trc bt709 -c:v libx264 " +
                  "-preset veryfast " + c.encode);
    if (!*c.remux)
        return encoded;
    return EkSharedFfmpegMedia(name, "-i '" + encoded + "' -c copy " + c.remux);
}

// The presentation time of the first frame at or after two seconds.
int64_t probeFrameTime(const std::string& clip)
{
    const std::string times =
        EkReadCommandOutput("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of "
                            "default=nw=1:nk=1 '" +
                            clip + "'");
    size_t start = 0;
    while (start < times.size()) {
        const size_t end = times.find('\n', start);
        const double seconds = std::stod(times.substr(start, end - start));
        if (seconds >= 2.0)
            return int64_t(std::llround(seconds * kEkSecond));
        start = end == std::string::npos ? times.size() : end + 1;
    }
    return 2 * kEkSecond;
}

} // namespace

// Each file on its own, so that the cases run side by side.
class EkVideoSourceSeekTest : public ::testing::TestWithParam<SeekCase> {};

TEST_P(EkVideoSourceSeekTest, FrameMatchesFfmpeg)
{
    const SeekCase& c = GetParam();
    const std::string folder = EkFreshTestFolder();
    EkVideoSourceRig rig;
    ASSERT_NE(rig.engine, nullptr);
    const std::string clip = makeClip(c);
    ASSERT_FALSE(clip.empty());
    const int64_t time = c.probeTime ? probeFrameTime(clip) : 2 * kEkSecond;
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 3 * kEkSecond}});
    ASSERT_NE(timeline, 0u);
    SEkGrabbedFrame frame;
    ASSERT_TRUE(rig.grabAt(timeline, time, &frame));
    EXPECT_EQ(frame.width, 1280);
    EXPECT_EQ(frame.height, 720);
    const std::string reference = EkReferenceFrame(folder, clip, double(time) / kEkSecond, c.fit);
    EXPECT_GE(EkRgbaPsnr(frame.rgba, reference), 35.0);
}

INSTANTIATE_TEST_SUITE_P(Files, EkVideoSourceSeekTest, ::testing::ValuesIn(kSeekCases),
                         [](const ::testing::TestParamInfo<SeekCase>& info) {
                             return std::string(info.param.name);
                         });

// A frame read small for a small output is read again for a larger one,
// not stretched.
TEST(EkVideoSourceSeekSizes, ALargerOutputReadsTheFrameAgain)
{
    const std::string folder = EkFreshTestFolder();
    EkVideoSourceRig rig;
    ASSERT_NE(rig.engine, nullptr);
    const std::string clip = makeClip(kLargeCase);
    ASSERT_FALSE(clip.empty());
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 3 * kEkSecond}});
    ASSERT_NE(timeline, 0u);
    SEkVideoResolution small = rig.resolution();
    small.imageWidth = 320;
    small.imageHeight = 180;
    ASSERT_TRUE(rig.seekAndWait(timeline, 2 * kEkSecond, small));
    SEkGrabbedFrame frame;
    ASSERT_TRUE(rig.grabAt(timeline, 2 * kEkSecond, &frame));
    ASSERT_EQ(frame.width, 1280);
    const std::string reference = EkReferenceFrame(folder, clip, 2.0, kLargeCase.fit);
    EXPECT_GE(EkRgbaPsnr(frame.rgba, reference), 35.0);
}
