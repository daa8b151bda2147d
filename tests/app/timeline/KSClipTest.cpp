/*
 * Checks how a clip of the model and the engine clip behind it stay in step through speed changes,
 * trims, speed curves, file changes, fades and effects. Each test starts from a fresh timeline
 * whose video track holds three 10 s clips, edits through the model, then reads the result from
 * the model, the engine or the model's cache. Neighbouring clips matter as much as the edited one,
 * since several edits move what follows on the track. Some tests edit or detach the engine clip
 * directly, to tell a cached answer from a live one.
 */
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioClipFilter.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/EkProjClip.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkTestTimes.h"

#include <functional>

namespace {

// Speeds 1, 2, 1 over two equal segments of the timeline: mean speed 1.5.
const char* const kThreePointCurve = "(0,1)(0,1)(0.3333333333333333,1)(1,2)(0.6666666666666666,2)"
                                     "(1.3333333333333333,2)(2,1)(1.6666666666666667,1)(2,1)";

// Track 1 of a default timeline holds three contiguous 10 s clips.
class KSClipTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it makes the folder that makeClip writes into and the
        // manager that creates the timeline.
        KSEngineManagerFixture::SetUp();
        // The default length of 10 s applies and the file has a sound stream too, so the same path
        // also serves the audio track test.
        path = makeClip("clip.mp4");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
        // Appended end to end, the clips cover 0-10 s, 10-20 s and 20-30 s; the times expected in
        // the tests follow from these.
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(track->appendClip(path), nullptr);
    }

    CKSVideoClip* clipAt(unsigned index) const
    {
        // The unchecked cast holds because the tests put only video clips on this track.
        return static_cast<CKSVideoClip*>(track->getClipByIndex(index));
    }

    // The model's cached in point: detached, the clip answers from its cache.
    static int64_t cachedInPoint(CKSVideoClip* clip)
    {
        // Detaching lasts beyond this call: a test that goes on using the clip with the engine
        // must put its engine clip back with setEngineClip.
        clip->setEngineClip(nullptr);
        return clip->getInPoint();
    }

    // The one file behind every clip the fixture appends; tests reuse it to append or insert more.
    QString path;
    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;
};

} // namespace

TEST_F(KSClipTest, ChangeSpeedLetsTheFollowingClipsOfTheTrackFollow)
{
    // At double speed the 10 s of clip 1 take 5 s, so it ends at 10 + 5 = 15 s.
    clipAt(1)->changeSpeed(2.0, true);
    EXPECT_FLOAT_EQ(clipAt(1)->getSpeed(), 2.0f);
    EXPECT_TRUE(clipAt(1)->getKeepAudioPitch());
    const int64_t newOut = clipAt(1)->getOutPoint();
    EXPECT_EQ(newOut, 15 * kSecond);
    // Read from the cache, so the test fails if only the engine moved the third clip and the model
    // was never told.
    EXPECT_EQ(cachedInPoint(clipAt(2)), newOut);
}

// A carrier clip takes what it carries along when a speed change earlier on
// the track moves it: each kind by the same shift, found where the clip
// started; a clip that carries nothing moves nothing.
TEST_F(KSClipTest, ChangeSpeedMovesTheCarriedObjectsOfLaterClips)
{
    const QString compoundId =
        manager->installAssetPackage(QString::fromStdString(EkMakeCompoundCaptionPackage(
                                         folder, "5eed0701-1234-4abc-8def-000000000704")),
                                     7);
    // A fourth clip, at 30-40 s, gives the compound caption a carrier of its own.
    ASSERT_NE(track->appendClip(path), nullptr);
    // The carrier types are set before the speed change, and each carried object below starts
    // exactly where its clip does, at 20 s and 30 s, because that start is how it is found.
    clipAt(2)->carrierType = CKSVideoClip::CarriesCaption;
    clipAt(3)->carrierType = CKSVideoClip::CarriesCompoundCaption;
    CKSTrackCaption* caption = track->addModularCaption("Carried", 20 * kSecond, 10 * kSecond);
    CKSTrackCompoundCaption* compound =
        track->addCompoundCaption(30 * kSecond, 5 * kSecond, compoundId);
    // Not carried: clip 1 carries nothing.
    CKSTrackCaption* loose = track->addModularCaption("Loose", 10 * kSecond, kSecond);
    ASSERT_TRUE(caption && compound && loose);

    // Clip 1 gets 5 s shorter, so clips 2 and 3 and what they carry start 5 s earlier, at 15 s and
    // 25 s, with their lengths unchanged.
    clipAt(1)->changeSpeed(2.0, true);
    EXPECT_EQ(clipAt(2)->getInPoint(), 15 * kSecond);
    EXPECT_EQ(caption->getInPoint(), 15 * kSecond);
    EXPECT_EQ(caption->getDuration(), 10 * kSecond);
    EXPECT_EQ(compound->getInPoint(), 25 * kSecond);
    EXPECT_EQ(compound->getDuration(), 5 * kSecond);
    // It starts at 10 s along with clip 1, whose own start does not move.
    EXPECT_EQ(loose->getInPoint(), 10 * kSecond);
}

