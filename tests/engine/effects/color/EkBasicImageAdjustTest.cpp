// "basicimageadjust": both passes and the mean chain against numpy, each
// parameter alone and all together, with transparent columns, in both
// orientations and formats; the halving chain of odd sizes, video mode, the
// HDR flag, and colour taken unpremultiplied once.
#include "engine/effects/color/EkBasicImageAdjust.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"

namespace {

// The order of the members matters: adjustments() fills whole cases by position. A default one has
// every amount at 0 and video mode off.
struct SAdjustment {
    double exposure = 0, highlight = 0, shadow = 0, brightness = 0, contrast = 0, blackpoint = 0,
           saturation = 0, vibrance = 0;
    bool videoMode = false;
};

std::string json(const SAdjustment& a, bool hdr, bool eightBit)
{
    // The last two keys describe the frame format and not the adjustment, which is why they come
    // in as arguments. The other keys mirror the struct, so a new parameter has to be added here,
    // in the struct and in values().
    return EkJson({{"exposure", a.exposure},
                   {"highlight", a.highlight},
                   {"shadow", a.shadow},
                   {"brightness", a.brightness},
                   {"contrast", a.contrast},
                   {"blackpoint", a.blackpoint},
                   {"saturation", a.saturation},
                   {"vibrance", a.vibrance},
                   {"videoMode", a.videoMode},
                   {"hdr", hdr},
                   {"eightBit", eightBit}});
}

// Each parameter alone at -1, -0.5, 0.5 and 1, then all of them together.
std::vector<SAdjustment> adjustments()
{
    std::vector<SAdjustment> all;
    // Pointers to members let one loop set a different field each time. Eight members at four
    // values give cases 0 to 31, numbered member * 4 + value, so contrast at 1 is case 4 * 4 + 3 =
    // 19 in a failure message.
    double SAdjustment::*members[] = {
        &SAdjustment::exposure, &SAdjustment::highlight,  &SAdjustment::shadow,
        &SAdjustment::brightness, &SAdjustment::contrast, &SAdjustment::blackpoint,
        &SAdjustment::saturation, &SAdjustment::vibrance};
    for (auto member : members)
        for (double value : {-1.0, -0.5, 0.5, 1.0}) {
            // A fresh struct for each case keeps the other seven amounts at 0.
            SAdjustment one;
            one.*member = value;
            all.push_back(one);
        }
    // The two combined cases, 32 and 33, give most parameters opposite signs, and the second also
    // turns video mode on.
    all.push_back({0.3, -0.4, 0.5, 0.2, 0.6, 0.8, -0.3, 0.7, false});
    all.push_back({-0.2, 0.6, -0.5, -0.3, -0.7, -0.6, 0.4, -0.5, true});
    return all;
}

class EkBasicImageAdjustTest : public EkGpuEffectTestRig {
protected:
    IEkEffectSettings* values(IEkVideoEffect* adjust, const SAdjustment& a)
    {
        IEkEffectSettings* made = settings(adjust);
        // Pairs each parameter id with its field, so that every amount is written, zeros included,
        // and nothing rests on the defaults.
        const std::pair<int32_t, double> floats[] = {
            {CEkBasicImageAdjustDesc::ParamExposure, a.exposure},
            {CEkBasicImageAdjustDesc::ParamHighlight, a.highlight},
            {CEkBasicImageAdjustDesc::ParamShadow, a.shadow},
            {CEkBasicImageAdjustDesc::ParamBrightness, a.brightness},
            {CEkBasicImageAdjustDesc::ParamContrast, a.contrast},
            {CEkBasicImageAdjustDesc::ParamBlackpoint, a.blackpoint},
            {CEkBasicImageAdjustDesc::ParamSaturation, a.saturation},
            {CEkBasicImageAdjustDesc::ParamVibrance, a.vibrance}};
        for (const auto& [id, value] : floats)
            made->SetFloatVal(id, value);
        made->SetBooleanVal(CEkBasicImageAdjustDesc::ParamVideoMode, a.videoMode);
        return made;
    }
    // The output takes the size of the input. When the render yields no frame the result is an
    // empty picture, which the comparisons can report, and no null frame is read.
    EkRgbaImage adjusted(IEkVideoEffect* adjust, IEkVideoFrame* input, const SAdjustment& a)
    {
        SEkImagePosition rect;
        input->GetImagePosition(&rect);
        IEkVideoFrame* out = render(adjust, {input}, values(adjust, a), {rect.width, rect.height});
        return out ? picture(out) : EkRgbaImage();
    }
    // The effect against numpy for every adjustment on `source`.
    void expectLikeNumpy(const EkRgbaImage& source, int32_t width, int32_t height,
                         const std::vector<SAdjustment>& all, const std::string& name)
    {
        // One effect serves every format, orientation and case, so anything it wrongly carried
        // over from an earlier render would show as a mismatch.
        IEkVideoEffect* adjust = effect("basicimageadjust");
        const size_t pixels = size_t(width) * size_t(height);
        for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
            const bool eightBit = format == EK_PIXFMT_TEXTURE_RGBA8;
            std::string list = "[";
            for (const SAdjustment& a : all)
                list += (list.size() > 1 ? ", " : "") + json(a, !eightBit, eightBit);
            // All cases go to numpy in a single call, and the results come back one after another
            // in one array. At 64 x 32 with 34 cases that is 2048 * 34 = 69632 pixels.
            const EkRgbaImage references = EkColorEffectReference(
                "adjust", source, width, height, list + "]", pixels * all.size());
            // Both orientations are held to the same references, since the way the rows are stored
            // must not change the picture.
            for (const bool bottomUp : {true, false}) {
                IEkVideoFrame* input = gpuFrame(format, {width, height, 0, 0}, source, bottomUp);
                for (size_t i = 0; i < all.size(); ++i) {
                    const std::string what = name + " case " + std::to_string(i) + " format " +
                                             std::to_string(format) +
                                             (bottomUp ? " bottom-up" : " top-down");
                    // Cuts out case i. With 2048 pixels of four floats, case 1 runs from float
                    // 8192 up to, but not including, 16384.
                    const EkRgbaImage reference(references.begin() + long(i * pixels * 4),
                                                references.begin() + long((i + 1) * pixels * 4));
                    EkExpectCodesWithin(adjusted(adjust, input, all[i]), reference, 3.0f, 1.0f,
                                        eightBit, what);
                }
                // Checked after all the cases have run, so a pass that drew into its own input
                // would be caught here.
                EkExpectPictureNear(picture(input), source, 1e-3f, true, name + ", input kept");
            }
        }
    }
};

