// "vignette": its picture against numpy on a premultiplied picture with an
// alpha ramp, in both formats and row orders, the clear centre, transparent
// input and the half-float gain.
#include "engine/effects/geometry/EkVignetteEffect.h"
#include "tests/engine/effects/geometry/EkLensEffectRig.h"

namespace {

// Renders "vignette" over made-up pictures and compares the result with a numpy reference, with a
// formula for the opacity and with fixed values. The effect is created once per test in SetUp,
// after the base class has set up its rig, and vignette() builds the settings for it. The defaults
// are opaque black, an alpha range of 0 to 1 and a gain of 1, so a test names only what it varies.
class EkVignetteEffectTest : public EkWarpEffectTest {
protected:
    IEkEffectSettings* vignette(float degree, SEkColor color = {0, 0, 0, 1}, float minAlpha = 0,
                                float maxAlpha = 1, float gain = 1)
    {
        IEkEffectSettings* values = settings(m_effect);
        values->SetFloatVal(CEkVignetteEffectDesc::ParamDegree, degree);
        values->SetColorVal(CEkVignetteEffectDesc::ParamColor, color);
        values->SetFloatVal(CEkVignetteEffectDesc::ParamMinAlpha, minAlpha);
        values->SetFloatVal(CEkVignetteEffectDesc::ParamMaxAlpha, maxAlpha);
        values->SetSdrToHdrGain(gain);
        return values;
    }

    void SetUp() override
    {
        EkWarpEffectTest::SetUp();
        m_effect = effect("vignette");
    }

    IEkVideoEffect* m_effect = nullptr;
};

TEST_F(EkVignetteEffectTest, OnlyDegreeZeroPassesTheFrameThrough)
{
    // Degree zero is enough for identity, even with a red colour and a minimum alpha of 0.7. The
    // next two lines place the cut-off between 5e-6 and 0.01.
    EXPECT_TRUE(identity(m_effect, vignette(0, {1, 0, 0, 1}, 0.7f)));
    EXPECT_TRUE(identity(m_effect, vignette(5e-6f)));
    EXPECT_FALSE(identity(m_effect, vignette(0.01f)));
}

TEST_F(EkVignetteEffectTest, MatchesNumpyInBothFormatsAndRowOrders)
{
    const int32_t width = 96, height = 64;
    const EkRgbaImage source = EkTestSourcePicture(width, height, 0.25f);
    ASSERT_FALSE(source.empty());
    const struct {
        float degree;
        SEkColor color;
        float minAlpha, maxAlpha;
    } settingsCases[] = {
        {1.0f, {0, 0, 0, 1}, 0.0f, 1.0f},
        {0.5f, {0.2f, 0.4f, 0.9f, 1}, 0.2f, 0.8f},
        {0.3f, {1, 1, 1, 0.5f}, 0.0f, 0.6f},
    };
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        // The reference starts from the picture as the format stores it, so rounding on upload
        // does not count as a difference.
        const EkRgbaImage input = stored(source, width, height, format);
        std::vector<SEkNumpyCase> cases;
        for (const bool bottomUp : {true, false})
            for (const auto& s : settingsCases) {
                char json[256];
                // %g prints six significant digits, so 0.2f reaches numpy as 0.2. The colour's
                // alpha is not passed on, so the third case, with alpha 0.5, matches only if that
                // alpha has no effect on the picture.
                std::snprintf(json, sizeof json,
                              R"({"bottomUp": %s, "degree": %g, "color": [%g, %g, %g],)"
                              R"( "minAlpha": %g, "maxAlpha": %g})",
                              EkJsonBool(bottomUp), double(s.degree), double(s.color.red),
                              double(s.color.green), double(s.color.blue), double(s.minAlpha),
                              double(s.maxAlpha));
                // The lambda is stored and outlives this loop pass, so it captures by value: the
                // settings and the input picture are copied into it.
                cases.push_back(
                    {json, std::string("format ") + std::to_string(format) + " " + json, [=] {
                         return renderPicture(m_effect,
                                              vignette(s.degree, s.color, s.minAlpha, s.maxAlpha),
                                              input, width, height, format, bottomUp);
                     }});
            }
        EkExpectCasesAsLensReference("vignette", input, width, height, format, cases, 2.0f, 1.0f);
    }
}

