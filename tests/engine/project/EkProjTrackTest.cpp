/*
 * Exercises the edits of a project track: appending, inserting, overwriting, removing, splitting,
 * moving, re-timing and refusing. Typically a test lays out clips end to end from a list of
 * lengths, runs an edit and compares the resulting [in, out) spans, trims, indexes or transitions.
 * Two further observers are a snapshot of the timeline's state, which must stay equal when an edit
 * is refused, and a counter of how often the engine timeline is dropped, which goes up once for an
 * edit that changes the rendering. That counter is reset after the set-up, so that it covers the
 * tested edit alone.
 */
#include "engine/project/EkProjTrack.h"

#include "engine/project/EkProjVideoClip.h"
#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using Spans = std::vector<std::pair<int64_t, int64_t>>;

CEkString path(const std::string& file)
{
    return CEkString(file.c_str());
}

class EkProjTrackTest : public EkProjTimelineFixture {
protected:
    const EkProjTestMedia& files = EkProjTestMedia::instance();
};

} // namespace

TEST_F(EkProjTrackTest, AppendingStartsAtZeroAndFollowsTheLastClipAcrossGaps)
{
    CEkProjClip* clip = nullptr;
    // The clip handed out through the pointer carries a reference for the caller, which has to be
    // released.
    EXPECT_EQ(videoTrack->appendClip(path(files.video4s()), &clip), 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getInPoint(), 0);
    EXPECT_EQ(clip->getOutPoint(), 4 * kSecond);
    EXPECT_EQ(clip->refCount(), 2); // the track's and ours
    clip->release();

    EXPECT_EQ(videoTrack->addClip(path(files.video()), 7 * kSecond, 0, 3 * kSecond), 1);
    // The append goes to 10 s, after the last clip, and does not fill the gap from 4 to 7 s.
    EXPECT_EQ(videoTrack->appendClipWithTrim(path(files.video()), kSecond, 2 * kSecond), 2);
    EXPECT_EQ(spans(videoTrack),
              (Spans{{0, 4 * kSecond}, {7 * kSecond, 10 * kSecond}, {10 * kSecond, 11 * kSecond}}));
    EXPECT_EQ(videoTrack->getDuration(), 11 * kSecond);
    EXPECT_EQ(timeline->getDuration(), 11 * kSecond);

    // An image takes the default image duration; a sound file fits an audio track.
    EXPECT_EQ(videoTrack->appendClip(path(files.image())), 3);
    EXPECT_EQ(videoTrack->getDuration(), 15 * kSecond);
    EXPECT_TRUE(static_cast<CEkProjVideoClip*>(videoTrack->getClipByIndex(3))->isImage());
    EXPECT_EQ(audioTrack->appendClip(path(files.audio())), 0);
    EXPECT_EQ(audioTrack->getDuration(), 3 * kSecond);
}

TEST_F(EkProjTrackTest, InsertingPastTheEndAppendsAndInsertingBeforeRipples)
{
    appendClips(videoTrack, {2 * kSecond, 3 * kSecond, kSecond});
    // Index 7 lies beyond the three clips, so the new one goes to the end as index 3.
    EXPECT_EQ(videoTrack->insertClipWithTrim(path(files.video()), 0, kSecond, 7), 3);
    EXPECT_EQ(spans(videoTrack), (Spans{{0, 2 * kSecond},
                                        {2 * kSecond, 5 * kSecond},
                                        {5 * kSecond, 6 * kSecond},
                                        {6 * kSecond, 7 * kSecond}}));
    // Opens one second at the cut before clip 1; the clips from there on move later by that second
    // and keep their lengths.
    EXPECT_EQ(videoTrack->insertClipWithTrim(path(files.video()), 0, kSecond, 1), 1);
    EXPECT_EQ(spans(videoTrack), (Spans{{0, 2 * kSecond},
                                        {2 * kSecond, 3 * kSecond},
                                        {3 * kSecond, 6 * kSecond},
                                        {6 * kSecond, 7 * kSecond},
                                        {7 * kSecond, 8 * kSecond}}));
}

