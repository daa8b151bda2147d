// The descriptor of "ar scene" against its 207 definitions, with its
// thirteen dependents (and theirs, "storyboard" in full) resolved, before
// its renderer lands.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "tests/support/EkArbitraryDataCases.h"
#include "tests/support/EkEngineDescriptorTable.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

class EkARSceneDescTest : public ::testing::Test {
protected:
    void SetUp() override { EkRegisterBuiltinEffectsOnce(); }
};

TEST_F(EkARSceneDescTest, DefinesItsTableAndResolvesItsDependents)
{
    EkExpectEngineDescriptorAsTabled(
        {"ar scene", "flags 0xe7, inputs 1..1, progress 0",
         "beauty, specific warp, storyboard3d, storyboard, lut, particle, general warp, "
         "shape mask, blend with mask, makeup, skin color, advanced beauty, custom avatar"});

    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("ar scene", &descriptor), EkOk);
    std::vector<const SEkFxParamDef*> definitions;
    descriptor->GetParamDefs(&definitions);
    EXPECT_EQ(definitions.size(), 207u);
    descriptor->Release();
}

TEST_F(EkARSceneDescTest, MakeupCustomInfoStartsAsANewObject)
{
    EkExpectArbitraryDataCase(
        EkArbitraryDataCase<CEkMakeupEffectInfo>("ar scene", 11300, "makeup effect info"));
}

// Every dependent of the storyboard, each of the filters it draws with,
// has its descriptor now.
TEST_F(EkARSceneDescTest, StoryboardResolvesEveryFilterEffect)
{
    EkLogCapture log;
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("storyboard", &descriptor), EkOk);
    descriptor->Release();
    EXPECT_FALSE(log.contains("Failed to create effect descriptor")) << log.text();
}

} // namespace
