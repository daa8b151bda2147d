// One "ar scene" render around its chains: scene time and trigger timing,
// the face data output, detection switches, the pre-passes, the built-in
// chain, what a failed step leaves, and the framework's pre-render notice
// and context reset.
#include "engine/effects/beauty/arscene/EkARSceneEventManager.h"
#include "engine/effects/beauty/arscene/EkARSceneTriggerStates.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneRenderRig.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(EkARSceneRenderTest, ATriggeredEffectIsTimedFromItsSwitchAndSeekingBackStartsOver)
{
    observed = {"storyboard"};
    makeScene();
    useScene(R"(<effect2D name="fx" source="a.xml" disable="1"/>)"
             R"(<eventTable><event type="timer" time="5000">)"
             R"(<trigger type="fxOn" target="fx"/></event></eventTable>)");
    EkStandInEffect* storyboard = observedEffect("storyboard");
    ASSERT_EQ(render(1000000), EkOk); // the scene starts here
    EXPECT_TRUE(storyboard->renders.empty()) << "disabled until its timer";
    // Render times are in microseconds and event times in milliseconds: 6000000 - 1000000 =
    // 5000000 us, which is the timer's 5000 ms.
    ASSERT_EQ(render(6000000), EkOk); // scene time 5000 ms: switched on now
    ASSERT_EQ(storyboard->renders.size(), 1u);
    EXPECT_EQ(storyboard->renders[0].time, 0);
    ASSERT_EQ(render(6250000), EkOk);
    ASSERT_EQ(storyboard->renders.size(), 2u);
    // The effect's clock began at the render that switched it on: 6250000 - 6000000 = 250000.
    EXPECT_EQ(storyboard->renders[1].time, 250000);

    // Before the start: the start moves back and the events start over from
    // scene time 0 (without the reset they would refuse a time going back).
    EkLogCapture log;
    ASSERT_EQ(render(500000), EkOk);
    EXPECT_EQ(arContext->sceneStartTime, 500000);
    EXPECT_EQ(arContext->eventManager()->lastUpdateTime(), 0);
    EXPECT_FALSE(log.contains("go backward")) << log.text();
}

TEST_F(EkARSceneRenderTest, OutputFaceDataWritesTheFileAndPassesInputZeroThrough)
{
    makeScene();
    useScene(R"(<effect2D source="a.xml"/>)", R"(faceDetection="1")");
    SEkDetectedFace face = EkScriptedARSceneFace(3, 8, 8, 40, 40);
    face.landmarks = {10.0f, 12.0f};
    detectFaces({face});
    values->SetBooleanVal(300, true); // beauty, drawn otherwise
    values->SetBooleanVal(1500, true);
    values->SetBooleanVal(3700, true);
    const std::string path = folder + "/faces.txt";
    values->SetStringVal(3800, CEkString(path.c_str()));
    // framesMadeBy empties the pool first, so 0 means that the render took no intermediate at all,
    // although beauty and shape settings are on.
    const int32_t made = framesMadeBy([&] { ASSERT_EQ(render(), EkOk); });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(picture(output), picture(input));
    std::ifstream written(path);
    std::string first;
    std::getline(written, first);
    // getline removes the "\n" and keeps the carriage return before it, so the expected text has
    // to include it.
    EXPECT_EQ(first, "2D Landmarks:\r");
    // Writing the face data ends the render early, and such a render reports no time.
    EXPECT_TRUE(receiver->renderTimes.empty());
}

TEST_F(EkARSceneRenderTest, ForceNoDetectWinsOverEveryNeedForDetection)
{
    struct SCase {
        int32_t switchId; // a bool setting that asks for faces
        const char* sceneAttributes;
    };
    const SCase cases[] = {{3600, ""}, {1500, ""}, {4200, ""}, {0, R"(faceDetection="1")"},
                           {0, R"(handActionDetection="1")"}};
    for (const SCase& c : cases) {
        for (bool never : {false, true}) {
            // A new scene for each run, so that a switch set for one case cannot ask for faces in
            // the next.
            makeScene();
            detectFaces({EkScriptedARSceneFace(3, 8, 8, 40, 40)});
            useScene("", c.sceneAttributes);
            // An id of 0 marks the cases that ask through a scene attribute instead of a setting.
            if (c.switchId)
                values->SetBooleanVal(c.switchId, true);
            values->SetBooleanVal(3650, never);
            // Emptied just before the render, so that only its own requests are counted.
            pool->requests.clear();
            ASSERT_EQ(render(), EkOk);
            // Each case runs twice: with the veto off there must be a request, with it on there
            // must be none.
            EXPECT_EQ(pool->requests.empty(), never) << c.switchId << c.sceneAttributes;
        }
    }
}

