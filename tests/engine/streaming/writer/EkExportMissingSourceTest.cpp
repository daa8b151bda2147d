// An export whose source file went away after its clip was placed: the
// export fails naming the file and leaves no destination, instead of
// encoding black or silence where the file belonged.
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjAudioTrack.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/writer/EkStreamingFileWriter.h"
#include "tests/engine/streaming/EkCompileOutcome.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int64_t kExportLength = 1000000;

struct SMissingSourceCase {
    const char* name;
    const char* file;
    const char* ffmpegArguments;
    // The clip goes on an audio track rather than the video track.
    bool sound;
};

void PrintTo(const SMissingSourceCase& row, std::ostream* out)
{
    *out << row.name;
}

const SMissingSourceCase kMissingSourceCases[] = {
    {"video", "clip.mp4",
     "-f lavfi -i testsrc2=size=320x180:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
     "-t 1 -c:v libx264 -pix_fmt yuv420p -c:a aac",
     false},
    {"picture", "still.png", "-f lavfi -i testsrc2=size=320x180 -frames:v 1", false},
    {"sound", "tone.m4a", "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 1 -c:a aac", true},
};

class EkExportMissingSourceTest : public testing::TestWithParam<SMissingSourceCase> {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        folder = EkFreshTestFolder();
        source = folder + "/" + GetParam().file;
        ASSERT_TRUE(EkCopySharedFfmpegMedia(source, GetParam().ffmpegArguments));
    }

    // The first second of a timeline of the clip, exported to `output` by a
    // streaming context of its own (so that no reader of an earlier export
    // still holds the file open), after `placed` has run with the clip on
    // its track; false when the timeline could not be built or the export
    // did not end.
    bool exportClip(const std::string& output, const std::function<void()>& placed,
                    CEkCompileOutcome* outcome)
    {
        CEkStreamingContext* context = CEkStreamingContext::init({}, 0x40);
        if (!context)
            return false;
        CEkProjTimeline* timeline = nullptr;
        bool ended = false;
        if (context->createTimeline(SEkVideoResolution{320, 180}, {25, 1},
                                    {48000, EK_SAMPLE_FMT_S16, 2}, &timeline, 0)) {
            if (appendClip(timeline)) {
                placed();
                context->setCallback(outcome);
                ended = context->compileTimeline(timeline, 0, kExportLength,
                                                 CEkString(output.c_str()), 0, 1, 1.0f, {}, 0) &&
                        EkProcessEventsUntil([&] { return outcome->completed; }, 60000);
                if (!ended)
                    context->stop(0);
                context->setCallback(nullptr);
            }
            context->removeTimeline(timeline);
            timeline->release();
        }
        CEkStreamingContext::close();
        return ended;
    }

    // The clip on the timeline's video track, or on an audio track for sound.
    bool appendClip(CEkProjTimeline* timeline) const
    {
        CEkProjVideoTrack* videoTrack = nullptr;
        timeline->appendVideoTrack(&videoTrack);
        CEkProjTrack* track = videoTrack;
        CEkProjAudioTrack* audioTrack = nullptr;
        if (GetParam().sound) {
            timeline->appendAudioTrack(&audioTrack);
            track = audioTrack;
        }
        const bool appended = track && track->appendClip(CEkString(source.c_str())) == 0;
        if (videoTrack)
            videoTrack->release();
        if (audioTrack)
            audioTrack->release();
        return appended;
    }

    std::string folder;
    std::string source;
};

} // namespace

// While the file is there the export completes; when it is gone by the time
// the export starts, the export fails with the file's path and its
// destination is not written.
TEST_P(EkExportMissingSourceTest, FailsNamingTheFile)
{
    CEkCompileOutcome whole;
    const std::string first = folder + "/whole.mp4";
    ASSERT_TRUE(exportClip(
        first, [] {}, &whole));
    EXPECT_EQ(whole.result, EkCompileCompleted) << whole.resultText;
    EXPECT_TRUE(std::filesystem::exists(first));

    CEkCompileOutcome missing;
    const std::string second = folder + "/missing.mp4";
    ASSERT_TRUE(exportClip(
        second, [&] { ASSERT_TRUE(std::filesystem::remove(source)); }, &missing));
    EXPECT_EQ(missing.result, EkCompileSourceFailed);
    EXPECT_EQ(missing.resultText, source);
    EXPECT_FALSE(std::filesystem::exists(second));
}

INSTANTIATE_TEST_SUITE_P(Sources, EkExportMissingSourceTest, testing::ValuesIn(kMissingSourceCases),
                         [](const testing::TestParamInfo<SMissingSourceCase>& info) {
                             return std::string(info.param.name);
                         });
