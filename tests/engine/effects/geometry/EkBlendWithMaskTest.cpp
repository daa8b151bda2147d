// "blend with mask" on llvmpipe against its numpy reference: the mask's alpha
// mixes background and foreground, inverted or over black, a mask of another
// size between its texels, each input in its own row order, inputs of other
// sizes stretched; a refused uniform mapping draws nothing stale.
#include "engine/effects/geometry/EkBlendWithMask.h"
#include "engine/render/api/XraMappingRefusal.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkBuildPaths.h"

#include <cmath>
#include <sstream>

namespace {

// Every output in these tests has this size, and so does each input whose case names no other. The
// reference is always computed at this size too.
constexpr int32_t kBlendWithMaskWidth = 64;
constexpr int32_t kBlendWithMaskHeight = 36;

struct SSize {
    int32_t width = kBlendWithMaskWidth;
    int32_t height = kBlendWithMaskHeight;
};

// A case sets only what differs from an upright, full-size, 8-bit blend that is neither inverted
// nor over black. The name has no default and must be set, as it becomes the test's name.
struct SBlendCase {
    const char* name;
    // The mask's alpha everywhere, or below 0 for a smooth pattern.
    float maskAlpha = -1.0f;
    bool invert = false;
    bool black = false;
    SSize background, foreground, mask;
    bool backgroundBottomUp = false, foregroundBottomUp = false, maskBottomUp = false;
    int32_t format = EK_PIXFMT_TEXTURE_RGBA8;
};

std::vector<SBlendCase> blendCases()
{
    // The count must cover the highest index used below. An entry left unfilled would keep a null
    // name, which cannot be turned into a std::string.
    std::vector<SBlendCase> cases(11);
    cases[0].name = "MaskTransparentShowsTheBackground";
    cases[0].maskAlpha = 0.0f;
    cases[1].name = "MaskHalfMixes";
    cases[1].maskAlpha = 0.5f;
    cases[2].name = "MaskOpaqueShowsTheForeground";
    cases[2].maskAlpha = 1.0f;
    cases[3].name = "InvertedTransparentMaskShowsTheForeground";
    cases[3].maskAlpha = 0.0f;
    cases[3].invert = true;
    // The alpha keeps its default of -1, which makes maskPicture draw the smooth pattern.
    cases[4].name = "PatternMask";
    cases[5].name = "InvertedPatternMask";
    cases[5].invert = true;
    cases[6].name = "BlackBackground";
    cases[6].black = true;
    cases[7].name = "HalfSizeMaskSampledLinearly";
    // At half size, output pixels fall between mask texels. The centre of pixel 1 lands at 1.5 / 2
    // = 0.75 in mask texels, a quarter of the way from texel centre 0.5 to 1.5, so the two are
    // weighed 3 to 1.
    cases[7].mask = {kBlendWithMaskWidth / 2, kBlendWithMaskHeight / 2};
    cases[8].name = "UprightAndBottomUpInputsMixed";
    cases[8].backgroundBottomUp = true;
    cases[8].maskBottomUp = true;
    cases[8].mask = {kBlendWithMaskWidth / 2, kBlendWithMaskHeight / 2};
    // Sizes whose stretched texel centres stay clear of texel edges.
    cases[9].name = "InputsOfOtherSizesStretched";
    // Across, 48 / 64 = 0.75 puts the pixel centres at 0.375, 1.125, 1.875, 2.625 and so on, at
    // least 0.125 from a texel edge. The foreground's 44 rows over 36 come closest, 1/18 of a
    // texel away. The mask stays full size, so this case is held to the tighter tolerance.
    cases[9].background = {48, 27};
    cases[9].foreground = {80, 44};
    cases[9].foregroundBottomUp = true;
    cases[10].name = "HalfFloat";
    cases[10].format = EK_PIXFMT_TEXTURE_RGBA16F;
    cases[10].black = true;
    cases[10].invert = true;
    cases[10].maskBottomUp = true;
    return cases;
}

// Premultiplied white whose alpha is `alpha`, or a smooth pattern of alphas.
EkRgbaImage maskPicture(SSize size, float alpha)
{
    EkRgbaImage pixels;
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x) {
            // The sine's range of -1..1 becomes an alpha of 0..1, so the pattern needs no
            // clamping.
            const float a =
                alpha >= 0.0f ? alpha : 0.5f + 0.5f * std::sin(float(x) * 0.4f + float(y) * 0.25f);
            pixels.insert(pixels.end(), {a, a, a, a});
        }
    return pixels;
}

