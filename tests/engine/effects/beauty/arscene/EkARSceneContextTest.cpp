// The AR scene context loads scene files from a package folder written by
// the test, shares them through the instance's registry and keeps the
// application's values.
#include "engine/effects/beauty/arscene/EkARSceneAudioManager.h"
#include "engine/effects/beauty/arscene/EkARSceneContext.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneDescriptionDump.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestObjects.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class EkARSceneContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Scene a has a disabled effect and a sound, so a load shows up in both the trigger states
        // and the audio list. Scene b differs only in maxFaces.
        folder = EkFreshTestFolder();
        write("a/scene.xml", "<arscene><effect2D name=\"fx\" source=\"sb.xml\" disable=\"1\"/>"
                             "<sound name=\"s\" source=\"s.wav\"/></arscene>");
        write("b/scene.xml", "<arscene maxFaces=\"2\"/>");
        // The registry is shared, so it can outlive this struct's pointer to it, while the audio
        // manager is lent as a plain pointer to a fixture member.
        instance.registry = std::make_shared<CEkARSceneDescriptionRegistry>();
        instance.audioManager = &audio;
    }
    void write(const std::string& name, const std::string& text)
    {
        const std::string path = folder + "/" + name;
        // Names such as "a/scene.xml" need their folder first, since ofstream doesn't create
        // directories. The temporary stream closes at the end of its statement, so the file is
        // complete before anything loads it.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    CEkString path(const char* name) const { return CEkString((folder + "/" + name).c_str()); }
    // A new context starts with one reference, which the test gives up with Release instead of
    // delete.
    static CEkARSceneContext* makeContext() { return new CEkARSceneContext(nullptr); }

    std::string folder;
    CEkARSceneAudioManager audio;
    SEkARSceneInstanceServices instance;
};

