/*
 * Grabs pictures from a timeline and compares them with the result ffmpeg computes for the same
 * layout. The test grabs the full frame, changes the timeline's size, grabs the same time again
 * and measures the second picture against the first one after scaling and padding. Both sides
 * travel as packed RGBA bytes, so pictures can be passed through plain files.
 */
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"
#include "tests/support/EkTestFolders.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// In microseconds. At 25 frames per second a frame lasts 40000, so this falls in the middle of
// frame 12 (480000 to 520000), away from a frame boundary.
constexpr int64_t kHalfSecond = 500000;

class EkStreamingContextGrab : public testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        context = CEkStreamingContext::init({}, 0x40);
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override
    {
        // Still null when a test ends before creating its timeline. Otherwise the timeline leaves
        // the context before the context is closed.
        if (timeline) {
            context->removeTimeline(timeline);
            timeline->release();
        }
        CEkStreamingContext::close();
    }

    // The timeline's picture at the time as packed RGBA.
    std::string grab(int64_t time)
    {
        // RGBA8888 fixes the byte order on every platform, matching ffmpeg's rgba. A null image
        // has height 0 and yields an empty string.
        const QImage image = context->grabImageFromTimeline(timeline, time, 1, 1, 0)
                                 .convertToFormat(QImage::Format_RGBA8888);
        std::string rgba;
        for (int y = 0; y < image.height(); ++y)
            rgba.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                        size_t(image.width()) * 4);
        return rgba;
    }
    // A packed RGBA picture of the size through ffmpeg's filter, as RGBA.
    static std::string filtered(const std::string& folder, const std::string& rgba,
                                const std::string& size, const std::string& filter)
    {
        const std::string input = folder + "/picture.rgba", output = folder + "/filtered.rgba";
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before ffmpeg opens it.
        std::ofstream(input, std::ios::binary) << rgba;
        // Raw video has no header, so size and pixel format must be given for the input.
        if (!EkRunFfmpeg("-f rawvideo -pix_fmt rgba -s " + size + " -i '" + input + "' -vf " +
                         filter + " -pix_fmt rgba -f rawvideo '" + output + "'"))
            return {};
        std::ifstream file(output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    CEkStreamingContext* context = nullptr;
    CEkProjTimeline* timeline = nullptr;
};

} // namespace

// A 16:9 clip fills a 16:9 timeline; after the timeline turns 9:16 it lies
// letterboxed in the new frame: ffmpeg's scale and pad of the picture the
// timeline showed before.
TEST_F(EkStreamingContextGrab, ClipsFillTheFrameAfterAVideoSizeChange)
{
    const std::string folder = EkFreshTestFolder();
    const std::string clip = folder + "/clip.mp4";
    // With -qp 0 x264 encodes losslessly, which leaves colour conversion and scaling as the
    // sources of difference.
    ASSERT_TRUE(EkRunFfmpeg("-f lavfi -i testsrc2=size=640x360:rate=25 -t 2 -pix_fmt yuv420p "
                            "-c:v libx264 -preset ultrafast -qp 0 '" +
                            clip + "'"));
    ASSERT_TRUE(context->createTimeline(SEkVideoResolution{640, 360}, {25, 1},
                                        {48000, EK_SAMPLE_FMT_S16, 2}, &timeline, 0));
    CEkProjVideoTrack* track = nullptr;
    ASSERT_EQ(timeline->appendVideoTrack(&track), 0);
    ASSERT_EQ(track->appendClip(CEkString(clip.c_str())), 0);
    track->release();

    const std::string filling = grab(kHalfSecond);
    // An empty or wrongly sized grab stops the test here, before ffmpeg is told to read 640x360.
    ASSERT_EQ(filling.size(), size_t(640 * 360 * 4));

    ASSERT_TRUE(timeline->changeVideoSize(360, 640, false));
    // At width 360 the height is 360 * 360 / 640 = 202.5, taken as 202. The bars are (640 - 202) /
    // 2 = 219 rows each, and 219 + 202 + 219 = 640.
    const std::string letterboxed =
        filtered(folder, filling, "640x360", "scale=360:202,pad=360:640:0:219:black");
    // The two scalers need not agree bit for bit, so a similarity of 30 dB is asked for instead of
    // equality.
    EXPECT_GE(EkRgbaPsnr(grab(kHalfSecond), letterboxed), 30.0);
}