// The values as a texture of the format holds them.
EkRgbaImage stored(EkRgbaImage pixels, int32_t format)
{
    // The reference has to start from the values the GPU really samples. In 8 bits a mask of 0.5
    // becomes round(127.5) / 255 = 128 / 255, about 0.502; for the other format a round trip
    // through half floats gives the same effect.
    for (float& value : pixels)
        value = format == EK_PIXFMT_TEXTURE_RGBA8
                    ? std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f
                    : EkHalfToFloat(EkFloatToHalf(value));
    return pixels;
}

class EkBlendWithMaskTest : public EkGpuEffectTestRig {
protected:
    // Both arrays are in the order background, foreground, mask, which is also the order of
    // Render's inputs and of the sizes given to the reference script.
    struct SInputs {
        EkRgbaImage pictures[3];
        IEkVideoFrame* frames[3] = {};
    };

    // testsrc2 (half transparent on the left) behind smptebars.
    SInputs inputs(const SBlendCase& c)
    {
        SInputs made;
        const SSize sizes[3] = {c.background, c.foreground, c.mask};
        const bool bottomUps[3] = {c.backgroundBottomUp, c.foregroundBottomUp, c.maskBottomUp};
        made.pictures[0] = EkTestSourcePicture(c.background.width, c.background.height, 0.5f);
        made.pictures[1] = EkFfmpegPictures(
            "-f lavfi -i smptebars=size=" + std::to_string(c.foreground.width) + "x" +
                std::to_string(c.foreground.height) + " -frames:v 1 -vf format=rgba",
            c.foreground.width, c.foreground.height)[0];
        made.pictures[2] = maskPicture(c.mask, c.maskAlpha);
        for (int i = 0; i < 3; ++i) {
            // Rounded before the upload, and kept that way for reference(), so the texture and the
            // script see the same numbers.
            made.pictures[i] = stored(made.pictures[i], c.format);
            // Row order is passed to the frame only. Neither the pictures nor the script's
            // arguments mention it, so a case must give the same result whichever way its inputs
            // are stored.
            made.frames[i] = gpuFrame(c.format, {sizes[i].width, sizes[i].height, 0, 0},
                                      made.pictures[i], bottomUps[i]);
        }
        return made;
    }

    // Writes both switches on each call, false included, so that no case relies on the effect's
    // defaults.
    IEkEffectSettings* blendSettings(IEkVideoEffect* blend, bool invert, bool black)
    {
        IEkEffectSettings* values = settings(blend);
        values->SetBooleanVal(CEkBlendWithMaskDesc::ParamInverseMask, invert);
        values->SetBooleanVal(CEkBlendWithMaskDesc::ParamBlackBackground, black);
        return values;
    }

    static EkRgbaImage reference(const SBlendCase& c, const SInputs& in)
    {
        // The script gets a single flat array with the three pictures end to end. The "sizes" list
        // in the JSON tells it where each one stops, so both must keep the same order.
        EkRgbaImage all;
        for (const EkRgbaImage& picture : in.pictures)
            all.insert(all.end(), picture.begin(), picture.end());
        std::ostringstream json;
        json << "{\"sizes\": [[" << c.background.width << ", " << c.background.height << "], ["
             << c.foreground.width << ", " << c.foreground.height << "], [" << c.mask.width << ", "
             << c.mask.height << "]], \"invert\": " << (c.invert ? "true" : "false")
             << ", \"black\": " << (c.black ? "true" : "false") << "}";
        return EkNumpyPictureReference(
            std::string(EkBuildPath("EK_WARP_EFFECT_SCRIPTS")) + "/EkBlendWithMaskReference.py",
            "blend", all, kBlendWithMaskWidth, kBlendWithMaskHeight, json.str(),
            size_t(kBlendWithMaskWidth) * kBlendWithMaskHeight);
    }
};