// Follows the use count of a/scene.xml: 2 once both contexts have loaded it, still 2 after a
// reload, 1 after the first context loads an empty path, and 0 when the second moves on to b.
TEST_F(EkARSceneContextTest, LoadsOncePerPathAndSharesParsedScenes)
{
    CEkARSceneContext* first = makeContext();
    CEkARSceneContext* second = makeContext();
    bool changed = false;
    first->loadDescription(instance, path("a/scene.xml"), &changed);
    EXPECT_TRUE(changed);
    ASSERT_TRUE(first->description());
    EXPECT_EQ(first->sceneDirectory(), path("a"));
    // "fx" has no state per face, so its state is looked up under face -1.
    EXPECT_TRUE(first->triggerStates().effectState("fx", -1)->disabled);
    ASSERT_TRUE(audio.entry("s"));
    EXPECT_EQ(audio.entry("s")->path, path("a/s.wav"));

    first->loadDescription(instance, path("a/scene.xml"), &changed); // same path: nothing
    EXPECT_FALSE(changed);
    second->loadDescription(instance, path("a/scene.xml"), &changed); // shared: no second parse
    EXPECT_EQ(second->description(), first->description());
    EXPECT_EQ(instance.registry->useCount(path("a/scene.xml")), 2);

    const CEkARSceneDescription* before = first->description();
    // Without this request, loading the same path again would do nothing, as shown above. With it
    // the load reports a change, yet the description pointer and the use count stay as they were.
    first->RequestReload();
    first->loadDescription(instance, path("a/scene.xml"), &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(first->description(), before); // set up again from the registry entry
    EXPECT_EQ(instance.registry->useCount(path("a/scene.xml")), 2);

    // An empty path unloads: the description and its trigger states go, and this counts as a
    // change.
    first->loadDescription(instance, CEkString(), &changed);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(first->description());
    EXPECT_FALSE(first->triggerStates().effectState("fx", -1));
    EXPECT_EQ(instance.registry->useCount(path("a/scene.xml")), 1);
    second->loadDescription(instance, path("b/scene.xml"));
    EXPECT_EQ(instance.registry->useCount(path("a/scene.xml")), 0); // destroyed at 0
    EXPECT_EQ(second->description()->maxFaces, 2);
    first->Release();
    second->Release();
    // Releasing the last context also gives up its description of b, which leaves the registry
    // empty.
    EXPECT_EQ(instance.registry->size(), 0);
}

TEST_F(EkARSceneContextTest, AMissingFileLeavesNoDescriptionWithItsMessage)
{
    EkLogCapture log;
    CEkARSceneContext* context = makeContext();
    context->loadDescription(instance, path("none.xml"));
    EXPECT_FALSE(context->description());
    // The expected text stops before the reason, so the test doesn't depend on the wording of the
    // system's error.
    EXPECT_TRUE(log.contains("Failed to open AR scene description file " + folder + "/none.xml due to "))
        << log.text();
    context->Release();
}

// The registry goes with its instance; a context still holding one of its
// descriptions keeps it alive until it lets the description go.
TEST_F(EkARSceneContextTest, AHeldDescriptionOutlivesItsInstancesRegistry)
{
    EkLogCapture log;
    CEkARSceneContext* context = makeContext();
    context->loadDescription(instance, path("a/scene.xml"));
    instance.registry.reset(); // the instance is gone
    ASSERT_TRUE(context->description());
    // The scene file names one effect. The other four of the five are added to the description
    // without being written in the file.
    EXPECT_EQ(context->description()->effects.size(), 5u);

    SEkARSceneInstanceServices other;
    other.registry = std::make_shared<CEkARSceneDescriptionRegistry>();
    // Loading through another registry makes the context let go of the first description, after
    // the fixture has already dropped that description's registry.
    context->loadDescription(other, path("b/scene.xml"));
    EXPECT_EQ(other.registry->size(), 1);
    context->Release();
    EXPECT_EQ(other.registry->size(), 0);
    // The log capture has been active since before the first load, so this covers the end of both
    // the registry and the description.
    EXPECT_FALSE(log.contains("have not been destroyed yet"));
}

TEST_F(EkARSceneContextTest, BuiltInSceneEffectsSurviveLoads)
{
    CEkARSceneContext* context = makeContext();
    struct SCase {
        int32_t kind;
        int32_t effectKind; // -1: an empty entry
    };
    // The requested numbers are not effect kinds: 0, 1 and 3 each select a built-in effect, while
    // 2 selects none and leaves the lookup null, which the check turns into -1.
    for (const SCase& c : {SCase{0, EkSceneEffectMakeup}, SCase{1, EkSceneEffectSkinColor},
                           SCase{3, EkSceneEffectCustomAvatar}, SCase{2, -1}}) {
        context->ensureBuiltInSceneEffect(c.kind);
        const CEkARSceneEffect* effect = context->builtInSceneEffect(c.kind);
        EXPECT_EQ(effect ? effect->kind : -1, c.effectKind) << c.kind;
        if (effect) {
            // A built-in effect has no owner, unlike an effect that would be tied to a loaded
            // description.
            EXPECT_FALSE(effect->owner);
        }
    }
    // Comparing pointers shows that neither a second ensure call nor a failed load replaces the
    // existing object.
    const CEkARSceneEffect* makeup = context->builtInSceneEffect(0);
    context->ensureBuiltInSceneEffect(0);
    context->loadDescription(instance, path("missing.xml"));
    EXPECT_EQ(context->builtInSceneEffect(0), makeup);
    context->Release();
}

TEST_F(EkARSceneContextTest, RequestsAreTakenOnceAndSetFromAnyThread)
{
    CEkARSceneContext* context = makeContext();
    EXPECT_EQ(context->detectorMode(), 40);
    std::thread application([context] {
        for (int i = 0; i < 1000; ++i) {
            context->SetDetectorMode(i);
            context->SetDetectorSwitch(i % 2 == 0);
            context->RequestTrackingReset();
        }
        context->RequestSkinColorReset();
    });
    // Results are ignored while the two threads overlap, since their interleaving is not fixed.
    // Exact values are checked only after the join.
    for (int i = 0; i < 1000; ++i) {
        context->takeTrackingResetRequest();
        (void)context->detectorMode();
        (void)context->detectorSwitch();
    }
    application.join();
    // The last pass has i = 999, so the mode is 999, and the switch is off because 999 is odd.
    EXPECT_EQ(context->detectorMode(), 999);
    EXPECT_FALSE(context->detectorSwitch());
    EXPECT_TRUE(context->takeSkinColorResetRequest());
    EXPECT_FALSE(context->takeSkinColorResetRequest());
    // Whether a tracking request is still pending depends on how the threads interleaved, so the
    // first take only clears it. The second must then find nothing.
    context->takeTrackingResetRequest();
    EXPECT_FALSE(context->takeTrackingResetRequest());
    context->Release();
}

} // namespace

