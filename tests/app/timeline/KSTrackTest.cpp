#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTransition.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkTestTimes.h"

#include <QPointer>

#include <vector>

namespace {

// A default timeline whose track 1 holds three 10 s clips of one file.
class KSTrackTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        clip = makeClip("clip.mp4");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(track->appendClip(clip), nullptr);
    }

    // Element i of the list wraps engine clip i, for every clip.
    static void expectListMatchesEngine(const CKSTrack* track)
    {
        const CEkProjTrack* engine = track->engineTrack();
        ASSERT_EQ(track->clipCount(), engine->getClipCount());
        for (int i = 0; i < engine->getClipCount(); ++i) {
            const CKSClip* model = track->getClipByIndex(unsigned(i));
            ASSERT_NE(model, nullptr) << "clip " << i;
            EXPECT_EQ(model->engineClip(), engine->getClipByIndex(i)) << "clip " << i;
            EXPECT_EQ(model->getIndex(), i);
        }
        EXPECT_EQ(track->getClipByIndex(unsigned(engine->getClipCount())), nullptr);
    }

    std::vector<QPointer<CKSClip>> heldClips() const
    {
        std::vector<QPointer<CKSClip>> clips;
        for (unsigned i = 0; i < track->clipCount(); ++i)
            clips.emplace_back(track->getClipByIndex(i));
        return clips;
    }

    QString clip;
    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;
};

} // namespace

// Inserting at 0 rebuilds the list: the new clip is element 0 and every
// object the track held before is gone.
TEST_F(KSTrackTest, InsertAtZeroReplacesEveryClipObject)
{
    const std::vector<QPointer<CKSClip>> before = heldClips();
    CKSClip* inserted = track->insertClip(clip, 0);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(track->getClipByIndex(0), inserted);
    EXPECT_EQ(track->clipCount(), 4);
    for (const QPointer<CKSClip>& old : before)
        EXPECT_TRUE(old.isNull());
    expectListMatchesEngine(track);
    EXPECT_EQ(track->getClipByIndex(3)->getOutPoint(), 40 * kSecond);
}

// After every edit that renumbers clips the list follows the engine.
TEST_F(KSTrackTest, ListFollowsTheEngineThroughEveryEdit)
{
    ASSERT_TRUE(track->moveClip(0, 2));
    expectListMatchesEngine(track);
    ASSERT_TRUE(track->removeClip(1, true));
    expectListMatchesEngine(track);
    EXPECT_EQ(track->getClipByIndex(1)->getInPoint(), 20 * kSecond) << "the gap stays";
    ASSERT_TRUE(track->removeClip(0, false));
    expectListMatchesEngine(track);
    EXPECT_EQ(track->getClipByIndex(0)->getInPoint(), 10 * kSecond);
    ASSERT_TRUE(track->splitClip(0, 14 * kSecond));
    expectListMatchesEngine(track);
    EXPECT_EQ(track->getClipByIndex(1)->getInPoint(), 14 * kSecond);
    ASSERT_TRUE(track->changeClipInPoint(1, 30 * kSecond, false, true));
    expectListMatchesEngine(track);
    ASSERT_NE(track->insertClipWithTrim(clip, kSecond, 3 * kSecond, 1), nullptr);
    expectListMatchesEngine(track);
    EXPECT_EQ(track->getClipByIndex(1)->getTrimIn(), kSecond);
}

// A carrier clip moved along its track takes its caption along, also past
// the caption's own length (where the caption no longer covers the clip's
// new start), whatever kind of caption it carries; a clip that carries
// nothing leaves a caption under it where it is.
TEST_F(KSTrackTest, ChangedInPointTakesTheCarriedCaptionAlong)
{
    const struct {
        int carrierType;
        int64_t captionStart;
    } cases[] = {
        {CKSVideoClip::CarriesCaption, 10633000},
        {CKSVideoClip::CarriesRendererCaption, 10633000},
        {CKSVideoClip::CarriesSpeechCaption, 10633000},
        {CKSVideoClip::CarriesNothing, 7490000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.carrierType);
        CKSVideoTrack* row = timeline->appendVideoTrack();
        auto* carrier = static_cast<CKSVideoClip*>(
            row->addClip(":/default_transparent.png", 7490000, 0, kSecond));
        ASSERT_NE(carrier, nullptr);
        carrier->carrierType = c.carrierType;
        CKSTrackCaption* caption = row->addModularCaption("go forward", 7490000, kSecond);
        ASSERT_NE(caption, nullptr);

        ASSERT_TRUE(row->changeClipInPoint(0, 10633000, false, true));
        EXPECT_EQ(row->getClipByIndex(0)->getInPoint(), 10633000);
        EXPECT_EQ(caption->getInPoint(), c.captionStart);
        EXPECT_EQ(caption->getDuration(), kSecond);
    }
}