TEST_F(EkARSceneRenderTest, MakeupCountsByTheMagnitudeOfItsIntensity)
{
    struct SCase {
        double intensity;
        bool active;
    };
    // The limit lies between 0.000005 and 0.00002. The case of -0.5 shows that the absolute value
    // is compared; a plain "greater than" would switch it off.
    for (const SCase& c : {SCase{-0.5, true}, SCase{0.000005, false}, SCase{0.00002, true}}) {
        // The built-in effect and its contexts are kept by the context once made, so each case
        // needs a new one for the null checks to mean something.
        makeScene();
        values->SetFloatVal(11500, c.intensity);
        ASSERT_EQ(render(), EkOk);
        SEkARSceneFrameState state;
        // The state is filled again by a direct call, because a render does not hand its own out.
        made->prepareFrameState(output, values, arContext, state);
        EXPECT_EQ(state.makeupActive, c.active) << c.intensity;
        // The effect and its sub-contexts are made on demand: they exist after a render with
        // makeup active and are absent otherwise.
        EXPECT_EQ(arContext->builtInSceneEffect(0) != nullptr, c.active) << c.intensity;
        EXPECT_EQ(arContext->kindSubContexts(0) != nullptr, c.active) << c.intensity;
    }
}

TEST_F(EkARSceneRenderTest, PrePassesChainThroughIntermediatesAboveTheLookupTableThreshold)
{
    observed = {"beauty", "advanced beauty", "lut"};
    makeScene();
    values->SetBooleanVal(300, true);
    values->SetBooleanVal(4900, true);
    values->SetStringVal(3400, CEkString((folder + "/table.cube").c_str()));
    EkStandInEffect* advanced = observedEffect("advanced beauty");
    EkStandInEffect* lut = observedEffect("lut");
    struct SCase {
        double intensity;
        bool runs;
    };
    // The lookup table runs strictly above 0.001: that value itself is skipped and 0.0011 draws.
    for (const SCase& c : {SCase{0.001, false}, SCase{0.0011, true}}) {
        advanced->renders.clear();
        lut->renders.clear();
        values->SetFloatVal(3500, c.intensity);
        const int32_t inUse = framesInUse();
        ASSERT_EQ(render(), EkOk);
        EXPECT_EQ(framesInUse(), inUse) << "every intermediate went back to the pool";
        ASSERT_EQ(advanced->renders.size(), 1u);
        const EkStandInEffect::SRender& second = advanced->renders[0];
        EXPECT_NE(second.input, input) << "it draws the beauty pass's result";
        EXPECT_NE(second.output, output);
        ASSERT_EQ(lut->renders.size(), c.runs ? 1u : 0u) << c.intensity;
        if (c.runs) {
            // The passes form a chain: beauty fills one intermediate, advanced beauty reads it and
            // fills another, and the table reads that one. None of them draws into the output,
            // which is left to the built-in chain.
            EXPECT_EQ(lut->renders[0].input, second.output);
            EXPECT_NE(lut->renders[0].output, output);
        }
        // Nothing else is on: the built-in chain copies the last result.
        EXPECT_EQ(picture(output), picture(input));
    }
    // One report for each of the two renders, whether or not the table ran.
    EXPECT_EQ(receiver->renderTimes.size(), 2u);
}

TEST_F(EkARSceneRenderTest, PrePassesThatFailLeaveTheirSourceInTheirIntermediate)
{
    observed = {"advanced beauty", "lut"};
    makeScene();
    values->SetBooleanVal(4900, true);
    values->SetStringVal(3400, CEkString((folder + "/table.cube").c_str()));
    values->SetFloatVal(3500, 1.0);
    for (const char* name : {"advanced beauty", "lut"})
        observedEffect(name)->answer = EkErrUnexpected;
    // A failing pre-pass does not fail the render. Advanced beauty's target receives a copy of its
    // source, the table is still tried on that, and its own failure is covered in the same way.
    ASSERT_EQ(render(), EkOk);
    EXPECT_EQ(observedEffect("lut")->renders.size(), 1u);
    EXPECT_EQ(picture(output), picture(input)) << "not an undrawn intermediate";
}

