// "fill color": the luma kept and the chroma taken against numpy, "Fill
// Luma" scaling by Y / m from the one-pixel read-back, the SDR-to-HDR gain,
// a black picture and the identity.
#include "engine/effects/color/EkFillColor.h"
#include "engine/core/geometry/EkColor.h"
#include "tests/engine/effects/color/EkLocalContrastReference.h"

namespace {

TEST(EkFillColorNumbersTest, FilledYuvAndMeanLumaFactor)
{
    // The second argument becomes Y and the colour supplies only U and V. White has no chroma, so
    // both come out as 0.
    const auto white = CEkFillColor::filledYuv(SEkColor{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
    EXPECT_FLOAT_EQ(white[0], 1.0f);
    EXPECT_NEAR(white[1], 0.0f, 1e-5f);
    EXPECT_NEAR(white[2], 0.0f, 1e-5f);
    // Red's own luma would be 0.2126, but the 0.5 passed in replaces it. U and V are those of pure
    // red at full strength, not scaled by that luma.
    const auto red = CEkFillColor::filledYuv(SEkColor{1.0f, 0.0f, 0.0f, 1.0f}, 0.5f);
    EXPECT_FLOAT_EQ(red[0], 0.5f);
    EXPECT_FLOAT_EQ(red[1], -0.09991f);
    EXPECT_FLOAT_EQ(red[2], 0.615f);
    EXPECT_FLOAT_EQ(CEkFillColor::meanLumaFactor(0.25f), 4.0f);
    // A black picture has no luma to scale: the factor stays 1, never infinite.
    EXPECT_FLOAT_EQ(CEkFillColor::meanLumaFactor(0.0f), 1.0f);
    // The cut-off lies at one eight-bit code: a mean of 0.9/255 still gives 1, while 1/255 gives
    // its reciprocal, 255.
    EXPECT_FLOAT_EQ(CEkFillColor::meanLumaFactor(0.9f / 255.0f), 1.0f);
    EXPECT_FLOAT_EQ(CEkFillColor::meanLumaFactor(1.0f / 255.0f), 255.0f);
}

class EkFillColorTest : public EkLocalContrastEffectTest {
protected:
    static SetValues fill(const SEkColor& color, bool fillLuma, float hdrGain = 1.0f)
    {
        // Captures by value, since callers pass temporary colours that are gone by the time the
        // returned function runs.
        return [=](IEkEffectSettings* v) {
            v->SetColorVal(CEkFillColorDesc::ParamColor, color);
            v->SetBooleanVal(CEkFillColorDesc::ParamFillLuma, fillLuma);
            v->SetSdrToHdrGain(hdrGain);
        };
    }
    static std::string json(const SEkColor& color, bool fillLuma, float hdrGain = 1.0f)
    {
        // The object is left without its closing brace so that a caller can append keys, as the
        // gain test does with eightBit. The colour's alpha is not written, so the reference cannot
        // depend on it.
        std::ostringstream text;
        text << "{\"color\": [" << color.red << ", " << color.green << ", " << color.blue
             << "], \"fillLuma\": " << (fillLuma ? "true" : "false")
             << ", \"hdrGain\": " << hdrGain;
        return text.str();
    }
    static float lumaOf(const EkRgbaImage& pixels, size_t pixel)
    {
        // The BT.709 weights add up to 1, so the luma of a grey pixel equals its level.
        return 0.2126f * pixels[pixel * 4] + 0.7152f * pixels[pixel * 4 + 1] +
               0.0722f * pixels[pixel * 4 + 2];
    }
};

TEST_F(EkFillColorTest, MatchesNumpyWithTransparentColumns)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    // The second colour has alpha 0.5, but the reference sees only its red, green and blue. It
    // must therefore tint as fully as an opaque colour would.
    for (const SEkColor& color :
         {SEkColor{0.9f, 0.3f, 0.1f, 1.0f}, SEkColor{0.2f, 0.4f, 1.0f, 0.5f}})
        expectMatchesNumpy("fill color", "fillcolor", source, 64, 36, json(color, false),
                           fill(color, false), 1.0f, "luma kept");
    // Sides of powers of two: every halving averages 2 x 2 pixels exactly.
    // llvmpipe's filtering rounds the six 8-bit levels up to 2 codes away
    // from numpy's mean (see the halving chain's test), about 2.5 % of the
    // scale of this opaque picture: 6 codes at the brightest.
    const EkRgbaImage even = EkTestSourcePicture(64, 32);
    const SEkColor colour{0.9f, 0.3f, 0.1f, 1.0f};
    expectMatchesNumpy("fill color", "fillcolor", even, 64, 32, json(colour, true),
                       fill(colour, true), 6.0f, "fill luma");
}

TEST_F(EkFillColorTest, LumaKeptAndWhiteGivesGrey)
{
    const EkRgbaImage source = EkTestSourcePicture(64, 36);
    // Rendered in half float because old luma with new chroma can push a channel below 0 or above
    // 1. RGBA8 would clamp it there and change the luma being checked.
    const EkRgbaImage tinted =
        rendered(effect("fill color"), source, 64, 36, EK_PIXFMT_TEXTURE_RGBA16F, true,
                 fill(SEkColor{0.1f, 0.8f, 0.6f, 1.0f}, false));
    // White brings zero chroma, so red, green and blue must agree to within one code, even after
    // eight-bit rounding.
    const EkRgbaImage grey = rendered(effect("fill color"), source, 64, 36, EK_PIXFMT_TEXTURE_RGBA8,
                                      false, fill(SEkColor{1.0f, 1.0f, 1.0f, 1.0f}, false));
    ASSERT_EQ(tinted.size(), source.size());
    for (size_t pixel = 0; pixel < source.size() / 4; ++pixel) {
        ASSERT_NEAR(lumaOf(tinted, pixel), lumaOf(source, pixel), 2e-3f) << "pixel " << pixel;
        ASSERT_NEAR(grey[pixel * 4], grey[pixel * 4 + 1], 1.0f / 255.0f) << "pixel " << pixel;
        ASSERT_NEAR(grey[pixel * 4 + 2], grey[pixel * 4 + 1], 1.0f / 255.0f) << "pixel " << pixel;
    }
}

TEST_F(EkFillColorTest, FillLumaScalesByTheMeasuredMean)
{
    // A flat picture of luma m: every pixel's luma becomes Y.
    const float level = 64.0f / 255.0f;
    EkRgbaImage flat(size_t(48) * 20 * 4, level);
    // Alpha sits at every fourth value from index 3 and is set to 1, making the picture opaque.
    for (size_t i = 3; i < flat.size(); i += 4)
        flat[i] = 1.0f;
    const SEkColor colour{0.8f, 0.5f, 0.2f, 1.0f};
    // Y = 0.1701 + 0.3576 + 0.0144 = 0.5421. The mean is 0.251, so the factor is about 3.98 and
    // each pixel's luma becomes Y. Together with the colour's chroma that gives the colour itself,
    // which fits in 0 to 1 and is not clamped in any format.
    const float y = 0.2126f * colour.red + 0.7152f * colour.green + 0.0722f * colour.blue;
    for (const SEkTestFormat& format : kEkTestFormats) {
        const EkRgbaImage result =
            rendered(effect("fill color"), flat, 48, 20, format.format, true, fill(colour, true));
        ASSERT_EQ(result.size(), flat.size());
        for (size_t pixel = 0; pixel < flat.size() / 4; ++pixel)
            ASSERT_NEAR(lumaOf(result, pixel), y, 2.0f / 255.0f) << format.name;
    }
}

TEST_F(EkFillColorTest, GainTwoDoublesHalfFloatOutputOnly)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    const SEkColor colour{0.3f, 0.6f, 0.9f, 1.0f};
    // In RGBA8 the gain does not apply.
    EkExpectCodesWithin(rendered(effect("fill color"), source, 64, 36, EK_PIXFMT_TEXTURE_RGBA8,
                                 true, fill(colour, false, 2.0f)),
                        localContrastReference("fillcolor", source, 64, 36,
                                               json(colour, false) + ", \"eightBit\": true}"),
                        1.0f, 1.0f, true, "RGBA8 with gain 2");
    // Both luma modes are covered, since the gain has to act on the finished colour whether or not
    // the mean was measured.
    for (const bool fillLuma : {false, true}) {
        const EkRgbaImage plain =
            rendered(effect("fill color"), source, 64, 36, EK_PIXFMT_TEXTURE_RGBA16F, true,
                     fill(colour, fillLuma, 1.0f));
        const EkRgbaImage doubled =
            rendered(effect("fill color"), source, 64, 36, EK_PIXFMT_TEXTURE_RGBA16F, true,
                     fill(colour, fillLuma, 2.0f));
        ASSERT_EQ(plain.size(), doubled.size());
        // The gain applies to colour only: where i % 4 is 3 the value is alpha and must stay as it
        // was.
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_NEAR(doubled[i], i % 4 == 3 ? plain[i] : 2.0f * plain[i], 4e-3f)
                << "value " << i;
    }
}

TEST_F(EkFillColorTest, BlackPictureStaysBlackAndFinite)
{
    EkRgbaImage black(size_t(32) * 18 * 4, 0.0f);
    for (size_t i = 3; i < black.size(); i += 4)
        black[i] = 1.0f;
    // The mean is 0, so the factor stays 1 and the luma remains 0. White is used because it has no
    // chroma, whereas a tinted fill would add its own to the black pixels.
    const EkRgbaImage result =
        rendered(effect("fill color"), black, 32, 18, EK_PIXFMT_TEXTURE_RGBA16F, true,
                 fill(SEkColor{1.0f, 1.0f, 1.0f, 1.0f}, true));
    EkExpectPictureNear(result, black, 1e-3f, false, "black with fill luma");
}

TEST_F(EkFillColorTest, TransparentFillColourIsTheIdentity)
{
    IEkVideoEffect* fillColor = effect("fill color");
    IEkEffectSettings* v = settings(fillColor);
    // No value has been set yet, so this checks that the default settings leave the picture alone.
    EXPECT_TRUE(identity(fillColor, v));
    // An alpha of 2e-5 is already enough to make the effect count as active, so the identity
    // cut-off must lie below it.
    v->SetColorVal(CEkFillColorDesc::ParamColor, SEkColor{1.0f, 0.0f, 0.0f, 2e-5f});
    EXPECT_FALSE(identity(fillColor, v));
}

} // namespace
