// "zoom blur": the mipmap chain's numbers, the plain and mipmapped pictures
// against numpy, the centre in both orientations, and a chain that cannot be
// made.
#include "engine/effects/color/EkZoomBlur.h"
#include "engine/effects/color/EkMipmapBlurLevels.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {

TEST(EkZoomBlurNumbersTest, LevelsAndCentre)
{
    // 1920 x 1080, length 16: c1 = trunc(log2(67)) = 6, c2 = 1.
    EXPECT_EQ(CEkZoomBlur::levelCount(16.0f, 1920, 1080), 1);
    EXPECT_NEAR(EkBlurLevelBlend(16.0f, 1), 1.0f / 15.0f, 1e-6f);
    // The picture size is the limit here: 1080 / 16 gives 67, log2(67) is about 6.07, and
    // truncation leaves 6.
    EXPECT_EQ(CEkZoomBlur::levelCount(1000.0f, 1920, 1080), 6);
    // A smaller side under 32 pixels allows no level.
    EXPECT_EQ(CEkZoomBlur::levelCount(1000.0f, 1920, 31), 0);
    // 32 / 16 is 2 and log2(2) is 1, so 32 pixels is the smallest side that gets a level.
    EXPECT_EQ(CEkZoomBlur::levelCount(1000.0f, 1920, 32), 1);
    EXPECT_EQ(CEkZoomBlur::levelCount(50.0f, 15, 15), 0);
    // "Center Y" 1 is the top edge in either orientation.
    const auto up = CEkZoomBlur::centerCoord(0.0f, 1.0f, true);
    // A centre of 0 is the middle, hence x = 0.5 below. The orientation changes y alone: the top
    // edge is 1 when y runs upwards and 0 when it runs downwards.
    const auto down = CEkZoomBlur::centerCoord(0.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(up[0], 0.5f);
    EXPECT_FLOAT_EQ(up[1], 1.0f);
    EXPECT_FLOAT_EQ(down[1], 0.0f);
}

class EkZoomBlurTest : public EkCorrectionEffectTest {
protected:
    // Both sides get the same level count, taken from the effect's own function, so the picture
    // comparison cannot reveal a wrong count; EkZoomBlurNumbersTest covers that. Zero levels
    // stands for the plain path.
    void expectBlur(float length, float cx, float cy, bool mipmap, float largest)
    {
        const int32_t width = 96, height = 64;
        const int32_t levels = mipmap ? CEkZoomBlur::levelCount(length, width, height) : 0;
        // The object is still open here: expectMatchesNumpy receives it without the closing brace,
        // and just the last argument adds one.
        const std::string json =
            "{\"length\": " + std::to_string(length) + ", \"centerX\": " + std::to_string(cx) +
            ", \"centerY\": " + std::to_string(cy) + ", \"levels\": " + std::to_string(levels);
        expectMatchesNumpy(
            "zoom blur", "zoomblur", EkBandedAlphaPicture("testsrc2", width, height), width, height,
            json,
            [&](IEkEffectSettings* values) {
                values->SetFloatVal(CEkZoomBlurDesc::ParamLength, length);
                values->SetFloatVal(CEkZoomBlurDesc::ParamCenterX, cx);
                values->SetFloatVal(CEkZoomBlurDesc::ParamCenterY, cy);
                values->SetBooleanVal(CEkZoomBlurDesc::ParamMipmap, mipmap);
            },
            largest, json + "}");
    }
};

TEST_F(EkZoomBlurTest, PlainPathMatchesNumpy)
{
    expectBlur(50.0f, 0.0f, 0.0f, false, 2.0f);
    expectBlur(30.0f, -0.5f, 1.0f, false, 2.0f);
    expectBlur(200.0f, 0.7f, -0.3f, false, 2.0f);
}

TEST_F(EkZoomBlurTest, MipmapPathMatchesNumpysLevels)
{
    // 64 rows allow two halvings: 16 takes one, 40 and 200 two.
    expectBlur(16.0f, 0.0f, 0.0f, true, 3.0f);
    // The limit comes from the smaller side: 64 / 16 is 4 and log2(4) is 2. Lengths 40 and 200
    // both reach it.
    expectBlur(40.0f, 0.0f, 0.0f, true, 3.0f);
    expectBlur(200.0f, 0.3f, 0.0f, true, 3.0f);
}

TEST_F(EkZoomBlurTest, ALevelThatCannotBeMadeCopiesTheInputAndFails)
{
    expectCopyWithoutLevels("zoom blur", CEkZoomBlurDesc::ParamLength, CEkZoomBlurDesc::ParamMipmap,
                            "Zoom blur could not draw!");
}

TEST_F(EkZoomBlurTest, MaximalLengthStaysFinite)
{
    // Joins the longest blur used in these tests with a centre moved off the middle; the other
    // parameters are not set here.
    expectFiniteAtExtremes("zoom blur", CEkZoomBlurDesc::ParamMipmap, [](IEkEffectSettings* v) {
        v->SetFloatVal(CEkZoomBlurDesc::ParamLength, 1000.0);
        v->SetFloatVal(CEkZoomBlurDesc::ParamCenterX, 1.0);
    });
}

} // namespace