TEST_F(EkARSceneRenderTest, TheBuiltInChainServesAMissingSceneFile)
{
    observed = {"specific warp"};
    makeScene();
    detectFaces({EkScriptedARSceneFace(3, 8, 8, 40, 40)});
    values->SetStringVal(200, CEkString((folder + "/absent/scene.xml").c_str()));
    values->SetBooleanVal(1500, true);
    EkLogCapture log;
    ASSERT_EQ(render(), EkOk);
    EXPECT_TRUE(log.contains("absent/scene.xml")) << log.text();
    // Without a description the render falls back to the built-in chain, which needs only settings
    // and faces.
    EXPECT_FALSE(arContext->description());
    const EkStandInEffect* warp = observedEffect("specific warp");
    ASSERT_EQ(warp->renders.size(), 1u) << "shape beautification, one face";
    EXPECT_EQ(warp->renders[0].input, input);
    EXPECT_EQ(warp->renders[0].output, output) << "the only step draws into the output";
    EXPECT_EQ(receiver->renderTimes.size(), 1u);

    values->SetBooleanVal(1500, false); // nothing to draw: a copy, still timed
    ASSERT_EQ(render(), EkOk);
    EXPECT_EQ(picture(output), picture(input));
    // The count grows from 1 to 2: a render that merely copies still runs to its end and reports
    // its time.
    EXPECT_EQ(receiver->renderTimes.size(), 2u);
}

TEST_F(EkARSceneRenderTest, NaNFacesAndEmptyCallsNeverCrash)
{
    makeScene();
    useScene(R"(<particle source="p.xml" particleType="mouth"/><effect3D source="m.xml"/>)",
             R"(faceDetection="1" handDetection="1")");
    SEkDetectedFace broken = EkScriptedARSceneFace(5, kNaN, 0, kNaN, 40);
    SEkDetectedFace strange = EkScriptedARSceneFace(6, 8, 8, 40, 40);
    // 106 landmarks of two coordinates each make 212 values.
    strange.landmarks.assign(212, kNaN);
    strange.mouthOpenRatio = kNaN;
    strange.headRotation[1] = kNaN;
    detectFaces({broken, strange});
    // Many features are switched on together so that the broken numbers reach as many readers of
    // face data as possible.
    for (int32_t id : {300, 1500, 4200, 4300, 5100})
        values->SetBooleanVal(id, true);
    values->SetFloatVal(11500, 1.0);
    EXPECT_EQ(render(), EkOk);

    // Without frames, with the framework's checks skipped.
    EXPECT_NE(made->Render(nullptr, 0, output, values, context, -1), EkOk);
    EXPECT_NE(made->Render(&input, 1, nullptr, values, context, -1), EkOk);
}

class EkARSceneTightPoolTest : public EkARSceneRenderTest {
protected:
    void TearDown() override
    {
        // The scene goes first, because it holds objects from the tight manager; the manager and
        // its allocators may be torn down only after that.
        EkARSceneRenderTest::TearDown();
        EkTearDownEffectResources(tightManager, {tightHost, tightGpu});
    }
    IEkVideoEffectResourceManager* tightManager = nullptr;
    IEkVideoFrameAllocator* tightHost = nullptr;
    IEkVideoFrameAllocator* tightGpu = nullptr;
};

TEST_F(EkARSceneTightPoolTest, AFailedAllocationEndsWithACopyOfTheSource)
{
    // The instance's frames come from a pool with no room at all.
    ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &tightHost), EkOk);
    // The capacity of 0 makes each request for a frame fail. Input and output are unaffected,
    // since SetUp took them from the test's ordinary pool.
    ASSERT_EQ(EkCreateGpuVideoFrameAllocator(0, false, true, &tightGpu), EkOk);
    ASSERT_EQ(CreateVideoEffectResourceManager(tightHost, tightGpu, true, &tightManager), EkOk);
    // Must be set before makeScene, which builds the instance on this manager.
    sceneManager = tightManager;
    makeScene();
    struct SCase {
        int32_t switchId;
        const char* scene; // inside "arscene"; null: none
    };
    // Each case needs a frame at a different point of the render. Those without a scene come
    // first: the settings keep the last scene named, so a null entry further down would still draw
    // it.
    const SCase cases[] = {
        {300, nullptr},                                                     // beauty pre-pass
        {4900, nullptr},                                                    // advanced beauty
        {0, R"(<particle source="p.xml"/><effect3D source="m.xml"/>)"}, // overlay's canvas
        {0, R"(<effect3D source="m.xml"/><effect3D source="n.xml"/>)"}, // intermediate
    };
    for (const SCase& c : cases) {
        // Both switches are written each time, so that the one from the case before goes off.
        values->SetBooleanVal(300, c.switchId == 300);
        values->SetBooleanVal(4900, c.switchId == 4900);
        if (c.scene)
            useScene(c.scene);
        EXPECT_EQ(render(), EkOk) << c.switchId;
        EXPECT_EQ(picture(output), picture(input)) << c.switchId;
    }
    EXPECT_TRUE(receiver->renderTimes.empty()) << "an ended render reports no time";
}

