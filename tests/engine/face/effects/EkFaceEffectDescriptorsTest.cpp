// The descriptors of the line art effects, the "shape" they fill with, the
// segmentation effects and the human mask, against their parameter tables.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "tests/support/EkArbitraryDataCases.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

// Each row becomes one parameterised test, which hands the row to a shared helper that holds the
// registered effect's descriptor against the row's flags, input range and dependents. The fixture
// registers the built-in effects before each test body, so a row's dependents can be found by
// name. The landmark data test stands outside the fixture and shares only that registration.
const SEkEngineDescriptorCase kDescriptors[] = {
    {"line refiner", "flags 0xe7, inputs 1..1, progress 0", "tangent field, shape"},
    {"line color", "flags 0xe7, inputs 1..1, progress 0", "shape"},
    {"shape", "flags 0xe7, inputs 1..1, progress 0", "none"},
    {"segmentation", "flags 0xe3, inputs 1..1, progress 0", "tangent field, gaussian blur"},
    {"segmentation edge", "flags 0xe3, inputs 1..1, progress 0", "gaussian blur"},
    {"human mask", "flags 0xc3, inputs 1..1, progress 0", "shape mask"},
};

class EkFaceEffectDescriptorsTest : public ::testing::TestWithParam<SEkEngineDescriptorCase> {
protected:
    void SetUp() override { EkRegisterBuiltinEffectsOnce(); }
};

TEST_P(EkFaceEffectDescriptorsTest, DefinesItsTableAndResolvesItsDependents)
{
    EkExpectEngineDescriptorAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Descriptors, EkFaceEffectDescriptorsTest,
                         ::testing::ValuesIn(kDescriptors), EkEngineDescriptorTestName);

TEST(EkFaceEffectDataTest, HumanMaskLandmarksStartAsANewObject)
{
    // A plain TEST runs no fixture SetUp, so it has to register the effects itself.
    EkRegisterBuiltinEffectsOnce();
    EkExpectArbitraryDataCase(
        EkArbitraryDataCase<CEkHumanMaskLandmarks>("human mask", 200, "human mask landmarks"));
}

} // namespace