// Only a ripple trim lets the track's clips re-read their times: an engine
// edit behind the model's back shows in a clip's cache only after one.
TEST_F(KSClipTest, RippleTrimsRefreshEveryClipAndOthersNotifyNothing)
{
    // Called on the engine clip, this bypasses the model: the engine now has the third clip at 15
    // s while its cache still says 20 s.
    clipAt(1)->engineClip()->changeSpeed(2.0, false);
    ASSERT_EQ(clipAt(2)->engineClip()->getInPoint(), 15 * kSecond);

    // Neither trim ripples, so both return the new trim point yet leave the third clip's cache at
    // its old 20 s.
    EXPECT_EQ(clipAt(0)->changeTrimOutPoint(9 * kSecond, false), 9 * kSecond);
    EXPECT_EQ(clipAt(0)->changeTrimInPoint(kSecond, false), kSecond);
    // The engine clip is fetched and held first, because cachedInPoint detaches it and the same
    // one has to go back afterwards.
    CEkProjClip* third = nullptr;
    clipAt(2)->getEngineClip(&third);
    const EkCountedPtr<CEkProjClip> held(third);
    EXPECT_EQ(cachedInPoint(clipAt(2)), 20 * kSecond);
    // Without this the clip would have no engine clip to re-read its time from when the ripple
    // trim comes.
    clipAt(2)->setEngineClip(third);

    const int64_t trimIn = clipAt(0)->changeTrimInPoint(2 * kSecond, true);
    EXPECT_EQ(trimIn, 2 * kSecond);
    // The expected time is taken from the engine itself, since what counts is that the cache
    // agrees with it.
    const int64_t expected = third->getInPoint();
    EXPECT_EQ(cachedInPoint(clipAt(2)), expected);
}

TEST_F(KSClipTest, SpeedCurvesChangeTheClipAndTheEmptyCurveRestoresConstantSpeed)
{
    CKSClip* clip = clipAt(0);
    ASSERT_TRUE(clip->changeCurvesVariableSpeed(kThreePointCurve, true));
    EXPECT_TRUE(clip->isVariableSpeed());
    EXPECT_FALSE(clip->getClipVariableSpeedCurvesString().isEmpty());
    // At a mean speed of 1.5 the 10 s of file play in about 6.7 s; the check asks only that the
    // clip became shorter, and the next one that its neighbour closed up.
    EXPECT_LT(clip->getOutPoint(), 10 * kSecond);
    EXPECT_EQ(clipAt(1)->getInPoint(), clip->getOutPoint());
    // The clip starts at 0, so half its out point is its middle. Mapping that time to the file and
    // back must give the same microsecond.
    const int64_t middle = clip->getClipPosByTimelinePosCurvesVariableSpeed(clip->getOutPoint() / 2);
    EXPECT_EQ(clip->getTimelinePosByClipPosCurvesVariableSpeed(middle), clip->getOutPoint() / 2);

    // An empty curve is a valid request that removes the curve and brings back the full 10 s,
    // whereas text that is no curve is refused and changes nothing.
    ASSERT_TRUE(clip->changeCurvesVariableSpeed(QString(), false));
    EXPECT_FALSE(clip->isVariableSpeed());
    EXPECT_TRUE(clip->getClipVariableSpeedCurvesString().isEmpty());
    EXPECT_EQ(clip->getOutPoint(), 10 * kSecond);

    EXPECT_FALSE(clip->changeCurvesVariableSpeed("not a curve", true));
    EXPECT_FALSE(clip->isVariableSpeed());
}

TEST_F(KSClipTest, ChangeFilePathSetsThePathsByItsFlags)
{
    const QString other = makeClip("other.mp4");
    // As the reversed file, the new path becomes current and reversed while the original stays.
    // Otherwise it becomes current and original, and the reversed path is kept or emptied by the
    // second flag.
    const struct {
        bool asReversed;
        bool clearReversed;
        QString current, reversed, original;
    } rows[] = {
        {true, false, other, other, "before"},
        {false, false, other, "kept", other},
        {false, true, other, "", other},
    };
    for (const auto& row : rows) {
        CKSClip* clip = clipAt(0);
        // Both paths are seeded again for each row, so a value left by the row before cannot pass
        // for a kept one.
        clip->reversedPath = CEkString::fromQString("kept");
        clip->originalPath = CEkString::fromQString("before");
        ASSERT_TRUE(clip->changeFilePath(other, row.asReversed, row.clearReversed));
        EXPECT_EQ(clip->currentPath.toQString(), row.current);
        EXPECT_EQ(clip->reversedPath.toQString(), row.asReversed ? row.current : row.reversed);
        EXPECT_EQ(clip->originalPath.toQString(), row.original);
    }
    // A file that does not exist is refused, and the clip keeps the path it had.
    EXPECT_FALSE(clipAt(0)->changeFilePath(folder.c_str() + QString("/missing.mp4"), false, false));
    EXPECT_EQ(clipAt(0)->currentPath.toQString(), other);
}

