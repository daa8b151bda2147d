// The descriptors of the colour, blur and stylise effects against their
// parameter tables, as the application catalogue reads them.
#include "engine/effects/color/EkBasicCC.h"
#include "engine/effects/color/EkFxValueArray.h"
#include "engine/effects/color/EkVideoEcho.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

// Compares the descriptors that effects register with fixed expectations. One parameterised test
// runs once per row of the table and hands the row to a shared checker, while separate tests pin
// the id arithmetic of the basic colour correction and the array objects that the video echo
// descriptor makes. Both fixtures register the effects in SetUp, before a descriptor is looked up
// by name. The array objects arrive with a reference that the test itself has to release.
class EkColorEffectDescriptorsTest : public ::testing::TestWithParam<SEkEngineDescriptorCase> {
protected:
    // Runs before each row's test, so a row also works when a filter selects it alone;
    // registration is therefore called many times in one process.
    void SetUp() override { EkRegisterColorAndGeometryEffectsOnce(); }
};

// Every effect of the tables renders.
const SEkEngineDescriptorCase kRendered[] = {
    {"fast blur", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"basicimageadjust", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"tint", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"gaussian blur", "flags 0xc3, inputs 1..1, progress 0", "none"},
    {"sharpen", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"lut", "flags 0xc3, inputs 1..1, progress 0", "none"},
    {"color remap", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"hdr", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"basic cc", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"color offset", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"dir blur", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"zoom blur", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"spiral blur", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"bilateral filter", "flags 0xc3, inputs 1..1, progress 0", "none"},
    {"denoise", "flags 0xe3, inputs 1..1, progress 0", "bilateral filter"},
    {"highpass", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"surface blur", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"tangent field", "flags 0xc1, inputs 1..1, progress 0", "none"},
    {"cartoon", "flags 0xe3, inputs 1..1, progress 0", "lut, tangent field"},
    {"noise", "flags 0xe3, inputs 1..1, progress 0", "bilateral filter"},
    {"signal generator", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"static frame", "flags 0xe7, inputs 1..1, progress 0", "none"},
    {"video echo", "flags 0xe7, inputs 1..1, progress 0", "none"},
    {"glitter", "flags 0xe3, inputs 1..1, progress 0", "bilateral filter"},
    {"particle blur", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"beauty", "flags 0xe3, inputs 1..1, progress 0", "lut, sharpen"},
    {"chromatic aberration", "flags 0xe3, inputs 1..1, progress 0", "gaussian blur"},
    {"line stroking", "flags 0xe7, inputs 1..1, progress 0", "none"},
    {"definition", "flags 0xe3, inputs 1..1, progress 0", "bilateral filter"},
    {"fill color", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"texture style", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"edge", "flags 0xe3, inputs 1..1, progress 0", "bilateral filter, gaussian blur"},
    {"master keyer", "flags 0xe3, inputs 1..1, progress 0", "none"},
};

TEST_P(EkColorEffectDescriptorsTest, DefinesItsTable)
{
    EkExpectEngineDescriptorAsTabled(GetParam());
}

// Each row becomes a test of its own, so adding a row is enough to cover another effect. The name
// generator is needed because the effect names contain spaces, which GoogleTest does not accept in
// test names.
INSTANTIATE_TEST_SUITE_P(Rendered, EkColorEffectDescriptorsTest, ::testing::ValuesIn(kRendered),
                         EkEngineDescriptorTestName);