TEST_F(EkProjTrackTest, AddClipOverwritesWhatLiesUnderIt)
{
    // Over the middle of one clip: the clip splits around the new one.
    ASSERT_EQ(videoTrack->appendClipWithTrim(path(files.video()), 0, 10 * kSecond), 0);
    // The 2 s clip lands on 3 to 5 s. The left part keeps trims 0 to 3 s and the right part
    // resumes at 5 s of the file, so what it shows stays at the same timeline positions.
    EXPECT_EQ(videoTrack->addClip(path(files.video()), 3 * kSecond, 0, 2 * kSecond), 1);
    EXPECT_EQ(spans(videoTrack),
              (Spans{{0, 3 * kSecond}, {3 * kSecond, 5 * kSecond}, {5 * kSecond, 10 * kSecond}}));
    EXPECT_EQ(videoTrack->getClipByIndex(0)->getTrimOut(), 3 * kSecond);
    EXPECT_EQ(videoTrack->getClipByIndex(2)->getTrimIn(), 5 * kSecond);
    EXPECT_EQ(videoTrack->getClipByIndex(2)->getTrimOut(), 10 * kSecond);

    // Over several: covered clips go, the ends are cut, nothing else moves.
    ASSERT_TRUE(audioTrack->appendClipWithTrim(path(files.video()), 0, 2 * kSecond) == 0);
    appendClips(audioTrack, {2 * kSecond, 2 * kSecond, 2 * kSecond});
    // Covers 1 to 5 s of four 2 s clips: the first is cut to end at 1 s, the second goes entirely,
    // and the third loses its first second, hence its trim in of 1 s.
    EXPECT_EQ(audioTrack->addClip(path(files.video()), kSecond, 0, 4 * kSecond), 1);
    EXPECT_EQ(spans(audioTrack), (Spans{{0, kSecond},
                                        {kSecond, 5 * kSecond},
                                        {5 * kSecond, 6 * kSecond},
                                        {6 * kSecond, 8 * kSecond}}));
    EXPECT_EQ(audioTrack->getClipByIndex(2)->getTrimIn(), kSecond);
}

TEST_F(EkProjTrackTest, RemovalKeepsOrClosesTheGap)
{
    appendClips(videoTrack, {2 * kSecond, 3 * kSecond, kSecond});
    // With true the freed 3 s stay empty and the last clip keeps its place.
    EXPECT_TRUE(videoTrack->removeClip(1, true));
    EXPECT_EQ(spans(videoTrack), (Spans{{0, 2 * kSecond}, {5 * kSecond, 6 * kSecond}}));
    // With false the following clip moves earlier by the removed clip's 2 s, from 5 to 3 s; the
    // gap that was there already stays.
    EXPECT_TRUE(videoTrack->removeClip(0, false));
    EXPECT_EQ(spans(videoTrack), (Spans{{3 * kSecond, 4 * kSecond}}));
    // Indexes are renumbered after a removal: this clip began as index 2.
    EXPECT_EQ(videoTrack->getClipByIndex(0)->getIndex(), 0);
    EXPECT_EQ(timeline->getDuration(), 4 * kSecond);
}

TEST_F(EkProjTrackTest, SplitNeedsAPositionStrictlyInside)
{
    appendClips(videoTrack, {4 * kSecond});
    context.engineTimelineDrops = 0;
    // Cutting at either end would make an empty part, and index 1 does not exist. These refusals
    // come before the engine timeline is touched, so the counter stays at 0.
    EXPECT_FALSE(videoTrack->splitClip(0, 0));
    EXPECT_FALSE(videoTrack->splitClip(0, 4 * kSecond));
    EXPECT_FALSE(videoTrack->splitClip(1, kSecond));
    EXPECT_EQ(context.engineTimelineDrops, 0);
    EXPECT_TRUE(videoTrack->splitClip(0, 2 * kSecond));
    EXPECT_EQ(spans(videoTrack), (Spans{{0, 2 * kSecond}, {2 * kSecond, 4 * kSecond}}));
    EXPECT_EQ(videoTrack->getClipByIndex(0)->getTrimOut(), 2 * kSecond);
    EXPECT_EQ(videoTrack->getClipByIndex(1)->getTrimIn(), 2 * kSecond);
    EXPECT_EQ(videoTrack->getClipByIndex(1)->getFilePath(),
              videoTrack->getClipByIndex(0)->getFilePath());
    EXPECT_EQ(context.engineTimelineDrops, 1);
}