// Refusals change no list.
TEST_F(KSTrackTest, RefusedEditsChangeNothing)
{
    const std::vector<QPointer<CKSClip>> before = heldClips();
    EXPECT_FALSE(track->moveClip(0, 7));
    EXPECT_FALSE(track->removeClip(3, false));
    EXPECT_FALSE(track->removeClip(~0u, false));
    EXPECT_FALSE(track->splitClip(0, 0));
    EXPECT_FALSE(track->splitClip(9, kSecond));
    EXPECT_EQ(track->insertClip(folder.c_str() + QString("/missing.mp4"), 0), nullptr);
    EXPECT_EQ(track->insertClipWithTrim(clip, 3 * kSecond, kSecond, 0), nullptr);
    EXPECT_EQ(track->appendClip(QString()), nullptr);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(track->getClipByIndex(unsigned(i)), before[i].data());
}

// The clip whose end is the nearest cut: the one before while the position
// lies in the first half of a clip after the first.
TEST_F(KSTrackTest, ClipForCutNear)
{
    struct Case {
        int64_t position;
        int expected;
    };
    const Case cases[] = {
        {0, 0},
        {3 * kSecond, 0},
        {9 * kSecond, 0},
        {25 * kSecond, 1},
        {22 * kSecond + 500000, 1},
        {27 * kSecond + 500000, 2},
        {12 * kSecond, 0},
        {18 * kSecond, 1},
        {30 * kSecond, -1},
    };
    for (const Case& c : cases) {
        const CKSClip* expected = c.expected < 0 ? nullptr : track->getClipByIndex(c.expected);
        EXPECT_EQ(track->getClipForCutNear(c.position), expected) << c.position;
    }
}

// What only the model knows survives the rebuild of every clip object.
TEST_F(KSTrackTest, ModelFieldsSurviveTheRebuild)
{
    auto* second = static_cast<CKSVideoClip*>(track->getClipByIndex(1));
    second->carrierType = CKSVideoClip::CarriesCaption;
    second->setCropTransform(QPointF(0.25, -0.5), 1.5f);
    second->reversedPath = CEkString("reversed.mp4");
    ASSERT_NE(track->insertClip(clip, 0), nullptr);
    const auto* moved = static_cast<CKSVideoClip*>(track->getClipByIndex(2));
    EXPECT_EQ(moved->carrierType, CKSVideoClip::CarriesCaption);
    EXPECT_EQ(moved->getCropTranslation(), QPointF(0.25, -0.5));
    EXPECT_EQ(moved->getCropScale(), 1.5f);
    EXPECT_EQ(moved->reversedPath, CEkString("reversed.mp4"));
    EXPECT_EQ(static_cast<CKSVideoClip*>(track->getClipByIndex(0))->carrierType,
              CKSVideoClip::CarriesNothing);
}

// The right part of a split looks like the left: gains, fades, markers and
// what the model knows.
TEST_F(KSTrackTest, SplitGivesTheRightPartTheClipsLook)
{
    auto* first = static_cast<CKSVideoClip*>(track->getClipByIndex(0));
    first->carrierType = CKSVideoClip::CarriesSticker;
    first->engineClip()->setVolumeGain(0.5f, 0.25f);
    first->engineClip()->setFadeOutDuration(kSecond);
    first->engineClip()->setTemplateAttachment(CEkString("oriPath"), CEkString("a.mp4"));
    ASSERT_TRUE(track->splitClip(0, 4 * kSecond));
    const auto* right = static_cast<CKSVideoClip*>(track->getClipByIndex(1));
    EXPECT_EQ(right->carrierType, CKSVideoClip::CarriesSticker);
    float left = 0, rightGain = 0;
    right->engineClip()->getVolumeGain(&left, &rightGain);
    EXPECT_EQ(left, 0.5f);
    EXPECT_EQ(rightGain, 0.25f);
    EXPECT_EQ(right->engineClip()->getFadeOutDuration(), kSecond);
    EXPECT_EQ(right->engineClip()->getTemplateAttachment(CEkString("oriPath")), CEkString("a.mp4"));
}

// A split keeps each fade at the end it belongs to, wherever the cut falls:
// the sound runs on across the cut instead of fading out and in again.
TEST_F(KSTrackTest, SplitKeepsEachFadeAtItsOwnEnd)
{
    // Inside neither fade, inside the fade-in, inside the fade-out; each on
    // a 10 s clip of its own, the last first so that indices hold.
    const int64_t offsets[] = {4 * kSecond, kSecond, 8 * kSecond};
    for (int index = 2; index >= 0; --index) {
        SCOPED_TRACE(index);
        CKSClip* whole = track->getClipByIndex(unsigned(index));
        whole->setFadeInDuration(2 * kSecond);
        whole->setFadeOutDuration(3 * kSecond);
        ASSERT_TRUE(track->splitClip(unsigned(index), whole->getInPoint() + offsets[index]));
        CKSClip* left = track->getClipByIndex(unsigned(index));
        CKSClip* right = track->getClipByIndex(unsigned(index) + 1);
        EXPECT_EQ(left->getFadeInDuration(), 2 * kSecond);
        EXPECT_EQ(left->getFadeOutDuration(), 0);
        EXPECT_EQ(right->getFadeInDuration(), 0);
        EXPECT_EQ(right->getFadeOutDuration(), 3 * kSecond);
    }
}

