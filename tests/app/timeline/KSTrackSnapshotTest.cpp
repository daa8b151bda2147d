// The rebuild of a track from a snapshot of its own document: fresh models
// over the engine's objects, nothing re-applied to them.
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "tests/app/support/KSAppTestSupport.h"

namespace {

// Fixture with two clips of one file laid end to end, so the track starts with one cut, at source
// clip index 0. Model pointers a test takes from the track stay good only until an edit that
// rebuilds the list. After such an edit the tests fetch clips and transitions again by index.
class KSTrackSnapshotTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        path = makeClip("clip.mp4", 3, "320x240");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
        for (int i = 0; i < 2; ++i)
            ASSERT_NE(track->appendClip(path), nullptr);
    }

    QString path;
    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;
};

TEST_F(KSTrackSnapshotTest, InsertingRebuildsModelsOverTheEnginesObjects)
{
    // Not used again after the insert below, because the rebuild replaces the clip models. The
    // same clip is read back through index 1.
    auto* first = static_cast<CKSVideoClip*>(track->getClipByIndex(0));
    for (const char* name : {"BasicImageAdjust", "Sharpen", "Vignette"})
        ASSERT_NE(first->appendBuiltinRawFx(name), nullptr);
    ASSERT_NE(first->appendBuiltinFx("Tint"), nullptr);
    // The carrier type, the crop and the transition's display name are set on the models, so they
    // last only if the rebuild carries them over.
    first->carrierType = CKSVideoClip::CarriesSticker;
    first->setCropTransform(QPointF(0.5, 0.25), 2.0f);
    CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
    ASSERT_NE(fade, nullptr);
    fade->displayName = "Soft";

    // Inserting at 0 shifts everything by one: the edited clip goes from index 0 to 1, and the
    // fade from cut 0 to cut 1.
    ASSERT_NE(track->insertClip(path, 0), nullptr);
    const CEkProjTrack* engineTrack = track->engineTrack();
    ASSERT_EQ(track->clipCount(), 3);
    // Compares addresses, not contents: a rebuild that made new engine clips with equal values
    // would fail here.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(track->getClipByIndex(unsigned(i))->engineClip(), engineTrack->getClipByIndex(i));
    auto* moved = static_cast<CKSVideoClip*>(track->getClipByIndex(1));
    EXPECT_EQ(moved->carrierType, CKSVideoClip::CarriesSticker);
    EXPECT_EQ(moved->getCropTranslation(), QPointF(0.5, 0.25));
    EXPECT_FLOAT_EQ(moved->getCropScale(), 2.0f);
    ASSERT_EQ(moved->rawFxCount(), 3);
    // Index 2 is the last of the three raw effects, so the list must be rebuilt to its end and in
    // the engine's order. Tint was added through the other call and is looked up in its own list,
    // at index 0.
    EXPECT_EQ(moved->getRawFxByIndex(2)->engineFx(), moved->engineClip()->getRawVideoFxByIndex(2));
    EXPECT_EQ(moved->getFxByIndex(0)->engineFx(), moved->engineClip()->getVideoFxByIndex(0));
    const auto* transition = static_cast<CKSVideoTransition*>(track->getTransitionBySourceClipIndex(1));
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->engineTransition(), engineTrack->getTransitionBySourceClipIndex(1));
    EXPECT_EQ(transition->displayName, "Soft");
}

// Removing a clip leaves the models of the cuts behind it under their old
// indexes until the rebuild, past the last cut of the shorter track.
TEST_F(KSTrackSnapshotTest, RemovingAClipKeepsTheNameOfTheTransitionBehindIt)
{
    // Three clips give cuts 0 and 1, and the fade sits on cut 1. Removing clip 0 leaves two clips
    // and the single cut 0, so the name has to travel from index 1 to index 0.
    ASSERT_NE(track->appendClip(path), nullptr);
    CKSVideoTransition* fade = track->setBuiltinTransition(1, "Fade");
    ASSERT_NE(fade, nullptr);
    fade->displayName = "Soft";

    ASSERT_TRUE(track->removeClip(0, false));
    const auto* transition =
        static_cast<CKSVideoTransition*>(track->getTransitionBySourceClipIndex(0));
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->engineTransition(),
              track->engineTrack()->getTransitionBySourceClipIndex(0));
    EXPECT_EQ(transition->displayName, "Soft");
}

// Written with six significant digits, a speed of one third would come back
// as 0.333333 and move every clip behind it; the snapshot leaves the engine's
// values alone.
TEST_F(KSTrackSnapshotTest, RebuildsDoNotRetimeClips)
{
    CKSClip* clip = track->getClipByIndex(0);
    clip->changeSpeed(1.0 / 3.0, false);
    clip->setVolume(0.123456789f);
    // The clip starts at 0, so its out point is also its length. That length is compared after the
    // move, when the clip no longer starts at 0.
    const int64_t outPoint = clip->getOutPoint();
    ASSERT_TRUE(track->moveClip(0, 1));
    CKSClip* moved = track->getClipByIndex(1);
    ASSERT_NE(moved, nullptr);
    // Exact comparison on purpose: a tolerance could hide a value that had been through text. The
    // volume is checked the same way, since 0.123456789 cut to six digits is 0.123457, a different
    // float.
    EXPECT_EQ(moved->engineClip()->getSpeed(), 1.0 / 3.0);
    EXPECT_EQ(moved->getOutPoint() - moved->getInPoint(), outPoint);
    EXPECT_EQ(moved->getVolume(), 0.123456789f);
}

TEST_F(KSTrackSnapshotTest, VideoTrackSnapshotHoldsOnlyClipsAndTransitions)
{
    // Gives the engine track an attachment, so that its absence from the snapshot means it was
    // left out and not that there was none to write.
    track->engineTrack()->setTemplateAttachment(CEkString("role"), CEkString("main"));
    ASSERT_NE(track->setBuiltinTransition(0, "Fade"), nullptr);
    QByteArray snapshot;
    track->writeTrackXml(&snapshot);
    EXPECT_TRUE(snapshot.contains("<videos>"));
    // The trailing space matches an element that has attributes and keeps a longer name such as
    // "transitions" from matching.
    EXPECT_TRUE(snapshot.contains("<transition "));
    // The search is for bare names anywhere in the text, so even an empty element of one of these
    // names would fail.
    for (const char* absent : {"attachments", "trackCaptions", "trackStickers", "trackVideoFxs",
                               "trackCompoundCaptions"})
        EXPECT_FALSE(snapshot.contains(absent)) << absent;
}

} // namespace
