// The descriptors of this library's rows: what the application catalogue
// and the storyboard filters read of them before their renderers land.
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkEffectDescriptorText.h"

#include <gtest/gtest.h>

namespace {

const SEkDescriptorRowCase kRows[] = {
    {"video fade", "flags 0xe3, inputs 2..2, progress 100", "100 float 0 0..1\n200 bool false\n",
     "none"},
    {"xy derivative", "flags 0xc1, inputs 1..1, progress 0", "", "none"},
};

class EkBuiltinColorEffectRowsTest : public ::testing::TestWithParam<SEkDescriptorRowCase> {
protected:
    void SetUp() override { EkRegisterColorAndGeometryEffectsOnce(); }
};

TEST_P(EkBuiltinColorEffectRowsTest, DescriptorAnswersAsTheEffectDefinesThem)
{
    EkExpectDescriptorRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, EkBuiltinColorEffectRowsTest, ::testing::ValuesIn(kRows),
                         EkDescriptorRowTestName);

TEST(EkBuiltinColorEffectRowsRendererTest, ADescriptorOnlyRowRefusesTheEffect)
{
    EkRegisterColorAndGeometryEffectsOnce();
    // Every row of this library renders by now; the geometry library, registered beside it,
    // still has descriptor-only rows.
    EkExpectEffectNotImplemented("specific warp");
}

} // namespace
