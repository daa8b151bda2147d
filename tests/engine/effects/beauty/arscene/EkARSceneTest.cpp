// The "ar scene" instance: made through its registry row, bringing its
// renderer up and down with its dependents and detector slot, its identity
// test and its preloading per scene-effect kind.
#include "engine/effects/beauty/arscene/EkARSceneContext.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarContext.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestObjects.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The dependents in the order InitRenderer fetches them.
const char* const kFetchOrder[] = {
    "beauty", "specific warp", "skin color", "advanced beauty", "storyboard3d", "storyboard", "lut",
    "particle", "general warp", "shape mask", "blend with mask", "makeup", "custom avatar"};

// Maps a name back to its enum value by scanning dependentName, so kFetchOrder can be walked
// without its order having to match the enum's. An unknown name gives kDependentCount, which is
// one past the last index and must not be passed on as a dependent.
CEkARScene::Dependent dependentNamed(const std::string& name)
{
    for (int32_t i = 0; i < CEkARScene::kDependentCount; ++i)
        if (name == CEkARScene::dependentName(CEkARScene::Dependent(i)))
            return CEkARScene::Dependent(i);
    return CEkARScene::kDependentCount;
}

TEST_F(EkARSceneEffectTest, MadeOnlyWithAnOutputAndAResourceManager)
{
    // Starts null so that the check after the failed call shows no object was handed out with the
    // error.
    IEkVideoEffect* made = nullptr;
    EXPECT_EQ(EkCreateVideoEffect("ar scene", nullptr, true, &made), EkErrNullPointer);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(EkCreateVideoEffect("ar scene", m_manager, true, nullptr), EkErrNullPointer);
    ASSERT_EQ(EkCreateVideoEffect("ar scene", m_manager, true, &made), EkOk);
    ASSERT_TRUE(made);
    // The registry hands out the interface only; the cast shows that the "ar scene" row makes this
    // very class.
    EXPECT_TRUE(dynamic_cast<CEkARScene*>(made));
    // This instance is not put into m_objects as those from scene() are, so the test gives back
    // its only reference here and must not touch it afterwards.
    EXPECT_EQ(made->Release(), 0u) << "no thread started, nothing else holds it";
}

TEST_F(EkARSceneEffectTest, InitRendererFetchesTheDependentsInItsOrderAndStopsAtAMissingOne)
{
    EkTestableARScene* complete = scene();
    ASSERT_EQ(complete->init(), EkOk);
    for (int32_t i = 0; i < CEkARScene::kDependentCount; ++i)
        EXPECT_TRUE(complete->dependent(CEkARScene::Dependent(i))) << i;
    // The test pool numbers its slots from 7, so 7 shows that this was the first reservation.
    EXPECT_EQ(complete->detectorSlot(), 7);

    // Without "lut" those before it in the order are held, none after.
    EkTestableARScene* withoutLut = scene({"lut"});
    // The effect is left unattached rather than failing by itself, so the error comes from the
    // fetch of "lut".
    EXPECT_EQ(withoutLut->init(), EkErrUnexpected);
    // Flips at "lut": the six names before it, "beauty" to "storyboard", must be held and the six
    // after it, "particle" to "custom avatar", must be null. A change of the fetch order in
    // InitRenderer has to be repeated in kFetchOrder.
    bool beforeLut = true;
    for (const char* name : kFetchOrder) {
        if (std::string(name) == "lut") {
            beforeLut = false;
            continue;
        }
        EXPECT_EQ(bool(withoutLut->dependent(dependentNamed(name))), beforeLut) << name;
    }
    // The slot is reserved only once the fetches have succeeded. Both instances share the pool, so
    // a reservation here would have shown as 8.
    EXPECT_EQ(withoutLut->detectorSlot(), -1);
}

