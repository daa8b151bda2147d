/*
 * Checks the transitions that sit at the cuts between neighbouring clips of a project track: how
 * they are made, what they hand to the engine and when they go away. A transition is keyed by the
 * index of the clip before its cut, so clip edits renumber, drop or create transitions. Packaged
 * ones read their description files from a registered package and pick the variant for the
 * timeline's aspect ratio. The tests drive tracks, the timeline or a transition directly, then
 * read back effect parameters, live engine contexts and the count of engine timeline drops. That
 * count is shared by the whole context, so it is zeroed after setup wherever it matters.
 */
#include "engine/project/EkProjTransition.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestPackages.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

namespace {

// Adds packages on disk to the timeline fixture. The packages vector owns them, while the context
// gets the plain pointer under the package id, so a package has to stay in the vector for as long
// as the context may look it up.
class EkProjTransitionTest : public EkProjTimelineFixture {
protected:
    // Clips of 2 s appended with automatic transitions on.
    void appendTouching(CEkProjTrack* track, int count)
    {
        // Has to come before the first append, because the transitions are made while clips are
        // being added. The flags stay at 0 afterwards, so later edits in the same test are
        // automatic as well.
        context.setCreationFlags(0);
        // A failed ASSERT in a helper leaves only the helper, not the test that called it. That is
        // why callers still check the transition pointer for null before using it.
        for (int i = 0; i < count; ++i)
            ASSERT_GE(track->appendClipWithTrim(CEkString(files.video().c_str()), 0, 2 * kSecond),
                      0);
        // The appends themselves are not part of what is measured, so counting starts afresh for
        // the caller.
        context.engineTimelineDrops = 0;
    }
    // A 3D or wipe package with two storyboard filters and a 1:1 variant of
    // every file.
    EkTestVideoTransitionPackage* package(const std::string& id, bool is3D, int32_t status = 2)
    {
        // The last argument matches the two filter files written below. The two flags are
        // opposites, so a package is either 3D or a wipe and never both.
        packages.push_back(
            std::make_unique<EkTestVideoTransitionPackage>(root / id, status, is3D, !is3D, 2));
        EkTestVideoTransitionPackage* made = packages.back().get();
        // The token is glued to the stem in the file name: "mask" with "1v1" becomes mask1v1.xml,
        // and the empty token gives the plain mask.xml that serves as the general file.
        for (const char* token : {"", "1v1"}) {
            for (const char* stem : {"transition3d", "mask", "filter0", "filter1"})
                made->files.write(stem, token, "<storyboard/>");
            made->files.write("overlay", token, std::string("<overlay ") + token + "/>");
        }
        context.transitionPackages[id] = made;
        return made;
    }
    // A packaged transition in place of the default one between two clips.
    CEkProjVideoTransition* packaged(const std::string& id, const char* effect)
    {
        // Two touching clips give exactly one cut, at index 0, and the automatic setting has
        // already filled it. The default transition is therefore removed before the packaged one
        // is stored there.
        appendTouching(videoTrack, 2);
        videoTrack->removeTransitionAfter(0);
        auto* transition = new CEkProjVideoTransition(
            videoTrack, 0, context.createVideoAppFxInstance(CEkString(effect)), &context,
            EkPackagedFxSource, 0);
        transition->setPackageId(CEkString(id.c_str()));
        // EXPECT is used because ASSERT cannot be placed in a function that returns a value.
        EXPECT_TRUE(videoTrack->storeTransition(0, transition));
        // Gives up the creator's reference once the track holds the transition. The pointer
        // returned is borrowed, so callers must not release it and may use it only while the track
        // keeps the transition.
        transition->release();
        return transition;
    }
    std::string file(const std::string& id, const std::string& name) const
    {
        return (root / id / name).string();
    }
    // The conversion to UTF-8 yields a temporary, and its bytes are copied into the returned
    // std::string before that temporary ends.
    static std::string stringOf(CEkAppFxInstance* fx, const char* name)
    {
        return fx->getStringVal(name).toUtf8().constData();
    }

