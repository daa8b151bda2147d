// "neat": the overlay against numpy, the high-pass radius, the optional
// detail blur, pixels that are not skin, tiny outputs and refused frames.
#include "engine/effects/beauty/skin/EkNeatEffect.h"
#include "tests/engine/effects/beauty/skin/EkSkinEffectTestRig.h"

#include <cmath>

namespace {

// Renders synthetic pictures through the "neat" effect and checks the results against numpy,
// against the source picture or against each other. The fixture adds one helper to the shared rig:
// it packs four parameters into a setter, which the rig or the test applies to a settings object
// before rendering. The radius formula is tested on its own as a static function, without a
// fixture. The picture tests tell skin from other pixels by column, through the rig's band test,
// so picture width and band width must stay equal.
class EkNeatEffectTest : public EkSkinEffectTest {
protected:
    static SetValues values(float intensity, float details, float threshold, float blurRadius)
    {
        // Captures by value, because the setter runs after this function has returned and its
        // arguments are gone.
        return [=](IEkEffectSettings* v) {
            v->SetFloatVal(CEkNeatEffectDesc::ParamIntensity, intensity);
            v->SetFloatVal(CEkNeatEffectDesc::ParamDetailsIntensity, details);
            v->SetFloatVal(CEkNeatEffectDesc::ParamBlurThresh, threshold);
            v->SetFloatVal(CEkNeatEffectDesc::ParamBlurRadius, blurRadius);
        };
    }
};

TEST(EkNeatRadiusTest, HighpassRadiusFromTheShorterHalfSide)
{
    // 1080p works at 960 x 540: 6 to 18 pixels, 12 at the default.
    EXPECT_DOUBLE_EQ(CEkNeatEffect::highpassRadius(1920, 1080, 0.0), 6.0);
    EXPECT_DOUBLE_EQ(CEkNeatEffect::highpassRadius(1920, 1080, 0.5), 12.0);
    EXPECT_DOUBLE_EQ(CEkNeatEffect::highpassRadius(1920, 1080, 1.0), 18.0);
    EXPECT_DOUBLE_EQ(CEkNeatEffect::highpassRadius(1080, 1920, 1.0), 18.0);
    // The radius runs from 1/90 to 1/30 of the shorter half side: 540 / 90 = 6 and 540 / 30 = 18.
    // At 1 x 1 the half side counts as 1, not 0 or 0.5, which gives 1/30.
    EXPECT_DOUBLE_EQ(CEkNeatEffect::highpassRadius(1, 1, 1.0), 1.0 / 30.0);
}

TEST_F(EkNeatEffectTest, OverlayMatchesNumpy)
{
    // Without the detail blur ("Details Intensity" 0) the picture is the
    // half-size high-pass laid over the skin.
    const EkRgbaImage source = EkSkinTestPicture(96, 54);
    // At 96 x 54 the shorter half side is 27, so by the radius formula these settings ask for 0.6,
    // 0.9 and 0.3 pixels, all below one pixel.
    const struct {
        float intensity, threshold, blurRadius;
    } cases[] = {{0.8f, 0.2f, 0.5f}, {1.0f, 0.3f, 1.0f}, {0.4f, 0.1f, 0.0f}};
    for (const auto& c : cases) {
        std::string json = EkJson(
            {{"intensity", c.intensity}, {"threshold", c.threshold}, {"blurRadius", c.blurRadius}});
        // Drops the closing brace; the rig takes the parameters as a JSON object that is still
        // open.
        json.pop_back();
        expectMatchesNumpy(composite("neat"), "neat", source, 96, 54, json,
                           values(c.intensity, 0.0f, c.threshold, c.blurRadius), 4.0f,
                           "intensity " + std::to_string(c.intensity), 2.0f);
    }
}

TEST_F(EkNeatEffectTest, PixelsThatAreNotSkinAreUnchanged)
{
    const EkRgbaImage source = EkSkinTestPicture(96, 54);
    for (const SEkTestFormat& format : kEkTestFormats)
        for (const float details : {0.0f, 0.5f}) {
            const EkRgbaImage result = rendered(composite("neat"), source, 96, 54, format.format,
                                                true, values(1.0f, details, 0.2f, 0.5f));
            ASSERT_EQ(result.size(), source.size());
            size_t changed = 0;
            // The index runs over channels, not pixels: i = 400 is pixel 100, which lies in column
            // 4. The count of changes is therefore in channel values too, and must exceed 2592 of
            // the 20736.
            for (size_t i = 0; i < result.size(); ++i) {
                if (EkIsSkinTestBand(int32_t(i / 4 % 96), 96))
                    ASSERT_NEAR(result[i], source[i], 1e-3f) << format.name << " pixel " << i / 4;
                else
                    changed += std::fabs(result[i] - source[i]) > 0.5f / 255;
                // Needed for the skin columns: a NaN difference compares false and would go
                // uncounted, while an infinite one would pass for smoothing.
                ASSERT_TRUE(std::isfinite(result[i]));
            }
            // The skin is smoothed.
            EXPECT_GT(changed, source.size() / 8) << format.name;
        }
}

TEST_F(EkNeatEffectTest, TheDetailBlurSoftensTheRemovedDetail)
{
    // The blurred detail removes less of the fine pattern than the sharp one.
    const EkRgbaImage source = EkSkinTestPicture(96, 54);
    // Variance of the red channel over the skin columns, as the mean of squares less the square of
    // the mean. Values 0.4 and 0.6 give 0.26 - 0.25 = 0.01.
    auto spread = [](const EkRgbaImage& p) {
        double sum = 0.0, squares = 0.0;
        size_t count = 0;
        for (size_t i = 0; i < p.size(); i += 4)
            if (!EkIsSkinTestBand(int32_t(i / 4 % 96), 96)) {
                sum += p[i];
                squares += double(p[i]) * p[i];
                ++count;
            }
        return squares / double(count) - (sum / double(count)) * (sum / double(count));
    };
    // Half floats keep small differences in variance from being lost to 8-bit rounding.
    const EkRgbaImage sharp = rendered(composite("neat"), source, 96, 54, EK_PIXFMT_TEXTURE_RGBA16F,
                                       true, values(1.0f, 0.0f, 0.2f, 0.5f));
    const EkRgbaImage soft = rendered(composite("neat"), source, 96, 54, EK_PIXFMT_TEXTURE_RGBA16F,
                                      true, values(1.0f, 1.0f, 0.2f, 0.5f));
    EXPECT_LT(spread(sharp), spread(soft));
    EXPECT_LT(spread(soft), spread(source));
}

TEST_F(EkNeatEffectTest, TinyOutputsAndIdentity)
{
    const float skin[4] = {0.85f, 0.6f, 0.5f, 1.0f};
    for (const SEkTestFormat& format : kEkTestFormats) {
        const EkRgbaImage one(skin, skin + 4);
        const EkRgbaImage result =
            rendered(composite("neat"), one, 1, 1, format.format, true, values(1.0f, 0.5f, 0.2f, 0.5f));
        ASSERT_EQ(result.size(), 4u) << format.name;
        // A flat picture has no detail: mid-grey high-pass, nothing removed.
        EkExpectPictureNear(result, one, 2.5f / 255, true, format.name);
    }
    IEkVideoEffect* made = composite("neat");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 6, 0, 0});
    IEkEffectSettings* v = settings(made);
    values(1e-6f, 0.5f, 0.2f, 0.5f)(v);
    // Compares frame pointers, not pixels: at an intensity this near zero the input frame itself
    // must come back.
    EXPECT_EQ(render(made, {input}, v, {8, 6}), input);
}