// Runs InitRenderer on a thread that has no render context and checks that it fails before it has
// any effect: no dependent kept, no reference left behind, no detector slot taken.
TEST_F(EkARSceneEffectTest, WithoutARenderContextNothingIsFetched)
{
    EkTestableARScene* made = scene();
    IEkVideoEffect* lut = nullptr;
    made->GetDependentEffect(CEkByteArray("lut"), &lut);
    ASSERT_TRUE(lut);
    // Release answers the count that remains once the reference from GetDependentEffect is given
    // back. That is the baseline for the check below; the pointer stays usable because the
    // attachment still holds the effect.
    const uint32_t held = lut->Release();
    EkResult result = EkOk;
    std::thread noContext([&] { result = made->init(); });
    // Joining before result is read makes the other thread's write visible and keeps the captured
    // locals alive while it runs.
    noContext.join();
    EXPECT_EQ(result, EkErrNoRenderContext);
    // An unchanged count shows that the failed call did not fetch "lut" and keep it, which the
    // null dependents alone would not tell.
    EXPECT_EQ(EkReferenceCount(lut), held);
    for (int32_t i = 0; i < CEkARScene::kDependentCount; ++i)
        EXPECT_FALSE(made->dependent(CEkARScene::Dependent(i))) << i;
    EXPECT_TRUE(pool->reserved.empty());
}

TEST_F(EkARSceneEffectTest, ReleaseThenInitGivesTheSlotBackAndReservesAFreshOne)
{
    EkTestableARScene* made = scene();
    ASSERT_EQ(made->init(), EkOk);
    EXPECT_EQ(made->detectorSlot(), 7);
    // Undoes InitRenderer: the slot returns to the pool and the fetched dependents are dropped,
    // while the attached effects stay with the instance for the next init.
    made->release();
    EXPECT_EQ(made->detectorSlot(), -1);
    EXPECT_EQ(pool->givenBack, (std::vector<int32_t>{7}));
    for (int32_t i = 0; i < CEkARScene::kDependentCount; ++i)
        EXPECT_FALSE(made->dependent(CEkARScene::Dependent(i))) << i;
    ASSERT_EQ(made->init(), EkOk);
    // The pool counts upwards and does not hand out 7 again, so 8 can only come from a second
    // reservation, not from a slot number left over.
    EXPECT_EQ(made->detectorSlot(), 8);
    EXPECT_TRUE(made->dependent(CEkARScene::Lut));
}