    const EkProjTestMedia& files = EkProjTestMedia::instance();
    // GoogleTest builds a new fixture object for each test, so each one starts with its own folder
    // and package files do not leak from one test into another.
    std::filesystem::path root = EkFreshTestFolder();
    std::vector<std::unique_ptr<EkTestVideoTransitionPackage>> packages;
};

} // namespace

TEST_F(EkProjTransitionTest, DefaultsDurationAndEngineSlots)
{
    appendTouching(videoTrack, 2);
    CEkProjTransition* transition = videoTrack->getTransitionBySourceClipIndex(0);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->objectType(), EkProjVideoTransitionType);
    EXPECT_EQ(transition->getBuiltinFxName(), CEkByteArray("Fade"));
    EXPECT_EQ(static_cast<CEkProjVideoTransition*>(transition)->getSourceKind(), EkBuiltinFxSource);
    EXPECT_EQ(transition->getSourceClip(), videoTrack->getClipByIndex(0));
    EXPECT_EQ(transition->getDestinationClip(), videoTrack->getClipByIndex(1));
    EXPECT_EQ(transition->getDuration(), kSecond);
    EXPECT_EQ(transition->getMatchMode(), 0);
    EXPECT_EQ(transition->getEngineFactor(), 1.0f);
    EXPECT_FALSE(transition->getEngineFlag());

    // Each row holds the duration asked for, the match mode and the duration kept. Anything under
    // 250000, even -5, is raised to 250000, while 3 s passes although both clips last only 2 s, so
    // the setter does not cap at the clip length. The mode comes back as given, including 7.
    const std::tuple<int64_t, int32_t, int64_t> durations[] = {
        {100000, 2, 250000}, {250000, 1, 250000}, {-5, 0, 250000}, {3 * kSecond, 7, 3 * kSecond}};
    for (const auto& d : durations) {
        transition->setDuration(std::get<0>(d), std::get<1>(d));
        EXPECT_EQ(transition->getDuration(), std::get<2>(d));
        EXPECT_EQ(transition->getMatchModeForEngine(), std::get<1>(d));
    }
    // Four calls make four drops, although the first three all end at a duration of 250000.
    EXPECT_EQ(context.engineTimelineDrops, 4);

    IEkEffectDescriptor* descriptor = nullptr;
    // The descriptor comes back with a reference for the caller, hence the Release after the
    // comparison.
    EXPECT_TRUE(transition->getEngineEffectDescriptor(&descriptor));
    EXPECT_EQ(descriptor, static_cast<IEkEffectDescriptor*>(effects.engine));
    descriptor->Release();
    IEkEffectContext* effect = nullptr;
    // Asking for the effect brings an engine context to life, which gives the zero count of live
    // contexts after the clip removal its meaning. Release returns only the caller's reference.
    transition->getEngineEffect(&effect);
    ASSERT_NE(effect, nullptr);
    effect->Release();
    EXPECT_FALSE(transition->setupEffectSettings(nullptr, 0, 0));
    // Reference counted: it starts with the creator's reference and is ended with Release, not
    // delete.
    EkFxRecordingSettings* settings = new EkFxRecordingSettings(0, 0, 0);
    EXPECT_TRUE(transition->setupEffectSettings(settings, 0, 0));
    EXPECT_FALSE(settings->calls.empty());
    // A built-in transition has no sub-effects.
    EXPECT_FALSE(transition->setupSubFxSettings(0, settings));
    settings->Release();

    // Removing a clip detaches the transition and its engine effect goes.
    transition->addRef();
    // The extra reference taken just before keeps the object valid after the track has let go of
    // it, so the detached state can still be read.
    ASSERT_TRUE(videoTrack->removeClip(1, false));
    EXPECT_FALSE(transition->isAttached());
    EXPECT_EQ(transition->getTrack(), nullptr);
    EXPECT_EQ(transition->getSourceClip(), nullptr);
    EXPECT_EQ(effects.engine->aliveContexts, 0);
    transition->release();
}

