// "camera distortion": its picture against numpy for each wrap mode in both
// formats and row orders, the corner factor of the defaults, negative
// factors held at 0.001 and the wrap names in any case.
#include "engine/effects/geometry/EkCameraDistortion.h"
#include "tests/engine/effects/geometry/EkLensEffectRig.h"

namespace {

// SLens() stands for the effect's defaults in the tests below, so a changed default in the effect
// has to be followed here.
struct SLens {
    float intensity = 0.5f;
    const char* wrap = "mirror";
    float centerX = 0, centerY = 0;
    std::array<float, 6> k = {1, 1, 1, 1, 1, 1};
};

class EkCameraDistortionTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        // The rig has to be set up before an effect can be asked of it.
        EkWarpEffectTest::SetUp();
        m_effect = effect("camera distortion");
    }

    IEkEffectSettings* lens(const SLens& lens)
    {
        IEkEffectSettings* values = settings(m_effect);
        values->SetFloatVal(CEkCameraDistortionDesc::ParamIntensity, lens.intensity);
        values->SetStringVal(CEkCameraDistortionDesc::ParamWrapMode, CEkString(lens.wrap));
        values->SetFloatVal(CEkCameraDistortionDesc::ParamCenterX, lens.centerX);
        values->SetFloatVal(CEkCameraDistortionDesc::ParamCenterY, lens.centerY);
        // The six factors are reached by arithmetic on ids: they must stay 100 apart, starting at
        // ParamK1X, and in the order of k, so that k[5] goes to ParamK1X + 500.
        for (int32_t i = 0; i < 6; ++i)
            values->SetFloatVal(CEkCameraDistortionDesc::ParamK1X + 100 * i, lens.k[size_t(i)]);
        return values;
    }

    static std::string json(const SLens& lens, bool bottomUp)
    {
        // The wrap name goes in unescaped, so it must not contain quotes or backslashes. snprintf
        // cuts off text beyond the buffer, which would leave broken JSON; a longer format needs a
        // larger array.
        char text[320];
        std::snprintf(text, sizeof text,
                      R"({"bottomUp": %s, "intensity": %g, "wrap": "%s", "centerX": %g,)"
                      R"( "centerY": %g, "k": [%g, %g, %g, %g, %g, %g]})",
                      EkJsonBool(bottomUp), double(lens.intensity), lens.wrap, double(lens.centerX),
                      double(lens.centerY), double(lens.k[0]), double(lens.k[1]), double(lens.k[2]),
                      double(lens.k[3]), double(lens.k[4]), double(lens.k[5]));
        return text;
    }

    IEkVideoEffect* m_effect = nullptr;
};

TEST_F(EkCameraDistortionTest, OnlyIntensityZeroPassesTheFrameThrough)
{
    SLens none;
    none.intensity = 0;
    EXPECT_TRUE(identity(m_effect, lens(none)));
    EXPECT_FALSE(identity(m_effect, lens(SLens())));
}

TEST_F(EkCameraDistortionTest, MatchesNumpyForEachWrapInBothFormatsAndRowOrders)
{
    const int32_t width = 96, height = 64;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    ASSERT_FALSE(source.empty());
    // Entry 0 stays at the defaults. Wrap names are passed to the script as spelled here, so it
    // has to read "REPEAT", "Clamp" and the empty name as the effect does.
    std::vector<SLens> lenses(5);
    lenses[1].wrap = "REPEAT";
    lenses[1].intensity = 0.3f;
    lenses[2].wrap = "Clamp";
    lenses[2].centerX = 0.3f;
    lenses[2].centerY = -0.4f;
    lenses[3].wrap = "";
    lenses[3].k = {-0.4f, 0.5f, -0.2f, 0.3f, -0.9f, 0.1f};
    // Factors below zero are held at 0.001: the picture collapses onto the centre.
    lenses[4].intensity = 1.0f;
    lenses[4].k = {-1, -1, -1, 1, -1, -1};
    // Two formats, two row orders and five lenses give 20 pictures, compared in one batch of ten
    // per format.
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        const EkRgbaImage input = stored(source, width, height, format);
        std::vector<SEkNumpyCase> cases;
        for (const bool bottomUp : {true, false})
            for (const SLens& one : lenses)
                cases.push_back({json(one, bottomUp),
                                 "format " + std::to_string(format) + " " + json(one, bottomUp),
                                 [=] {
                                     // Rendering is put off until the comparison calls this. The
                                     // capture copies the lens and the input, but m_effect is
                                     // reached through the fixture, which must still be alive.
                                     return renderPicture(m_effect, lens(one), input, width, height,
                                                          format, bottomUp);
                                 }});
        EkExpectCasesAsLensReference("camera", input, width, height, format, cases, 2.0f, 1.0f);
    }
}

