// "distortion": the curve texture's 16-bit split, the edge modes and both
// axes against numpy on llvmpipe, the cache of curve textures.
#include "engine/effects/geometry/EkDistortion.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"
#include "tests/support/EkLogCapture.h"

namespace {

// Checks the curve table's bytes on the CPU, then draws with the effect. The curves below serve
// both: the texel test samples them directly, and the picture test hands the same 8-bit table to
// the numpy reference, so the two sides can differ only in how they warp. Drawing tests fill their
// settings through distortion() and render with renderPicture(). The cache test looks into the
// effect's own curve cache and counts uploads as curves are drawn.
const char kDefaultCurve[] = "(0,0),(0,0),(0.118,0.118),(0.5,0),(0.382,0.118),(0.618,-0.118)(1,0),"
                             "(0.882,-0.118),(1,0)";
// Keyframes at 0.25 (0.5) and 0.75 (-0.25) whose control points sit on them.
const char kPartialCurve[] =
    "(0.25,0.5),(0.25,0.5),(0.25,0.5),(0.75,-0.25),(0.75,-0.25),(0.75,-0.25)";
// From 2 at the left to -3 at the right.
const char kSteepCurve[] = "(0,2),(0,2),(0,2),(1,-3),(1,-3),(1,-3)";

// Builds the whole table for one lookup and picks the four bytes of entry i, which must lie in 0
// to 255.
std::array<uint8_t, 4> texel(const CEkString& curve, int32_t i)
{
    const auto texels = CEkDistortionCurveCache::texels(curve);
    return {texels[size_t(i) * 4], texels[size_t(i) * 4 + 1], texels[size_t(i) * 4 + 2],
            texels[size_t(i) * 4 + 3]};
}

TEST(EkDistortionCurveTest, TexelsHoldMagnitudeInSixteenBitsAndSignInBlue)
{
    const struct {
        const char* curve;
        int32_t index;
        // Red is the high byte, green the low byte, and blue is 255 for a positive sign or 0 for a
        // negative one. 0.5 x 65535 rounds to 32768 = 128 x 256 + 0, and -0.25 gives 16384 = 64 x
        // 256 + 0 with blue 0.
        std::array<uint8_t, 4> bytes;
    } cases[] = {
        // The empty curve is the straight line: i / 255 is i x 257 / 65535.
        {"", 0, {0, 0, 255, 255}},
        {"", 1, {1, 1, 255, 255}},
        {"", 200, {200, 200, 255, 255}},
        {"", 255, {255, 255, 255, 255}},
        // Beyond plus or minus 1 the limits are stored.
        {kSteepCurve, 0, {255, 255, 255, 255}},
        {kSteepCurve, 255, {255, 255, 0, 255}},
        // Outside its keyframes a curve holds their values: 0.5 and -0.25.
        {kPartialCurve, 0, {128, 0, 255, 255}},
        {kPartialCurve, 40, {128, 0, 255, 255}},
        {kPartialCurve, 255, {64, 0, 0, 255}},
        {kPartialCurve, 220, {64, 0, 0, 255}},
        // The default wave starts and ends at 0 and rises first.
        {kDefaultCurve, 0, {0, 0, 255, 255}},
        {kDefaultCurve, 255, {0, 0, 255, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texel(CEkString(c.curve), c.index), c.bytes) << c.curve << " at " << c.index;
    const auto wave = CEkDistortionCurveCache::texels(CEkString(kDefaultCurve));
    // Reverses the packing: bytes 64, 0 with blue 0 become -(64 x 256) / 65535, about -0.25.
    const auto value = [&](int32_t i) {
        return (wave[size_t(i) * 4] * 256 + wave[size_t(i) * 4 + 1]) / 65535.0 *
               (wave[size_t(i) * 4 + 2] ? 1 : -1);
    };
    // Entries 64 and 191 lie about a quarter and three quarters along. A cubic from 0 to 0 with
    // both control heights at 0.118 reaches 0.75 x 0.118 = 0.0885 halfway, and the second half
    // mirrors it below zero.
    EXPECT_NEAR(value(64), 0.09, 0.01);
    EXPECT_NEAR(value(191), -0.09, 0.01);
}

class EkDistortionTest : public EkWarpEffectTest {
protected:
    IEkEffectSettings* distortion(IEkVideoEffect* of, const char* curve, bool vertical,
                                  float intensity, const char* mode)
    {
        IEkEffectSettings* values = settings(of);
        values->SetStringVal(CEkDistortionDesc::ParamCurve, CEkString(curve));
        values->SetBooleanVal(CEkDistortionDesc::ParamIsVertical, vertical);
        values->SetFloatVal(CEkDistortionDesc::ParamIntensity, intensity);
        values->SetStringVal(CEkDistortionDesc::ParamWarpMode, CEkString(mode));
        return values;
    }
};

TEST_F(EkDistortionTest, PicturesMatchNumpyInEveryModeAndAxis)
{
    // The this-> is needed: the new variable already hides the method of the same name inside its
    // own initializer.
    IEkVideoEffect* effect = this->effect("distortion");
    const int32_t width = 96, height = 54;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    ASSERT_FALSE(source.empty());
    const struct {
        const char* curve;
        bool vertical;
        float intensity;
        const char* mode;  // as set
        const char* known; // as numpy names it
    } cases[] = {
        {kDefaultCurve, false, 1.0f, "repeat", "repeat"},
        {"", true, 0.3f, "mirror", "mirror"},
        {kPartialCurve, false, -0.5f, "clamp", "clamp"},
        {kDefaultCurve, true, 2.0f, "MIRROR", "mirror"},
        {kSteepCurve, true, 0.4f, "Repeat", "repeat"},
    };
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        std::vector<SEkNumpyCase> numpyCases;
        for (const auto& c : cases) {
            // Writes the table as a JSON list. A length above 1 means something follows the
            // opening bracket, so every byte but the first gets a comma before it.
            std::string curve = "[";
            for (uint8_t byte : CEkDistortionCurveCache::texels(CEkString(c.curve)))
                curve += (curve.size() > 1 ? ", " : "") + std::to_string(byte);
            for (const bool bottomUp : {true, false})
                numpyCases.push_back(
                    {"{\"curve\": " + curve + "], \"vertical\": " + EkJsonBool(c.vertical) +
                         ", \"intensity\": " + std::to_string(c.intensity) + ", \"mode\": \"" +
                         c.known + "\", \"bottomUp\": " + EkJsonBool(bottomUp) + "}",
                     std::string(c.mode) + " '" + c.curve + "' format " + std::to_string(format) +
                         (bottomUp ? " bottom-up" : ""),
                     [&, c, format, bottomUp] {
                         // This runs only once the case list is handed over, after the loops that
                         // built it have ended. The loop variables are therefore captured by copy,
                         // while the effect and the source outlive the call and can be captured by
                         // reference.
                         return renderPicture(
                             effect, distortion(effect, c.curve, c.vertical, c.intensity, c.mode),
                             source, width, height, format, bottomUp);
                     }});
        }
        // One comparison covers the ten cases of a format, five curves in two row orders. The
        // reference gets the picture as stored for that same format.
        EkExpectCasesAsNumpy("distortion", stored(source, width, height, format), width, height,
                             format, numpyCases, 2.0f, 2.0f);
    }
}

TEST_F(EkDistortionTest, VerticalDisplacementMovesTheSameWayOnScreenForBothRowOrders)
{
    IEkVideoEffect* effect = this->effect("distortion");
    const int32_t width = 64, height = 48;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    // The empty curve is a straight line, so the shift grows across the width from nothing at the
    // left to 0.25 x 48 = 12 rows at the right.
    const EkRgbaImage bottomUp = renderPicture(effect, distortion(effect, "", true, 0.25f, "clamp"),
                                               source, width, height, kEkByteFrame, true);
    const EkRgbaImage topDown = renderPicture(effect, distortion(effect, "", true, 0.25f, "clamp"),
                                              source, width, height, kEkByteFrame, false);
    EkExpectPictureNear(topDown, bottomUp, 1.5f / 255.0f, false, "top-down against bottom-up");
    // The right column moves up by a quarter of the frame: it shows row y + 12.
    const EkRgbaImage input = stored(source, width, height, kEkByteFrame);
    // Stops where row y + 12 would leave the frame. Below that the clamp mode repeats the edge and
    // the simple offset no longer holds.
    for (int32_t y = 0; y + 12 < height; y += 5)
        EXPECT_NEAR(EkPixelAt(bottomUp, width, width - 1, y)[1],
                    EkPixelAt(input, width, width - 1, y + 12)[1], 0.1f)
            << "row " << y;
}

TEST_F(EkDistortionTest, UnknownModeClampsTheEdgesAndWarns)
{
    IEkVideoEffect* effect = this->effect("distortion");
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    const EkRgbaImage clamped = renderPicture(
        effect, distortion(effect, kDefaultCurve, false, 3.0f, "clamp"), source, width, height,
        kEkByteFrame, true);
    // Capturing starts after the clamp render, so the warning found here can only come from the
    // unknown mode.
    EkLogCapture log;
    const EkRgbaImage unknown = renderPicture(
        effect, distortion(effect, kDefaultCurve, false, 3.0f, "wobble"), source, width, height,
        kEkByteFrame, true);
    EkExpectPictureNear(unknown, clamped, 1.5f / 255.0f, false, "unknown mode against clamp");
    EXPECT_TRUE(log.contains("Unknown distortion warp mode wobble")) << log.text();
    EkLogCapture again;
    renderPicture(effect, distortion(effect, kDefaultCurve, false, 3.0f, "wobble"), source, width,
                  height, kEkByteFrame, true);
    EXPECT_FALSE(again.contains("Unknown distortion warp mode")) << "warned once";
}

TEST_F(EkDistortionTest, IntensityWithinTheToleranceOfZeroPassesTheFrameThrough)
{
    IEkVideoEffect* effect = this->effect("distortion");
    // The limit applies to the magnitude and includes 1e-5 itself. Naming std::pair in the first
    // element gives the braced ones after it their type.
    for (const auto& [intensity, passes] :
         {std::pair{0.0f, true}, {1e-5f, true}, {-1e-5f, true}, {2e-5f, false}, {1.0f, false}})
        EXPECT_EQ(identity(effect, distortion(effect, kDefaultCurve, false, intensity, "repeat")),
                  passes)
            << intensity;
}

TEST_F(EkDistortionTest, CacheKeepsTheSixteenLatestCurvesAndUploadsEachOnce)
{
    IEkVideoEffect* effect = this->effect("distortion");
    auto* distortionEffect = dynamic_cast<CEkDistortion*>(effect);
    ASSERT_TRUE(distortionEffect);
    const EkRgbaImage source = EkSmoothSourcePicture(16, 16);
    // The number sets the height at the right end in hundredths: 16 gives "16e-2", or 0.16.
    // Different numbers make different strings, and so separate cache entries.
    const auto curveText = [](int32_t i) {
        return "(0,0),(0,0),(0,0),(1," + std::to_string(i) + "e-2),(1,0),(1,0)";
    };
    const auto draw = [&](const std::string& curve) {
        renderPicture(effect, distortion(effect, curve.c_str(), false, 1.0f, "repeat"), source, 16,
                      16, kEkByteFrame, true);
    };
    // Seventeen curves are one more than the cache holds, so the first is dropped while all
    // seventeen have been uploaded.
    for (int32_t i = 0; i < 17; ++i)
        draw(curveText(i));
    const CEkDistortionCurveCache& cache = distortionEffect->curveCache();
    EXPECT_EQ(cache.count(), 16u);
    EXPECT_EQ(cache.uploads(), 17);
    // Draws the newest curve and the oldest one still held. Neither adds an upload, which places
    // the dropped entry at curve 0.
    draw(curveText(16));
    draw(curveText(1));
    EXPECT_EQ(cache.uploads(), 17) << "the latest curves are kept";
    draw(curveText(0));
    EXPECT_EQ(cache.uploads(), 18) << "the first curve was pushed out";
    EXPECT_EQ(cache.count(), 16u);
}

} // namespace