TEST_F(EkProjTransitionTest, AudioTransitionsHaveNoSubEffects)
{
    appendTouching(audioTrack, 2);
    CEkProjTransition* transition = audioTrack->getTransitionBySourceClipIndex(0);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->objectType(), EkProjAudioTransitionType);
    EXPECT_EQ(transition->getKind(), CEkProjTransition::AudioKind);
    EXPECT_EQ(transition->getBuiltinFxName(), CEkByteArray("Audio Fading"));
    // Both out pointers start as non-null values that are not dereferenced. Finding null
    // afterwards proves that the calls write the pointer even when there is nothing to return.
    IEkEffectDescriptor* descriptor = effects.engine;
    IEkEffectContext* effect = reinterpret_cast<IEkEffectContext*>(&descriptor);
    EkFxRecordingSettings* settings = new EkFxRecordingSettings(0, 0, 0);
    EXPECT_FALSE(transition->getSubFxEngineDescriptor(0, &descriptor));
    EXPECT_EQ(descriptor, nullptr);
    transition->getSubFxEngineEffect(0, &effect);
    EXPECT_EQ(effect, nullptr);
    EXPECT_FALSE(transition->setupSubFxSettings(0, settings));
    EXPECT_TRUE(settings->calls.empty());
    // Asking for a sub-effect must not create an engine context as a side effect.
    EXPECT_EQ(effects.engine->createdContexts, 0);
    settings->Release();
}

TEST_F(EkProjTransitionTest, Packaged3DTransitionFollowsTheAspectRatio)
{
    package("com.tr.cube", true);
    CEkProjVideoTransition* transition = packaged("com.tr.cube", "Storyboard 3D");
    // The value 1 selects the files without a suffix and 2 selects the 1v1 ones. The call is made
    // by hand here because the fixture only stores the transition and its package id.
    transition->onTimelineAspectRatioChanged(1);
    CEkAppFxInstance* fx = transition->getInstance();
    EXPECT_EQ(stringOf(fx, "Description File"), file("com.tr.cube", "transition3d.xml"));
    EXPECT_EQ(fx->getColorVal("Background Color").alpha, 1.0f);
    ASSERT_EQ(transition->getSubFxCount(), 2);
    CEkAppFxInstance* first = transition->getSubFx(0);
    for (int i = 0; i < 2; ++i) {
        CEkAppFxInstance* sub = transition->getSubFx(i);
        EXPECT_EQ(sub->getDescriptor()->getName(), CEkByteArray("Storyboard"));
        // The sub-effect index is the number in the file name, so the order of the filters is the
        // order the engine sees.
        EXPECT_EQ(stringOf(sub, "Description File"),
                  file("com.tr.cube", "filter" + std::to_string(i) + ".xml"));
        EXPECT_TRUE(sub->getBooleanVal("No Background"));
        EXPECT_TRUE(sub->getBooleanVal("Stretch Time"));
    }

    // The engine reaches the sub-effects by index.
    IEkEffectDescriptor* descriptor = nullptr;
    // With two sub-effects the valid indices are 0 and 1, so 2 is the first one refused.
    EXPECT_TRUE(transition->getSubFxEngineDescriptor(1, &descriptor));
    descriptor->Release();
    EXPECT_FALSE(transition->getSubFxEngineDescriptor(2, &descriptor));
    IEkEffectContext* effect = nullptr;
    // Gives sub-effect 0 a live context, so that the rebuild below has one to let go.
    transition->getSubFxEngineEffect(0, &effect);
    ASSERT_NE(effect, nullptr);
    effect->Release();
    EkFxRecordingSettings* settings = new EkFxRecordingSettings(0, 0, 0);
    EXPECT_TRUE(transition->setupSubFxSettings(1, settings));
    EXPECT_FALSE(transition->setupSubFxSettings(-1, settings));
    EXPECT_FALSE(transition->setupSubFxSettings(0, nullptr));
    settings->Release();

    // A new aspect ratio rebuilds the sub-effects from its variants and lets
    // the engine contexts of the old ones go.
    transition->onTimelineAspectRatioChanged(2);
    EXPECT_EQ(stringOf(fx, "Description File"), file("com.tr.cube", "transition3d1v1.xml"));
    ASSERT_EQ(transition->getSubFxCount(), 2);
    EXPECT_NE(transition->getSubFx(0), first);
    // The name reads as "filter1" followed by "1v1", which makes filter11v1.xml.
    EXPECT_EQ(stringOf(transition->getSubFx(1), "Description File"),
              file("com.tr.cube", "filter11v1.xml"));
    // The context requested from the old sub-effect 0 is gone, and the new sub-effects have none
    // because nothing has asked them for one yet.
    EXPECT_EQ(effects.engine->aliveContexts, 0);
}

