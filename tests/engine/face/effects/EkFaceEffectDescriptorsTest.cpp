// The descriptors of the line art effects and of the "shape" they fill
// with, against their parameter tables, before their renderers land.
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/face/effects/EkBuiltinFaceEffect.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

const SEkEngineDescriptorCase kDescriptors[] = {
    {"line refiner", "flags 0xe7, inputs 1..1, progress 0", "tangent field, shape"},
    {"line color", "flags 0xe7, inputs 1..1, progress 0", "shape"},
    {"shape", "flags 0xe7, inputs 1..1, progress 0", "none"},
};

class EkFaceEffectDescriptorsTest : public ::testing::TestWithParam<SEkEngineDescriptorCase> {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            EkRegisterBuiltinVideoEffects({EkBuiltinColorEffectRows(), EkBuiltinFaceEffectRows()});
            return true;
        }();
        (void)registered;
    }
};

TEST_P(EkFaceEffectDescriptorsTest, DefinesItsTableAndResolvesItsDependents)
{
    EkExpectEngineDescriptorAsTabled(GetParam());
}

TEST_P(EkFaceEffectDescriptorsTest, EffectIsRefusedUntilItsRendererLands)
{
    EkExpectEffectNotImplemented(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, EkFaceEffectDescriptorsTest,
                         ::testing::ValuesIn(kDescriptors), EkEngineDescriptorTestName);

} // namespace
