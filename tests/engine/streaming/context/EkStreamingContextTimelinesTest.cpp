#include "engine/streaming/context/EkStreamingContextPrivate.h"

#include "engine/project/EkProjTimeline.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct TimelineCase {
    uint32_t width, height;
    SEkRational fps;
    int rate, channels, format;
    int32_t contextFlags;
    const char* message; // empty when the timeline is created
};

std::vector<std::string> logLines(const std::string& message)
{
    return message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message + "\n"};
}

} // namespace

// Each refusal stops at its first failing check with that check's critical
// message and hands out no timeline; accepted parameters give a timeline of
// exactly those settings, attached to the context.
TEST(EkStreamingContextTimelinesTest, CreateTimelineChecksItsParameters)
{
    const char* sampleRate = "Unsupported audio sampe rate! Must be in range {16000, 128000}";
    const TimelineCase cases[] = {
        {1920, 1080, {25, 1}, 48000, 2, 1, 0, ""},
        {1922,
         1080,
         {25, 1},
         48000,
         2,
         1,
         0,
         "Video width must be aligned to 4 and height must be aligned to 2!"},
        {0, 1080, {25, 1}, 48000, 2, 1, 0, "Video width and height can't be zero!"},
        {3840, 2160, {25, 1}, 48000, 2, 1, 0, "Video size is too large!"},
        {3840, 2160, {25, 1}, 48000, 2, 1, 0x1, ""},
        {1920, 1080, {0, 1}, 48000, 2, 1, 0, "Video fps is too small!"},
        {1920, 1080, {61, 1}, 48000, 2, 1, 0, "Video fps is too large!"},
        {1920, 1080, {1, 0}, 48000, 2, 1, 0, "Invalid video fps!"},
        {1920, 1080, {25, 1}, 15999, 2, 1, 0, sampleRate},
        {1920, 1080, {25, 1}, 128001, 2, 1, 0, sampleRate},
        {1920, 1080, {25, 1}, 48000, 0, 1, 0, "Unsupported audio channel count!"},
        {1920, 1080, {25, 1}, 48000, 3, 1, 0, "Unsupported audio channel count!"},
        {1920, 1080, {25, 1}, 48000, 2, 10, 0, "Invalid audio sample format!"},
    };
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " " << c.fps.num << "/" << c.fps.den << " "
                     << c.rate << " Hz " << c.channels << " ch format " << c.format << " flags "
                     << c.contextFlags);
        CEkStreamingContextPrivate context(c.contextFlags);
        SEkVideoResolution video;
        video.imageWidth = c.width;
        video.imageHeight = c.height;
        EkLogCapture log;
        CEkProjTimeline* timeline = context.checkTimelineParameters(
            video, c.fps, SEkAudioResolution{c.rate, c.format, c.channels}, 0x2);
        EXPECT_EQ(log.messages(), logLines(c.message));
        EXPECT_EQ(timeline != nullptr, std::string(c.message).empty());
        if (!timeline)
            continue;
        EXPECT_EQ(timeline->context(), &context);
        EXPECT_EQ(timeline->getVideoResolution().imageWidth, c.width);
        EXPECT_EQ(timeline->getFrameRate().num, c.fps.num);
        EXPECT_EQ(timeline->getAudioResolution().sampleRate, c.rate);
        EXPECT_EQ(timeline->getAudioResolution().channelCount, c.channels);
        EXPECT_EQ(timeline->getFlags(), 0x2);
        timeline->release(); // the context's set holds its own reference
    }
}

// Project timelines change their size through the context's check, which
// may skip the alignment rule but never the size limit of the flags.
TEST(EkStreamingContextTimelinesTest, VideoSizeCheck)
{
    CEkStreamingContextPrivate context(0x4);
    EkLogCapture log;
    EXPECT_TRUE(context.checkVideoSize(7680, 4320));
    EXPECT_FALSE(context.checkVideoSize(7678, 4320));
    EXPECT_TRUE(context.checkVideoSize(7678, 4320, true));
    EXPECT_FALSE(context.checkVideoSize(7684, 4320, true));
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "Video width must be aligned to 4 and height must be aligned to 2!\n",
                  "Video size is too large!\n"}));
}

// A context that goes away with timelines still in its set names their
// count and detaches each, so they refuse every later edit.
TEST(EkStreamingContextTimelinesTest, UndestroyedTimelinesAreDetachedWithTheContext)
{
    SEkVideoResolution video;
    video.imageWidth = 1280;
    video.imageHeight = 720;
    std::vector<CEkProjTimeline*> timelines;
    std::optional<EkLogCapture> log;
    {
        CEkStreamingContextPrivate context(0);
        // After the catalogue's registration and what it logs.
        log.emplace();
        for (int i = 0; i < 2; ++i)
            timelines.push_back(context.checkTimelineParameters(video, {30, 1}, {44100, 1, 2}, 0));
        EXPECT_TRUE(timelines[1]->isAttached());
    }
    EXPECT_EQ(log->messages(),
              std::vector<std::string>{"There are still 2 timeline object(s) undestroyed!\n"});
    for (CEkProjTimeline* timeline : timelines) {
        EXPECT_FALSE(timeline->isAttached());
        EXPECT_EQ(timeline->appendVideoTrack(), -1);
        timeline->release();
    }
}
