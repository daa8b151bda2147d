// Out-of-range values and the smallest frames through the tone and detail
// effects: the settings cap values at their maximum, values below the
// minimum reach the effects, and every picture stays finite.
#include "engine/effects/color/EkBasicImageAdjust.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkSharpen.h"
#include "engine/effects/color/EkTint.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"

namespace {

// All the listed settings of an effect are set to the same value at once, so the extremes are
// tested together and not one by one.
struct SEffectCase {
    const char* name;
    std::vector<int32_t> floatIds;
};

// The test loops over this table, so another effect with float settings is covered by adding a
// row.
const SEffectCase kToneDetailEffects[] = {
    {"basicimageadjust", {100, 200, 300, 400, 500, 600, 700, 800}},
    {"tint", {CEkTintDesc::ParamTemperature, CEkTintDesc::ParamTint}},
    {"gaussian blur", {CEkGaussianBlurDesc::ParamRadius}},
    {"sharpen", {CEkSharpenDesc::ParamRadius, CEkSharpenDesc::ParamAmount}},
};

using EkToneDetailBadInputTest = EkGpuEffectTestRig;

// The exact pictures do not matter here, only that no value becomes infinite or undefined and that
// the input survives.
TEST_F(EkToneDetailBadInputTest, ExtremeValuesAndTinyFramesGiveFinitePictures)
{
    EkRgbaImage bright = EkBandedAlphaPicture("testsrc2", 16, 8);
    // Colours are made four times brighter and alpha is kept. Half-float frames then carry values
    // well above 1, while an 8-bit frame cannot hold them.
    for (size_t i = 0; i < bright.size(); ++i)
        bright[i] *= i % 4 == 3 ? 1.0f : 4.0f;
    for (const SEffectCase& c : kToneDetailEffects) {
        // The effect is made once and then goes through both values, formats and sizes, so
        // anything it keeps between renders has to cope with the change from 16x8 to 1x1 and back.
        IEkVideoEffect* made = effect(c.name);
        for (const double value : {-50.0, 50.0})
            for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
                for (const auto& [width, height] : {std::pair{16, 8}, std::pair{1, 1}}) {
                    const std::string what = std::string(c.name) + " at " +
                                             std::to_string(value) + " format " +
                                             std::to_string(format) + " " +
                                             std::to_string(width) + "x" + std::to_string(height);
                    // The small frame takes just the first pixel, 4 values, and the large one
                    // takes all 16 * 8 * 4 = 512.
                    const EkRgbaImage source(bright.begin(),
                                             bright.begin() + long(width) * height * 4);
                    IEkVideoFrame* input = gpuFrame(format, {width, height, 0, 0}, source, true);
                    // The input is read back before the render, so the comparison at the end is
                    // with what the texture holds and can be exact.
                    const EkRgbaImage before = picture(input);
                    IEkEffectSettings* values = settings(made);
                    for (int32_t id : c.floatIds)
                        values->SetFloatVal(id, value);
                    IEkVideoFrame* out = render(made, {input}, values, {width, height});
                    // The frame must exist before it is read in the loop below.
                    ASSERT_TRUE(out) << what;
                    for (float v : picture(out))
                        ASSERT_TRUE(std::isfinite(v)) << what;
                    EXPECT_EQ(picture(input), before) << what << ": the input is never written";
                }
    }
}

} // namespace
