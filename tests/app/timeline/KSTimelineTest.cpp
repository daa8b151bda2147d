/*
 * Drives a timeline model through its public calls and checks, after edits, that the model and the
 * engine timeline beneath it still agree. Tests that run on the fixture get a new default
 * timeline, whose video track 0 is the background track, so tracks they append start at index 1.
 * Edits go in through the timeline or its tracks and are read back from the model, from the
 * engine, or from both. Refused calls are tested next to accepted ones, to show that a refusal
 * leaves the state as it was. The last test uses a timeline built without an engine, where calls
 * must answer null, false or stored values.
 */
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkTestTimes.h"

#include <QPointer>

#include <vector>

namespace {

// Googletest builds a new fixture for each test, so no track, effect or preview state carries over
// from one test to the next.
class KSTimelineTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next line already uses its manager.
        KSEngineManagerFixture::SetUp();
        timeline = manager->createDefaultTimeline();
        // A fatal failure in SetUp keeps the test body from running, so the tests use timeline
        // without checking it again.
        ASSERT_NE(timeline, nullptr);
    }

    // Video track i of the model wraps engine video track i, for every track.
    void expectTracksMatchEngine() const
    {
        // Compares pointers, not contents: a model track at the right index that wraps another
        // engine track fails. Index 0, the background track, is included.
        const CEkProjTimeline* engine = timeline->engineTimeline();
        // The loop below relies on equal counts. A fatal failure leaves this helper but not the
        // test that called it.
        ASSERT_EQ(timeline->videoTrackCount(), engine->getVideoTrackCount());
        for (int i = 0; i < engine->getVideoTrackCount(); ++i) {
            ASSERT_NE(timeline->getVideoTrackByIndex(unsigned(i)), nullptr);
            EXPECT_EQ(timeline->getVideoTrackByIndex(unsigned(i))->engineTrack(),
                      engine->getVideoTrackByIndex(i));
        }
        // One past the last index must give null, so the model holds no surplus track at the end.
        EXPECT_EQ(timeline->getVideoTrackByIndex(unsigned(engine->getVideoTrackCount())), nullptr);
    }

    // Track 1 with two 3 s clips; null when they cannot be added.
    CKSVideoTrack* trackOfTwoClips()
    {
        // Googletest's fatal assertions need a function returning void, so this helper reports
        // failure as null and its callers assert on the result.
        const QString clip = makeClip("clip.mp4", 3);
        CKSVideoTrack* track = timeline->appendVideoTrack();
        // The && chain stops at the first failure. On success the clips lie at 0 to 3 s and 3 to 6
        // s, and the cut between them is addressed by source clip index 0.
        return track && track->appendClip(clip) && track->appendClip(clip) ? track : nullptr;
    }

    CKSTimeline* timeline = nullptr;
};

} // namespace

TEST_F(KSTimelineTest, TracksStayInStepWithTheEngine)
{
    // Track 0 exists already, so first gets index 1 and second index 2. Inserting at 1 then moves
    // them to 2 and 3.
    CKSVideoTrack* first = timeline->appendVideoTrack();
    CKSVideoTrack* second = timeline->appendVideoTrack();
    CKSVideoTrack* inserted = timeline->insertVideoTrack(1);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(timeline->getVideoTrackByIndex(1), inserted);
    EXPECT_EQ(timeline->getVideoTrackByIndex(2), first);
    // The track's own index has to follow the shift; it was 1 before the insertion.
    EXPECT_EQ(first->getIndex(), 2);
    EXPECT_EQ(timeline->getVideoTrackByIndex(3), second);
    expectTracksMatchEngine();
    EXPECT_NE(timeline->insertVideoTrack(99), nullptr) << "past the end appends";
    expectTracksMatchEngine();
    // Takes out the inserted track, so first drops back from 2 to 1. Tracks 0 to 3 remain, which
    // makes index 9 below out of range.
    ASSERT_TRUE(timeline->removeVideoTrack(1));
    EXPECT_EQ(timeline->getVideoTrackByIndex(1), first);
    expectTracksMatchEngine();
    EXPECT_FALSE(timeline->removeVideoTrack(9));
    expectTracksMatchEngine();

    // Audio has no background track: the first appended track is index 0, and inserting at 0
    // pushes it to 1.
    CKSAudioTrack* audio = timeline->appendAudioTrack();
    CKSAudioTrack* audioFirst = timeline->insertAudioTrack(0);
    EXPECT_EQ(timeline->getAudioTrackByIndex(0), audioFirst);
    EXPECT_EQ(timeline->getAudioTrackByIndex(1), audio);
    EXPECT_EQ(timeline->audioTrackCount(), 2);
    EXPECT_TRUE(timeline->removeAudioTrack(0));
    EXPECT_EQ(timeline->getAudioTrackByIndex(0), audio);
    // One audio track is left at index 0, so 1 is just past the end.
    EXPECT_FALSE(timeline->removeAudioTrack(1));
}

