#include "tests/engine/streaming/livewindow/EkLiveWindowPlaybackRig.h"
#include "tests/engine/streaming/livewindow/EkLiveWindowTestSupport.h"
#include "tests/support/EkTestFolders.h"

// A 2 s 25 fps clip played into a visible live window whose GUI thread takes
// events only every 100 ms, so that most frames are overtaken on their way:
// every frame is either painted or reported as a video delay of whole frame
// durations, and none goes missing without a word.
TEST(EkLiveWindowPlaybackChild, EveryFrameIsShownOrReportedUnderASlowConsumer)
{
    EK_LIVEWINDOW_CHILD_ONLY();
    const std::string clip = EkFreshTestFolder() + "/clip.mp4";
    ASSERT_TRUE(EkMakeAccountedClip(clip, 320, 180, 2));
    const SEkFrameAccount account =
        EkPlayIntoLiveWindow(clip, 320, 180, std::chrono::milliseconds(100));
    ASSERT_TRUE(account.played);
    ASSERT_EQ(account.frames, 50);
    EXPECT_GT(account.dropped, 0);
    for (int64_t delay : account.dropDelays) {
        EXPECT_GT(delay, 0);
        EXPECT_EQ(delay % kEkAccountFrameMilliseconds, 0) << delay;
    }
    // Frames still on their way when the playback ends are reported after
    // its stop, for its timeline, too.
    EXPECT_EQ(account.shown + account.dropped, account.frames)
        << account.shown << " shown, " << account.dropped << " reported";
}

TEST(EkLiveWindowPlaybackTest, UnderXvfb)
{
    EkRunLiveWindowChildren("EkLiveWindowPlaybackChild.*", 1);
}