TEST_F(EkARSceneRenderTest, PreRenderIsLoggedAndResetLetsGoOfContextsOnlyTheEffectHolds)
{
    makeScene();
    EkLogCapture log;
    EXPECT_EQ(made->preRender(), EkOk);
    EXPECT_TRUE(log.contains("AR Scene pre render.")) << log.text();

    useScene(R"(<effect2D name="fx" source="a.xml" disable="1"/><music name="m" source="m.mp3"/>)"
             R"(<eventTable><event type="timer" time="0">)"
             R"(<trigger type="fxOn" target="fx"/></event></eventTable>)");
    ASSERT_EQ(render(), EkOk);
    // After a render at scene time 0 the manager has seen time 0; the -1 at the end of the test
    // stands for events that have not run yet.
    EXPECT_EQ(arContext->eventManager()->lastUpdateTime(), 0);

    // A second context, soon held by the effect alone; its host picture
    // shows when it goes.
    IEkEffectContext* other = nullptr;
    ASSERT_EQ(made->CreateContext(true, &other), EkOk);
    IEkVideoFrame* host = keep(EkMakeHostFrame(8, 8));
    static_cast<CEkARSceneContext*>(other)->SetHostFrame(host);
    ASSERT_EQ(made->Render(&input, 1, output, values, other, 0), EkOk);
    other->Release();
    // Counted after the test has given up its own reference to the context, so one of these
    // references to the picture belongs to a context that only the effect keeps alive.
    const uint32_t heldByOther = EkReferenceCount(host);

    made->resetSceneContexts();
    EXPECT_EQ(EkReferenceCount(host), heldByOther - 1) << "the other context is gone";
    // A context that someone else still holds survives the reset and stays known to the effect;
    // only its events begin anew.
    EXPECT_EQ(EkReferenceCount(context), 2u) << "the test's and the effect's";
    EXPECT_EQ(arContext->eventManager()->lastUpdateTime(), -1) << "the events start over";
}

TEST_F(EkARSceneRenderTest, ANewSceneOnASharedContextDropsTheDependentsTextures)
{
    observed = {"storyboard", "storyboard3d", "particle", "makeup", "custom avatar"};
    makeScene();
    // Makeup and the avatar keep a 3-D storyboard of their own.
    std::map<std::string, EkStandInEffect*> inner;
    // These two are added as dependents of their owners, so a release has to travel one level
    // further down to reach them.
    for (const char* owner : {"makeup", "custom avatar"}) {
        inner[owner] = EkStandInEffect::make("storyboard3d", m_manager);
        m_objects.push_back(static_cast<IEkVideoEffect*>(inner[owner]));
        observedEffect(owner)->AddDependentEffect(CEkByteArray("storyboard3d"), inner[owner]);
    }
    // Counts come in a fixed order: the three direct dependents, then the inner storyboards in the
    // map's key order.
    auto releases = [&] {
        std::vector<int> counts;
        for (const char* name : {"storyboard", "storyboard3d", "particle"})
            counts.push_back(observedEffect(name)->cacheReleases);
        for (const auto& entry : inner)
            counts.push_back(entry.second->cacheReleases);
        return counts;
    };
    useScene("");
    ASSERT_EQ(render(), EkOk);
    // Even a scene with nothing inside is a new scene, so each of the five lets go of its cached
    // textures once.
    EXPECT_EQ(releases(), (std::vector<int>{1, 1, 1, 1, 1}));
    ASSERT_EQ(render(), EkOk); // the same scene
    EXPECT_EQ(releases(), (std::vector<int>{1, 1, 1, 1, 1}));

    IEkEffectContext* own = nullptr; // not shared: its scenes are its own
    ASSERT_EQ(made->CreateContext(false, &own), EkOk);
    m_objects.push_back(own);
    // This context loads the same scene for the first time, yet the counts stay at 1, because only
    // a shared context causes the release.
    ASSERT_EQ(made->Render(&input, 1, output, values, own, 0), EkOk);
    EXPECT_EQ(releases(), (std::vector<int>{1, 1, 1, 1, 1}));
}

} // namespace