// Widths go up to fours and heights to even numbers before the engine sees
// them; the cache keeps only what the engine accepted.
TEST_F(KSTimelineTest, ChangeVideoSizeAlignsAndCachesWhatTheEngineAccepts)
{
    // One call and the size expected afterwards. For a refused call that is the size the last
    // accepted row left.
    struct Case {
        int width, height;
        bool accepted;
        uint32_t cachedWidth, cachedHeight;
    };
    // The order of the rows matters because they share one timeline. 1081 x 721 becomes 1084 x
    // 722; the refused rows still expect 1280 x 720 from the second row; 720 x 1279 becomes 720 x
    // 1280.
    const Case cases[] = {
        {1081, 721, true, 1084, 722}, {1280, 720, true, 1280, 720}, {8000, 8000, false, 1280, 720},
        {0, 720, false, 1280, 720},   {-4, 720, false, 1280, 720},  {720, 1279, true, 720, 1280},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeline->changeVideoSize(c.width, c.height, 0), c.accepted) << c.width;
        EXPECT_EQ(timeline->videoResolution().imageWidth, c.cachedWidth) << c.width;
        EXPECT_EQ(timeline->videoResolution().imageHeight, c.cachedHeight) << c.width;
        // The engine is asked as well, so a refused size can have changed neither the model's
        // cache nor the engine.
        EXPECT_EQ(timeline->engineTimeline()->getVideoResolution().imageWidth, c.cachedWidth);
        EXPECT_EQ(timeline->engineTimeline()->getVideoResolution().imageHeight, c.cachedHeight);
    }
}

// The background track never counts; a timeline effect past the last clip
// makes the duration its out point.
TEST_F(KSTimelineTest, DurationIgnoresTheBackgroundTrack)
{
    EXPECT_EQ(timeline->getDuration(), 0);
    // Track 0 reports more than 1000 s by itself while the timeline reports 0, so it must be left
    // out of the maximum.
    EXPECT_GT(timeline->getVideoTrackByIndex(0)->getDuration(), 1000 * kSecond);
    CKSVideoTrack* track = timeline->appendVideoTrack();
    ASSERT_NE(track->appendClip(makeClip("clip.mp4", 2)), nullptr);
    EXPECT_EQ(timeline->getDuration(), 2 * kSecond);
    // The arguments are an in point and a duration: 1 s + 5 s ends at 6 s, 4 s after the clip's
    // end.
    ASSERT_NE(timeline->addBuiltinTimelineVideoFx(kSecond, 5 * kSecond, "Mosaic"), nullptr);
    EXPECT_EQ(timeline->getDuration(), 6 * kSecond);
}

// Timeline effects: walked in the engine's order, listed in the order they
// were added; removal answers the model that followed in the list.
TEST_F(KSTimelineTest, TimelineEffectsWalkAndRemove)
{
    CKSVideoTrack* track = timeline->appendVideoTrack();
    ASSERT_NE(track->appendClip(makeClip("clip.mp4", 10)), nullptr);
    // The later effect is added first so that time order and order of adding differ. Otherwise the
    // walk and the list below would give the same sequence and prove nothing about either.
    CKSTimelineFilter* late = timeline->addBuiltinTimelineVideoFx(5 * kSecond, kSecond, "Mosaic");
    CKSTimelineFilter* early = timeline->addBuiltinTimelineVideoFx(kSecond, kSecond, "Mosaic");
    ASSERT_NE(late, nullptr);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getInPoint(), kSecond);
    EXPECT_EQ(early->getDuration(), kSecond);
    EXPECT_EQ(early->fxKind(), CKSTimelineFilter::BuiltinFx);
    EXPECT_FALSE(early->paramCache().empty()) << "a built-in effect caches its parameters";
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), early);
    EXPECT_EQ(timeline->getNextTimelineVideoFx(early), late);
    EXPECT_EQ(timeline->getNextTimelineVideoFx(late), nullptr);
    // Starts with a null entry to show that the call replaces the vector's contents; appending
    // would give three entries.
    std::vector<CKSTimelineFilter*> list{nullptr};
    timeline->getTimelineVideoFxList(list);
    EXPECT_EQ(list, (std::vector<CKSTimelineFilter*>{late, early}));

    // Four refusals: an unknown name, a negative in point, a zero duration and a package that is
    // not installed. The list must still hold two effects after them.
    EXPECT_EQ(timeline->addBuiltinTimelineVideoFx(kSecond, kSecond, "No Such Effect"), nullptr);
    EXPECT_EQ(timeline->addBuiltinTimelineVideoFx(-1, kSecond, "Mosaic"), nullptr);
    EXPECT_EQ(timeline->addBuiltinTimelineVideoFx(kSecond, 0, "Mosaic"), nullptr);
    EXPECT_EQ(timeline->addPackagedTimelineVideoFx(kSecond, kSecond, "no-package"), nullptr);
    timeline->getTimelineVideoFxList(list);
    EXPECT_EQ(list.size(), 2u);

    // The answer follows the list {late, early}, not the walk: early comes after late in the list,
    // although late is last in time. With early gone as well, nothing follows and the answer is
    // null.
    EXPECT_EQ(timeline->removeTimelineVideoFx(late), early);
    EXPECT_EQ(timeline->removeTimelineVideoFx(early), nullptr);
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), nullptr);
    EXPECT_EQ(timeline->engineTimeline()->getFirstTimelineVideoFx(), nullptr);
}