TEST_F(EkCameraDistortionTest, DefaultsSampleTheCornerFarOutAndWrapNamesIgnoreCase)
{
    // At a corner d = 1.41421 and the factor is 1 + 0.5 (d + d^2 + d^4) = 4.70711.
    const float d = 2.0f * std::sqrt(0.5f);
    EXPECT_NEAR(1 + 0.5f * (d + d * d + d * d * d * d), 4.70711f, 1e-5f);
    EXPECT_EQ(CEkCameraDistortion::wrapOf(CEkString("REPEAT")), EEkEdgeWrap::Repeat);
    EXPECT_EQ(CEkCameraDistortion::wrapOf(CEkString("cLaMp")), EEkEdgeWrap::Clamp);
    // Names are compared whole: "clamp " with its trailing space is not trimmed and falls back to
    // Mirror like any unknown name.
    for (const char* other : {"mirror", "", "wrap", "clamp "})
        EXPECT_EQ(CEkCameraDistortion::wrapOf(CEkString(other)), EEkEdgeWrap::Mirror) << other;

    // The coordinate picture shows where each pixel sampled: the corner pixel
    // reads (0.5 + 4.70711 x offset) mirrored back into the texture.
    const int32_t size = 64;
    // Half floats keep the sampled coordinates finer than steps of 1/255.
    const EkRgbaImage result = renderPicture(
        m_effect, lens(SLens()), EkCoordinatePicture(size, size), size, size, kEkHalfFrame, true);
    // The corner pixel's centre lies half a pixel inside the corner: 0.5 / 64 - 0.5 = -0.4921875.
    // Its factor is therefore about 4.543 and not the 4.707 of the exact corner.
    const float offset = 0.5f / size - 0.5f;
    const float corner =
        1.0f + 0.5f * (2.0f * std::sqrt(2.0f) * std::fabs(offset) + 8.0f * offset * offset +
                       64.0f * offset * offset * offset * offset);
    float reached = 0.5f + corner * offset;
    // Mirroring repeats every 2 units. Here 0.5 - 4.543 x 0.4921875 is about -1.736; its half
    // rounds to -1, and adding 2 gives 0.264. The check allows an error of one texel, 1/64.
    reached = std::fabs(reached - 2.0f * std::round(reached / 2.0f));
    EXPECT_NEAR(EkPixelAt(result, size, 0, size - 1)[0], reached, 1.0f / size);
}

TEST_F(EkCameraDistortionTest, FramesOfOneAndTwoPixelsDrawWithoutNaN)
{
    // With one pixel the centre offset is 0.5 / 1 - 0.5 = 0, so the distance from the lens centre
    // is zero; with two it is 0.25 either way. Infinite values fail the check as well as NaN.
    for (const int32_t size : {1, 2}) {
        const EkRgbaImage source = EkCoordinatePicture(size, size);
        const EkRgbaImage result =
            renderPicture(m_effect, lens(SLens()), source, size, size, kEkHalfFrame, true);
        for (float value : result)
            EXPECT_TRUE(std::isfinite(value));
    }
}

} // namespace
