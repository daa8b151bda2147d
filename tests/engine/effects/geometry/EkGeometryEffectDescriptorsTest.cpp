// The descriptors of the geometry effects that the colour, blur and stylise
// tables of the application catalogue wrap, against those tables, before
// their renderers land.
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

const SEkEngineDescriptorCase kDescriptors[] = {
    {"set alpha", "flags 0xe1, inputs 2..2, progress 0", "none"},
    {"outer glow", "flags 0xe3, inputs 1..1, progress 0", "gaussian blur"},
    {"mosaic", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"point net", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"line", "flags 0x13, inputs 1..1, progress 0", "none"},
    {"vignette", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"texture warp", "flags 0xe3, inputs 1..1, progress 0", "none"},
};

class EkGeometryEffectDescriptorsTest : public ::testing::TestWithParam<SEkEngineDescriptorCase> {
protected:
    // The outer glow's blur lives in the colour library.
    void SetUp() override
    {
        static const bool registered = [] {
            EkRegisterBuiltinVideoEffects(
                {EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows()});
            return true;
        }();
        (void)registered;
    }
};

TEST_P(EkGeometryEffectDescriptorsTest, DefinesItsTableAndResolvesItsDependents)
{
    EkExpectEngineDescriptorAsTabled(GetParam());
}

TEST_P(EkGeometryEffectDescriptorsTest, EffectIsRefusedUntilItsRendererLands)
{
    EkExpectEffectNotImplemented(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, EkGeometryEffectDescriptorsTest,
                         ::testing::ValuesIn(kDescriptors), EkEngineDescriptorTestName);

} // namespace