TEST_F(EkNeatEffectTest, RefusedFramesOrParametersThatAreNotNumbersLeaveACopy)
{
    const EkRgbaImage source = EkSkinTestPicture(32, 18);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0}, source, true);
    {
        IEkVideoEffect* made = withDependents(effectWithoutFrames("neat"));
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0});
        IEkEffectSettings* v = settings(made);
        values(1.0f, 0.5f, 0.2f, 0.5f)(v);
        // The render has to report the failure and still leave the source in the output.
        EXPECT_TRUE(EkFailed(made->Render(&input, 1, out, v, nullptr, 0)));
        EkExpectPictureNear(picture(out), source, 1e-3f, true, "no frames");
    }
    for (const int32_t id : {CEkNeatEffectDesc::ParamIntensity, CEkNeatEffectDesc::ParamBlurRadius,
                             CEkNeatEffectDesc::ParamDetailsIntensity}) {
        IEkVideoEffect* made = composite("neat");
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0});
        IEkEffectSettings* v = settings(made);
        values(1.0f, 0.5f, 0.2f, 0.5f)(v);
        // Set after the finite values, so each round has exactly one NaN. Ordered comparisons with
        // NaN are false, so a plain range check can let it through.
        v->SetFloatVal(id, NAN);
        made->Render(&input, 1, out, v, nullptr, 0);
        EkExpectPictureNear(picture(out), source, 1e-3f, true, "NaN " + std::to_string(id));
    }
}

} // namespace