TEST_F(EkARSceneEffectTest, IdentityOnlyWhenNothingDraws)
{
    EkTestableARScene* made = scene();
    IEkEffectContext* context = nullptr;
    ASSERT_EQ(made->CreateContext(false, &context), EkOk);
    m_objects.push_back(context);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 16, 0, 0});
    // Asks IsIdentity with new settings each time, so that a value set by one case cannot leak
    // into the next.
    auto identity = [&](const std::function<void(IEkEffectSettings*)>& set) {
        IEkEffectSettings* values = sceneSettings(made);
        set(values);
        // 99 is a marker: an identity answer must overwrite it with input 0, and any other answer
        // must leave it alone.
        uint32_t index = 99;
        const bool answer = made->IsIdentity(&input, 1, values, context, 0, &index);
        EXPECT_EQ(index, answer ? 0u : 99u);
        return answer;
    };
    // Makeup is on by default and would make every answer false, so the cases switch it off first
    // to see the effect of their own value.
    auto quiet = [](IEkEffectSettings* values) { values->SetFloatVal(11500, 0.0); };
    EXPECT_FALSE(identity([](IEkEffectSettings*) {})) << "makeup intensity 1 by default";
    EXPECT_TRUE(identity(quiet));
    // An intensity of 0.00001 still counts as none, whereas the makeup case below draws at
    // -0.00002. The comparison therefore has a small tolerance and looks at the magnitude, not the
    // sign.
    EXPECT_TRUE(identity([&](IEkEffectSettings* values) {
        quiet(values);
        values->SetFloatVal(11500, 0.00001);
        values->SetBooleanVal(3650, true); // no part in the answer
    }));
    struct Case {
        const char* what;
        std::function<void(IEkEffectSettings*)> set;
    } drawing[] = {
        {"a description", [](IEkEffectSettings* v) { v->SetStringVal(200, CEkString("a.xml")); }},
        {"beauty", [](IEkEffectSettings* v) { v->SetBooleanVal(300, true); }},
        {"face shape", [](IEkEffectSettings* v) { v->SetBooleanVal(1500, true); }},
        {"skin colour", [](IEkEffectSettings* v) { v->SetBooleanVal(4300, true); }},
        {"advanced beauty", [](IEkEffectSettings* v) { v->SetBooleanVal(4900, true); }},
        {"force detect", [](IEkEffectSettings* v) { v->SetBooleanVal(3600, true); }},
        {"makeup", [](IEkEffectSettings* v) { v->SetFloatVal(11500, -0.00002); }},
        {"custom avatar", [](IEkEffectSettings* v) { v->SetBooleanVal(5100, true); }},
        {"lut above 0.001",
         [](IEkEffectSettings* v) {
             // A table needs both its path and an intensity above the limit: 0.0011 draws, and the
             // last check of this test shows that exactly 0.001 does not.
             v->SetStringVal(3400, CEkString("t.cube"));
             v->SetFloatVal(3500, 0.0011);
         }},
    };
    for (const Case& c : drawing)
        EXPECT_FALSE(identity([&](IEkEffectSettings* values) {
            // Must come before the case's own setter: the makeup case writes 11500 too, and in the
            // other order its -0.00002 would be reset to 0.
            quiet(values);
            c.set(values);
        })) << c.what;
    EXPECT_TRUE(identity([](IEkEffectSettings* values) {
        values->SetFloatVal(11500, 0.0);
        values->SetStringVal(3400, CEkString("t.cube"));
        values->SetFloatVal(3500, 0.001);
    })) << "a table at 0.001 is identity";
}

TEST_F(EkARSceneEffectTest, PreloadMakesTheContextsOfEachKindOnceAndPreloadsThem)
{
    // Stand-ins count the contexts made and the preloads asked for.
    observed = {"makeup", "skin color", "custom avatar"};
    EkTestableARScene* made = scene();
    IEkEffectContext* context = nullptr;
    ASSERT_EQ(made->CreateContext(true, &context), EkOk);
    m_objects.push_back(context);
    auto* arContext = static_cast<CEkARSceneContext*>(context);
    IEkEffectSettings* values = sceneSettings(made);
    values->SetFloatVal(4400, 0.5);    // skin colour intensity
    values->SetBooleanVal(5100, true); // custom avatar
    // Two rounds tell apart what happens once from what is repeated: the second must reuse the
    // contexts of the first, yet ask for the preloads again.
    for (int round = 0; round < 2; ++round)
        made->PreloadResources(context, values, nullptr, false);

    // "skin color" keeps no context, so the framework skips its preloads.
    const struct {
        int32_t kind;
        const char* name;
        // Expected preload calls over both rounds, not per round.
        size_t preloads;
    } kinds[] = {{0, "makeup", 2}, {1, "skin color", 0}, {3, "custom avatar", 2}};
    for (const auto& kind : kinds) {
        const EkARSceneSubContextList* list = arContext->kindSubContexts(kind.kind);
        ASSERT_TRUE(list) << kind.name;
        ASSERT_EQ(list->size(), 1u) << kind.name;
        EkStandInEffect* standIn = standIns[kind.name];
        ASSERT_EQ(standIn->contexts.size(), 1u) << "made once: " << kind.name;
        EXPECT_EQ((*list)[0], standIn->contexts[0]);
        EXPECT_TRUE(standIn->contexts[0]->IsShared()) << "with the context's sharing";
        // Compares with that many copies of the one context, so for "makeup" the record must be
        // exactly {context, context} and for "skin color" empty. This checks the count and the
        // context passed in one go.
        EXPECT_EQ(standIn->preloads, (std::vector<IEkEffectContext*>(kind.preloads, (*list)[0])))
            << kind.name;
    }
    // Without a scene the built-in effects stand in for the file's.
    EXPECT_TRUE(arContext->builtInSceneEffect(0));
    EXPECT_TRUE(arContext->builtInSceneEffect(1));
    EXPECT_TRUE(arContext->builtInSceneEffect(3));

    // Another kind gets an empty list that stays.
    arContext->ensureKindSubContexts(made->services(), 2);
    // A list that is present but empty differs from a null one: null means that the kind was not
    // set up yet.
    ASSERT_TRUE(arContext->kindSubContexts(2));
    EXPECT_TRUE(arContext->kindSubContexts(2)->empty());

    // The stand-in records its contexts without a reference, and releasing
    // the resources gives the last one back: keep the makeup context alive
    // to read its clean-ups.
    EkStandInContext* makeupContext = standIns["makeup"]->contexts[0];
    makeupContext->AddRef();
    context->ReleaseResources();
    EXPECT_EQ(makeupContext->cleanUps, 1) << "cleaned up with the context";
    makeupContext->Release();
}

