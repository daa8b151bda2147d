// "line refiner" passes its input through, whatever its settings say, and
// also when a caller renders it without asking for the identity.
#include "engine/face/effects/EkLineRefinerEffect.h"
#include "tests/engine/face/effects/EkFaceEffectTestRig.h"

namespace {

using EkLineRefinerTest = EkFaceEffectTestRig;

TEST_F(EkLineRefinerTest, PassesItsInputThroughBitForBitForAnySettings)
{
    IEkVideoEffect* refiner = effect("line refiner");
    ASSERT_TRUE(refiner);
    const EkRgbaImage source = EkTestSourcePicture(48, 32, 0.25f);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(48, 32), source, true);
    IEkEffectContext* context = this->context(refiner);
    const EkRgbaImage expected = picture(input);
    for (float gain : {-1.0f, 0.0f, 0.7f}) {
        IEkEffectSettings* values = settings(refiner);
        values->SetFloatVal(CEkLineRefinerEffectDesc::ParamWidthGain, gain);
        values->SetBooleanVal(CEkLineRefinerEffectDesc::ParamTransparentBackground, gain > 0.0f);
        values->SetMenuVal(CEkLineRefinerEffectDesc::ParamFillMode, gain < 0.0f ? 1 : 0);
        uint32_t index = 9;
        EXPECT_TRUE(refiner->IsIdentity(&input, 1, values, context, 0, &index));
        EXPECT_EQ(index, 0u);
        EXPECT_EQ(picture(renderOver(refiner, input, values, context)), expected) << gain;
        // Rendered straight into an old frame, it still leaves the input there.
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(48, 32),
                                         EkUniformPicture(48, 32, 0, 1, 0, 1), true);
        EXPECT_EQ(refiner->Render(&input, 1, output, values, context, 0), EkOk);
        EXPECT_EQ(picture(output), expected) << gain;
    }
}

} // namespace