// A 10 s clip with a 2 s in-animation split 4 s after its start: with an
// out-animation too the left part's in-animation ends at 0.8 s, alone it
// keeps its 2 s. The 1 s out-animation ends with the part and keeps its
// share of its length (0.4 s), never starting past the part's end.
TEST_F(KSTrackTest, SplitFitsClipAnimations)
{
    struct Case {
        bool outAnimation;
        double leftInEnd;
    };
    for (const Case& c : {Case{true, 800000}, Case{false, 2000000}}) {
        CKSClip* first = track->getClipByIndex(0);
        auto* engineClip = static_cast<CEkProjVideoClip*>(first->engineClip());
        CEkAppFxInstance* positioner = engineClip->getPositionerFx()->getInstance();
        positioner->setStringVal("Package Id", CEkString("in"));
        positioner->setFloatVal("Package Effect Out", 2000000);
        positioner->setStringVal("Package2 Id", CEkString(c.outAnimation ? "out" : ""));
        positioner->setFloatVal("Package2 Effect In", 9000000);
        positioner->setFloatVal("Package2 Effect Out", 10000000);
        const int64_t start = first->getInPoint();
        ASSERT_TRUE(track->splitClip(0, start + 4 * kSecond));
        CEkAppFxInstance* left =
            static_cast<CEkProjVideoClip*>(track->getClipByIndex(0)->engineClip())
                ->getPositionerFx()
                ->getInstance();
        EXPECT_EQ(left->getFloatVal("Package Effect Out"), c.leftInEnd) << c.outAnimation;
        if (c.outAnimation) {
            EXPECT_EQ(left->getFloatVal("Package2 Effect Out"), 4000000);
            EXPECT_EQ(left->getFloatVal("Package2 Effect In"), 3600000);
        }
        ASSERT_TRUE(track->removeClip(0, false));
    }
}

TEST_F(KSTrackTest, InsertWithTrimIntoAnEmptyTrackAppends)
{
    CKSVideoTrack* empty = timeline->appendVideoTrack();
    ASSERT_NE(empty, nullptr);
    CKSClip* added = empty->insertClipWithTrim(clip, kSecond, 4 * kSecond, 5);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(empty->getClipByIndex(0), added);
    EXPECT_EQ(added->getInPoint(), 0);
    EXPECT_EQ(added->getOutPoint(), 3 * kSecond);
}

// Volume: both gains of the engine track, and the cache without one.
TEST_F(KSTrackTest, VolumeWithAndWithoutEngineTrack)
{
    track->setVolume(0.5f);
    float left = 0, right = 0;
    track->engineTrack()->getVolumeGain(&left, &right);
    EXPECT_EQ(left, 0.5f);
    EXPECT_EQ(right, 0.5f);
    EXPECT_EQ(track->getVolume(), 0.5f);
    CKSAudioTrack detached;
    EXPECT_EQ(detached.getVolume(), 1.0f);
    detached.setVolume(0.3f);
    EXPECT_EQ(detached.getVolume(), 0.3f);
}

// A track without an engine track gives null, false or 0 everywhere.
TEST_F(KSTrackTest, DetachedTrackRefusesEverything)
{
    CKSVideoTrack detached;
    EXPECT_EQ(detached.appendClip(clip), nullptr);
    EXPECT_EQ(detached.appendClipWithTrim(clip, 0, kSecond), nullptr);
    EXPECT_EQ(detached.addClip(clip, 0, 0, kSecond), nullptr);
    EXPECT_EQ(detached.addClipAtInPoint(clip, 0), nullptr);
    EXPECT_EQ(detached.insertClip(clip, 0), nullptr);
    EXPECT_EQ(detached.insertClipWithTrim(clip, 0, kSecond, 0), nullptr);
    EXPECT_FALSE(detached.moveClip(0, 1));
    EXPECT_FALSE(detached.removeClip(0, false));
    EXPECT_FALSE(detached.splitClip(0, kSecond));
    EXPECT_FALSE(detached.changeClipInPoint(0, kSecond, false, true));
    EXPECT_EQ(detached.setBuiltinTransition(0, "Fade"), nullptr);
    EXPECT_EQ(detached.clipCount(), 0);
    EXPECT_EQ(detached.getIndex(), 0);
    EXPECT_EQ(detached.getDuration(), 0);
    CEkProjTrack* engine = nullptr;
    detached.getEngineTrack(&engine);
    EXPECT_EQ(engine, nullptr);
}