// A new video size reaches the packaged transitions of every cut.
TEST_F(EkProjTransitionTest, VideoSizeChangeRefitsPackagedTransitions)
{
    package("com.tr.cube", true);
    CEkProjVideoTransition* transition = packaged("com.tr.cube", "Storyboard 3D");
    CEkAppFxInstance* fx = transition->getInstance();
    // Nothing calls the transition directly here: 720 by 720 is 1:1, so the size change alone has
    // to lead to the 1v1 files. Going back to 1280 by 720 has to bring back the plain ones.
    ASSERT_TRUE(timeline->changeVideoSize(720, 720, false));
    EXPECT_EQ(stringOf(fx, "Description File"), file("com.tr.cube", "transition3d1v1.xml"));
    EXPECT_EQ(stringOf(transition->getSubFx(1), "Description File"),
              file("com.tr.cube", "filter11v1.xml"));
    ASSERT_TRUE(timeline->changeVideoSize(1280, 720, false));
    EXPECT_EQ(stringOf(fx, "Description File"), file("com.tr.cube", "transition3d.xml"));
}

TEST_F(EkProjTransitionTest, PackagedWipeAndPackagesThatAreGone)
{
    EkTestVideoTransitionPackage* wipe = package("com.tr.wipe", false);
    CEkProjVideoTransition* transition = packaged("com.tr.wipe", "Storyboard");
    transition->onTimelineAspectRatioChanged(2);
    CEkAppFxInstance* fx = transition->getInstance();
    EXPECT_EQ(stringOf(fx, "Mask Description File"), file("com.tr.wipe", "mask1v1.xml"));
    EXPECT_EQ(stringOf(fx, "Overlay Description File"), file("com.tr.wipe", "overlay1v1.xml"));
    EXPECT_TRUE(fx->getBooleanVal("No Background"));
    EXPECT_EQ(stringOf(fx, "Description File"), "");
    CEkAppFxInstance* first = transition->getSubFx(0);

    // An unusable or missing package leaves the files and sub-effects as
    // they were.
    wipe->files = EkTestPackage(root / "com.tr.wipe", 5);
    // The value 1 would select mask.xml, so still reading mask1v1.xml below shows that neither
    // call applied anything: the first runs with the package at status 5, the second with its id
    // no longer registered.
    transition->onTimelineAspectRatioChanged(1);
    context.transitionPackages.clear();
    transition->onTimelineAspectRatioChanged(1);
    EXPECT_EQ(stringOf(fx, "Mask Description File"), file("com.tr.wipe", "mask1v1.xml"));
    // The same address means the sub-effects were not even rebuilt with equal content.
    EXPECT_EQ(transition->getSubFx(0), first);
    // A built-in transition ignores the aspect ratio.
    auto* builtin = new CEkProjVideoTransition(videoTrack, 0,
                                               context.createVideoAppFxInstance(CEkString("Fade")),
                                               &context, EkBuiltinFxSource, 0);
    builtin->setPackageId(CEkString("com.tr.wipe"));
    builtin->onTimelineAspectRatioChanged(2);
    EXPECT_EQ(builtin->getSubFxCount(), 0);
    // This transition was never stored in a track, so no clip removal will detach it. The test
    // does that itself before dropping the last reference.
    builtin->detach(&context);
    builtin->release();
}