TEST_F(EkVignetteEffectTest, DarkensWithTheSquaredDistanceAndKeepsTheCentreClear)
{
    const int32_t size = 64;
    const EkRgbaImage white(size_t(size) * size * 4, 1.0f);
    for (const bool bottomUp : {true, false}) {
        const EkRgbaImage full =
            renderPicture(m_effect, vignette(1), white, size, size, kEkHalfFrame, bottomUp);
        for (const auto& at : {std::array<int32_t, 2>{0, 0}, {40, 12}, {32, 32}, {63, 63}}) {
            const float du = (at[0] + 0.5f) / size - 0.5f, dv = (at[1] + 0.5f) / size - 0.5f;
            // 0.7071 is the distance from the centre to a corner. Pixel 0, 0 has squared distance
            // 0.4845, so its opacity is about 0.97 and white falls to 0.03; pixel 32, 32 stays at
            // nearly 1.
            const float opacity = (du * du + dv * dv) / (0.7071f * 0.7071f);
            EXPECT_NEAR(EkPixelAt(full, size, at[0], at[1])[0], 1.0f - opacity, 2e-3f)
                << at[0] << ", " << at[1];
            EXPECT_EQ(EkPixelAt(full, size, at[0], at[1])[3], 1.0f);
        }
        const EkRgbaImage half =
            renderPicture(m_effect, vignette(0.5f), white, size, size, kEkHalfFrame, bottomUp);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                const float du = (x + 0.5f) / size - 0.5f, dv = (y + 0.5f) / size - 0.5f;
                // At degree 0.5 darkening starts at half the corner distance, 0.3535. Inside it
                // white must stay exactly 1, hence the exact comparison.
                if (std::sqrt(du * du + dv * dv) < 0.3535f) {
                    ASSERT_EQ(EkPixelAt(half, size, x, y)[0], 1.0f) << x << ", " << y;
                }
            }
    }
}

TEST_F(EkVignetteEffectTest, TransparentPixelsStayTransparent)
{
    const int32_t size = 16;
    const EkRgbaImage clear(size_t(size) * size * 4, 0.0f);
    // A minimum and maximum alpha of 1 put the vignette at full strength everywhere. Colour in a
    // pixel with zero alpha would break premultiplication, so the result must equal the input
    // exactly.
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
        EXPECT_EQ(renderPicture(m_effect, vignette(1, {1, 0.5f, 0, 1}, 1, 1), clear, size, size,
                                format, true),
                  clear)
            << "format " << format;
}

TEST_F(EkVignetteEffectTest, HalfFloatOutputsBrightenTheColourByTheGainAboveOne)
{
    const int32_t size = 8;
    const EkRgbaImage black = [] {
        EkRgbaImage pixels(size_t(size) * size * 4, 0.0f);
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 1.0f;
        return pixels;
    }();
    // With both alphas at 1 the colour covers the black picture, so the first pixel is enough. A
    // gain of 2 lifts 0.5 to 1.0 in half float, a gain of 0.5 acts as 1, and byte frames ignore
    // the gain, storing 0.5 as 128.
    const struct {
        int32_t format;
        float gain, expected;
    } cases[] = {{kEkHalfFrame, 2.0f, 1.0f},
                 {kEkHalfFrame, 1.0f, 0.5f},
                 {kEkHalfFrame, 0.5f, 0.5f},
                 {kEkByteFrame, 2.0f, 128.0f / 255.0f}};
    for (const auto& c : cases) {
        const EkRgbaImage result =
            renderPicture(m_effect, vignette(1, {0.5f, 0.5f, 0.5f, 1}, 1, 1, c.gain), black, size,
                          size, c.format, true);
        EXPECT_NEAR(result[0], c.expected, 1e-3f) << "format " << c.format << " gain " << c.gain;
        EXPECT_EQ(result[3], 1.0f);
    }
}

} // namespace