// A split at speed 1.5 leaves the right part a microsecond longer than its
// trims re-timed; re-timing it again (as reading the saved trims does) ends
// it short of the next clip, and the saved out point puts the cut back. Only
// rounding is put back, and only on a clip at another speed.
TEST_F(EkProjTrackTest, ARetimedOutPointGoesBackToTheCutWithinRounding)
{
    appendClips(videoTrack, {4 * kSecond, kSecond});
    CEkProjClip* first = videoTrack->getClipByIndex(0);
    first->changeSpeed(1.5, false);
    ASSERT_TRUE(videoTrack->splitClip(0, 1000001));
    // In numbers: 4 s at speed 1.5 last 2666667 microseconds, so the right part spans 1666666. The
    // cut maps to file position 1500002, and the 2499998 left up to the trim out re-time to
    // 1666665, one less.
    CEkProjClip* right = videoTrack->getClipByIndex(1);
    const int64_t cut = right->getOutPoint();
    ASSERT_EQ(cut, videoTrack->getClipByIndex(2)->getInPoint());
    ASSERT_TRUE(videoTrack->setBuiltinTransition(1, CEkString("Fade")));
    ASSERT_EQ(right->getTimelineDurationForFileDuration(right->getTrimOut() - right->getTrimIn()),
              cut - right->getInPoint() - 1)
        << "the split left the right part at its re-timed trims";

    // Setting the speed it already has would do nothing, so the detour over 1.0 forces the span to
    // be computed from the trims again. That puts the out point one short of the old cut.
    right->changeSpeed(1.0, false);
    right->changeSpeed(1.5, false);
    ASSERT_EQ(right->getOutPoint(), cut - 1);
    const int64_t nextIn = videoTrack->getClipByIndex(2)->getInPoint();
    // The out point is now cut - 1, so the first two ask for a shift of 3 either way, more than
    // rounding explains. The third would leave an empty clip.
    for (const int64_t refused : {cut + 2, cut - 4, right->getInPoint()})
        EXPECT_FALSE(videoTrack->restoreRetimedOutPoint(right, refused)) << refused;
    EXPECT_EQ(right->getOutPoint(), cut - 1);
    EXPECT_EQ(videoTrack->getClipByIndex(2)->getInPoint(), nextIn);

    EXPECT_TRUE(videoTrack->restoreRetimedOutPoint(right, cut));
    EXPECT_EQ(right->getOutPoint(), cut);
    // The next clip follows the restored out point, so the two still touch; the trim out is not
    // changed.
    EXPECT_EQ(videoTrack->getClipByIndex(2)->getInPoint(), nextIn + 1);
    EXPECT_EQ(right->getTrimOut(), 4 * kSecond);
    EXPECT_EQ(videoTrack->getClipByIndex(2)->getInPoint(), cut);

    // At speed 1 the trims are the span.
    CEkProjClip* last = videoTrack->getClipByIndex(2);
    // One unit passes as rounding on a re-timed clip; at speed 1 there is none to put back.
    EXPECT_FALSE(videoTrack->restoreRetimedOutPoint(last, last->getOutPoint() + 1));
}

TEST_F(EkProjTrackTest, MovingTheFirstOfThreeTouchingClipsToTheEnd)
{
    appendClips(videoTrack, {2 * kSecond, 3 * kSecond, kSecond});
    const CEkProjClip* a = videoTrack->getClipByIndex(0);
    // The target index is the place the clip has after the move: the lengths 2, 3, 1 become 3, 1,
    // 2. The clips that were passed close up.
    EXPECT_TRUE(videoTrack->moveClip(0, 2));
    EXPECT_EQ(spans(videoTrack),
              (Spans{{0, 3 * kSecond}, {3 * kSecond, 4 * kSecond}, {4 * kSecond, 6 * kSecond}}));
    EXPECT_EQ(videoTrack->getClipByIndex(2), a);
    EXPECT_TRUE(videoTrack->moveClip(2, 0));
    EXPECT_EQ(spans(videoTrack),
              (Spans{{0, 2 * kSecond}, {2 * kSecond, 5 * kSecond}, {5 * kSecond, 6 * kSecond}}));
    EXPECT_EQ(videoTrack->getClipByIndex(0), a);
    const int drops = context.engineTimelineDrops;
    // Moving a clip to its own place succeeds without touching the engine timeline.
    EXPECT_TRUE(videoTrack->moveClip(1, 1));
    EXPECT_EQ(context.engineTimelineDrops, drops);
}