TEST(EkBasicCCDescTest, GroupIdsSkipTwoThousandAndTwentyOneHundred)
{
    // The master group is compared with the enumerator, which ties the computed id to the named
    // constant; the other groups are compared with literal numbers.
    EXPECT_EQ(CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupMaster, CEkBasicCCDesc::RoleGainMaster),
              CEkBasicCCDesc::ParamGainMaster);
    // Green and blue gain of the same group lie on either side of the gap: 1900 is followed by
    // 2200 here, with 2000 and 2100 left out.
    EXPECT_EQ(CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupShadows, CEkBasicCCDesc::RoleGainGreen),
              1900);
    EXPECT_EQ(CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupShadows, CEkBasicCCDesc::RoleGainBlue),
              2200);
    // Ids beyond the gap have to carry the same shift, so one id each from the midtones and the
    // highlights is pinned as well.
    EXPECT_EQ(
        CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupMidtones, CEkBasicCCDesc::RoleSaturation),
        2700);
    EXPECT_EQ(
        CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupHighlights, CEkBasicCCDesc::RoleOffsetBlue),
        5000);
}

class EkVideoEchoArbitraryDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterColorAndGeometryEffectsOnce();
        // A failed assertion here skips the test body but not TearDown, which is why TearDown
        // checks the pointer before releasing it.
        ASSERT_EQ(EkCreateVideoEffectDescriptor("video echo", &m_descriptor), EkOk);
    }
    void TearDown() override
    {
        if (m_descriptor)
            m_descriptor->Release();
    }

    // The object the descriptor makes for `id`, or null; the out pointer is
    // always written.
    CEkFxArbitraryData* create(int32_t id)
    {
        // The out pointer starts at a local object instead of null. That separates a descriptor
        // that wrote null from one that left the pointer alone, which a null start could not show.
        CEkFloatArray placeholder;
        CEkFxArbitraryData* data = &placeholder;
        m_descriptor->CreateArbitraryData(id, &data);
        EXPECT_NE(data, &placeholder);
        // An untouched pointer is turned into null, so the caller never receives the address of a
        // local that is about to go out of scope.
        return data == &placeholder ? nullptr : data;
    }

    IEkEffectDescriptor* m_descriptor = nullptr;
};

TEST_F(EkVideoEchoArbitraryDataTest, ArraysForTheirIdsAndNothingElse)
{
    CEkFxArbitraryData* opacities = create(CEkVideoEchoDesc::ParamOpacityArray);
    // The cast proves the concrete type behind the base pointer, and the assertion after it stops
    // the test before a null result is used.
    auto* floats = dynamic_cast<CEkFloatArray*>(opacities);
    ASSERT_NE(floats, nullptr);
    EXPECT_TRUE(floats->values().empty());
    CEkFxArbitraryData* colours = create(CEkVideoEchoDesc::ParamColorArray);
    auto* colourArray = dynamic_cast<CEkColorArray*>(colours);
    ASSERT_NE(colourArray, nullptr);
    EXPECT_TRUE(colourArray->values().empty());

    // Null is the answer both for a real parameter that is no array and for an id such as 12345;
    // create also checks that this null was actually written.
    EXPECT_EQ(create(CEkVideoEchoDesc::ParamEchoFrameCount), nullptr);
    EXPECT_EQ(create(12345), nullptr);
    // A null out pointer has to be tolerated. There is no result to compare, so the call passes by
    // returning.
    m_descriptor->CreateArbitraryData(CEkVideoEchoDesc::ParamOpacityArray, nullptr);

    // Copying is refused and interpolation steps, as for every such object.
    floats->values() = {0.25f, 0.5f};
    CEkFxArbitraryData* other = create(CEkVideoEchoDesc::ParamOpacityArray);
    // The source holds two values at this point, so the target still being empty shows that the
    // refused copy left nothing behind.
    EXPECT_FALSE(floats->CopyTo(other));
    EXPECT_TRUE(static_cast<CEkFloatArray*>(other)->values().empty());
    CEkFxArbitraryData* between = nullptr;
    floats->interpolate(other, 0.5f, &between);
    // Halfway between the two arrays the result is the left object itself, not a new array with
    // blended values.
    EXPECT_EQ(between, opacities);
    // This is the same object as opacities, yet it is released separately because interpolate
    // hands out a reference of its own. The typed pointers floats and colourArray are only aliases
    // and get no release.
    between->release();
    other->release();
    opacities->release();
    colours->release();
}

} // namespace
