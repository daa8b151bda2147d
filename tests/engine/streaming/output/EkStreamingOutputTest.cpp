#include "tests/engine/streaming/output/EkStreamingOutputTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using Lines = std::vector<std::string>;

namespace {

class EkStreamingOutputTest : public ::testing::Test {
protected:
    void SetUp() override { EkEnsureOutputRigEnvironment(); }
};

constexpr int64_t kStart = EkStreamingOutputRig::kStartClock;

} // namespace

// The first frame, 16 ms past its due time (300), moves the offset so that
// it is shown 150 ms after it was judged; audio starts with it, not at 300.
TEST_F(EkStreamingOutputTest, FirstLateFrameIsShownLaterWithAudioAligned)
{
    EkStreamingOutputRig rig(0);
    rig.startPlayback();
    rig.clock.set(kStart + 316);
    rig.pushFrame(0);
    rig.pushBlocks(8);
    ASSERT_TRUE(rig.clock.awaitWaiter(kStart + 466));
    EXPECT_TRUE(rig.reports("live window frame").empty());
    rig.clock.advanceTo(kStart + 466);
    EXPECT_TRUE(rig.awaitReport("live window frame 3"));
    rig.clock.advanceTo(kStart + 700);
    const int64_t sound = rig.firstSoundStart();
    EXPECT_GE(sound, kStart + 466 - 40);
    EXPECT_LE(sound, kStart + 466 + 40);
}

// The first sound of a playback starts when its first frame is shown (300 ms
// after the start), whatever the phase of the silence the audio output fed
// the device before the frame let it start: playbacks from the beginning,
// after a seek, and each a start again after a stop, as a pause and resume do.
TEST_F(EkStreamingOutputTest, FirstSoundStartsWithTheFirstFrame)
{
    struct Case {
        int64_t startTime;
        // When the audio blocks arrive, after the start.
        int64_t blocksAfter;
    };
    const Case cases[] = {{0, 0}, {0, 7}, {0, 23}, {0, 38}, {2000000, 11}, {2000000, 31}};
    EkStreamingOutputRig rig(0);
    int64_t start = kStart;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startTime) + " " + std::to_string(c.blocksAfter));
        rig.clock.advanceTo(start);
        rig.startPlayback(false, c.startTime);
        rig.clock.advanceTo(start + c.blocksAfter);
        rig.pushBlocks(4);
        rig.pushFrame(c.startTime);
        ASSERT_TRUE(rig.clock.awaitWaiter(start + 300));
        rig.clock.advanceTo(start + 300);
        const std::string shown =
            "live window frame 3" + (c.startTime ? " " + std::to_string(c.startTime) : "");
        ASSERT_TRUE(rig.awaitReport(shown));
        rig.clock.advanceTo(start + 400);
        EXPECT_NEAR(double(rig.firstSoundStartNs(start)) / 1e6, double(start + 300), 1.0);
        rig.output->stop();
        start += 1000;
    }
}

// A first frame due (300) 10 ms after it arrives (290), when the device
// already holds the 40 to 80 ms of silence fed to it before the start: the
// audio output moves the offset to when that silence ends, and the frame
// waits for that time too.
TEST_F(EkStreamingOutputTest, FirstFrameWaitsForTheSilenceQueuedBeforeIt)
{
    EkStreamingOutputRig rig(0);
    rig.startPlayback();
    rig.pushBlocks(4);
    rig.clock.advanceTo(kStart + 290);
    // The hold this case is about: at least one 40 ms period of silence.
    ASSERT_TRUE(rig.awaitAudioQueuedUntil(kStart + 290 + 40));
    rig.pushFrame(0);
    for (int i = 0; i < 10000 && rig.firstSoundStartNs(kStart) < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int64_t sound = std::llround(double(rig.firstSoundStartNs(kStart)) / 1e6);
    // The device's hold is counted in its periods' frames: a millisecond
    // either way.
    EXPECT_GE(sound, kStart + 290 + 40 - 1);
    EXPECT_LE(sound, kStart + 290 + 80 + 1);
    ASSERT_TRUE(rig.clock.awaitWaiter(sound));
    EXPECT_TRUE(rig.reports("live window frame").empty());
    rig.clock.advanceTo(sound);
    EXPECT_TRUE(rig.awaitReport("live window frame 3"));
}

// A later frame 120 ms late is shown at once, and reported (to the video
// source too) only with delay feedback; 501 ms late moves the offset by 551,
// so the frame is shown 50 ms after the time it was judged.
TEST_F(EkStreamingOutputTest, LateFramesAreShownReportedOrRescheduled)
{
    struct Case {
        uint32_t flags;
        int64_t late;
        Lines delays;
        int64_t shownAt;
    };
    const Case cases[] = {
        {0, 120, {}, kStart + 340 + 120},
        {EkEngineFlagDelayFeedback, 120, {"video delayed 9 120"}, kStart + 340 + 120},
        {0, 501, {"video delayed 9 501"}, kStart + 340 + 551},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late + c.flags);
        EkStreamingOutputRig rig(c.flags);
        rig.startPlayback();
        rig.pushFrame(0);
        rig.pushBlocks(2);
        ASSERT_TRUE(rig.clock.awaitWaiter(kStart + 300));
        rig.clock.advanceTo(kStart + 300);
        ASSERT_TRUE(rig.awaitReport("live window frame 3"));
        rig.clock.advanceTo(kStart + 340 + c.late);
        rig.pushFrame(40000);
        if (c.shownAt > rig.clock.now()) {
            ASSERT_TRUE(rig.clock.awaitWaiter(c.shownAt));
            EXPECT_TRUE(rig.reports("live window frame 3 40000").empty());
            rig.clock.advanceTo(c.shownAt);
        }
        EXPECT_TRUE(rig.awaitReport("live window frame 3 40000"));
        EXPECT_EQ(rig.reports("video delayed"), c.delays);
        rig.engineRig.flush();
        const bool fedBack = !rig.engineRig.linesOf("video source event 1022").empty();
        EXPECT_EQ(fedBack, c.flags == EkEngineFlagDelayFeedback);
    }
}

