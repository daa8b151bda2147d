// Effect switch states and 3D animation selections of a playing scene.
#include "engine/effects/beauty/arscene/EkARSceneTriggerStates.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneDescriptionDump.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Checks how the switch states and animation selections of a scene start, change and reset. Before
// each test the fixture parses this scene and rebuilds both sets of states from it; the tests then
// change them by effect name and target list and read them back. "hats" keeps separate states per
// target and starts disabled, the name "sky" is shared by a 3D and a 2D effect, and "logo" is a 2D
// effect without animations. An empty target list, or target -1 in a lookup, addresses an effect's
// global state.
const char* const kScene = R"(<arscene>
  <effect3D name="hats" source="h.xml" perTargetStateControl="1" disable="1" animation="head:idle:body:walk"/>
  <effect3D name="sky" source="s.xml" animation="cloud:drift"/>
  <effect2D name="sky" source="later.xml"/>
  <effect2D name="logo" source="l.xml"/>
</arscene>)";

class EkARSceneTriggerStatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        description.reset(EkParseARScene(registry, kScene));
        ASSERT_TRUE(description);
        states.rebuildEffectStates(description.get());
        states.rebuildAnimationStates(description.get());
    }
    // Writes a selection as "object:animation@start " per entry, with the trailing space the
    // expected texts carry. "(null)" keeps a missing list apart from an empty one.
    std::string animations(const CEkString& name, int32_t target)
    {
        const SEkARSceneAnimationList* list = states.animationStates(description->findEffect(name), target);
        if (!list)
            return "(null)";
        std::string text;
        for (const SEkARSceneAnimationState& s : *list)
            text += EkARSceneText(s.objectName) + ":" + EkARSceneText(s.animationName) + "@" +
                    std::to_string(s.startOffset) + " ";
        return text;
    }

    // Members are destroyed in reverse order, so the states go before the description they were
    // built from, and the registry goes last.
    CEkARSceneDescriptionRegistry registry;
    std::unique_ptr<CEkARSceneDescription> description;
    CEkARSceneTriggerStates states;
};

TEST_F(EkARSceneTriggerStatesTest, PerTargetStatesAreCreatedFreshOnFirstLookup)
{
    EXPECT_FALSE(states.effectState("hats", -1)); // no state made for no target
    SEkARSceneEffectState* face3 = states.effectState("hats", 3);
    ASSERT_TRUE(face3);
    EXPECT_TRUE(face3->disabled);
    EXPECT_EQ(face3->enableTime, 0);
    // The same pointer shows that the first lookup stored the record.
    EXPECT_EQ(states.effectState("hats", 3), face3);
    EXPECT_EQ(states.effectState("logo", -1), states.effectState("logo", 7)); // one global state
    EXPECT_FALSE(states.effectState("nobody", 0));
}

TEST_F(EkARSceneTriggerStatesTest, EnableTimeIsSetOnlyWhenTheStateTurnsOn)
{
    struct SStep {
        bool disabled;
        int32_t time;
        bool expectDisabled;
        int32_t expectEnableTime;
    };
    // Turning on at 1200 sets the time, a repeat at 1500 leaves it, and turning off at 1800
    // changes the flag but keeps 1200.
    const SStep steps[] = {{false, 1200, false, 1200}, {false, 1500, false, 1200}, {true, 1800, true, 1200}};
    for (const SStep& step : steps) {
        states.setEffectDisabled("hats", {3, 4}, step.disabled, step.time);
        for (int32_t target : {3, 4}) {
            const SEkARSceneEffectState* state = states.effectState("hats", target);
            EXPECT_EQ(state->disabled, step.expectDisabled) << step.time;
            EXPECT_EQ(state->enableTime, step.expectEnableTime) << step.time;
        }
    }
    EXPECT_TRUE(states.effectState("hats", 5)->disabled); // untouched targets stay fresh
}

TEST_F(EkARSceneTriggerStatesTest, ASharedNameKeepsTheFirstEffectsRecord)
{
    states.setEffectDisabled("sky", {}, true, 100);
    EXPECT_TRUE(states.effectState("sky", -1)->disabled);
    // The later 2D "sky" has no animation and must not replace this list.
    EXPECT_EQ(animations("sky", -1), "cloud:drift@0 ");
}

TEST_F(EkARSceneTriggerStatesTest, ChangeAnimationKeepsAnUnchangedSelection)
{
    EXPECT_EQ(animations("hats", -1), "(null)");
    EXPECT_EQ(animations("hats", 2), "head:idle@0 body:walk@0 ");
    states.changeAnimation("hats", {2}, "head", "nod", 500);
    states.changeAnimation("hats", {2}, "head", "nod", 900); // already selected
    states.changeAnimation("hats", {2}, "tail", "wag", 700);  // not listed: appended
    // The repeat at 900 left "nod" at 500, and "body" was not touched.
    EXPECT_EQ(animations("hats", 2), "head:nod@500 body:walk@0 tail:wag@700 ");
    EXPECT_EQ(animations("hats", 1), "head:idle@0 body:walk@0 ");

    EkLogCapture log;
    // Animations belong to 3D effects, so the 2D "logo" is refused with a log line.
    states.changeAnimation("logo", {}, "a", "b", 0);
    EXPECT_EQ(log.text(), "Invalid effect3D name: logo\n");
}

TEST_F(EkARSceneTriggerStatesTest, RebuildReturnsEveryStateToTheDescriptions)
{
    states.setEffectDisabled("logo", {}, true, 10);
    states.changeAnimation("sky", {}, "cloud", "rain", 10);
    states.rebuildEffectStates(description.get());
    states.rebuildAnimationStates(description.get());
    EXPECT_FALSE(states.effectState("logo", -1)->disabled);
    EXPECT_EQ(animations("sky", -1), "cloud:drift@0 ");

    // Unlike a rebuild, clearing leaves no records, so lookups answer null.
    states.clearEffectStates();
    states.clearAnimationStates();
    EXPECT_FALSE(states.effectState("logo", -1));
    EkLogCapture log;
    states.changeAnimation("sky", {}, "cloud", "rain", 10); // no scene: nothing, silently
    EXPECT_EQ(log.text(), "");
}

} // namespace
