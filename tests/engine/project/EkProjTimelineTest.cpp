/*
 * These tests cover the timeline's own settings and bookkeeping: which creation parameters and
 * sizes are accepted, how tracks are numbered, how the duration follows the tracks, and how music
 * fades at the end. The parameter check is a free function and runs without a timeline; the other
 * tests work on the fixture's timeline with its videoTrack and audioTrack, and some create a
 * second timeline with other flags and detach it when done. Log lines are compared along with
 * results, so changing the wording of a message breaks these tests.
 */
#include "engine/project/EkProjTimeline.h"

#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestProcess.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <sstream>

// The rows sit on both sides of each limit. A frame rate of 60 passes and 61 does not, 24000/1001
// (about 23.98) is fine, 1/2 is too small and a zero denominator is invalid. Sample rates of 16000
// and 128000 are both allowed, one step outside is not. One and two channels pass, three do not;
// format 9 passes, 10 does not.
TEST(EkTimelineSettings, CreationChecksGiveTheirLines)
{
    struct Case {
        uint32_t width, height;
        SEkRational fps;
        int rate, format, channels;
        int32_t contextFlags;
        const char* message; // empty: accepted
    };
    // Without flags the size limit lies at 1920 x 1080 = 2073600 pixels; 1924 x 1080 = 2077920 is
    // over it although its sides are aligned. Context flags raise the limit step by step: 0x1
    // admits 3840 x 2160, 0x5 admits 7680 x 4320 and 0x85 admits 15360 x 8640. A row that breaks a
    // limit is otherwise valid, so that the one expected message is the only one to appear.
    const Case cases[] = {
        {1920, 1080, {25, 1}, 48000, 1, 2, 0, ""},
        {0, 1080, {25, 1}, 48000, 1, 2, 0, "Video width and height can't be zero!"},
        {1918,
         1080,
         {25, 1},
         48000,
         1,
         2,
         0,
         "Video width must be aligned to 4 and height must be aligned to 2!"},
        {1920,
         1081,
         {25, 1},
         48000,
         1,
         2,
         0,
         "Video width must be aligned to 4 and height must be aligned to 2!"},
        {3840, 2160, {25, 1}, 48000, 1, 2, 0, "Video size is too large!"},
        {3840, 2160, {25, 1}, 48000, 1, 2, 1, ""},
        {7680, 4320, {25, 1}, 48000, 1, 2, 1, "Video size is too large!"},
        {7680, 4320, {25, 1}, 48000, 1, 2, 0x5, ""},
        {15360, 8640, {25, 1}, 48000, 1, 2, 0x85, ""},
        {1920, 1080, {25, 1}, 48000, 1, 2, 0, ""}, // 2073600 pixels exactly
        {1924, 1080, {25, 1}, 48000, 1, 2, 0, "Video size is too large!"},
        {1920, 1080, {24000, 1001}, 48000, 1, 2, 0, ""},
        {1920, 1080, {60, 1}, 48000, 1, 2, 0, ""},
        {1920, 1080, {61, 1}, 48000, 1, 2, 0, "Video fps is too large!"},
        {1920, 1080, {1, 2}, 48000, 1, 2, 0, "Video fps is too small!"},
        {1920, 1080, {25, 0}, 48000, 1, 2, 0, "Invalid video fps!"},
        {1920,
         1080,
         {25, 1},
         15999,
         1,
         2,
         0,
         "Unsupported audio sampe rate! Must be in range {16000, 128000}"},
        {1920, 1080, {25, 1}, 16000, 1, 2, 0, ""},
        {1920, 1080, {25, 1}, 128000, 1, 1, 0, ""},
        {1920,
         1080,
         {25, 1},
         128001,
         1,
         2,
         0,
         "Unsupported audio sampe rate! Must be in range {16000, 128000}"},
        {1920, 1080, {25, 1}, 48000, 1, 3, 0, "Unsupported audio channel count!"},
        {1920, 1080, {25, 1}, 48000, 9, 2, 0, ""},
        {1920, 1080, {25, 1}, 48000, 10, 2, 0, "Invalid audio sample format!"},
    };
    for (const Case& c : cases) {
        SEkVideoResolution video;
        video.imageWidth = c.width;
        video.imageHeight = c.height;
        // The capture has to exist before the check runs, and it is renewed for each row so that
        // messages do not add up.
        EkLogCapture log;
        const bool accepted = EkCheckTimelineParameters(
            video, c.fps, SEkAudioResolution{c.rate, c.format, c.channels}, c.contextFlags);
        const std::string message = c.message;
        // Expectations do not stop the loop, so the trace is what tells which row failed.
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.fps.num << "/"
                                        << c.fps.den << " " << c.rate << " " << c.format << " "
                                        << c.channels << " flags " << c.contextFlags);
        EXPECT_EQ(accepted, message.empty());
        EXPECT_EQ(log.messages(), EkLogLines(message));
    }
}

