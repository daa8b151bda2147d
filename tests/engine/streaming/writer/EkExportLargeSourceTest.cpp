// Exports of sources larger than the frame pools are sized for, with the
// raw effects every editor clip carries: they work on the picture at its
// own size, which an 8K frame (132 MB) does not fit into the video
// processor's pool (116 MB without a resolution class).
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/writer/EkStreamingFileWriter.h"
#include "tests/engine/streaming/EkCompileOutcome.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int64_t kLargeSourceExportLength = 200000;
// The compile flag that keeps an output larger than the timeline.
constexpr uint32_t kKeepComputedSize = 2048;

// The raw effects the editor gives every clip it adds.
const char* const kEditorRawEffects[] = {"BasicImageAdjust", "Sharpen",        "Tint",
                                         "Transform 2D",     "Mask Generator", "Transform 2D"};

std::string testSource(const char* name, const char* size)
{
    return EkSharedFfmpegMedia(name, std::string("-f lavfi -i testsrc2=size=") + size +
                                         ":rate=25 -t 0.2 -pix_fmt yuv420p -c:v libx264 "
                                         "-preset ultrafast");
}

// The first 0.2 s of a 1280 x 720 timeline of the file on `tracks` stacked
// video tracks, each clip with the editor's raw effects, exported to
// `output` at the timeline's size or, as the export dialog asks, at `height`
// lines even above the timeline's; false when the timeline could not be
// built or the export did not end.
bool exportClip(const std::string& source, const std::string& output, CEkCompileOutcome* outcome,
                int height = 0, int tracks = 1)
{
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0x40);
    if (!context)
        return false;
    CEkProjTimeline* timeline = nullptr;
    bool ended = false;
    if (context->createTimeline(SEkVideoResolution{1280, 720}, {25, 1},
                                {48000, EK_SAMPLE_FMT_S16, 2}, &timeline, 0)) {
        bool built = true;
        for (int i = 0; i < tracks; ++i) {
            CEkProjVideoTrack* track = nullptr;
            timeline->appendVideoTrack(&track);
            built = built && track && track->appendClip(CEkString(source.c_str())) == 0;
            auto* clip = built ? static_cast<CEkProjVideoClip*>(track->getClipByIndex(0)) : nullptr;
            for (const char* effect : kEditorRawEffects)
                built = built && clip && clip->appendRawBuiltinFx(CEkString(effect));
            if (track)
                track->release();
        }
        context->setCallback(outcome);
        if (height > 0)
            context->setCustomCompileVideoHeight(height);
        ended = built &&
                context->compileTimeline(timeline, 0, kLargeSourceExportLength,
                                         CEkString(output.c_str()), height > 0 ? 256 : 0, 1, 1.0f,
                                         {}, height > 0 ? kKeepComputedSize : 0) &&
                EkProcessEventsUntil([&] { return outcome->completed; }, 120000);
        if (!ended)
            context->stop(0);
        context->setCallback(nullptr);
        context->removeTimeline(timeline);
        timeline->release();
    }
    CEkStreamingContext::close();
    return ended;
}

// The lowest average luma of the file's frames; -1 when it cannot be read.
double darkestFrameLuma(const std::string& path)
{
    const std::string log = EkReadCommandOutput(
        "ffmpeg -nostdin -v info -i '" + path +
        "' -vf signalstats,metadata=print:key=lavfi.signalstats.YAVG -f null - 2>&1");
    double darkest = -1;
    const std::string key = "YAVG=";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const double luma = std::atof(log.c_str() + at + key.size());
        darkest = darkest < 0 ? luma : std::min(darkest, luma);
    }
    return darkest;
}

} // namespace

// Sources larger than the pools hold at their own size are worked on at
// a half, a quarter... of it: every exported frame shows the test picture
// (about 126 of 255 on average), none the black (16) that stood in for
// frames the pool had no room for, at the timeline's size and at the
// export dialog's 4K, whose output frames leave the pool less room.
TEST(EkExportLargeSource, LargeSourcesExportTheirPicture)
{
    struct SLargeSourceCase {
        const char* size;
        int height;
    };
    const SLargeSourceCase cases[] = {{"7680x4320", 0}, {"3840x2160", 2160}, {"7680x4320", 2160}};
    EkEnsureGuiApplication();
    const std::string folder = EkFreshTestFolder();
    for (const SLargeSourceCase& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " at " + std::to_string(c.height));
        const std::string output = folder + "/" + c.size + "-" + std::to_string(c.height) + ".mp4";
        CEkCompileOutcome outcome;
        ASSERT_TRUE(exportClip(testSource((std::string(c.size) + ".mp4").c_str(), c.size), output,
                               &outcome, c.height));
        EXPECT_EQ(outcome.result, EkCompileCompleted) << outcome.resultText;
        EXPECT_GT(darkestFrameLuma(output), 100.0);
    }
}

// Three 4K clips stacked, exported at 2160 lines, need more frames at once
// than the pool holds: the frames that cannot be made end the export naming
// the file, instead of black where they belong and a report of success, and
// leave no file.
TEST(EkExportLargeSource, FramesThatCannotBeMadeFailTheExportNamingTheFile)
{
    EkEnsureGuiApplication();
    const std::string folder = EkFreshTestFolder();
    const std::string source = testSource("3840x2160.mp4", "3840x2160");
    const std::string output = folder + "/stacked.mp4";
    CEkCompileOutcome outcome;
    ASSERT_TRUE(exportClip(source, output, &outcome, 2160, 3));
    EXPECT_EQ(outcome.result, EkCompileFrameFailed);
    EXPECT_EQ(outcome.resultText, source);
    EXPECT_FALSE(std::filesystem::exists(output));
}
