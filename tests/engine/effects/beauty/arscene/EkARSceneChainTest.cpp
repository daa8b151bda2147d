// The chain of scene effects: which effects draw, from which frame into
// which, and where overlays draw in place. The storyboard, 3-D storyboard
// and particle dependents are recording stand-ins, so that each draw's
// input and output frame can be seen; frames are counted in the pool.
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneRenderRig.h"

#include <gtest/gtest.h>

namespace {

class EkARSceneChainTest : public EkARSceneRenderTest {
protected:
    void SetUp() override
    {
        EkARSceneRenderTest::SetUp();
        observed = {"storyboard", "storyboard3d", "particle", "specific warp", "beauty"};
        makeScene();
    }
    // What each stand-in drew, as "<effect>:<from>><to>" with frames named
    // "in", "out", or "t1", "t2", ... for other frames in order of appearance.
    std::vector<std::string> draws()
    {
        struct SDraw {
            std::string effect;
            EkStandInEffect::SRender render;
        };
        std::vector<SDraw> all;
        for (const char* name : {"storyboard", "storyboard3d", "particle"})
            for (const auto& render : observedEffect(name)->renders)
                all.push_back({name, render});
        std::map<IEkVideoFrame*, std::string> names{{input, "in"}, {output, "out"}};
        auto nameOf = [&](IEkVideoFrame* frame) {
            auto found = names.find(frame);
            if (found == names.end())
                found = names.emplace(frame, "t" + std::to_string(names.size() - 1)).first;
            return found->second;
        };
        // The stand-ins record in call order within each effect; the chain
        // calls the effects in description order, given here by the scene.
        std::vector<std::string> described;
        for (const SDraw& draw : all)
            described.push_back(draw.effect + ":" + nameOf(draw.render.input) + ">" +
                                nameOf(draw.render.output) +
                                (draw.render.inPlace ? " in place" : ""));
        return described;
    }
};

TEST_F(EkARSceneChainTest, NoActiveEffectLeavesTheSourceWithoutARenderTime)
{
    useScene(R"(<effect2D name="fx" source="sb.xml" disable="1"/>)");
    int32_t made = -1;
    made = framesMadeBy([&] { ASSERT_EQ(render(), EkOk); });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(picture(output), picture(input));
    EXPECT_TRUE(observedEffect("storyboard")->renders.empty());
    EXPECT_TRUE(receiver->renderTimes.empty());
}

TEST_F(EkARSceneChainTest, OnlyOverlaysCopyTheInputOnceAndDrawOnTheOutput)
{
    useScene(R"(<particle source="p.xml"/><particle source="q.xml"/>)");
    const int32_t made = framesMadeBy([&] { ASSERT_EQ(render(), EkOk); });
    EXPECT_EQ(made, 0) << "no intermediate";
    EXPECT_EQ(draws(), (std::vector<std::string>{"particle:out>out in place",
                                                 "particle:out>out in place"}));
    EXPECT_EQ(picture(output), picture(input));
    EXPECT_EQ(receiver->renderTimes.size(), 1u);
}

TEST_F(EkARSceneChainTest, EffectsRouteFromTheInputThroughAnIntermediateToTheOutput)
{
    struct SCase {
        const char* effects;
        bool beauty; // the beauty pre-pass leaves its result as the source
        int32_t intermediates;
        std::vector<std::string> draws; // per stand-in: storyboard, storyboard3d, particle
    };
    const SCase cases[] = {
        // effect2D (not an overlay), particle drawing on its result, effect3D into the output.
        {R"(<effect2D source="a.xml"/><particle source="p.xml"/><effect3D source="m.xml"/>)",
         false, 1, {"storyboard:in>t1", "storyboard3d:t1>out", "particle:t1>t1 in place"}},
        // An overlay first: the input is copied into an intermediate it draws on.
        {R"(<particle source="p.xml"/><effect2D source="a.xml"/>)", false, 1,
         {"storyboard:t1>out", "particle:t1>t1 in place"}},
        // After the last non-overlay the output is the source: drawn in place.
        {R"(<effect2D source="a.xml"/><particle source="p.xml"/>)", false, 0,
         {"storyboard:in>out", "particle:out>out in place"}},
        // An overlay last over an intermediate renders it into the output.
        {R"(<particle source="p.xml"/>)", true, 1, {"particle:t1>out"}},
    };
    detectFaces({EkScriptedARSceneFace(4, 8, 8, 40, 40)});
    for (const SCase& c : cases) {
        useScene(c.effects, R"(faceDetection="1")");
        values->SetBooleanVal(300, c.beauty);
        for (const char* name : {"storyboard", "storyboard3d", "particle"})
            observedEffect(name)->renders.clear();
        const int32_t before = framesInUse();
        const int32_t made = framesMadeBy([&] { ASSERT_EQ(render(), EkOk); });
        EXPECT_EQ(made, c.intermediates) << c.effects;
        EXPECT_EQ(framesInUse(), before) << "the pool is back where it started";
        EXPECT_EQ(draws(), c.draws) << c.effects;
        EXPECT_EQ(picture(output), picture(input)) << c.effects;
    }
}

TEST_F(EkARSceneChainTest, SwitchedKindsFollowTheSettingsAndNamedEffectsTheirTriggerState)
{
    // Shape beautification is drawn only with "Beauty Shape", whatever its
    // trigger state; a named effect without a state never draws.
    useScene(R"(<shapeBeautification name="shape"/><effect2D name="ghost" source="a.xml"/>)",
             R"(faceDetection="1")");
    detectFaces({EkScriptedARSceneFace(4, 8, 8, 40, 40)});
    ASSERT_EQ(render(), EkOk);
    EXPECT_EQ(observedEffect("storyboard")->renders.size(), 1u) << "its state lets it draw";
    // Without trigger states the shape still follows its switch alone.
    arContext->triggerStates().clearEffectStates();
    observedEffect("storyboard")->renders.clear();
    ASSERT_EQ(render(), EkOk);
    EXPECT_TRUE(observedEffect("specific warp")->contexts.empty()) << "Beauty Shape off";
    EXPECT_TRUE(observedEffect("storyboard")->renders.empty()) << "no trigger state";

    values->SetBooleanVal(1500, true);
    ASSERT_EQ(render(), EkOk);
    EXPECT_EQ(observedEffect("specific warp")->contexts.size(), 1u);
    EXPECT_EQ(observedEffect("specific warp")->renders.size(), 1u);
    EXPECT_TRUE(observedEffect("storyboard")->renders.empty());
}

TEST_F(EkARSceneChainTest, AnEffectWithAStatePerFaceDrawsWhileOneOfItsFacesIsEnabled)
{
    useScene(R"(<effect3D name="hat" source="m.xml" perFaceStateControl="1" disable="1"/>)",
             R"(faceDetection="1")");
    detectFaces({EkScriptedARSceneFace(4, 8, 8, 24, 24), EkScriptedARSceneFace(5, 30, 8, 46, 24)});
    ASSERT_EQ(render(), EkOk);
    EXPECT_TRUE(observedEffect("storyboard3d")->renders.empty()) << "both faces start disabled";
    arContext->triggerStates().setEffectDisabled(CEkString("hat"), {5}, false, 0);
    ASSERT_EQ(render(), EkOk);
    EXPECT_EQ(draws(), (std::vector<std::string>{"storyboard3d:in>out"})) << "face 5 only";
}

// With the real "storyboard": a 2-D scene is an overlay when its storyboard
// never reads the input video.
TEST_F(EkARSceneRenderTest, OverlaysAreParticlesAndStoryboardsThatIgnoreTheInput)
{
    makeScene();
    std::ofstream(folder + "/reads.xml")
        << "<storyboard sceneWidth='64' sceneHeight='48'><track source=':1' width='64' "
           "height='48'/></storyboard>";
    std::ofstream(folder + "/ignores.xml")
        << "<storyboard sceneWidth='64' sceneHeight='48'><textTrack source='Hi'/></storyboard>";
    useScene(R"(<effect2D name="reads" source="reads.xml"/><effect2D name="ignores" )"
             R"(source="ignores.xml"/><particle source="p.xml"/><effect3D source="m.xml"/>)"
             R"(<distortion source="w.xml"/>)");
    ASSERT_EQ(render(), EkOk);
    SEkARSceneFrameState state;
    made->prepareFrameState(output, values, arContext, state);
    std::string overlays;
    for (CEkARSceneEffect* effect : arContext->description()->effects)
        overlays += std::to_string(effect->kind) + (made->isOverlayEffect(state, *effect) ? "+ " : "- ");
    // Skin colour, makeup, shape, the two storyboards, particle, 3-D,
    // distortion and avatar, in the description's order.
    EXPECT_EQ(overlays, "6- 5- 3- 0- 0+ 2+ 1- 4- 7- ");

    // Skin colour follows its "inplace" attribute.
    CEkARSceneEffect* skin = arContext->description()->effects.front();
    skin->inplace = true;
    EXPECT_TRUE(made->isOverlayEffect(state, *skin));
    skin->inplace = false;
}

} // namespace