TEST_F(KSClipTest, FadesAndVolumeClampNegativesToZero)
{
    CKSClip* clip = clipAt(0);
    clip->setVolume(-0.5f);
    clip->setFadeInDuration(-kSecond);
    clip->setFadeOutDuration(-kSecond);
    EXPECT_EQ(clip->getVolume(), 0.0f);
    EXPECT_EQ(clip->getFadeInDuration(), 0);
    EXPECT_EQ(clip->getFadeOutDuration(), 0);
    clip->setVolume(0.75f);
    clip->setFadeInDuration(kSecond);
    EXPECT_FLOAT_EQ(clip->getVolume(), 0.75f);
    EXPECT_EQ(clip->getFadeInDuration(), kSecond);

    clip->setAttachment("oriPath", path);
    EXPECT_EQ(clip->getAttachment("oriPath"), path);
    clip->removeAttachment("oriPath");
    EXPECT_TRUE(clip->getAttachment("oriPath").isEmpty());
}

TEST_F(KSClipTest, AClipWithoutAnEngineClipAnswersFromItsCache)
{
    CKSClip* clip = clipAt(1);
    // Set while the engine clip is still attached, so that the cache has a volume to answer with
    // later.
    clip->setVolume(0.5f);
    CKSVideoClip* video = clipAt(1);
    video->setEngineClip(nullptr);
    EXPECT_EQ(clip->getInPoint(), 10 * kSecond);
    EXPECT_EQ(clip->getTrimOut(), 10 * kSecond);
    EXPECT_FLOAT_EQ(clip->getVolume(), 0.5f);
    // Edits that need the engine report failure: -1 from the trims, false from the others.
    EXPECT_EQ(clip->changeTrimInPoint(kSecond, true), -1);
    EXPECT_EQ(clip->changeTrimOutPoint(kSecond, false), -1);
    EXPECT_FALSE(clip->moveTrimPoint(kSecond));
    EXPECT_FALSE(clip->changeCurvesVariableSpeed(kThreePointCurve, false));
    EXPECT_FALSE(clip->changeFilePath(path, false, false));
    EXPECT_TRUE(clip->getAttachment("oriPath").isEmpty());
    // Detached, the clip gives index 0 although it is second on the track, and the curve mapping
    // hands its input back unchanged.
    EXPECT_EQ(clip->getIndex(), 0);
    EXPECT_EQ(clip->getClipPosByTimelinePosCurvesVariableSpeed(123), 123);
    // The speed and pitch setting are still recorded in the model, but nothing on the track moves.
    clip->changeSpeed(2.0, true);
    EXPECT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    EXPECT_TRUE(clip->getKeepAudioPitch());
    // The track's other clips are untouched.
    EXPECT_EQ(clipAt(2)->getInPoint(), 20 * kSecond);
}