TEST_F(EkProjTransitionTest, SequenceEditsAddDefaultTransitionsOnlyWhenAutomatic)
{
    // Lists the source clip indices that carry a transition. {0, 2} on four clips means that the
    // first and third cuts have one and the middle cut has none.
    const auto keys = [&](CEkProjTrack* track) {
        std::vector<int> all;
        for (int i = 0; i < track->getClipCount(); ++i)
            if (track->getTransitionBySourceClipIndex(i))
                all.push_back(i);
        return all;
    };
    // The application's setting: none.
    appendClips(videoTrack, {kSecond, kSecond, kSecond});
    EXPECT_TRUE(keys(videoTrack).empty());

    // Switches the context to automatic transitions for the rest of the test. Three clips have two
    // cuts, so indices 0 and 1 are filled.
    appendTouching(audioTrack, 3);
    EXPECT_EQ(keys(audioTrack), (std::vector<int>{0, 1}));
    // Removing the middle of three touching clips closes the gap with a new one.
    CEkProjTransition* before = audioTrack->getTransitionBySourceClipIndex(0);
    ASSERT_TRUE(audioTrack->removeClip(1, false));
    EXPECT_EQ(keys(audioTrack), (std::vector<int>{0}));
    EXPECT_NE(audioTrack->getTransitionBySourceClipIndex(0), before);
    // With the gap kept there is nothing to join.
    ASSERT_TRUE(audioTrack->removeClip(0, true));
    EXPECT_TRUE(keys(audioTrack).empty());
    // An inserted clip takes the place of the clip at its index and touches it.
    ASSERT_EQ(audioTrack->insertClipWithTrim(CEkString(files.video().c_str()), 0, 2 * kSecond, 0),
              0);
    EXPECT_EQ(keys(audioTrack), (std::vector<int>{0}));
    // The clip inserted before pushes the earlier cut from index 0 to 1, and the new cut at 0 gets
    // its own transition.
    ASSERT_EQ(audioTrack->insertClipWithTrim(CEkString(files.video().c_str()), 0, kSecond, 0), 0);
    EXPECT_EQ(keys(audioTrack), (std::vector<int>{0, 1}));
    ASSERT_EQ(audioTrack->appendClipWithTrim(CEkString(files.video().c_str()), 0, kSecond), 3);
    EXPECT_EQ(keys(audioTrack), (std::vector<int>{0, 1, 2}));
    // Moves renumber the kept transitions and join the cuts they make.
    audioTrack->removeTransitionAfter(1);
    // Call the clips A B C D, with transitions left at A|B and C|D. Moving D to the front gives D
    // A B C: A|B is kept and becomes index 1, the new cut D|A is filled at 0, and B|C stays empty
    // because the move did not make that cut.
    ASSERT_TRUE(audioTrack->moveClip(3, 0));
    EXPECT_EQ(keys(audioTrack), (std::vector<int>{0, 1}));
    // Moving D back gives A B C D. A|B returns to index 0, C|D is made anew at 2, and B|C is still
    // empty.
    ASSERT_TRUE(audioTrack->moveClip(0, 3));
    EXPECT_EQ(keys(audioTrack), (std::vector<int>{0, 2}));
}