class EkBlendWithMaskCaseTest : public EkBlendWithMaskTest,
                                public ::testing::WithParamInterface<SBlendCase> {};

TEST_P(EkBlendWithMaskCaseTest, MatchesReference)
{
    const SBlendCase& c = GetParam();
    IEkVideoEffect* blend = effect("blend with mask");
    ASSERT_TRUE(blend);
    SInputs in = inputs(c);
    IEkVideoFrame* output = gpuFrame(c.format, {kBlendWithMaskWidth, kBlendWithMaskHeight, 0, 0});
    ASSERT_EQ(
        blend->Render(in.frames, 3, output, blendSettings(blend, c.invert, c.black), nullptr, 0),
        EkOk);
    // Linear filtering weighs texels in steps of 1/256 on llvmpipe.
    const bool linear =
        c.mask.width != kBlendWithMaskWidth || c.mask.height != kBlendWithMaskHeight;
    // The mask's size alone loosens the tolerance; a stretched background or foreground does not.
    EkExpectCodesWithin(picture(output), reference(c, in), linear ? 2.0f : 1.0f,
                        linear ? 1.5f : 1.0f, c.format == EK_PIXFMT_TEXTURE_RGBA8, c.name);
    uint32_t index = 7;
    // Even with settings that blendSettings has not touched, the effect must not report that it
    // passes an input through.
    EXPECT_FALSE(blend->IsIdentity(in.frames, 3, settings(blend), nullptr, 0, &index));
}

INSTANTIATE_TEST_SUITE_P(Blends, EkBlendWithMaskCaseTest, ::testing::ValuesIn(blendCases()),
                         [](const ::testing::TestParamInfo<SBlendCase>& info) {
                             // The case name becomes part of the gtest name, so it must be unique
                             // and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A mapping that is refused would leave the last frame's inversion in the
// uniform buffer: the blend is skipped and the background copied instead.
TEST_F(EkBlendWithMaskTest, RefusedUniformMappingCopiesTheBackgroundAndFails)
{
    // The pattern mask makes an inverted blend differ from a plain one. This case has invert off,
    // so reference(c, in) describes the last render below and not the first.
    SBlendCase c = blendCases()[4];
    IEkVideoEffect* blend = effect("blend with mask");
    SInputs in = inputs(c);
    IEkVideoFrame* output = gpuFrame(c.format, {kBlendWithMaskWidth, kBlendWithMaskHeight, 0, 0});
    // This inverted frame has to succeed first: it leaves an inversion in the uniform buffer that
    // a later frame could wrongly reuse.
    ASSERT_EQ(blend->Render(in.frames, 3, output, blendSettings(blend, true, false), nullptr, 0),
              EkOk);

    XraSetMappingRefusedForTesting(true);
    // Opened after the first render, so the text found below can only come from later calls.
    EkLogCapture log;
    const EkResult refused =
        blend->Render(in.frames, 3, output, blendSettings(blend, false, false), nullptr, 0);
    // Switched back before any result is checked, so a failed check cannot leave mappings refused
    // for the tests that follow.
    XraSetMappingRefusedForTesting(false);
    EXPECT_EQ(refused, EkErrUnexpected);
    EXPECT_TRUE(log.contains("Blend with mask cannot write its vertices or uniforms!"))
        << log.text();
    // Render reports an error and still fills the output, here with the background as it was
    // rounded for upload.
    EkExpectPictureNear(picture(output), in.pictures[0], 1e-3f, true, "background copy");

    // The next frame writes its own inversion again.
    ASSERT_EQ(blend->Render(in.frames, 3, output, blendSettings(blend, false, false), nullptr, 0),
              EkOk);
    EkExpectCodesWithin(picture(output), reference(c, in), 1.0f, 1.0f, true, "after recovery");
}

} // namespace
