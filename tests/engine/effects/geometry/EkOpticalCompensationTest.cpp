// "optical compensation": the half-angles and ranges at 1920 x 1080, where
// the middle of the right edge samples, the moved centre, the FOV of 180,
// and the picture against numpy in both programs, modes and wrap modes, both
// formats and row orders.
#include "engine/effects/geometry/EkOpticalCompensation.h"
#include "tests/engine/effects/geometry/EkLensEffectRig.h"

namespace {

// Smooth waves that repeat across every edge, so that a repeating sampler
// meets no seam: its rounding there would show as large differences.
EkRgbaImage periodicPicture(int32_t width, int32_t height)
{
    // Two pi: each wave below completes a whole number of periods across the frame (2, 3 or 1), so
    // its values at coordinates 0 and 1 are equal.
    const double tau = 6.283185307179586;
    EkRgbaImage pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Coordinates are taken at pixel centres, so for a width of 96 they run from 0.5 / 96
            // to 95.5 / 96. The waves stay between 0.2 and 0.8, which keeps them clear of clipping
            // in byte frames.
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            pixels.insert(pixels.end(),
                          {float(0.5 + 0.3 * std::cos(tau * 2 * u)),
                           float(0.5 + 0.3 * std::cos(tau * 3 * v)),
                           float(0.5 + 0.3 * std::sin(tau * u) * std::sin(tau * v)), 1.0f});
        }
    return pixels;
}

// One set of parameters for both sides: optics() turns it into effect settings and json() into
// numpy's parameters. A new field has to be added to both, or the two pictures are made from
// different inputs.
struct SOptics {
    float fov = 45;
    bool invert = false;
    // The strings point at literals, so copies of the struct held by the test cases stay valid.
    const char* axis = "x";
    const char* wrap = "mirror";
    bool axisX = true, axisY = true;
    float centerX = 0, centerY = 0;
    const char* mode = "default";
};

class EkOpticalCompensationTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        EkWarpEffectTest::SetUp();
        m_effect = effect("optical compensation");
    }

    // Each field is written, defaults included, so a case does not depend on what the effect's own
    // defaults are.
    IEkEffectSettings* optics(const SOptics& o)
    {
        IEkEffectSettings* values = settings(m_effect);
        values->SetFloatVal(CEkOpticalCompensationDesc::ParamFov, o.fov);
        values->SetBooleanVal(CEkOpticalCompensationDesc::ParamInvert, o.invert);
        values->SetStringVal(CEkOpticalCompensationDesc::ParamAxis, CEkString(o.axis));
        values->SetStringVal(CEkOpticalCompensationDesc::ParamWrapMode, CEkString(o.wrap));
        values->SetBooleanVal(CEkOpticalCompensationDesc::ParamEnableAxisX, o.axisX);
        values->SetBooleanVal(CEkOpticalCompensationDesc::ParamEnableAxisY, o.axisY);
        values->SetFloatVal(CEkOpticalCompensationDesc::ParamCenterX, o.centerX);
        values->SetFloatVal(CEkOpticalCompensationDesc::ParamCenterY, o.centerY);
        values->SetStringVal(CEkOpticalCompensationDesc::ParamCompensationMode, CEkString(o.mode));
        return values;
    }

    // The text serves both as numpy's input and as the label of a failing case. The strings are
    // inserted without escaping, so they must not contain quotes, and the text has to fit into the
    // 400 characters.
    static std::string json(const SOptics& o, bool bottomUp)
    {
        char text[400];
        std::snprintf(text, sizeof text,
                      R"({"bottomUp": %s, "fov": %g, "invert": %s, "axis": "%s", "wrap": "%s",)"
                      R"( "axisX": %d, "axisY": %d, "centerX": %g, "centerY": %g, "mode": "%s"})",
                      EkJsonBool(bottomUp), double(o.fov), EkJsonBool(o.invert), o.axis, o.wrap,
                      o.axisX ? 1 : 0, o.axisY ? 1 : 0, double(o.centerX), double(o.centerY),
                      o.mode);
        return text;
    }

    IEkVideoEffect* m_effect = nullptr;
};

TEST_F(EkOpticalCompensationTest, OnlyAFieldOfViewOfZeroPassesTheFrameThrough)
{
    // Only the field of view differs from the defaults, so it alone decides between the two
    // answers.
    SOptics none;
    none.fov = 0;
    EXPECT_TRUE(identity(m_effect, optics(none)));
    EXPECT_FALSE(identity(m_effect, optics(SOptics())));
}

TEST_F(EkOpticalCompensationTest, DefaultsAtFullHdSampleTheRightEdgeFartherForwardAndNearerInverted)
{
    using Optics = CEkOpticalCompensation;
    // The half-angle along the chosen axis is 45 / 2 = 22.5 degrees, or 0.3927. The other follows
    // from the frame's shape: atan(tan(22.5 degrees) * 1080 / 1920) = 0.2289, not simply 0.3927 *
    // 9 / 16 = 0.2209.
    const Optics::SRanges forward = Optics::ranges(45, true, 1920, 1080, 0, 0, false, false);
    EXPECT_NEAR(forward.horizontalHalfAngle, 0.3926991f, 1e-6f);
    EXPECT_NEAR(forward.verticalHalfAngle, 0.2289112f, 1e-6f);
    // The middle of the right edge: p = (1, 0.5), so q = (tan A, 0).
    const float theta = std::asin(forward.input[2]);
    // The sample position is the angle's place within the output range. asin(0.41421) is 0.42708,
    // and (0.42708 + 0.39270) / 0.78540 = 1.04377, which lies past the right edge, where the wrap
    // mode decides.
    EXPECT_NEAR((theta - forward.output[0]) / (forward.output[2] - forward.output[0]), 1.04377f,
                1e-4f);
    const Optics::SRanges inverse = Optics::ranges(45, true, 1920, 1080, 0, 0, false, true);
    // Inverted, the input range holds angles and the output range tangents: sin(0.39270) =
    // 0.38268, and (0.38268 + 0.41421) / 0.82843 = 0.96194, just inside the edge.
    const float q = std::sin(inverse.input[2]);
    EXPECT_NEAR((q - inverse.output[0]) / (inverse.output[2] - inverse.output[0]), 0.96194f, 1e-4f);
    // A vertical field of view swaps the roles; "X" in capitals is still x.
    const Optics::SRanges vertical = Optics::ranges(45, false, 1920, 1080, 0, 0, false, false);
    EXPECT_NEAR(vertical.verticalHalfAngle, 0.3926991f, 1e-6f);
    // The wider side now gets the larger angle: atan(0.41421 * 1920 / 1080) is about 0.635.
    EXPECT_GT(vertical.horizontalHalfAngle, 0.3926991f);
}

