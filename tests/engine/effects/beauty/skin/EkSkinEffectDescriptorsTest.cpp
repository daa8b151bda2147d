// The descriptors of the beauty effects on skin against their parameter
// tables, with their dependents resolved, and their effect factories.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "tests/support/EkArbitraryDataCases.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

// Each row is an effect's name, its flags and input range in text, and its dependents in order. A
// change to a descriptor must be matched here. 0xe3 has bit 0x10 clear, which the factory test
// below relies on.
const SEkEngineDescriptorCase kDescriptors[] = {
    {"inflation", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"freckle", "flags 0xe3, inputs 1..1, progress 0", "surface blur, inflation, blend with mask"},
    {"neat", "flags 0xe3, inputs 1..1, progress 0", "highpass, gaussian blur"},
    {"local highlight", "flags 0xe3, inputs 1..1, progress 0", "gaussian blur"},
    {"advanced beauty", "flags 0xe3, inputs 1..1, progress 0",
     "neat, lut, human mask, blend with mask"},
};

// Registration comes before each test because both look effects up by name.
class EkSkinEffectDescriptorsTest : public ::testing::TestWithParam<SEkEngineDescriptorCase> {
protected:
    void SetUp() override { EkRegisterBuiltinEffectsOnce(); }
};

TEST_P(EkSkinEffectDescriptorsTest, DefinesItsTableAndResolvesItsDependents)
{
    EkExpectEngineDescriptorAsTabled(GetParam());
}

TEST_P(EkSkinEffectDescriptorsTest, EffectFactoryRefusesMissingPointers)
{
    const char* name = GetParam().name;
    // No out pointer, or no resource manager (flag 0x10 is clear): refused.
    IEkVideoEffect* effect = nullptr;
    // The first call lacks both pointers, the second only the manager. The second passes a real
    // out pointer, which must still be null afterwards.
    EXPECT_EQ(EkCreateVideoEffect(name, nullptr, false, nullptr), EkErrNullPointer) << name;
    EXPECT_EQ(EkCreateVideoEffect(name, nullptr, false, &effect), EkErrNullPointer) << name;
    EXPECT_EQ(effect, nullptr);
}

// Every row runs through both tests, so a new effect needs only a new row.
INSTANTIATE_TEST_SUITE_P(Descriptors, EkSkinEffectDescriptorsTest,
                         ::testing::ValuesIn(kDescriptors), EkEngineDescriptorTestName);

TEST(EkSkinEffectDataTest, LocalHighlightFaceStartsAsANewFakeFace)
{
    // This test has no fixture, so it registers the effects itself and can run alone.
    EkRegisterBuiltinEffectsOnce();
    EkExpectArbitraryDataCase(EkArbitraryDataCase<CEkStoryboard3DFakeFaceLandmarks>(
        "local highlight", 300, "fake face landmarks"));
}

} // namespace
