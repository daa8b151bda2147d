/*
 * Checks that a clip model, the effect models it holds and the engine clip beneath them stay in
 * step. The fixture puts one clip on a real track; the tests then edit through that model, or bind
 * further models to the same engine clip with setEngineClip and compare what they report. While
 * bound, effect counts follow the engine clip, and after setEngineClip(nullptr) the getters have
 * to answer from values and models kept earlier. The last tests insert into and split the track,
 * so clip models are fetched again by index before they are examined.
 */
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkTestTimes.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <functional>
#include <string>

namespace {
// Passed to changeCurvesVariableSpeed by the rebinding and split tests. The split test relies on
// the two halves of this curve giving different curve strings.
const char* const kCurve = "(0,1)(0,1)(0.3333333333333333,1)(1,2)(0.6666666666666666,2)(1,2)";

// Compares exactly, without a tolerance. That suits the regions used here, whose edges such as
// 0.25 and 0.5 a float holds exactly, and values that were merely copied.
bool sameRect(const SEkRect& a, const SEkRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A default timeline whose track 1 holds one 10 s 1920 x 1080 clip with
// stereo sound.
class KSVideoClipTest : public KSEngineManagerFixture {
protected:
    // A failed ASSERT in here also makes the test framework skip the test body, so the tests use
    // track and clip without checking them again.
    void SetUp() override
    {
        // Has to come first: manager and makeClip, used right below, are set up by the base
        // fixture.
        KSEngineManagerFixture::SetUp();
        path = makeClip("clip.mp4", 10, "1920x1080", "-ac 2");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
        // The cast is unchecked, but a null result stays null through it, so the next line still
        // catches a failed append.
        clip = static_cast<CKSVideoClip*>(track->appendClip(path));
        ASSERT_NE(clip, nullptr);
    }

    // Looked up through the model on every call rather than stored, so it follows whatever engine
    // clip the model is bound to at that moment.
    CEkProjVideoClip* engineClip() const
    {
        return static_cast<CEkProjVideoClip*>(clip->engineClip());
    }

    // Also used to build unbound models and to add further clips of the same file.
    QString path;
    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;
    // The track's first clip as SetUp appended it. The fixture does not delete it, and after an
    // edit that rebuilds the models a test must ask the track again by index.
    CKSVideoClip* clip = nullptr;
};

} // namespace

// Appends land in the list of their kind; a refused one changes neither list.
TEST_F(KSVideoClipTest, AppendedEffectsFollowTheEngine)
{
    CKSVideoClipFilter* adjust = clip->appendBuiltinRawFx("BasicImageAdjust");
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(clip->rawFxCount(), 1);
    EXPECT_EQ(clip->getRawFxByIndex(0), adjust);
    EXPECT_EQ(adjust->name().toQString(), "BasicImageAdjust");
    EXPECT_EQ(adjust->fxKind(), CKSVideoClipFilter::BuiltinKind);
    EXPECT_FALSE(adjust->paramCache().empty()) << "a built-in effect caches its parameters";

    // Unknown names and an unknown package id are tried on both lists. The counts afterwards must
    // still be 0 and 1, the 1 being the adjust effect from above.
    EXPECT_EQ(clip->appendBuiltinFx("No Such Effect"), nullptr);
    EXPECT_EQ(clip->appendBuiltinRawFx("No Such Effect"), nullptr);
    EXPECT_EQ(clip->appendPackagedFx("no-such-package"), nullptr);
    EXPECT_EQ(clip->appendPackagedRawFx("no-such-package"), nullptr);
    EXPECT_EQ(clip->fxCount(), 0);
    EXPECT_EQ(clip->rawFxCount(), 1);

    // Two effects are needed so that removing the first shows the second moving down, from index 1
    // to index 0.
    CKSVideoClipFilter* sharpen = clip->appendBuiltinFx("Sharpen");
    CKSVideoClipFilter* tint = clip->appendBuiltinFx("Tint");
    ASSERT_NE(sharpen, nullptr);
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(clip->getFxByIndex(1), tint);
    // With two effects the valid indexes are 0 and 1, so 2 and -1 lie just outside either end and
    // must give null.
    EXPECT_EQ(clip->getFxByIndex(2), nullptr);
    EXPECT_EQ(clip->getFxByIndex(-1), nullptr);
    // The raw list holds one effect while the other list holds two, so null at index 1 shows that
    // each list is checked against its own size.
    EXPECT_EQ(clip->getRawFxByIndex(1), nullptr);

    // Refused removals must leave the list alone: the count of 1 further down is two effects less
    // the single valid removal.
    EXPECT_FALSE(clip->removeFx(2));
    EXPECT_FALSE(clip->removeFx(-1));
    EXPECT_TRUE(clip->removeFx(0));
    EXPECT_EQ(clip->fxCount(), 1);
    EXPECT_EQ(clip->getFxByIndex(0), tint);
    EXPECT_EQ(clip->rawFxCount(), 1) << "removal never touches the raw list";
}

// An effect the engine clip got from other code has no model, even at a
// valid index, and removing it costs no other effect its model.
TEST_F(KSVideoClipTest, EngineEffectsWithoutAModel)
{
    CKSVideoClipFilter* tint = clip->appendBuiltinFx("Tint");
    ASSERT_NE(tint, nullptr);
    // Goes straight to the engine clip, past the model, and pushes Tint from index 0 to index 1.
    ASSERT_TRUE(engineClip()->insertBuiltinFx(CEkString("Sharpen"), 0, false));
    EXPECT_EQ(clip->fxCount(), 2);
    // The count is 2 and yet index 0 gives null, so code that loops up to fxCount has to expect
    // null entries.
    EXPECT_EQ(clip->getFxByIndex(0), nullptr);
    EXPECT_EQ(clip->getFxByIndex(1), tint);
    // The index counts the engine's effects, including those without a model. Tint then returns to
    // index 0 with the same model object as before.
    EXPECT_TRUE(clip->removeFx(0));
    EXPECT_EQ(clip->getFxByIndex(0), tint);
}

// A packaged effect keeps its package id as its name and caches only the
// common settings.
TEST_F(KSVideoClipTest, PackagedEffectsFromAnInstalledPackage)
{
    const QString id = manager->installAssetPackage(
        QString::fromStdString(EkMakeVideoFxPackage(folder, "5eed0078-1234-4abc-8def-000000000078")),
        0);
    // Stops here when the installation failed, since the appends below need a real id.
    ASSERT_FALSE(id.isEmpty());
    CKSVideoClipFilter* packaged = clip->appendPackagedFx(id);
    ASSERT_NE(packaged, nullptr);
    EXPECT_EQ(packaged->name().toQString(), id);
    EXPECT_EQ(packaged->fxKind(), CKSVideoClipFilter::PackagedKind);
    EXPECT_TRUE(packaged->paramCache().empty());
    // The same package goes into both lists, and each list must answer with the model that its own
    // append returned.
    CKSVideoClipFilter* raw = clip->appendPackagedRawFx(id);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(clip->getRawFxByIndex(0), raw);
    EXPECT_EQ(clip->getFxByIndex(0), packaged);
}

// The positioner's model is made once, from the engine's positioner, and
// kept even after the clip lets go of its engine clip.
TEST_F(KSVideoClipTest, PositionerModelIsMadeOnce)
{
    // Having a track is not enough: without an engine clip there is no positioner to make a model
    // from.
    CKSVideoClip detached(path, track);
    EXPECT_EQ(detached.getPositionerFx(), nullptr);

    // A second model over the fixture clip's engine clip, so that it can be unbound without
    // touching the fixture's own model.
    CKSVideoClip model(path, track);
    model.setEngineClip(engineClip());
    CKSVideoClipFilter* positioner = model.getPositionerFx();
    ASSERT_NE(positioner, nullptr);
    EXPECT_EQ(positioner->engineVideoFx(), engineClip()->getPositionerFx());
    EXPECT_EQ(positioner->name(), engineClip()->getPositionerFx()->getInternalFxName());
    model.setEngineClip(nullptr);
    EXPECT_EQ(model.getPositionerFx(), positioner) << "the engine is not asked again";
}

// Fresh and detached: the construction values, and the model lists' sizes.
TEST_F(KSVideoClipTest, DetachedClipDefaults)
{
    // Built without a track as well as without an engine clip, so the values below come from
    // construction alone.
    CKSVideoClip detached(path, nullptr);
    EXPECT_EQ(detached.getImageMotionMode(), 2);
    EXPECT_FALSE(detached.getImageMotionAnimationEnabled());
    EXPECT_EQ(detached.getCropScale(), 1.0f);
    EXPECT_EQ(detached.getCropTranslation(), QPointF(0, 0));
    EXPECT_EQ(detached.getBlendingMode(), 0);
    EXPECT_EQ(detached.carrierType, CKSVideoClip::CarriesNothing);
    EXPECT_EQ(detached.getExtraRotation(), 0);
    EXPECT_FALSE(detached.isClipFreezeFrameEnabled());
    EXPECT_FALSE(detached.isPositionerEnabled());
    EXPECT_FALSE(detached.isRawVideoFxEnabled());
    EXPECT_EQ(detached.fxCount(), 0);
    EXPECT_EQ(detached.rawFxCount(), 0);
    // Without an engine clip, appends and lookups give null and a removal gives false, so callers
    // can try them on an unbound model and test the result.
    EXPECT_EQ(detached.appendBuiltinFx("Tint"), nullptr);
    EXPECT_EQ(detached.appendBuiltinRawFx("Tint"), nullptr);
    EXPECT_EQ(detached.getFxByIndex(0), nullptr);
    EXPECT_FALSE(detached.removeFx(0));
}

// Without an engine clip, the extra rotation, the raw switch and the motion
// regions are cached; every other setter changes nothing.
TEST_F(KSVideoClipTest, DetachedSettersChangeOnlyWhatTheCacheKeeps)
{
    // The two regions differ, so a cache that swapped start and end would fail.
    const SEkRect start{-0.5f, 0.5f, 0.5f, -0.5f};
    const SEkRect end{-0.25f, 0.25f, 0.25f, -0.25f};
    // One setter with a probe: set makes the call, changed tells whether the getter now shows the
    // new value, and cached is the answer expected from it.
    struct Case {
        const char* setter;
        std::function<void(CKSVideoClip&)> set;
        std::function<bool(const CKSVideoClip&)> changed;
        bool cached;
    };
    // Each value must differ from the construction default, or changed would be true without the
    // setter doing anything. The motion mode starts at 2, so 0 is set; the extra rotation starts
    // at 0, so 3 is set.
    const Case cases[] = {
        {"setExtraRotation", [](CKSVideoClip& c) { c.setExtraRotation(3); },
         [](const CKSVideoClip& c) { return c.getExtraRotation() == 3; }, true},
        {"setRawVideoFxEnabled", [](CKSVideoClip& c) { c.setRawVideoFxEnabled(true); },
         [](const CKSVideoClip& c) { return c.isRawVideoFxEnabled(); }, true},
        {"setImageMotionROI", [&](CKSVideoClip& c) { c.setImageMotionROI(start, end); },
         [&](const CKSVideoClip& c) {
             SEkRect s, e;
             c.getImageMotionROI(&s, &e);
             return sameRect(s, start) && sameRect(e, end);
         },
         true},
        {"setBlendingMode", [](CKSVideoClip& c) { c.setBlendingMode(5); },
         [](const CKSVideoClip& c) { return c.getBlendingMode() == 5; }, false},
        {"setClipFreezeFrameEnabled", [](CKSVideoClip& c) { c.setClipFreezeFrameEnabled(true); },
         [](const CKSVideoClip& c) { return c.isClipFreezeFrameEnabled(); }, false},
        {"setFreezeFramePosition", [](CKSVideoClip& c) { c.setFreezeFramePosition(kSecond); },
         [](const CKSVideoClip& c) { return c.getFreezeFramePosition() == kSecond; }, false},
        {"setPositionerEnabled", [](CKSVideoClip& c) { c.setPositionerEnabled(true); },
         [](const CKSVideoClip& c) { return c.isPositionerEnabled(); }, false},
        {"setImageMotionAnimationEnabled",
         [](CKSVideoClip& c) { c.setImageMotionAnimationEnabled(true); },
         [](const CKSVideoClip& c) { return c.getImageMotionAnimationEnabled(); }, false},
        {"setImageMotionMode", [](CKSVideoClip& c) { c.setImageMotionMode(0); },
         [](const CKSVideoClip& c) { return c.getImageMotionMode() == 0; }, false},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, so that one setter's effect cannot show up in the next
        // case.
        CKSVideoClip detached(path, nullptr);
        c.set(detached);
        // Works in both directions: a cached value that got lost fails, and so does a value kept
        // by a setter that should have changed nothing.
        EXPECT_EQ(c.changed(detached), c.cached) << c.setter;
    }
}

// Letting go of the engine clip keeps every cached value and model; a clip
// bound again reads everything back from the engine clip.
TEST_F(KSVideoClipTest, RebindingReadsTheEngineAndDetachingKeepsTheCache)
{
    // These calls go through the fixture's model. The second model below is not told of them, so
    // it can learn the values only from the engine clip.
    clip->changeCurvesVariableSpeed(kCurve, true);
    clip->setFadeInDuration(kSecond);
    clip->setFadeOutDuration(2 * kSecond);
    clip->setExtraRotation(1);
    clip->setImageMotionAnimationEnabled(true);
    clip->setImageMotionMode(1);
    clip->setBlendingMode(4);
    clip->setRawVideoFxEnabled(true);
    clip->setClipFreezeFrameEnabled(true);
    clip->setFreezeFramePosition(3 * kSecond);
    ASSERT_NE(clip->appendBuiltinFx("Tint"), nullptr);

    CKSVideoClip bound(path, track);
    bound.setEngineClip(engineClip());
    // The engine clip now has two effects, Tint and Sharpen, but this model made only Sharpen.
    // That is why fxCount is expected to be 1 once it is unbound and counts its own models.
    ASSERT_NE(bound.appendBuiltinFx("Sharpen"), nullptr);
    CKSVideoClipFilter* positioner = bound.getPositionerFx();
    ASSERT_NE(positioner, nullptr);
    bound.setPositionerEnabled(true);
    // The expected values are read from the engine clip rather than written out, because the speed
    // curve affects the clip's timing. They are taken while the model is still bound.
    const int64_t trimOut = engineClip()->getTrimOut();
    const int64_t outPoint = engineClip()->getOutPoint();
    const float speed = float(engineClip()->getSpeed());
    const QString curve = engineClip()->getClipVariableSpeedCurvesString().toQString();
    // Two empty strings would compare equal below and prove nothing.
    ASSERT_FALSE(curve.isEmpty());
    // Taken from the engine clip instead of assuming the 1 set above; the image clip test checks a
    // mode that was set.
    const int32_t motionMode = engineClip()->getImageMotionMode();
    SEkRect start, end;
    engineClip()->getImageMotionROI(&start, &end);

    // From here on the getters of this model can answer only from what it kept.
    bound.setEngineClip(nullptr);
    EXPECT_EQ(bound.engineClip(), nullptr);
    EXPECT_EQ(bound.getTrimIn(), 0);
    EXPECT_EQ(bound.getTrimOut(), trimOut);
    EXPECT_EQ(bound.getOutPoint(), outPoint);
    EXPECT_FLOAT_EQ(bound.getSpeed(), speed);
    EXPECT_EQ(bound.getClipVariableSpeedCurvesString(), curve);
    EXPECT_TRUE(bound.getKeepAudioPitch());
    EXPECT_EQ(bound.getFadeInDuration(), kSecond);
    EXPECT_EQ(bound.getFadeOutDuration(), 2 * kSecond);
    EXPECT_EQ(bound.getExtraRotation(), 1);
    EXPECT_TRUE(bound.getImageMotionAnimationEnabled());
    EXPECT_EQ(bound.getImageMotionMode(), motionMode);
    SEkRect cachedStart, cachedEnd;
    bound.getImageMotionROI(&cachedStart, &cachedEnd);
    EXPECT_TRUE(sameRect(cachedStart, start) && sameRect(cachedEnd, end));
    EXPECT_EQ(bound.getBlendingMode(), 4);
    EXPECT_EQ(bound.isRawVideoFxEnabled(), engineClip()->isRawFilterEnabled());
    EXPECT_TRUE(bound.isPositionerEnabled());
    EXPECT_TRUE(bound.isClipFreezeFrameEnabled());
    EXPECT_EQ(bound.getFreezeFramePosition(), 3 * kSecond);
    EXPECT_EQ(bound.fxCount(), 1) << "the models it holds";
    EXPECT_EQ(bound.getPositionerFx(), positioner);
}

// An image clip keeps its motion animation, mode and regions on the engine
// clip, and a clip bound to it reads them back.
TEST_F(KSVideoClipTest, ImageClipMotionIsReadBack)
{
    const std::string image = folder + "/still.png";
    // Needs ImageMagick's convert command; a nonzero exit status ends the test before the missing
    // picture is used.
    ASSERT_EQ(std::system(("convert -size 320x240 gradient:red-blue '" + image + "'").c_str()), 0);
    auto* still = static_cast<CKSVideoClip*>(track->appendClip(QString::fromStdString(image)));
    ASSERT_NE(still, nullptr);
    const SEkRect start{-0.5f, 0.5f, 0.5f, -0.5f};
    const SEkRect end{-1.0f, 1.0f, 1.0f, -1.0f};
    still->setImageMotionAnimationEnabled(false);
    still->setImageMotionMode(1);
    still->setImageMotionROI(start, end);

    CKSVideoClip bound(QString::fromStdString(image), track);
    // Binding and unbinding at once shows that the values are copied when the engine clip is set,
    // not when a getter first asks for them.
    bound.setEngineClip(still->engineClip());
    bound.setEngineClip(nullptr);
    EXPECT_FALSE(bound.getImageMotionAnimationEnabled());
    EXPECT_EQ(bound.getImageMotionMode(), 1);
    SEkRect cachedStart, cachedEnd;
    bound.getImageMotionROI(&cachedStart, &cachedEnd);
    EXPECT_TRUE(sameRect(cachedStart, start));
    EXPECT_TRUE(sameRect(cachedEnd, end));
}

// Edits that rebuild the track's clip models keep the models of the effects.
TEST_F(KSVideoClipTest, EffectModelsSurviveTheTracksRebuild)
{
    CKSVideoClipFilter* tint = clip->appendBuiltinFx("Tint");
    CKSVideoClipFilter* raw = clip->appendBuiltinRawFx("Sharpen");
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    ASSERT_TRUE(tint && raw && positioner);
    // Inserting at 0 moves the fixture's clip to index 1, where it is fetched again because the
    // rebuild may have replaced its model. The effect models are compared by address, so equal
    // copies would not pass.
    ASSERT_NE(track->insertClip(path, 0), nullptr);
    auto* moved = static_cast<CKSVideoClip*>(track->getClipByIndex(1));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getFxByIndex(0), tint);
    EXPECT_EQ(moved->getRawFxByIndex(0), raw);
    EXPECT_EQ(moved->getPositionerFx(), positioner);