// Moving the only clip of a track: track 1 stays, empty; another track goes.
TEST_F(KSTimelineTest, MoveClipToTrackByIndexRemovesTheTrackItEmpties)
{
    const QString clip = makeClip("clip.mp4", 3);
    CKSVideoTrack* one = timeline->appendVideoTrack();
    CKSVideoTrack* two = timeline->appendVideoTrack();
    CKSVideoTrack* three = timeline->appendVideoTrack();
    ASSERT_NE(one->appendClip(clip), nullptr);
    ASSERT_NE(three->appendClip(clip), nullptr);
    // Carrier type and crop are set on the model clip before the move, so finding them on the
    // destination clip shows that the move carries them over.
    auto* carried = static_cast<CKSVideoClip*>(three->getClipByIndex(0));
    carried->carrierType = CKSVideoClip::CarriesCaption;
    carried->setCropTransform(QPointF(0.5, 0.5), 2.0f);

    // Four tracks, counting the background, become three. The test does not touch three or carried
    // after this, since their track has been removed, and looks the clip up again through two.
    ASSERT_TRUE(timeline->moveClipToTrackByIndex(three, 0, two, 0, false));
    EXPECT_EQ(timeline->videoTrackCount(), 3) << "track 3 went";
    ASSERT_EQ(two->clipCount(), 1);
    const auto* moved = static_cast<CKSVideoClip*>(two->getClipByIndex(0));
    EXPECT_EQ(moved->carrierType, CKSVideoClip::CarriesCaption);
    EXPECT_EQ(moved->getCropScale(), 2.0f);
    expectTracksMatchEngine();

    // Index 1 is the end of a track with one clip, so the moved clip is appended.
    ASSERT_TRUE(timeline->moveClipToTrackByIndex(one, 0, two, 1, false));
    EXPECT_EQ(timeline->videoTrackCount(), 3) << "track 1 stays";
    EXPECT_EQ(one->clipCount(), 0);
    EXPECT_EQ(two->clipCount(), 2);

    // Track two holds clips 0 and 1, so index 2 is past its end. The next two calls are refused
    // for naming the same track twice and for a null source.
    EXPECT_FALSE(timeline->moveClipToTrackByIndex(two, 2, one, 0, false));
    EXPECT_FALSE(timeline->moveClipToTrackByIndex(two, 0, two, 0, false));
    EXPECT_FALSE(timeline->moveClipToTrackByIndex(nullptr, 0, two, 0, false));
    EXPECT_EQ(two->clipCount(), 2);
}