TEST_F(EkOpticalCompensationTest, AMovedCentreNarrowsItsSideAndAFullFieldOfViewStaysFinite)
{
    using Optics = CEkOpticalCompensation;
    // The ranges are stored as low x, low y, high x, high y. A positive centre shortens the high
    // end, 1 - 0.5 = 0.5 of a, and a negative one the low end, 1 - 0.25 = 0.75 of b; the opposite
    // ends keep their full half-angle.
    const Optics::SRanges moved = Optics::ranges(45, true, 1920, 1080, 0.5f, -0.25f, false, true);
    const float a = moved.horizontalHalfAngle, b = moved.verticalHalfAngle;
    EXPECT_FLOAT_EQ(moved.input[0], -a);
    EXPECT_FLOAT_EQ(moved.input[2], 0.5f * a);
    EXPECT_FLOAT_EQ(moved.input[1], -0.75f * b);
    EXPECT_FLOAT_EQ(moved.input[3], b);
    for (const bool restraint : {false, true})
        for (const bool inverse : {false, true}) {
            // At 180 degrees the half-angle is 90, where the tangent has no finite value. All four
            // pairings of mode and direction are tried, since they need not use the same formulas.
            const Optics::SRanges full =
                Optics::ranges(180, true, 1920, 1080, 0, 0, restraint, inverse);
            for (const float value : full.input)
                EXPECT_TRUE(std::isfinite(value));
            for (const float value : full.output)
                EXPECT_TRUE(std::isfinite(value));
        }
}

TEST_F(EkOpticalCompensationTest, MatchesNumpyInBothProgramsModesAndWrapsInBothFormatsAndRowOrders)
{
    const int32_t width = 96, height = 64;
    const EkRgbaImage source = periodicPicture(width, height);
    // Case 0 keeps the defaults. The others combine changes and also vary the capitals in the
    // names, so reading a name in another case is tested along with the picture.
    std::vector<SOptics> settingsCases(8);
    settingsCases[1].invert = true;
    settingsCases[2].fov = 120;
    settingsCases[2].wrap = "Repeat";
    settingsCases[3].fov = 150;
    settingsCases[3].wrap = "CLAMP";
    settingsCases[3].mode = "Restraint";
    settingsCases[4].fov = 90;
    settingsCases[4].invert = true;
    settingsCases[4].mode = "restraint";
    settingsCases[4].axis = "y";
    // The horizontal centre is moved while the vertical axis is switched off, so the picture shows
    // how a disabled axis and a moved centre act together.
    settingsCases[5].centerX = 0.5f;
    settingsCases[5].centerY = 0.3f;
    settingsCases[5].axisY = false;
    settingsCases[6].fov = 170;
    settingsCases[6].wrap = "folded";
    settingsCases[6].axis = "X";
    // The extreme field of view is inverted, with a moved vertical centre and the horizontal axis
    // off. This carries the check for finite ranges above through to rendered pixels.
    settingsCases[7].fov = 180;
    settingsCases[7].invert = true;
    settingsCases[7].centerY = -0.6f;
    settingsCases[7].axisX = false;
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        const EkRgbaImage input = stored(source, width, height, format);
        std::vector<SEkNumpyCase> cases;
        for (const bool bottomUp : {true, false})
            for (const SOptics& one : settingsCases)
                cases.push_back({json(one, bottomUp),
                                 "format " + std::to_string(format) + " " + json(one, bottomUp),
                                 [=] {
                                     // The capture by value keeps the input and the settings for
                                     // the later call, when the loop variables no longer exist.
                                     return renderPicture(m_effect, optics(one), input, width,
                                                          height, format, bottomUp);
                                 }});
        // Numpy gets the same stored input as the effect, so rounding into the frame format is not
        // counted as a difference between them.
        EkExpectCasesAsLensReference("optical", input, width, height, format, cases, 2.0f, 1.0f);
    }
}

TEST_F(EkOpticalCompensationTest, ATopDownInputNegatesTheVerticalCentre)
{
    const int32_t width = 48, height = 32;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    SOptics moved;
    // The horizontal centre stays at 0, so the row order can matter only through the vertical one.
    // If its sign were not turned for top-down rows, the lens would sit on the opposite half of
    // the picture and the comparison would fail.
    moved.centerY = 0.5f;
    moved.fov = 100;
    // Either way the picture comes out the same way up.
    const EkRgbaImage bottomUp =
        renderPicture(m_effect, optics(moved), source, width, height, kEkHalfFrame, true);
    const EkRgbaImage topDown =
        renderPicture(m_effect, optics(moved), source, width, height, kEkHalfFrame, false);
    EkExpectCodesWithin(topDown, bottomUp, 1.0f, 0.5f, false, "top-down against bottom-up");
}

} // namespace