// A stop gives back one video credit for the frame being judged and one for
// each queued frame, and every audio credit.
TEST_F(EkStreamingOutputTest, StopReturnsEveryCredit)
{
    EkStreamingOutputRig rig(0);
    CEkStreamingEngine& engine = *rig.engineRig.engine;
    const int32_t videoCredits = engine.videoCredits();
    const int32_t audioCredits = engine.audioCredits();
    rig.startPlayback();
    rig.pushFrame(0);
    rig.pushFrame(40000);
    rig.pushFrame(80000);
    rig.pushBlocks(5);
    ASSERT_TRUE(rig.clock.awaitWaiter(kStart + 300));
    rig.output->stop();
    EXPECT_EQ(engine.videoCredits(), videoCredits + 3);
    EXPECT_EQ(engine.audioCredits(), audioCredits + 5);
    EXPECT_TRUE(rig.reports("live window frame").empty());
}

// Samples and frames pushed while the stage is idle go back at once.
TEST_F(EkStreamingOutputTest, IdleStageReturnsCreditsAtOnce)
{
    EkStreamingOutputRig rig(0);
    CEkStreamingEngine& engine = *rig.engineRig.engine;
    const int32_t videoCredits = engine.videoCredits();
    const int32_t audioCredits = engine.audioCredits();
    rig.pushFrame(0);
    rig.pushBlocks(2);
    EXPECT_EQ(engine.videoCredits(), videoCredits + 1);
    EXPECT_EQ(engine.audioCredits(), audioCredits + 2);
    EXPECT_TRUE(rig.recorder->buffers().empty());
}

// The end of the stream, reported while frames wait, is acted on after the
// last of them has been shown.
TEST_F(EkStreamingOutputTest, EndOfStreamFollowsTheLastQueuedFrame)
{
    EkStreamingOutputRig rig(0);
    rig.startPlayback();
    rig.pushFrame(0);
    rig.pushFrame(40000);
    rig.pushBlocks(2);
    // Before audio is ready the end of the stream would show the frames at once.
    ASSERT_TRUE(rig.clock.awaitWaiter(kStart + 300));
    rig.output->endOfStream();
    rig.clock.advanceTo(kStart + 300);
    ASSERT_TRUE(rig.awaitReport("live window frame 3"));
    EXPECT_TRUE(rig.reports("eof").empty());
    rig.clock.advanceTo(kStart + 340);
    ASSERT_TRUE(rig.awaitReport("eof 9"));
    const Lines frames = rig.reports("live window frame");
    EXPECT_EQ(frames, (Lines{"live window frame 3", "live window frame 3 40000"}));
}

// Without a device that opens, readiness comes after the second failed
// attempt: video plays on without sound and audio blocks give their credit back.
TEST_F(EkStreamingOutputTest, VideoPlaysOnWhenNoDeviceOpens)
{
    EkStreamingOutputRig rig(0, EkAudioOutputAlsa);
    CEkStreamingEngine& engine = *rig.engineRig.engine;
    const int32_t audioCredits = engine.audioCredits();
    rig.startPlayback();
    rig.pushFrame(0);
    rig.pushBlocks(3);
    ASSERT_TRUE(rig.clock.awaitWaiter(kStart + 300));
    rig.clock.advanceTo(kStart + 300);
    EXPECT_TRUE(rig.awaitReport("live window frame 3"));
    rig.output->stop();
    EXPECT_EQ(engine.audioCredits(), audioCredits + 3);
    EXPECT_TRUE(rig.recorder->buffers().empty());
}

// Without any device description nothing would report audio readiness: the
// stage does not wait for it, and audio blocks only return their credit.
TEST_F(EkStreamingOutputTest, VideoPlaysWithoutADeviceDescription)
{
    EkStreamingOutputRig rig(0, EkAudioOutputPacedNull, false);
    CEkStreamingEngine& engine = *rig.engineRig.engine;
    const int32_t audioCredits = engine.audioCredits();
    rig.startPlayback();
    rig.pushFrame(0);
    rig.pushBlocks(2);
    EXPECT_EQ(engine.audioCredits(), audioCredits + 2);
    ASSERT_TRUE(rig.clock.awaitWaiter(kStart + 300));
    rig.clock.advanceTo(kStart + 300);
    EXPECT_TRUE(rig.awaitReport("live window frame 3"));
}