// The out-animation ends with the clip and keeps its length whatever changes
// the clip's duration: a trim at either end, a speed change, a speed curve.
// Left where it was, the engine would play it over the whole shortened clip,
// or end it before the end of a longer one.
TEST_F(KSClipTest, TheOutAnimationStaysAtTheEndOfTheClip)
{
    struct Case {
        const char* edit;
        std::function<void(CKSVideoClip*)> apply;
    };
    // The clip's new lengths are 6, 7, 5, 20 and about 6.7 s, so the slower case covers growth and
    // the others shrinking.
    const Case cases[] = {
        {"trim out", [](CKSVideoClip* c) { c->changeTrimOutPoint(6 * kSecond, false); }},
        {"ripple trim in", [](CKSVideoClip* c) { c->changeTrimInPoint(3 * kSecond, true); }},
        {"faster", [](CKSVideoClip* c) { c->changeSpeed(2.0, true); }},
        {"slower", [](CKSVideoClip* c) { c->changeSpeed(0.5, true); }},
        {"speed curve",
         [](CKSVideoClip* c) { c->changeCurvesVariableSpeed(kThreePointCurve, true); }},
    };
    for (const Case& c : cases) {
        CKSVideoClip* clip = clipAt(1);
        CKSVideoClipFilter* positioner = clip->getPositionerFx();
        ASSERT_NE(positioner, nullptr);
        // A one-second out-animation in the clip's last second. Its times count from the clip's
        // start, hence 9 s and 10 s although the clip begins at 10 s on the timeline.
        positioner->setStringVal("Package2 Id", "out");
        positioner->setFloatVal("Package2 Effect In", 9 * kSecond);
        positioner->setFloatVal("Package2 Effect Out", 10 * kSecond);
        c.apply(clip);
        const double duration = double(clip->getOutPoint() - clip->getInPoint());
        // Had the edit left the length at 10 s, the untouched times would satisfy the checks below
        // and prove nothing.
        ASSERT_NE(duration, 10.0 * kSecond) << c.edit;
        EXPECT_EQ(positioner->getFloatVal("Package2 Effect Out"), duration) << c.edit;
        // After the trim to 6 s, for example, the animation must run from 5 s to 6 s.
        EXPECT_EQ(positioner->getFloatVal("Package2 Effect In"), duration - kSecond) << c.edit;
        // A new clip takes the edited one's place, so the next case starts again from 10 s at
        // normal speed.
        ASSERT_TRUE(track->removeClip(1, false));
        ASSERT_NE(track->insertClip(path, 1), nullptr);
    }
}

// Without an out-animation a trim writes no out-animation times.
TEST_F(KSClipTest, ATrimLeavesAClipWithoutAnOutAnimationAlone)
{
    CKSVideoClipFilter* positioner = clipAt(1)->getPositionerFx();
    ASSERT_NE(positioner, nullptr);
    clipAt(1)->changeTrimOutPoint(6 * kSecond, false);
    EXPECT_EQ(positioner->getFloatVal("Package2 Effect In"), 0.0);
    EXPECT_EQ(positioner->getFloatVal("Package2 Effect Out"), 0.0);
}

TEST_F(KSClipTest, MoveTrimPointShiftsTheUsedPartOfTheFile)
{
    CKSClip* clip = clipAt(0);
    // Only half of the file is used after this, which leaves room to shift the used part later.
    ASSERT_EQ(clip->changeTrimOutPoint(5 * kSecond, false), 5 * kSecond);
    EXPECT_TRUE(clip->moveTrimPoint(2 * kSecond));
    EXPECT_EQ(clip->getTrimIn(), 2 * kSecond);
    EXPECT_EQ(clip->getTrimOut(), 7 * kSecond);
    // The trim never starts before the file.
    EXPECT_TRUE(clip->moveTrimPoint(-3 * kSecond));
    // Moving 2-7 s back by 3 s would start at -1 s, so the shift stops at 0 and the 5 s length is
    // kept.
    EXPECT_EQ(clip->getTrimIn(), 0);
    EXPECT_EQ(clip->getTrimOut(), 5 * kSecond);
}

// The audio effect list follows the engine's count: an index at or past it
// gives null whatever the list holds.
TEST_F(KSClipTest, AudioEffectsFollowTheEngineList)
{
    CKSAudioTrack* audioTrack = timeline->appendAudioTrack();
    ASSERT_NE(audioTrack, nullptr);
    auto* clip = static_cast<CKSAudioClip*>(audioTrack->appendClip(path));
    ASSERT_NE(clip, nullptr);
    CKSAudioClipFilter* echo = clip->appendFx("Audio Echo");
    ASSERT_NE(echo, nullptr);
    CKSAudioClipFilter* second = clip->appendFx("Audio Fading");
    ASSERT_NE(second, nullptr);
    // An unknown effect name gives null and adds nothing, as the count of 2 shows.
    EXPECT_EQ(clip->appendFx("No Such Effect"), nullptr);
    EXPECT_EQ(clip->fxCount(), 2);
    EXPECT_EQ(clip->getFxByIndex(0), echo);
    EXPECT_EQ(clip->getFxByIndex(1), second);
    EXPECT_EQ(second->getIndex(), 1);

    // The engine drops an effect the model still lists.
    ASSERT_TRUE(clip->engineClip()->removeAudioFx(1));
    // The count comes from the engine, so the second effect can no longer be reached by index even
    // though the model has not removed it.
    EXPECT_EQ(clip->fxCount(), 1);
    EXPECT_EQ(clip->getFxByIndex(1), nullptr);
    EXPECT_EQ(clip->getFxByIndex(-1), nullptr);

    // Removing past the count fails, and the remaining effect is still there for the next line to
    // remove.
    EXPECT_FALSE(clip->removeFx(5));
    EXPECT_TRUE(clip->removeFx(0));
    EXPECT_EQ(clip->fxCount(), 0);
    EXPECT_EQ(clip->getFxByIndex(0), nullptr);
}