TEST_F(EkBasicImageAdjustTest, EachParameterAndAllTogetherMatchNumpy)
{
    // Sides of powers of two halve with exact bilinear weights; other sizes
    // leave llvmpipe's filtering a code of its own in the 8-bit mean, which
    // contrast at 1 doubles.
    for (const char* source : {"testsrc2", "smptebars"}) {
        const EkRgbaImage picture = EkBandedAlphaPicture(source, 64, 32);
        // Stops early when no source picture could be made, before an empty one reaches the
        // comparisons.
        ASSERT_FALSE(picture.empty());
        expectLikeNumpy(picture, 64, 32, adjustments(), source);
    }
}

TEST_F(EkBasicImageAdjustTest, OddSizesHalveToOnePixel)
{
    // 5 x 3 halves to 2 x 1, then 1 x 1; a single pixel is its own mean.
    SAdjustment contrast;
    // Contrast is used because it depends on the picture's mean, so a wrong halving chain would
    // shift the result. The second case adds vibrance on top.
    contrast.contrast = 0.9;
    SAdjustment vibrant = contrast;
    vibrant.vibrance = 0.6;
    // The third size turns the first on its side, so that the height is the last to reach 1: 3 x 5
    // halves to 1 x 2 and then to 1 x 1.
    for (const auto& [width, height] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{3, 5}})
        expectLikeNumpy(EkBandedAlphaPicture("testsrc2", width, height), width, height,
                        {contrast, vibrant}, std::to_string(width) + "x" + std::to_string(height));
}

TEST_F(EkBasicImageAdjustTest, VideoModeFixesTheContrastCentre)
{
    IEkVideoEffect* adjust = effect("basicimageadjust");
    // The same grey pixel on a dark and on a bright picture.
    EkRgbaImage dark(size_t(8) * 8 * 4, 0.1f), bright(size_t(8) * 8 * 4, 0.9f);
    // Only the first pixel is grey, so the means stay far apart: (63 * 0.1 + 0.5) / 64 is about
    // 0.106 and (63 * 0.9 + 0.5) / 64 about 0.894. Alpha is set to 1 because the fill above also
    // covered it.
    for (EkRgbaImage* picture : {&dark, &bright}) {
        for (size_t i = 3; i < picture->size(); i += 4)
            (*picture)[i] = 1.0f;
        for (size_t c = 0; c < 3; ++c)
            (*picture)[c] = 0.5f;
    }
    SAdjustment a;
    a.contrast = 0.8;
    // Returns the red of that grey pixel. It changes the shared adjustment, so video mode has to
    // be passed on every call.
    const auto greyOn = [&](const EkRgbaImage& source, bool videoMode) {
        a.videoMode = videoMode;
        return adjusted(adjust, gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0}, source, true), a)[0];
    };
    // With a fixed centre the surroundings must not matter at all, so the values agree to float
    // precision. Without it they must differ by more than ten codes.
    EXPECT_FLOAT_EQ(greyOn(dark, true), greyOn(bright, true));
    EXPECT_GT(std::fabs(greyOn(dark, false) - greyOn(bright, false)), 10.0f / 255.0f);
}