TEST_F(EkARSceneEffectTest, TheCustomAvatarIsReadyOnceItsSceneIsPreloaded)
{
    // An instance's context with the avatar's context made by a preload.
    auto preloaded = [&](bool shared, const std::set<std::string>& missing,
                         EkTestableARScene** instance = nullptr) {
        // `missing` leaves out dependents, which is how a case gets a list for the avatar kind
        // with no context in it.
        EkTestableARScene* made = scene(missing);
        IEkEffectContext* context = nullptr;
        EXPECT_EQ(made->CreateContext(shared, &context), EkOk);
        m_objects.push_back(context);
        IEkEffectSettings* values = sceneSettings(made);
        values->SetFloatVal(11500, 0.0); // no makeup
        values->SetBooleanVal(5100, true);
        made->PreloadResources(context, values, nullptr, false);
        // Handed out for the cases that go on to preload the avatar, since they must use the
        // instance that made the context.
        if (instance)
            *instance = made;
        return static_cast<CEkARSceneContext*>(context);
    };
    // The avatar's own preload with a face part, as a render with a model file runs it.
    const std::string part = EkFreshTestFolder() + "/face.xml";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a preload reads it. Nothing writes absent.fbx, yet the shared case below expects
    // readiness: it means that the preload has finished, not that a model was loaded.
    std::ofstream(part) << "<storyboard3d><objectTable><layer id='face' geometryType='geometryLoader'>"
                           "<geometryParamSet><param name='modelFile' value='absent.fbx'/>"
                           "</geometryParamSet></layer></objectTable></storyboard3d>";
    // Calls the avatar effect directly, with settings of its own that name the part file, instead
    // of going through the scene's preload. The list of kind 3 must hold a context already,
    // because front() on an empty list is undefined.
    auto preloadFace = [&](EkTestableARScene* made, CEkARSceneContext* context) {
        IEkVideoEffect* avatar = made->services().effects.customAvatar;
        IEkEffectSettings* values = settings(avatar);
        values->SetStringVal(100, CEkString(part.c_str()));
        const SEkEffectOutputSpec spec{32, 24};
        avatar->PreloadResources(context->kindSubContexts(3)->front(), values, &spec, false);
    };

    EkTestableARScene* untouched = scene();
    IEkEffectContext* fresh = nullptr;
    ASSERT_EQ(untouched->CreateContext(true, &fresh), EkOk);
    m_objects.push_back(fresh);
    EXPECT_FALSE(static_cast<CEkARSceneContext*>(fresh)->isCustomAvatarReady()) << "no avatar context";
    EXPECT_FALSE(preloaded(true, {"custom avatar"})->isCustomAvatarReady()) << "an empty list";

    // Unshared, the avatar's scene context is made but never preloaded.
    EkTestableARScene* made = nullptr;
    CEkARSceneContext* unshared = preloaded(false, {}, &made);
    ASSERT_EQ(unshared->kindSubContexts(3)->size(), 1u);
    EXPECT_FALSE(unshared->isCustomAvatarReady()) << "nothing to preload yet";
    preloadFace(made, unshared);
    EXPECT_FALSE(unshared->isCustomAvatarReady()) << "not preloaded";

    // Shared, its scene is preloaded on the preloader.
    CEkARSceneContext* shared = preloaded(true, {}, &made);
    EXPECT_FALSE(shared->isCustomAvatarReady()) << "nothing to preload yet";
    preloadFace(made, shared);
    // The list holds plain context interfaces, so two casts are needed to get from the avatar's
    // context to the 3D scene context inside it, which is the one that can be waited for.
    auto* avatar = dynamic_cast<CEkCustomAvatarContext*>(shared->kindSubContexts(3)->front());
    ASSERT_TRUE(avatar);
    auto* scene3D = dynamic_cast<CEkStoryboard3DEffectContext*>(avatar->preloadContext());
    ASSERT_TRUE(scene3D);
    // The preload runs on another thread; without the wait the readiness check would depend on
    // timing.
    scene3D->waitForPreload();
    EXPECT_TRUE(shared->isCustomAvatarReady());

    // A first context of another effect is no custom avatar.
    observed = {"custom avatar"};
    EXPECT_FALSE(preloaded(true, {})->isCustomAvatarReady()) << "a stand-in's context";
}