namespace {

// A context as the "ar scene" descriptor makes it, or null.
IEkEffectContext* descriptorsContext()
{
    EkRegisterBuiltinEffectsOnce();
    IEkEffectDescriptor* descriptor = nullptr;
    IEkEffectContext* context = nullptr;
    // Both pointers start as null, so a failure at either step gives the caller a null context.
    if (EkSucceeded(EkCreateVideoEffectDescriptor("ar scene", &descriptor)))
        descriptor->CreateContext(false, &context);
    // The context remains usable without the descriptor. The caller owns the returned reference.
    if (descriptor)
        descriptor->Release();
    return context;
}

TEST(EkARSceneContextFaceTest, TheDescriptorsContextAnswersItsInterfaceAndHoldsWhatItIsGiven)
{
    IEkEffectContext* context = descriptorsContext();
    ASSERT_TRUE(context);

    EXPECT_EQ(context->QueryInterface(EkIID_IEkARSceneContext, nullptr), EkErrNullPointer);
    IEkARSceneContext* face = nullptr;
    ASSERT_EQ(context->QueryInterface(EkIID_IEkARSceneContext, reinterpret_cast<void**>(&face)),
              EkOk);
    ASSERT_TRUE(face);
    // One reference from creation and one added by QueryInterface, so face and context must each
    // be released.
    EXPECT_EQ(EkReferenceCount(context), 2u);
    // This downcast is valid because the context came from the "ar scene" descriptor.
    auto* implementation = static_cast<CEkARSceneContext*>(face);

    IEkVideoFrame* frame = EkMakeHostFrame(64, 48);
    ASSERT_TRUE(frame);
    face->SetHostFrame(frame);
    // One reference is the test's and one the context's.
    EXPECT_EQ(EkReferenceCount(frame), 2u);
    face->SetHostFrame(frame); // the frame already held: add, then release
    EXPECT_EQ(EkReferenceCount(frame), 2u);
    IEkVideoFrame* lent = nullptr;
    implementation->hostFrame(&lent);
    EXPECT_EQ(lent, frame);
    // hostFrame hands out a reference of its own, the third, which the caller must release.
    EXPECT_EQ(EkReferenceCount(frame), 3u);
    lent->Release();

    auto* receiver = new EkRecordingFaceInfoReceiver; // one reference, ours
    face->SetFaceInfoReceiver(receiver);
    EXPECT_EQ(EkReferenceCount(receiver), 2u);
    IEkARSceneFaceInfoReceiver* heard = nullptr;
    implementation->faceInfoReceiver(&heard);
    EXPECT_EQ(heard, receiver);
    heard->Release();
    face->SetFaceInfoReceiver(nullptr);
    EXPECT_EQ(EkReferenceCount(receiver), 1u);
    // With no receiver set, the getter overwrites the old pointer with null, so there is nothing
    // to release afterwards.
    implementation->faceInfoReceiver(&heard);
    EXPECT_EQ(heard, nullptr);
    // Set again so that the teardown has a receiver to give back as well as the frame.
    face->SetFaceInfoReceiver(receiver);

    // The context gives both back when it goes.
    face->Release();
    // Resources are released before the last reference, while the context still exists.
    context->ReleaseResources();
    context->Release();
    EXPECT_EQ(EkReferenceCount(frame), 1u);
    EXPECT_EQ(EkReferenceCount(receiver), 1u);
    frame->Release();
    receiver->Release();
}

TEST(EkARSceneContextFaceTest, TheFilterNodesHandOverReachesOnlyAnARSceneContext)
{
    IEkEffectContext* context = descriptorsContext();
    ASSERT_TRUE(context);
    // Only a borrowed view of the same object: the cast adds no reference, so scene is never
    // released.
    auto* scene = dynamic_cast<CEkARSceneContext*>(context);
    ASSERT_TRUE(scene);
    IEkVideoFrame* frame = EkMakeHostFrame(32, 32);
    ASSERT_TRUE(frame);

    EkHandHostFrameToARScene(context, frame);
    IEkVideoFrame* held = nullptr;
    scene->hostFrame(&held);
    EXPECT_EQ(held, frame);
    held->Release();
    // Handing over null makes the context drop the frame it held.
    EkHandHostFrameToARScene(context, nullptr);
    scene->hostFrame(&held);
    EXPECT_EQ(held, nullptr);

    // Another effect's context does not answer: nothing happens.
    auto* other = new EkARSceneTestContext;
    EkHandHostFrameToARScene(other, frame);
    EkHandHostFrameToARScene(nullptr, frame);
    // Only the test's own reference is left, so neither the other context nor the null one kept
    // the frame.
    EXPECT_EQ(EkReferenceCount(frame), 1u);
    other->Release();
    context->ReleaseResources();
    context->Release();
    frame->Release();
}

} // namespace