TEST_F(EkProjTransitionTest, AudioTrackSetsAndRemovesTransitionsByName)
{
    appendClips(audioTrack, {kSecond, kSecond, kSecond});
    context.engineTimelineDrops = 0;
    CEkProjAudioTransition* transition = nullptr;
    // On success the out pointer carries a reference for the caller, which is released below.
    ASSERT_TRUE(audioTrack->setBuiltinTransition(0, CEkString("Echo"), &transition));
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(audioTrack->getTransitionBySourceClipIndex(0), transition);
    EXPECT_EQ(transition->getInstance()->getDescriptor()->getName(), CEkByteArray("Echo"));
    EXPECT_EQ(context.engineTimelineDrops, 1);
    transition->release();

    // No cut after the last clip, and an unknown effect: nothing changes.
    const EkTrackState before = EkStateOf(audioTrack);
    context.engineTimelineDrops = 0;
    // Three clips have cuts after 0 and 1 only, so 2 is as invalid as -1.
    EXPECT_FALSE(audioTrack->setBuiltinTransition(2, CEkString("Echo"), &transition));
    EXPECT_FALSE(audioTrack->setBuiltinTransition(-1, CEkString("Echo")));
    // Read before the unknown effect is tried, so it covers only the refused indices.
    EXPECT_EQ(context.engineTimelineDrops, 0);
    EXPECT_FALSE(audioTrack->setBuiltinTransition(0, CEkString("Nope")));
    EXPECT_EQ(EkStateOf(audioTrack), before);

    // An empty name removes it: true, null out.
    transition = reinterpret_cast<CEkProjAudioTransition*>(this);
    // The pointer was filled with a non-null dummy just before, so the null seen afterwards must
    // have been written by the call.
    EXPECT_TRUE(audioTrack->setBuiltinTransition(0, CEkString(), &transition));
    EXPECT_EQ(transition, nullptr);
    EXPECT_EQ(audioTrack->getTransitionCount(), 0);
}

TEST_F(EkProjTransitionTest, VideoTrackBuiltinTransitionsAtCuts)
{
    // The first two clips touch at 2 s and end at 4 s, and the third starts at 5 s. So index 0 is
    // a real cut, index 1 is followed by a gap and index 2 is the last clip.
    appendClips(videoTrack, {2 * kSecond, 2 * kSecond});
    ASSERT_TRUE(videoTrack->addClip(CEkString(files.video().c_str()), 5 * kSecond, 0, kSecond) >=
                0);
    struct Case {
        int index;
        const char* name;
        bool accepted;
        int32_t role;
        std::string message;
    };
    // The cases run in order on one track: the "Fade" set by the third is the transition that the
    // refused "fade" must leave in place, and "Mosaic" then replaces it.
    for (const Case& c :
         {Case{2, "Fade", false, 0, ""},
          Case{1, "Fade", false, 0, "This is not a valid cut point!"}, Case{0, "Fade", true, 0, ""},
          Case{0, "fade", false, 0, ""}, Case{0, "Mosaic", true, 1, ""}}) {
        SCOPED_TRACE(std::to_string(c.index) + c.name);
        EkLogCapture log;
        CEkProjVideoTransition* transition = nullptr;
        const CEkProjTransition* old = videoTrack->getTransitionBySourceClipIndex(0);
        EXPECT_EQ(videoTrack->setBuiltinTransition(c.index, CEkString(c.name), &transition),
                  c.accepted);
        if (c.accepted) {
            ASSERT_NE(transition, nullptr);
            EXPECT_EQ(transition->getVariant(), c.role);
            EXPECT_EQ(transition->getSourceKind(), EkBuiltinFxSource);
            EXPECT_EQ(videoTrack->getTransitionBySourceClipIndex(0), transition);
            transition->release();
        }
        else {
            // "fade" is no registered effect: the old transition stays.
            EXPECT_EQ(videoTrack->getTransitionBySourceClipIndex(0), old);
            // For the unregistered name only the result and the kept transition are checked, not
            // the log.
            if (std::string(c.name) != "fade") {
                EXPECT_EQ(log.messages(), EkLogLines(c.message));
            }
        }
    }
    // Registered under the lower-case name, it is the user's choice.
    context.videoFx["fade"] = context.videoFx["Fade"];
    CEkProjVideoTransition* transition = nullptr;
    ASSERT_TRUE(videoTrack->setBuiltinTransition(0, CEkString("fade"), &transition));
    // It is the same effect as "Fade" but gets variant 1, as "Mosaic" did: only the exact spelling
    // "Fade" was given 0.
    EXPECT_EQ(transition->getVariant(), 1);
    transition->release();
    EXPECT_TRUE(videoTrack->setBuiltinTransition(0, CEkString(), &transition));
    EXPECT_EQ(transition, nullptr);
    EXPECT_EQ(videoTrack->getTransitionCount(), 0);
}