TEST_F(EkARSceneEffectTest, ASceneGetsOneContextOfTheRealDependentPerDrawnEffect)
{
    const std::string folder = EkFreshTestFolder();
    std::ofstream(folder + "/scene.xml")
        << "<arscene faceDetection=\"1\">"
           "<effect2D name=\"sb\" source=\"sb.xml\"/>"
           "<effect3D name=\"hat\" source=\"hat.xml\"/>"
           "<particle name=\"sparks\" source=\"p.xml\"><emitter name=\"left\" enabled=\"1\"/></particle>"
           "<distortion name=\"warp\" source=\"warp.xml\"/>"
           "</arscene>";
    EkTestableARScene* made = scene();
    ASSERT_EQ(made->init(), EkOk);
    IEkEffectContext* context = nullptr;
    ASSERT_EQ(made->CreateContext(false, &context), EkOk);
    m_objects.push_back(context);
    auto* arContext = static_cast<CEkARSceneContext*>(context);
    arContext->loadDescription(made->services(), CEkString((folder + "/scene.xml").c_str()));
    const CEkARSceneDescription* description = arContext->description();
    ASSERT_TRUE(description);
    size_t withContext = 0;
    for (const CEkARSceneEffect* effect : description->effects) {
        const EkARSceneSubContextList* list = arContext->sceneSubContexts(effect);
        ASSERT_TRUE(list) << "every scene effect has a list";
        // These four kinds are drawn by a dependent and need a context from it; the other kinds
        // get a list that stays empty.
        const bool drawn = effect->kind == EkSceneEffect2D || effect->kind == EkSceneEffect3D ||
                           effect->kind == EkSceneEffectParticle ||
                           effect->kind == EkSceneEffectDistortion;
        EXPECT_EQ(list->size(), drawn ? 1u : 0u) << "kind " << effect->kind;
        withContext += list->size();
    }
    // The file names one effect of each drawn kind, so four contexts in total also shows that the
    // effects added on loading brought none.
    EXPECT_EQ(withContext, 4u);
    EXPECT_GT(description->effects.size(), 4u) << "the completed built-in kinds";

    // Loading nothing drops them.
    const CEkARSceneEffect* first = description->effects.front();
    arContext->loadDescription(made->services(), CEkString());
    // `first` serves only as a lookup key here and is not dereferenced, as the description it came
    // from has been replaced.
    EXPECT_FALSE(arContext->sceneSubContexts(first));
}

} // namespace