using EkProjTimelineTest = EkProjTimelineFixture;

TEST_F(EkProjTimelineTest, SettingsAndVideoSize)
{
    EXPECT_EQ(timeline->getAspectRatioFlag(), 1u);
    SEkVideoResolution hdr;
    hdr.imageWidth = 1080;
    hdr.imageHeight = 1920;
    hdr.hdrMode = 5;
    CEkProjRef<CEkProjTimeline> portrait(
        new CEkProjTimeline(&context, hdr, {30, 1}, {44100, 1, 2}, 0));
    // The requested HDR mode is not kept by a timeline created with no flags; it reads back as 0.
    EXPECT_EQ(portrait->getVideoResolution().hdrMode, 0);
    EXPECT_EQ(portrait->getAspectRatioFlag(), 4u);
    portrait->detach(&context);

    appendClips(videoTrack, {kSecond});
    struct Case {
        uint32_t width, height;
        bool accepted;
        const char* message;
        uint32_t flag;
    };
    // The rows run in order on one timeline, so each starts from the size the previous one left. A
    // refused row must therefore show the ratio flag of the last accepted size: 1 stays through
    // the four refusals after 1280 x 720, until 720 x 720 gives 2 and 1080 x 1920 gives 4.
    const Case cases[] = {
        {1280, 720, true, "", 1},
        {1918, 1080, false, "Video width must be aligned to 4 and height must be aligned to 2!", 1},
        {720, 721, false, "Video width must be aligned to 4 and height must be aligned to 2!", 1},
        {0, 720, false, "Video width and height can't be zero!", 1},
        {3840, 2160, false, "Video size is too large!", 1},
        {720, 720, true, "", 2},
        {1080, 1920, true, "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const EkTimelineState before = EkStateOf(timeline);
        // A copy is needed, since a successful change alters the timeline's own values before they
        // are compared.
        const SEkVideoResolution old = timeline->getVideoResolution();
        context.engineTimelineDrops = 0;
        EkLogCapture log;
        EXPECT_EQ(timeline->changeVideoSize(c.width, c.height, false), c.accepted);
        EXPECT_EQ(log.messages(), EkLogLines(c.message));
        // The same size is accepted without dropping the engine timeline.
        const bool same = c.width == old.imageWidth && c.height == old.imageHeight;
        // One drop is expected only for an accepted size that differs from the old one. A refused
        // size must leave the engine timeline alone.
        EXPECT_EQ(context.engineTimelineDrops, c.accepted && !same ? 1 : 0);
        const SEkVideoResolution now = timeline->getVideoResolution();
        EXPECT_EQ(now.imageWidth, c.accepted ? c.width : old.imageWidth);
        EXPECT_EQ(now.imageHeight, c.accepted ? c.height : old.imageHeight);
        EXPECT_EQ(timeline->getAspectRatioFlag(), c.flag);
        // A change of size must leave the recorded timeline state equal to the snapshot taken
        // before it.
        EXPECT_EQ(EkStateOf(timeline), before);
    }
}

TEST_F(EkProjTimelineTest, TracksAreNumberedAndTheMainTrackMayGo)
{
    CEkProjVideoTrack* second = nullptr;
    // An index past the end is brought back to the number of tracks, here 1, so the track is
    // appended.
    EXPECT_EQ(timeline->insertVideoTrack(99, &second), 1);
    EXPECT_EQ(second->getIndex(), 1);
    // Inserting at the front renumbers the tracks behind it: videoTrack goes from 0 to 1 and
    // second from 1 to 2.
    EXPECT_EQ(timeline->insertVideoTrack(0), 0);
    EXPECT_EQ(second->getIndex(), 2);
    EXPECT_EQ(timeline->getVideoTrackByIndex(1), videoTrack);
    // With three tracks the highest index is 2, so 3 gives null.
    EXPECT_EQ(timeline->getVideoTrackByIndex(3), nullptr);
    EXPECT_TRUE(timeline->removeVideoTrack(0));
    // The first removal took the track just inserted, which moved the original main track to index
    // 0. This call removes that one and leaves second as the only video track.
    EXPECT_TRUE(timeline->removeVideoTrack(0));
    EXPECT_EQ(timeline->getVideoTrackCount(), 1);
    EXPECT_EQ(second->getIndex(), 0);
    EXPECT_EQ(timeline->getVideoTrackByIndex(0), second);
    second->release();
    // The fixture's pointer would otherwise still name the removed track. The timeline keeps
    // second alive after the release above.
    videoTrack = second;
    // A negative index is brought up to 0, which pushes the existing audio track to 1.
    EXPECT_EQ(timeline->insertAudioTrack(-4), 0);
    EXPECT_EQ(audioTrack->getIndex(), 1);
}

TEST_F(EkProjTimelineTest, DurationFollowsVideoAndFallsBackToAudio)
{
    appendClips(audioTrack, {5 * kSecond});
    // All video tracks empty: the audio counts even without creation flag bit 0.
    EXPECT_EQ(timeline->getDuration(), 5 * kSecond);
    appendClips(videoTrack, {2 * kSecond});
    // As soon as a video track has content, the longer audio of 5 s no longer counts.
    EXPECT_EQ(timeline->getDuration(), 2 * kSecond);
    EXPECT_EQ(timeline->getMainContentDuration(), 2 * kSecond);
    CEkProjVideoTrack* second = nullptr;
    timeline->appendVideoTrack(&second);
    appendClips(second, {3 * kSecond, 4 * kSecond});
    // The longest video track decides: 3 s + 4 s = 7 s against 2 s on the first track.
    EXPECT_EQ(timeline->getDuration(), 7 * kSecond);
    // Shortening the longest video track recomputes from all tracks.
    second->removeClip(1, false);
    EXPECT_EQ(timeline->getDuration(), 3 * kSecond);
    // Removing a whole track also updates the duration, from 3 s back to the 2 s of the first
    // track.
    EXPECT_TRUE(timeline->removeVideoTrack(1));
    second->release();
    EXPECT_EQ(timeline->getDuration(), 2 * kSecond);
    EXPECT_EQ(timeline->updateDuration(), 2 * kSecond);

    // With bit 0 the audio always counts.
    SEkVideoResolution video;
    video.imageWidth = 640;
    video.imageHeight = 480;
    // The flag makes the longer of video and audio count, 3 s here, while the main content
    // duration still follows the video's 1 s.
    CEkProjRef<CEkProjTimeline> counting(new CEkProjTimeline(
        &context, video, {25, 1}, {48000, 1, 2}, CEkProjTimeline::DurationCountsAudio));
    CEkProjVideoTrack* v = nullptr;
    CEkProjAudioTrack* a = nullptr;
    counting->appendVideoTrack(&v);
    counting->appendAudioTrack(&a);
    appendClips(v, {kSecond});
    appendClips(a, {3 * kSecond});
    EXPECT_EQ(counting->getDuration(), 3 * kSecond);
    EXPECT_EQ(counting->getMainContentDuration(), kSecond);
    v->release();
    a->release();
    counting->detach(&context);

    EkLogCapture log;
    // Only one video track is left, so index 7 is out of range. The call is logged and its 100 s
    // must not reach the duration.
    timeline->onTrackDurationChanged(CEkProjTrack::VideoTrack, 7, 100 * kSecond);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Video track index is out of range, size: 1, index: 7\n"});
    EXPECT_EQ(timeline->getDuration(), 2 * kSecond);
}

TEST_F(EkProjTimelineTest, EndFadeFollowsTheInOutQuadraticCurve)
{
    appendClips(videoTrack, {10 * kSecond});
    // With no fade set the volume stays at full even at the very end.
    EXPECT_EQ(timeline->getMusicVolumeAtTime(10 * kSecond), 1.0f);
    timeline->setMusicFadeOutDuration(4 * kSecond);
    // The fade starts at 10 s - 4 s = 6 s, and the times sit on and next to its edges and its
    // middle. At 7 s the progress is 0.25, the eased value 2 x 0.25 x 0.25 = 0.125 and the volume
    // 0.875. At 8 s the volume is 0.5, at 9 s it is 0.125, and from 10 s on it is 0.
    const int64_t times[] = {
        0,           6 * kSecond, 6 * kSecond + 1, 7 * kSecond, 8 * kSecond, 8 * kSecond + 12345,
        9 * kSecond, 9999999,     10 * kSecond,    11 * kSecond};
    std::ostringstream arguments;
    for (int64_t t : times)
        arguments << " " << t;
    // numpy float32 mirrors the single precision of the engine's easing.
    const std::string reference = EkReadCommandOutput(
        EkPythonCommand("import sys, numpy as np\n"
                        "d, f = 10000000, 4000000\n"
                        "s = max(d - f, 0)\n"
                        "for t in map(int, sys.argv[1:]):\n"
                        "    if t <= s: print('%.9g' % 1.0); continue\n"
                        "    p = np.float32(min(max((t - s) / (d - s), 0.0), 1.0))\n"
                        "    e = np.float32(2) * p * p if p < 0.5 else np.float32(1) - "
                        "np.float32(-2 * p + 2) ** 2 / np.float32(2)\n"
                        "    print('%.9g' % min(max(np.float32(1) - e, 0), 1))\n",
                        arguments.str()));
    std::istringstream expected(reference);
    for (int64_t t : times) {
        float value = -1.0f;
        // The script prints one line for each argument, in order, so both sequences advance
        // together. If the script fails or prints too little, reading stops the test and shows
        // what it printed.
        ASSERT_TRUE(expected >> value) << reference;
        EXPECT_NEAR(timeline->getMusicVolumeAtTime(t), value, 1e-6f) << t;
    }
}
