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

TEST(EkBuiltinColorEffectRowsRendererTest, NoRowBesideThisLibraryIsLeftUnbuilt)
{
    EkRegisterColorAndGeometryEffectsOnce();
    // The geometry library, registered beside this one, has no descriptor-only
    // rows left either: its last three are no longer refused as unbuilt (here
    // only for want of a resource manager).
    for (const char* name : {"general warp", "specific warp", "panoramic mapping"}) {
        IEkVideoEffect* effect = nullptr;
        EXPECT_NE(EkCreateVideoEffect(name, nullptr, false, &effect), EkErrNotImplemented) << name;
        EXPECT_EQ(effect, nullptr) << name;
    }
}

} // namespace
