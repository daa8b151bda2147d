// "color offset": numpy pictures for white, black and coloured offsets, the
// HDR gain of half-float outputs, and transparent pixels.
#include "engine/effects/color/EkColorOffset.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {

// Renders the offset effect through the shared GPU rig and compares the pictures with numpy, then
// checks two properties that need no reference: white changes nothing and black removes the luma.
// The last test calls the static colour conversion directly and so needs no rig.
class EkColorOffsetTest : public EkCorrectionEffectTest {};

TEST_F(EkColorOffsetTest, MatchesNumpy)
{
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", width, height);
    // Orange has an alpha of 0.5 that is set on the effect but not written to the JSON, so a match
    // also shows that the offset's alpha does not affect the picture.
    const struct {
        const char* name;
        SEkColor color;
        float hdrGain;
    } cases[] = {{"white", {1, 1, 1, 1}, 1.0f},
                 {"black", {0, 0, 0, 1}, 1.0f},
                 {"orange", {1.0f, 0.5f, 0.1f, 0.5f}, 1.0f},
                 {"white, gain 2", {1, 1, 1, 1}, 2.0f},
                 {"teal, gain 0.5", {0.1f, 0.6f, 0.6f, 1.0f}, 0.5f}};
    for (const auto& c : cases) {
        // The object stays open because expectMatchesNumpy appends the last member and the brace:
        // white becomes {"color": [1, 1, 1], "hdrGain": 1, "eightBit": true} for RGBA8.
        std::ostringstream json;
        json << "{\"color\": [" << c.color.red << ", " << c.color.green << ", " << c.color.blue
             << "], \"hdrGain\": " << c.hdrGain;
        // The callback runs once for each of the four renders, two formats times two orientations,
        // all before the call returns, so capturing the loop variable by reference is fine.
        expectMatchesNumpy(
            "color offset", "coloroffset", source, width, height, json.str(),
            [&](IEkEffectSettings* values) {
                values->SetColorVal(CEkColorOffsetDesc::ParamColor, c.color);
                values->SetSdrToHdrGain(c.hdrGain);
            },
            2.0f, c.name);
    }
}

TEST_F(EkColorOffsetTest, WhiteKeepsThePictureAndBlackKeepsOnlyChroma)
{
    IEkVideoEffect* offset = effect("color offset");
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", 48, 24);
    const EkRgbaImage white =
        rendered(offset, source, 48, 24, EK_PIXFMT_TEXTURE_RGBA8, true, [](IEkEffectSettings* v) {
            v->SetColorVal(CEkColorOffsetDesc::ParamColor, {1, 1, 1, 1});
        });
    EkExpectCodesWithin(white, source, 1.0f, 1.0f, true, "white");
    // Black: every pixel's luma becomes 0 (straight colour), chroma kept.
    const EkRgbaImage black = rendered(
        offset, source, 48, 24, EK_PIXFMT_TEXTURE_RGBA16F, false, [](IEkEffectSettings* v) {
            v->SetColorVal(CEkColorOffsetDesc::ParamColor, {0, 0, 0, 1});
        });
    for (size_t i = 0; i < black.size(); i += 4) {
        const float a = black[i + 3];
        ASSERT_TRUE(std::isfinite(black[i]) && std::isfinite(black[i + 1]) &&
                    std::isfinite(black[i + 2]));
        // Leaving the loop body here also keeps the luma below from dividing by a zero alpha.
        if (a <= 0.0f) {
            // Transparent pixels come out transparent black, not NaN.
            EXPECT_EQ(black[i] + black[i + 1] + black[i + 2], 0.0f) << "pixel " << i / 4;
            continue;
        }
        // The picture is premultiplied, so the Rec. 709 luma is divided by alpha to get that of
        // the straight colour. In the middle band, alpha 128/255, this roughly doubles the storage
        // error, which the tolerance has to cover.
        const float luma =
            (0.2126f * black[i] + 0.7152f * black[i + 1] + 0.0722f * black[i + 2]) / a;
        EXPECT_NEAR(luma, 0.0f, 4e-3f) << "pixel " << i / 4;
    }
}

TEST(EkColorOffsetYuvTest, HdrGainDoublesOnlyHalfFloats)
{
    const SEkColor white{1, 1, 1, 1};
    EXPECT_NEAR(CEkColorOffset::offsetYuv(white, false, 2.0f)[0], 1.0f, 1e-5f);
    EXPECT_NEAR(CEkColorOffset::offsetYuv(white, true, 2.0f)[0], 2.0f, 1e-5f);
    // A gain below 1 does not darken: 0.5 leaves the luma of white at 1 instead of 0.5.
    EXPECT_NEAR(CEkColorOffset::offsetYuv(white, true, 0.5f)[0], 1.0f, 1e-5f);
    const auto red = CEkColorOffset::offsetYuv({1, 0, 0, 1}, true, 2.0f);
    // The gain scales chroma along with luma: red's 0.615 becomes 1.23.
    EXPECT_NEAR(red[1], -0.09991f * 2.0f, 1e-6f);
    EXPECT_NEAR(red[2], 0.615f * 2.0f, 1e-6f);
}

} // namespace