// A clip moved to another track takes its effects and its speed along.
TEST_F(KSTimelineTest, AMovedClipTakesItsEffectsAndSpeed)
{
    const QString clip = makeClip("clip.mp4", 3);
    CKSVideoTrack* one = timeline->appendVideoTrack();
    CKSVideoTrack* two = timeline->appendVideoTrack();
    auto* source = static_cast<CKSVideoClip*>(one->appendClip(clip));
    ASSERT_NE(source, nullptr);
    CKSVideoClipFilter* tint = source->appendBuiltinFx("Tint");
    ASSERT_NE(tint, nullptr);
    tint->setFloatVal("Tint", 0.75);
    source->changeSpeed(2.0, false);

    // Track one is emptied but stays, being track 1. The effect and the speed are then read from
    // the clip found on two, not through source.
    ASSERT_TRUE(timeline->moveClipToTrackByIndex(one, 0, two, 0, false));
    ASSERT_EQ(two->clipCount(), 1);
    auto* moved = static_cast<CKSVideoClip*>(two->getClipByIndex(0));
    // Exactly one effect: the move must neither lose it nor add it twice.
    ASSERT_EQ(moved->fxCount(), 1);
    EXPECT_EQ(moved->getFxByIndex(0)->name().toQString(), "Tint");
    EXPECT_FLOAT_EQ(moved->getFxByIndex(0)->getFloatVal("Tint"), 0.75f);
    EXPECT_FLOAT_EQ(moved->getSpeed(), 2.0f);
    expectTracksMatchEngine();
}

TEST_F(KSTimelineTest, MoveClipToTrackByPosition)
{
    const QString clip = makeClip("clip.mp4", 3);
    CKSVideoTrack* one = timeline->appendVideoTrack();
    CKSVideoTrack* two = timeline->appendVideoTrack();
    ASSERT_NE(two->appendClip(clip), nullptr);
    // The last argument is the removeEmptiedTrack of the message below. With false, the emptied
    // track two stays: background, one and two make 3.
    ASSERT_TRUE(timeline->moveClipToTrackByPosition(two, 0, one, 5 * kSecond, false, true, false));
    EXPECT_EQ(timeline->videoTrackCount(), 3) << "kept without removeEmptiedTrack";
    ASSERT_EQ(one->clipCount(), 1);
    // The track was empty, so the clip starts at the requested 5 s with a gap before it.
    EXPECT_EQ(one->getClipByIndex(0)->getInPoint(), 5 * kSecond);
    ASSERT_TRUE(timeline->moveClipToTrackByPosition(one, 0, two, 0, false, true, true));
    EXPECT_EQ(timeline->videoTrackCount(), 3) << "track 1 stays";

    CKSAudioTrack* a = timeline->appendAudioTrack();
    CKSAudioTrack* b = timeline->appendAudioTrack();
    ASSERT_NE(a->appendClip(clip), nullptr);
    // Audio has no track that stays when emptied: a goes although it was the first, and b moves
    // from index 1 to 0.
    ASSERT_TRUE(timeline->moveClipToTrackByPosition(a, 0, b, kSecond, false, false, true));
    EXPECT_EQ(timeline->audioTrackCount(), 1);
    EXPECT_EQ(timeline->getAudioTrackByIndex(0), b);
    EXPECT_FALSE(timeline->moveClipToTrackByPosition(b, 0, two, 0, false, false, true))
        << "an audio clip never goes to a video track";
    // Its own track refuses it, even at its own place: the track keeps it.
    EXPECT_FALSE(timeline->moveClipToTrackByPosition(b, 0, b, kSecond, false, false, true));
    // Fatal on purpose: if the refused move had removed b's track, the lines below would use a
    // dangling pointer.
    ASSERT_EQ(timeline->audioTrackCount(), 1) << "the track it was in is gone";
    ASSERT_EQ(b->clipCount(), 1);
    EXPECT_EQ(b->getClipByIndex(0)->getInPoint(), kSecond);
}