TEST_F(EkProjTrackTest, MovesDropTheTransitionsAtTheirCutsAndRenumberTheRest)
{
    // Five clips with a transition after each of the first four; a move
    // drops the transitions touching the moved clip's old and new places.
    struct SCase {
        int from, to;
        std::vector<int> kept; // source indexes after the move
    };
    // For {3, 1} the order 0 1 2 3 4 becomes 0 3 1 2 4. The cuts after 2 and 3 go with the clip's
    // old place and the cut after 0 with its new one; what is left is the cut between 1 and 2,
    // whose source now has index 2.
    const SCase cases[] = {
        // Next to the front, the cuts further on keep their places.
        {1, 0, {2, 3}},
        {0, 1, {2, 3}},
        // Over two clips: only the cut between the two passed clips remains.
        {3, 1, {2}},
        {1, 3, {1}},
        // End to end: the others shift by one.
        {0, 4, {0, 1, 2}},
        {4, 0, {1, 2, 3}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        while (videoTrack->getClipCount())
            videoTrack->removeClip(0, false);
        appendClips(videoTrack, {kSecond, kSecond, kSecond, kSecond, kSecond});
        for (int i : {0, 1, 2, 3}) {
            videoTrack->addDefaultTransition(i);
            ASSERT_TRUE(videoTrack->getTransitionBySourceClipIndex(i));
        }
        ASSERT_TRUE(videoTrack->moveClip(c.from, c.to));
        std::vector<int> kept;
        // Starts before the first index and ends past the last, so a transition stored just out of
        // range is collected too.
        for (int i = -1; i <= videoTrack->getClipCount(); ++i)
            if (const CEkProjTransition* transition =
                    videoTrack->getTransitionBySourceClipIndex(i)) {
                EXPECT_EQ(transition->getSourceClipIndex(), i);
                kept.push_back(i);
            }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(videoTrack->getTransitionCount(), int(c.kept.size()));
    }
}

// Transitions taken out and stored again at their cut, then renumbered by
// a split, each end at its cut with its own index, and only those stored
// are counted.
TEST_F(EkProjTrackTest, TransitionsReplacedInPlaceFollowARenumbering)
{
    appendClips(videoTrack, {kSecond, kSecond, kSecond, kSecond, kSecond, kSecond});
    for (int i : {0, 1, 2, 3, 4})
        videoTrack->addDefaultTransition(i);
    // Leaves transitions at 0, 2, 3 and 4, the one at 3 stored anew in a place emptied just
    // before.
    videoTrack->removeTransitionAfter(1);
    videoTrack->removeTransitionAfter(3);
    videoTrack->addDefaultTransition(3);
    EXPECT_EQ(videoTrack->getTransitionCount(), 4);
    EXPECT_EQ(videoTrack->getTransitionBySourceClipIndex(1), nullptr);
    // The transition after the split clip moves to its right part, the
    // rest one cut on.
    ASSERT_TRUE(videoTrack->splitClip(0, kSecond / 2));
    std::vector<int> kept;
    for (int i = -1; i <= videoTrack->getClipCount(); ++i)
        if (const CEkProjTransition* transition = videoTrack->getTransitionBySourceClipIndex(i)) {
            EXPECT_EQ(transition->getSourceClipIndex(), i);
            kept.push_back(i);
        }
    // Clip 0 became clips 0 and 1, so index 0 turned into 1, and 2, 3, 4 into 3, 4, 5; the new cut
    // inside the split clip has no transition.
    EXPECT_EQ(kept, (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(videoTrack->getTransitionCount(), 4);
}

TEST_F(EkProjTrackTest, ChangeClipInPointUnderEveryFlagCombination)
{
    struct Case {
        bool insert, keepGap;
        Spans expected;
        int movedIndex;
    };
    // The 2 s clip goes from 0 to 3.5 s, which is inside the second clip, [2, 5). Inserting cuts
    // that clip there and pushes its rest and the third clip 2 s later; overwriting clears [3.5,
    // 5.5) and leaves the third clip just its last half second. Without keepGap, everything then
    // lies 2 s earlier, the length of the place left free at the start. The first half of the cut
    // clip comes before the moved one in all four cases, hence index 1.
    const Case cases[] = {
        {true,
         false,
         {{0, (3 * kSecond / 2)},
          {(3 * kSecond / 2), (7 * kSecond / 2)},
          {(7 * kSecond / 2), 5 * kSecond},
          {5 * kSecond, 6 * kSecond}},
         1},
        {true,
         true,
         {{2 * kSecond, (7 * kSecond / 2)},
          {(7 * kSecond / 2), (11 * kSecond / 2)},
          {(11 * kSecond / 2), 7 * kSecond},
          {7 * kSecond, 8 * kSecond}},
         1},
        {false,
         true,
         {{2 * kSecond, (7 * kSecond / 2)},
          {(7 * kSecond / 2), (11 * kSecond / 2)},
          {(11 * kSecond / 2), 6 * kSecond}},
         1},
        {false,
         false,
         {{0, (3 * kSecond / 2)},
          {(3 * kSecond / 2), (7 * kSecond / 2)},
          {(7 * kSecond / 2), 4 * kSecond}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "insert " << c.insert << " keepGap " << c.keepGap);
        while (videoTrack->getClipCount())
            videoTrack->removeClip(0, false);
        appendClips(videoTrack, {2 * kSecond, 3 * kSecond, kSecond});
        const CEkProjClip* a = videoTrack->getClipByIndex(0);
        context.engineTimelineDrops = 0;
        EXPECT_TRUE(videoTrack->changeClipInPoint(0, (7 * kSecond / 2), c.insert, c.keepGap));
        EXPECT_EQ(spans(videoTrack), c.expected);
        EXPECT_EQ(videoTrack->getClipByIndex(c.movedIndex), a);
        // However many steps a move takes inside, the engine timeline is dropped once.
        EXPECT_EQ(context.engineTimelineDrops, 1);
        EXPECT_EQ(videoTrack->getDuration(), c.expected.back().second);
    }
}

TEST_F(EkProjTrackTest, FailedMovePutsEverythingBack)
{
    // A theme title the clear may not remove makes the move fail after the
    // clip was taken out; the transitions around it must come back too.
    appendClips(videoTrack, {2 * kSecond, 2 * kSecond, 2 * kSecond, 2 * kSecond});
    static_cast<CEkProjVideoClip*>(videoTrack->getClipByIndex(0))->setThemeRole(1);
    for (int i : {0, 1, 2}) {
        videoTrack->addDefaultTransition(i);
        ASSERT_TRUE(videoTrack->getTransitionBySourceClipIndex(i));
    }
    const EkTimelineState before = EkStateOf(timeline);
    EkLogCapture log;
    // The clip would land on 1 to 3 s, and the title holds 0 to 2 s, so the clear has to refuse.
    EXPECT_FALSE(videoTrack->changeClipInPoint(2, kSecond, false, false));
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Removing theme title clip is not allowed!\n"});
    EXPECT_EQ(EkStateOf(timeline), before);
    EXPECT_TRUE(context.detached.empty());
    // And the track still edits normally afterwards.
    EXPECT_TRUE(videoTrack->changeClipInPoint(2, 9 * kSecond, false, true));
}

TEST_F(EkProjTrackTest, EachRenderingEditDropsTheEngineTimelineOnceBeforeChanging)
{
    appendClips(videoTrack, {2 * kSecond, 3 * kSecond, kSecond, 4 * kSecond});
    EkTimelineState before = EkStateOf(timeline);
    bool unchangedAtDrop = true;
    // Runs while an edit is under way and compares the state with the snapshot taken before it:
    // the drop has to come before the first change. The flag stays false once it has turned false.
    context.onDestroyEngineTimeline = [&](CEkProjTimeline* dropped) {
        EXPECT_EQ(dropped, timeline);
        unchangedAtDrop = unchangedAtDrop && EkStateOf(timeline) == before;
    };
    // These run in order on one track, each on the result of the one before. Changing the order or
    // an argument can turn a later entry into a no-op, which the loop below reports as a failure.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"addClip", [&] { videoTrack->addClip(path(files.video()), kSecond, 0, 5 * kSecond); }},
        {"insertClip", [&] { videoTrack->insertClipWithTrim(path(files.video()), 0, kSecond, 1); }},
        {"moveClip", [&] { videoTrack->moveClip(0, 2); }},
        {"changeClipInPoint", [&] { videoTrack->changeClipInPoint(1, 9 * kSecond, false, true); }},
        {"removeClip", [&] { videoTrack->removeClip(1, false); }},
        {"splitClip",
         [&] { videoTrack->splitClip(0, videoTrack->getClipByIndex(0)->getInPoint() + 1); }},
        {"clearTimeRange", [&] { videoTrack->clearTimeRange(kSecond / 2, 3 * kSecond, false); }},
        {"trimIn", [&] { videoTrack->getClipByIndex(1)->changeTrimInPoint(100, true); }},
        {"trimOut", [&] { videoTrack->getClipByIndex(1)->changeTrimOutPoint(kSecond / 3, false); }},
        {"moveTrimPoint", [&] { videoTrack->getClipByIndex(0)->moveTrimPoint(7); }},
        {"speed", [&] { videoTrack->getClipByIndex(0)->changeSpeed(2.0, true); }},
        {"file", [&] { videoTrack->getClipByIndex(0)->changeFilePath(path(files.video5s())); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.first);
        before = EkStateOf(timeline);
        context.engineTimelineDrops = 0;
        edit.second();
        EXPECT_EQ(context.engineTimelineDrops, 1);
        EXPECT_TRUE(unchangedAtDrop);
        EXPECT_FALSE(EkStateOf(timeline) == before);
    }

    // No-ops drop nothing.
    CEkProjClip* clip = videoTrack->getClipByIndex(0);
    context.engineTimelineDrops = 0;
    // The table left clip 0 at speed 2.0, so this repeats the current value, as the file and trim
    // calls after it do.
    clip->changeSpeed(2.0, true);
    clip->changeFilePath(clip->getFilePath());
    clip->changeTrimInPoint(clip->getTrimIn(), true);
    clip->changeTrimOutPoint(clip->getTrimOut(), false);
    clip->moveTrimPoint(0);
    // Fades and gains are settings that leave the engine timeline in place, even with new values.
    clip->setFadeInDuration(kSecond);
    clip->setVolumeGain(0.5f, 0.5f);
    videoTrack->setVolumeGain(0.5f, 2.0f);
    videoTrack->trimClipStartTo(clip, clip->getInPoint());
    videoTrack->moveClip(1, 1);
    EXPECT_EQ(context.engineTimelineDrops, 0);
}

TEST_F(EkProjTrackTest, RefusalsLogTheirLineAndChangeNothing)
{
    appendClips(videoTrack, {kSecond, 2 * kSecond, 2 * kSecond, kSecond});
    auto* title = static_cast<CEkProjVideoClip*>(videoTrack->getClipByIndex(0));
    auto* trailer = static_cast<CEkProjVideoClip*>(videoTrack->getClipByIndex(3));
    // The roles are given after all video clips are in place, because an append after a trailer is
    // refused.
    title->setThemeRole(CEkProjVideoClip::ThemeTitle);
    trailer->setThemeRole(CEkProjVideoClip::ThemeTrailer);
    appendClips(audioTrack, {kSecond});
    const CEkString video = path(files.video());
    const std::string audioFile = files.audio();
    const std::string imageFile = files.image();
    CEkProjClip* clip = videoTrack->getClipByIndex(1);

    struct Case {
        std::string message;
        // One signature serves calls that answer an index, with -1 as refusal, and those that
        // answer a bool, with 0 for false.
        std::function<int64_t()> call;
        int64_t refused;
    };
    // The clips lie at [0, 1), [1, 3), [3, 5) and [5, 6) s, title first and trailer last. The
    // ranges to clear fit that: 0.5 to 2 s cuts into the title, and an end of 5 s plus one unit
    // reaches just into the trailer. A 2 s clip placed at INT64_MAX - kSecond would pass the
    // largest time.
    const std::vector<Case> cases = {
        {"Clip file path is empty!", [&] { return videoTrack->insertClip(CEkString(), 1); }, -1},
        {"trimIn can't be greater than or equal to trimOut!",
         [&] { return videoTrack->insertClipWithTrim(video, kSecond, kSecond, 1); }, -1},
        {"CEkProjTrack::insertClip: time can't be negative!",
         [&] { return videoTrack->insertClipWithTrim(video, -1, kSecond, 1); }, -1},
        {"", [&] { return videoTrack->insertClip(path(files.video() + ".missing"), 1); }, -1},
        {"File " + imageFile + " doesn't contain audio content!",
         [&] { return audioTrack->appendClip(path(imageFile)); }, -1},
        {"File " + audioFile + " doesn't contain video/image content!",
         [&] { return videoTrack->appendClip(path(audioFile)); }, -1},
        {"Inserting video clip before theme title is not allowed!",
         [&] { return videoTrack->insertClip(video, 0); }, -1},
        {"Inserting video clip after theme trailer is not allowed!",
         [&] { return videoTrack->appendClipWithTrim(video, 0, kSecond); }, -1},
        {"Moving theme title/trailer is not allowed!", [&] { return videoTrack->moveClip(0, 2); },
         0},
        {"Moving video clip before theme title is not allowed!",
         [&] { return videoTrack->moveClip(2, 0); }, 0},
        {"Moving video clip after theme trailer is not allowed!",
         [&] { return videoTrack->moveClip(1, 3); }, 0},
        {"Moving theme title/trailer is not allowed!",
         [&] { return videoTrack->changeClipInPoint(3, 0, true, true); }, 0},
        {"Removing theme title/trailer is not allowed!",
         [&] { return videoTrack->removeClip(0, true); }, 0},
        {"Removing theme title clip is not allowed!",
         [&] { return videoTrack->clearTimeRange(kSecond / 2, 2 * kSecond, true); }, 0},
        {"Removing theme trailer clip is not allowed!",
         [&] { return videoTrack->clearTimeRange(4 * kSecond, 5 * kSecond + 1, false); }, 0},
        {"Source clip index 4 out of range!", [&] { return videoTrack->moveClip(4, 1); }, 0},
        {"Target clip index -1 out of range!", [&] { return videoTrack->moveClip(1, -1); }, 0},
        {"Source clip index 9 out of range!",
         [&] { return videoTrack->changeClipInPoint(9, 0, false, false); }, 0},
        {"Clip index -2 out of range!", [&] { return videoTrack->removeClip(-2, false); }, 0},
        {"CEkProjTrack::addClip: time can't be negative!",
         [&] { return videoTrack->addClip(video, -5, 0, kSecond); }, -1},
        {"CEkProjTrack::addClip: time can't be negative!",
         [&] { return videoTrack->addClip(video, 20 * kSecond, -1, kSecond); }, -1},
        {"CEkProjTrack::clearTimeRange: time can't be negative!",
         [&] { return videoTrack->clearTimeRange(-1, kSecond, false); }, 0},
        {"CEkProjTrack::addClip: time is out of range!",
         [&] { return videoTrack->addClip(video, INT64_MAX - kSecond, 0, 2 * kSecond); }, -1},
        {"CEkProjTrack::changeClipInPoint: time is out of range!",
         [&] { return videoTrack->changeClipInPoint(1, INT64_MAX - 1, true, true); }, 0},
        {"failed to get av file info: /nonexistent.mp4",
         [&] { return clip->changeFilePath(CEkString("/nonexistent.mp4")); }, 0},
        {"clip type is mismatched", [&] { return clip->changeFilePath(path(audioFile)); }, 0},
        {"clip type is mismatched",
         [&] { return audioTrack->getClipByIndex(0)->changeFilePath(path(imageFile)); }, 0},
        {"clip is null", [&] { return videoTrack->changeClipTrimPointsByOffset(nullptr, 1); }, 0},
        {"Track index 5 out of range!", [&] { return timeline->removeVideoTrack(5); }, 0},
        {"Track index -1 out of range!", [&] { return timeline->removeAudioTrack(-1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // As each refusal must leave the state equal, the cases share one set-up and do not depend
        // on their order.
        const EkTimelineState before = EkStateOf(timeline);
        EkLogCapture log;
        context.engineTimelineDrops = 0;
        EXPECT_EQ(c.call(), c.refused);
        const std::string& expected = c.message;
        EXPECT_EQ(log.messages(), EkLogLines(expected));
        EXPECT_EQ(EkStateOf(timeline), before);
        EXPECT_EQ(context.engineTimelineDrops, 0);
    }
}

TEST_F(EkProjTrackTest, TimesThatWouldLeaveTheRangeAreRefused)
{
    // At speed 0.01 this length would stretch a hundredfold, to about twice INT64_MAX; at 0.5 it
    // doubles to about INT64_MAX / 25 and fits.
    ASSERT_EQ(videoTrack->appendClipWithTrim(path(files.video()), 0, INT64_MAX / 50), 0);
    CEkProjClip* clip = videoTrack->getClipByIndex(0);
    const EkTimelineState before = EkStateOf(timeline);
    context.engineTimelineDrops = 0;
    EkLogCapture log;
    // A slow speed would map the trimmed length beyond the largest time.
    clip->changeSpeed(0.01, false);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"CEkProjClip::changeSpeed: time is out of range!\n"});
    EXPECT_EQ(EkStateOf(timeline), before);
    log.clear();
    clip->changeSpeed(std::nan(""), true);
    EXPECT_EQ(EkStateOf(timeline), before);
    EXPECT_EQ(context.engineTimelineDrops, 0);

    // Mappings saturate rather than wrap; a ripple trim that would carry the
    // following time beyond the largest value is refused.
    EXPECT_EQ(clip->getTimelinePosByClipPos(INT64_MAX), INT64_MAX);
    clip->changeSpeed(0.5, false);
    const EkTimelineState slowed = EkStateOf(timeline);
    log.clear();
    // The answer is the trim out still in force, not the one asked for. A trim out of INT64_MAX at
    // speed 0.5 would need twice the largest time.
    EXPECT_EQ(clip->changeTrimOutPoint(INT64_MAX, true), INT64_MAX / 50);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"CEkProjTrack::changeClipTrimOut: time is out of range!\n"});
    EXPECT_EQ(EkStateOf(timeline), slowed);
}

TEST_F(EkProjTrackTest, DetachedTrackRefusesEverythingSilently)
{
    appendClips(videoTrack, {kSecond, kSecond});
    // The test holds its own reference to the clip and to the track, so both objects outlive the
    // removal and can still be called.
    CEkProjRef<CEkProjClip> clip(videoTrack->getClipByIndex(0));
    clip->addRef();
    videoTrack->addRef();
    CEkProjRef<CEkProjVideoTrack> track(videoTrack);
    ASSERT_TRUE(timeline->removeVideoTrack(0));
    EXPECT_FALSE(track->isAttached());
    EXPECT_FALSE(clip->isAttached());
    EkLogCapture log;
    const CEkString video = path(files.video());
    EXPECT_EQ(track->appendClip(video), -1);
    EXPECT_EQ(track->addClip(video, 0, 0, kSecond), -1);
    EXPECT_FALSE(track->moveClip(0, 1));
    EXPECT_FALSE(track->removeClip(0, false));
    EXPECT_FALSE(track->clearTimeRange(0, kSecond, false));
    // The track has let go of its clips, though the clip object lives on through the reference
    // held here.
    EXPECT_EQ(track->getClipByIndex(0), nullptr);
    // The trim setters answer the value in force, here the unchanged 0 and one second.
    EXPECT_EQ(clip->changeTrimInPoint(5, true), 0);
    EXPECT_EQ(clip->changeTrimOutPoint(5, true), kSecond);
    EXPECT_FALSE(clip->moveTrimPoint(3));
    EXPECT_FALSE(clip->changeFilePath(video));
    // There is no result to check here, so the speed is read back.
    clip->changeSpeed(2.0, false);
    EXPECT_EQ(clip->getSpeed(), 1.0);
    EXPECT_EQ(clip->getAudioStreamCount(), 0);
    EXPECT_EQ(clip->getOutPoint(), kSecond);
    EXPECT_EQ(log.messages(), std::vector<std::string>{});
}