// Transitions: a cut holds at most one model, which the rebuild renews
// over the same engine transition.
TEST_F(KSTrackTest, VideoTransitionsFollowTheEngine)
{
    CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(track->getTransitionBySourceClipIndex(0), fade);
    EXPECT_EQ(fade->kind(), CKSVideoTransition::BuiltinKind);
    EXPECT_EQ(fade->getNameOrPackageId(), "Fade");
    fade->setDuration(100000, 1);
    EXPECT_EQ(fade->getDuration(), 250000);
    EXPECT_EQ(fade->getDurationMode(), 1);
    fade->previewFlag = true;
    CEkProjTransition* engineFade = fade->engineTransition();

    ASSERT_NE(track->insertClip(clip, 0), nullptr);
    const CKSTransition* renewed = track->getTransitionBySourceClipIndex(1);
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->engineTransition(), engineFade);
    EXPECT_TRUE(renewed->previewFlag);
    EXPECT_EQ(renewed->getDuration(), 250000);

    EXPECT_EQ(track->setPackagedTransition(1, "no-such-package"), nullptr);
    EXPECT_EQ(track->getTransitionBySourceClipIndex(1), renewed);
    EXPECT_EQ(track->setBuiltinTransition(1, ""), nullptr);
    EXPECT_EQ(track->getTransitionBySourceClipIndex(1), nullptr);
    EXPECT_EQ(track->setBuiltinTransition(3, "Fade"), nullptr) << "no cut after the last clip";
}

TEST_F(KSTrackTest, AudioTransitionRemovedByEmptyName)
{
    CKSAudioTrack* audio = timeline->appendAudioTrack();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->appendClip(clip), nullptr);
    ASSERT_NE(audio->appendClip(clip), nullptr);
    CKSAudioTransition* fading = audio->setBuiltinTransition(0, "Audio Fading");
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(fading->mediaType(), CKSTransition::AudioMedia);
    EXPECT_EQ(audio->getTransitionBySourceClipIndex(0), fading);
    EXPECT_EQ(audio->setBuiltinTransition(0, ""), nullptr);
    EXPECT_EQ(audio->getTransitionBySourceClipIndex(0), nullptr);
    EXPECT_EQ(audio->setBuiltinTransition(0, "No Such Effect"), nullptr);
}

// Adds place clips where the engine put them, without a rebuild.
TEST_F(KSTrackTest, AddsPlaceClipsAtTheEnginesIndex)
{
    const std::vector<QPointer<CKSClip>> before = heldClips();
    CKSClip* added = track->addClip(clip, 40 * kSecond, 0, 2 * kSecond);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(track->getClipByIndex(3), added);
    EXPECT_EQ(added->getInPoint(), 40 * kSecond);
    CKSClip* whole = track->addClipAtInPoint(clip, 50 * kSecond);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getOutPoint(), 60 * kSecond);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(track->getClipByIndex(unsigned(i)), before[i].data()) << "no rebuild";
    expectListMatchesEngine(track);
}

// A clip without an engine clip answers from its cache and hands out none.
TEST_F(KSTrackTest, DetachedClipAnswersFromItsCache)
{
    CKSVideoClip detached(clip, track);
    EXPECT_EQ(detached.getTrack(), track);
    EXPECT_EQ(detached.currentPath, CEkString::fromQString(clip));
    EXPECT_EQ(detached.originalPath, detached.currentPath);
    EXPECT_EQ(detached.getIndex(), 0);
    EXPECT_EQ(detached.getInPoint(), 0);
    EXPECT_EQ(detached.getImageMotionMode(), 2);
    EXPECT_EQ(detached.getCropScale(), 1.0f);
    detached.setImageMotionMode(0);
    EXPECT_EQ(detached.getImageMotionMode(), 2) << "changes nothing without an engine clip";
    CEkProjClip* engine = nullptr;
    detached.getEngineClip(&engine);
    EXPECT_EQ(engine, nullptr);

    // A clip keeps its cache when it lets go of its engine clip, and knows
    // when its track is gone.
    auto* attached = static_cast<CKSVideoClip*>(track->getClipByIndex(1));
    CKSVideoClip copy(clip, track);
    copy.setEngineClip(attached->engineClip());
    copy.setEngineClip(nullptr);
    EXPECT_EQ(copy.getInPoint(), 10 * kSecond);
    EXPECT_EQ(copy.getTrimOut(), 10 * kSecond);
    ASSERT_TRUE(timeline->removeVideoTrack(1));
    EXPECT_EQ(copy.getTrack(), nullptr);
}