// Ending a preview removes its track and effects; a preview transition gives
// way to the saved one, a built-in one coming back by name.
TEST_F(KSTimelineTest, EndingAPreviewRestoresTheTimeline)
{
    CKSVideoTrack* track = trackOfTwoClips();
    ASSERT_NE(track, nullptr);
    CKSVideoTransition* user = track->setBuiltinTransition(0, "Fade");
    ASSERT_NE(user, nullptr);
    // Differs from the 900000 given to the preview transition below, so the restored duration
    // tells which of the two it came from.
    user->setDuration(700000, 0);

    // The browser's side of a preview.
    timeline->previewStartPosition = kSecond;
    CKSVideoTrack* previewTrack = timeline->appendVideoTrack();
    // The flag is what marks an object for removal when the preview ends.
    previewTrack->previewFlag = true;
    // kept and preview have the same name and range and differ only in previewFlag, so removal
    // cannot go by position or name.
    CKSTimelineFilter* kept = timeline->addBuiltinTimelineVideoFx(0, kSecond, "Mosaic");
    CKSTimelineFilter* preview = timeline->addBuiltinTimelineVideoFx(0, kSecond, "Mosaic");
    preview->previewFlag = true;
    // Name and kind are noted before the next setBuiltinTransition, which puts another transition
    // on the same cut.
    timeline->savedTransitionId = user->getNameOrPackageId();
    timeline->savedTransitionKind = user->kind();
    CKSVideoTransition* placed = track->setBuiltinTransition(0, "Mosaic");
    ASSERT_NE(placed, nullptr);
    placed->previewFlag = true;
    placed->setDuration(900000, 0);
    timeline->setPreviewMode(true);
    timeline->setPreviewPosition(2 * kSecond);

    // Leaving preview mode does the clean-up: flagged objects go, the saved transition returns and
    // the start position becomes -1.
    timeline->setPreviewMode(false);
    EXPECT_FALSE(timeline->previewMode());
    EXPECT_EQ(timeline->previewStartPosition, -1);
    EXPECT_EQ(timeline->videoTrackCount(), 2);
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), kept);
    EXPECT_EQ(timeline->getNextTimelineVideoFx(kept), nullptr);
    const auto* restored =
        static_cast<CKSVideoTransition*>(track->getTransitionBySourceClipIndex(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getNameOrPackageId(), "Fade");
    EXPECT_EQ(restored->kind(), CKSVideoTransition::BuiltinKind);
    // Name and kind come from the saved fields, but the duration is that of the preview
    // transition, 900000 and not the user's 700000.
    EXPECT_EQ(restored->getDuration(), 900000);
    // An empty id means nothing to restore. The second preview below depends on it: its transition
    // is removed and the cut stays bare.
    EXPECT_TRUE(timeline->savedTransitionId.isEmpty());

    // Over a cut that had none, ending the preview leaves none.
    placed = track->setBuiltinTransition(0, "Mosaic");
    placed->previewFlag = true;
    timeline->setPreviewMode(true);
    timeline->setPreviewMode(false);
    EXPECT_EQ(track->getTransitionBySourceClipIndex(0), nullptr);
}

// Without preview objects ending the preview only forgets its start.
TEST_F(KSTimelineTest, EndingAPreviewWithoutPreviewObjectsKeepsTheUsersTransition)
{
    CKSVideoTrack* track = trackOfTwoClips();
    ASSERT_NE(track, nullptr);
    CKSVideoTransition* user = track->setBuiltinTransition(0, "Fade");
    // 0 is a real start position, so the change to -1 shows. Preview mode was never switched on
    // here, yet switching it off still resets the start.
    timeline->previewStartPosition = 0;
    timeline->setPreviewMode(false);
    EXPECT_EQ(timeline->previewStartPosition, -1);
    // Compares pointers: the user's transition must be the same object, not one made again by
    // name.
    EXPECT_EQ(track->getTransitionBySourceClipIndex(0), user);
    EXPECT_EQ(timeline->videoTrackCount(), 2);
}

// A model without an engine timeline answers null, false or its lists.
TEST_F(KSTimelineTest, DetachedTimelineRefusesEverything)
{
    // Built directly instead of by the manager, so no engine timeline is attached.
    CKSTimeline detached(SEkVideoResolution{1280, 720}, {25, 1}, {48000, 1, 2}, 0);
    EXPECT_EQ(detached.appendVideoTrack(), nullptr);
    EXPECT_EQ(detached.appendAudioTrack(), nullptr);
    EXPECT_EQ(detached.insertVideoTrack(0), nullptr);
    EXPECT_EQ(detached.insertAudioTrack(0), nullptr);
    EXPECT_FALSE(detached.removeVideoTrack(0));
    EXPECT_FALSE(detached.changeVideoSize(640, 480, 0));
    // The refused 640 x 480 leaves the size given to the constructor.
    EXPECT_EQ(detached.videoResolution().imageWidth, 1280u);
    EXPECT_EQ(detached.getDuration(), 0);
    EXPECT_EQ(detached.videoTrackCount(), 0);
    EXPECT_EQ(detached.addBuiltinTimelineVideoFx(0, kSecond, "Mosaic"), nullptr);
    EXPECT_EQ(detached.getFirstTimelineVideoFx(), nullptr);
    EXPECT_EQ(detached.removeTimelineVideoFx(nullptr), nullptr);
    CEkProjTimeline* engine = nullptr;
    detached.getEngineTimeline(&engine);
    EXPECT_EQ(engine, nullptr);
    // Nothing to compare afterwards; the call just has to return when there are no tracks or
    // effects.
    detached.removePreviewObjects();
}