TEST_F(EkProjTransitionTest, VideoTrackPackagedTransitions)
{
    package("com.tr.cube", true);
    package("com.tr.wipe", false);
    package("com.tr.broken", true, 1);
    appendClips(videoTrack, {2 * kSecond, 2 * kSecond});

    CEkProjVideoTransition* transition = nullptr;
    // The caller names only the package, and the track picks the effect to suit it: "Storyboard
    // 3D" for the 3D package and "Storyboard Wipe" for the wipe.
    ASSERT_TRUE(videoTrack->setPackagedTransition(0, CEkString("com.tr.cube"), &transition));
    CEkAppFxInstance* fx = transition->getInstance();
    EXPECT_EQ(fx->getDescriptor()->getName(), CEkByteArray("Storyboard 3D"));
    EXPECT_EQ(stringOf(fx, "Description File"), file("com.tr.cube", "transition3d.xml"));
    EXPECT_EQ(fx->getColorVal("Background Color").alpha, 1.0f);
    EXPECT_EQ(transition->getPackageId(), CEkString("com.tr.cube"));
    EXPECT_EQ(transition->getSourceKind(), EkPackagedFxSource);
    EXPECT_EQ(transition->getVariant(), 1);
    EXPECT_EQ(transition->getSubFxCount(), 2);
    // The variable is reused for the next transition, so this reference has to be given back
    // first.
    transition->release();

    ASSERT_TRUE(videoTrack->setPackagedTransition(0, CEkString("com.tr.wipe"), &transition));
    // The instance must be fetched again, since the old one belonged to the transition that was
    // just replaced.
    fx = transition->getInstance();
    EXPECT_EQ(fx->getDescriptor()->getName(), CEkByteArray("Storyboard Wipe"));
    EXPECT_EQ(stringOf(fx, "Mask Description File"), file("com.tr.wipe", "mask.xml"));
    EXPECT_EQ(stringOf(fx, "Overlay Description File"), file("com.tr.wipe", "overlay.xml"));
    EXPECT_TRUE(fx->getBooleanVal("No Background"));
    transition->release();

    // Unusable packages keep the transition there.
    for (const auto& refused :
         {std::make_pair("com.tr.none", "Invalid video transition package id com.tr.none"),
          std::make_pair("com.tr.broken",
                         "Packaged video transiion com.tr.broken was not in an usable status!")}) {
        EkLogCapture log;
        EXPECT_FALSE(videoTrack->setPackagedTransition(0, CEkString(refused.first)));
        // The log is compared word for word, so these strings have to match the engine's text to
        // the letter.
        EXPECT_EQ(log.messages(), EkLogLines(refused.second));
        EXPECT_EQ(
            static_cast<CEkProjVideoTransition*>(videoTrack->getTransitionBySourceClipIndex(0))
                ->getPackageId(),
            CEkString("com.tr.wipe"));
    }
    // No theme is applied, so the theme's transition is none; so is an empty id.
    EXPECT_TRUE(videoTrack->setPackagedTransition(0, CEkString("theme"), &transition));
    EXPECT_EQ(transition, nullptr);
    EXPECT_EQ(videoTrack->getTransitionCount(), 0);
    // Clip 1 is the last one, so there is no cut after it, and even the id that stands for removal
    // is refused.
    EXPECT_FALSE(videoTrack->setPackagedTransition(1, CEkString()));
}
