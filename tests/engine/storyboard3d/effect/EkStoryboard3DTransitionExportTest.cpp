// A built-in 3D transition between two clips, exported to MP4 through the
// streaming context: the file starts on the first clip's picture and ends
// on the second's, and in between it is neither. The exported frames stay
// in the test's folder as PNGs.
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int kStoryboard3DTransitionExportWidth = 320;
constexpr int kStoryboard3DTransitionExportHeight = 180;

bool runFfmpeg(const std::string& arguments)
{
    int status = -1;
    EkReadCommandOutput("ffmpeg -v error -y " + arguments + " 2>&1", &status);
    return status == 0;
}

// Frame `index` of a file as RGB bytes; empty when it cannot be decoded.
std::string rgbFrame(const std::string& file, int index)
{
    const std::string bytes =
        EkReadCommandOutput("ffmpeg -v error -i '" + file + "' -vf 'select=eq(n\\," +
                            std::to_string(index) + ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    return bytes.size() == size_t(kStoryboard3DTransitionExportWidth *
                                  kStoryboard3DTransitionExportHeight * 3)
               ? bytes
               : std::string();
}

double psnr(const std::string& a, const std::string& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        sum += d * d;
    }
    const double mse = a.size() ? sum / double(a.size()) : 1e9;
    return mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 100.0;
}

int frameCount(const std::string& file)
{
    const std::string text = EkReadCommandOutput(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
        "-of csv=p=0 '" +
        file + "'");
    return std::atoi(text.c_str());
}

struct SExportEnd : CEkDummyStreamingContextCallback {
    void onCompileCompleted(CEkProjTimeline*, bool, int32_t code, const CEkString&,
                            int32_t) override
    {
        result = code;
        completed = true;
    }
    int32_t result = -1;
    bool completed = false;
};

TEST(EkStoryboard3DTransitionExportTest, PlaysFromTheFirstClipToTheSecond)
{
    const std::string folder = EkFreshTestFolder();
    const std::string first = folder + "/first.mp4";
    const std::string second = folder + "/second.mp4";
    const std::string size = std::to_string(kStoryboard3DTransitionExportWidth) + "x" +
                             std::to_string(kStoryboard3DTransitionExportHeight);
    // The clips declare BT.709, the colour the engine reads undeclared video
    // in and declares its exports in, so that ffmpeg decodes the clips as the
    // engine does.
    const std::string bt709 =
        " -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 '";
    ASSERT_TRUE(
        runFfmpeg("-f lavfi -i testsrc2=size=" + size + ":rate=25 -t 2" + bt709 + first + "'"));
    ASSERT_TRUE(
        runFfmpeg("-f lavfi -i smptebars=size=" + size + ":rate=25 -t 2" + bt709 + second + "'"));
    const std::string exported = folder + "/transition.mp4";

    // The context reports the end of the export through the event loop.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    SExportEnd end;
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0x40);
    ASSERT_NE(context, nullptr);
    context->setCallback(&end);
    CEkProjTimeline* timeline = nullptr;
    ASSERT_TRUE(
        context->createTimeline(SEkVideoResolution{uint32_t(kStoryboard3DTransitionExportWidth),
                                                   uint32_t(kStoryboard3DTransitionExportHeight)},
                                {25, 1}, {48000, EK_SAMPLE_FMT_S16, 2}, &timeline, 0));
    CEkProjVideoTrack* track = nullptr;
    ASSERT_EQ(timeline->appendVideoTrack(&track), 0);
    ASSERT_EQ(track->appendClip(CEkString(first.c_str())), 0);
    // The index the clip lands at.
    ASSERT_EQ(track->appendClip(CEkString(second.c_str())), 1);
    EXPECT_TRUE(track->setBuiltinTransition(0, CEkString("Upper Left Into")));
    track->release();
    context->setCustomCompileVideoHeight(kStoryboard3DTransitionExportHeight);
    const bool started = context->compileTimeline(timeline, 0, timeline->getDuration(),
                                                  CEkString(exported.c_str()), 256, 1, 1.0f, {}, 0);
    while (started && !end.completed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    context->removeTimeline(timeline);
    timeline->release();
    context->setCallback(nullptr);
    CEkStreamingContext::close();
    ASSERT_TRUE(started);
    ASSERT_EQ(end.result, 0);

    const int frames = frameCount(exported);
    ASSERT_GT(frames, 25);
    // The exported frames, for looking at.
    runFfmpeg("-i '" + exported + "' -vf 'select=not(mod(n\\,5))' -vsync vfr '" + folder +
              "/frame_%03d.png'");
    const std::string start = rgbFrame(exported, 0);
    const std::string last = rgbFrame(exported, frames - 1);
    const std::string middle = rgbFrame(exported, frames / 2);
    const std::string firstPicture = rgbFrame(first, 0);
    const std::string secondPicture = rgbFrame(second, 0);
    ASSERT_FALSE(start.empty() || last.empty() || middle.empty());
    // The export's low bit rate keeps a frame some 36 dB from its source;
    // the other clip's picture is far further away.
    EXPECT_GT(psnr(start, firstPicture), 25.0);
    EXPECT_LT(psnr(start, secondPicture), 15.0);
    EXPECT_GT(psnr(last, secondPicture), 25.0);
    EXPECT_LT(psnr(last, firstPicture), 15.0);
    // Mid-transition the clips are moving: the frame is neither picture.
    EXPECT_LT(psnr(middle, firstPicture), 20.0);
    EXPECT_LT(psnr(middle, secondPicture), 20.0);
}

} // namespace