TEST_F(EkBasicImageAdjustTest, HdrFlagFollowsTheOutputAndKeepsValuesAboveOne)
{
    IEkVideoEffect* adjust = effect("basicimageadjust");
    // The flag is read from the concrete class, so the cast must succeed before anything else is
    // checked. It starts at 0 before the first render.
    auto* adjustEffect = dynamic_cast<CEkBasicImageAdjust*>(adjust);
    ASSERT_TRUE(adjustEffect);
    EXPECT_EQ(adjustEffect->hdrFlag(), 0.0f);
    EkRgbaImage bright = EkBandedAlphaPicture("smptebars", 32, 18);
    // Colour is tripled and alpha left alone, which puts the bright bars well above 1.
    for (size_t i = 0; i < bright.size(); ++i)
        bright[i] *= i % 4 == 3 ? 1.0f : 3.0f;
    SAdjustment a;
    a.exposure = 0.5;
    a.highlight = 0.4;
    a.saturation = 0.3;
    IEkVideoFrame* hdr = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {32, 18, 0, 0}, bright, true);
    const EkRgbaImage result = adjusted(adjust, hdr, a);
    // Read after the render, because it is the render that updates the flag.
    EXPECT_EQ(adjustEffect->hdrFlag(), 1.0f);
    EXPECT_GT(*std::max_element(result.begin(), result.end()), 2.0f);
    // The reference starts from the frame read back and not from the array, so both sides see the
    // same half-float rounding.
    EkExpectCodesWithin(result,
                        EkColorEffectReference("adjust", picture(hdr), 32, 18, json(a, true, false)),
                        3.0f, 1.0f, false, "values above 1");
    IEkVideoFrame* sdr = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0},
                                  EkBandedAlphaPicture("smptebars", 32, 18), true);
    // An 8-bit render on the same effect must bring the flag back to 0, so it follows each output
    // and does not stick.
    adjusted(adjust, sdr, a);
    EXPECT_EQ(adjustEffect->hdrFlag(), 0.0f);
    // Zero stays finite.
    IEkVideoFrame* zero =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {4, 4, 0, 0}, EkRgbaImage(64, 0.0f), true);
    // Colour and alpha are all 0 here, so an unguarded division by either would yield a NaN or an
    // infinity.
    for (float value : adjusted(adjust, zero, a))
        ASSERT_TRUE(std::isfinite(value));
}

TEST_F(EkBasicImageAdjustTest, SemiTransparentColourIsNotDarkenedByItsAlpha)
{
    IEkVideoEffect* adjust = effect("basicimageadjust");
    // Premultiplied grey at alpha 0.5: a near-neutral exposure runs both
    // passes and must give the pixel back.
    const EkRgbaImage grey = {0.3f, 0.3f, 0.3f, 0.6f, 0.2f, 0.1f, 0.05f, 128.0f / 255.0f};
    // The first pixel, 0.3 at alpha 0.6, has a straight colour of 0.5. Dividing by alpha twice
    // would give 0.83, and darkening by alpha once more 0.18, both far outside the two codes
    // allowed.
    for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
        SAdjustment nearlyNeutral;
        // Small enough to leave the colours almost alone, yet far above the 1e-5 that
        // NeutralSettingsPassTheFrameThrough treats as nothing to do.
        nearlyNeutral.exposure = 0.002;
        nearlyNeutral.contrast = 0.002;
        IEkVideoFrame* input = gpuFrame(format, {2, 1, 0, 0}, grey, false);
        EkExpectPictureNear(adjusted(adjust, input, nearlyNeutral), picture(input),
                            2.0f / 255.0f, true, "format " + std::to_string(format));
    }
}

TEST_F(EkBasicImageAdjustTest, NeutralSettingsPassTheFrameThrough)
{
    IEkVideoEffect* adjust = effect("basicimageadjust");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 6, 0, 0});
    SAdjustment a;
    // Near zero counts as neutral, not just zero itself, and video mode alone does not make the
    // effect draw.
    a.vibrance = 1e-5;
    a.videoMode = true;
    IEkVideoFrame* out = nullptr;
    const SEkEffectOutputSpec spec{8, 6};
    ASSERT_EQ(EkRenderVideoEffect(adjust, &input, 1, values(adjust, a), nullptr, 0, &spec, &out),
              EkOk);
    keep(out);
    // Compares the pointers: the very input frame comes back, not a copy with equal pixels.
    EXPECT_EQ(out, input);
}

TEST_F(EkBasicImageAdjustTest, WithoutCommandBufferTheFailureIsReported)
{
    IEkVideoEffect* adjust = effect("basicimageadjust");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {33, 17, 0, 0});
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {33, 17, 0, 0});
    SAdjustment a;
    // The settings must not be neutral, or there might be nothing to draw and so nothing to fail.
    a.contrast = 0.5;
    expectFailureWithoutCommandBuffer(adjust, {input}, out, values(adjust, a),
                                      "Basic image adjustment could not draw its tones!");
}

} // namespace