    // A part that the split made gets models of its own effects.
    ASSERT_TRUE(track->splitClip(1, 15 * kSecond));
    // The inserted clip fills 0 to 10 s and the moved one 10 to 20 s, so the cut at 15 s halves
    // the moved one and its second part lands at index 2.
    auto* right = static_cast<CKSVideoClip*>(track->getClipByIndex(2));
    ASSERT_NE(right, nullptr);
    for (int i = 0; i < right->fxCount(); ++i) {
        // A null would also differ from tint, so it is ruled out before the comparison.
        ASSERT_NE(right->getFxByIndex(i), nullptr) << i;
        EXPECT_NE(right->getFxByIndex(i), tint);
    }
}

// A split's second part takes the first part's effects, with their values
// and the tags the edit panels find them by, and keeps the speed of its own
// stretch: with a speed curve it plays the curve's second half and still
// ends where the whole clip ended.
TEST_F(KSVideoClipTest, ASplitsSecondPartTakesTheEffectsAndKeepsItsOwnSpeed)
{
    for (const bool curved : {false, true}) {
        SCOPED_TRACE(curved ? "speed curve" : "constant speed");
        // The first round splits the fixture's clip. The second appends another one behind the two
        // halves, so the curve is applied to a clip that has not been cut.
        auto* whole = static_cast<CKSVideoClip*>(curved ? track->appendClip(path) : clip);
        ASSERT_NE(whole, nullptr);
        CKSVideoClipFilter* adjust = whole->appendBuiltinRawFx("BasicImageAdjust");
        CKSVideoClipFilter* tint = whole->appendBuiltinFx("Tint");
        ASSERT_TRUE(adjust && tint);
        adjust->setAttachment("default", "true");
        adjust->setFloatVal("Brightness", 0.25);
        tint->setFloatVal("Tint", -0.5);
        if (curved)
            whole->changeCurvesVariableSpeed(kCurve, false);
        // Read from the clip because it changes between rounds: 0 in the first, and 2 in the
        // second, after the two halves left by the first.
        const unsigned index = unsigned(whole->getIndex());
        // Kept before the split, after which the whole clip's model no longer stands for the full
        // stretch. In the first round the clip runs from 0 to about 10 s, so the cut falls at
        // about 5 s.
        const int64_t end = whole->getOutPoint();
        ASSERT_TRUE(track->splitClip(index, (whole->getInPoint() + end) / 2));

        auto* left = static_cast<CKSVideoClip*>(track->getClipByIndex(index));
        auto* right = static_cast<CKSVideoClip*>(track->getClipByIndex(index + 1));
        ASSERT_TRUE(left && right);
        for (CKSVideoClip* part : {left, right}) {
            // Both counts are asserted because the lines below use index 0 of each list without a
            // null check. Exactly one also rules out an effect being copied twice.
            ASSERT_EQ(part->rawFxCount(), 1);
            ASSERT_EQ(part->fxCount(), 1);
            EXPECT_EQ(part->getRawFxByIndex(0)->name().toQString(), "BasicImageAdjust");
            EXPECT_EQ(part->getRawFxByIndex(0)->getAttachment("default"), "true");
            EXPECT_FLOAT_EQ(part->getRawFxByIndex(0)->getFloatVal("Brightness"), 0.25f);
            EXPECT_EQ(part->getFxByIndex(0)->name().toQString(), "Tint");
            EXPECT_FLOAT_EQ(part->getFxByIndex(0)->getFloatVal("Tint"), -0.5f);
        }
        EXPECT_EQ(right->getOutPoint(), end);
        EXPECT_EQ(right->isVariableSpeed(), curved);
        if (curved) {
            // Equal strings would mean that the second part had taken over the first part's curve
            // along with its effects.
            EXPECT_NE(right->getClipVariableSpeedCurvesString(),
                      left->getClipVariableSpeedCurvesString());
        }
    }
}
