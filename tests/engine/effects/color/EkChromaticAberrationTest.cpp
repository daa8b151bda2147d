// "chromatic aberration": the mode strings and corner strengths, the fringe
// and blend passes against numpy in every variation, wrap and blending mode,
// with the blurred fringe, in both formats and orientations; the identity,
// frames and sub-effects that cannot be had, and extreme values.
#include "engine/effects/color/EkChromaticAberration.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {
using Effect = CEkChromaticAberration;

// Each text goes through all three parsers, though at most one of them knows it. The other two
// must fall back to their defaults: uniform variation, plain linear sampling and no blending
// switch.
TEST(EkChromaticAberrationNumbersTest, ModeStrings)
{
    const struct {
        const char* text;
        int32_t variation;
        int32_t wrap;
        // The first switch is lighten and the second is darken. With both at 0 neither is chosen.
        std::array<float, 2> blending;
    } cases[] = {
        {"increment", Effect::VariationIncrement, Effect::SamplerLinear, {0, 0}},
        {"DECREMENT", Effect::VariationDecrement, Effect::SamplerLinear, {0, 0}},
        {"Diffuse", Effect::VariationDiffuse, Effect::SamplerLinear, {0, 0}},
        {"Repeat", Effect::VariationUniform, Effect::SamplerLinearRepeat, {0, 0}},
        {"mirror", Effect::VariationUniform, Effect::SamplerLinearMirror, {0, 0}},
        {"clamp", Effect::VariationUniform, Effect::SamplerLinear, {0, 0}},
        // The blending mode is matched exactly.
        {"lighten", Effect::VariationUniform, Effect::SamplerLinear, {1, 0}},
        {"darken", Effect::VariationUniform, Effect::SamplerLinear, {0, 1}},
        {"Lighten", Effect::VariationUniform, Effect::SamplerLinear, {0, 0}},
        {"", Effect::VariationUniform, Effect::SamplerLinear, {0, 0}},
    };
    for (const auto& c : cases) {
        // Case does not matter to the variation and wrap modes: "DECREMENT" and "Repeat" are
        // recognised as they are.
        EXPECT_EQ(Effect::variationMode(CEkString(c.text)), c.variation) << c.text;
        EXPECT_EQ(Effect::wrapKind(CEkString(c.text)), c.wrap) << c.text;
        EXPECT_EQ(Effect::blendingSwitches(CEkString(c.text)), c.blending) << c.text;
    }
}

// A strength is the factor for the shift at one corner. Where it varies it runs from 0 to 2, so
// the four corners still average 1 and the shift keeps its size overall.
TEST(EkChromaticAberrationNumbersTest, CornerStrengths)
{
    // Top-left, bottom-left, top-right, bottom-right.
    const std::array<std::array<float, 2>, 4> corners = {
        {{-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}}};
    const struct {
        float x, y;
        int32_t mode;
        // Each corner is projected onto the shift and the range is mapped to 0 to 2. For (0.05,
        // 0.05) the corners give 0, -0.1, 0.1 and 0, hence 1, 0, 2 and 1. Decreasing turns the
        // range round, and the modes without a direction keep 1 at all corners.
        std::array<float, 4> strengths;
    } cases[] = {
        // Red (0.1, 0) increasing: 0 along the left edge, 2 along the right.
        {0.1f, 0.0f, Effect::VariationIncrement, {0, 0, 2, 2}},
        {0.1f, 0.0f, Effect::VariationDecrement, {2, 2, 0, 0}},
        {0.0f, 0.2f, Effect::VariationIncrement, {2, 0, 2, 0}},
        {0.05f, 0.05f, Effect::VariationIncrement, {1, 0, 2, 1}},
        // No direction: along x.
        {0.0f, 0.0f, Effect::VariationIncrement, {0, 0, 2, 2}},
        {0.1f, 0.0f, Effect::VariationUniform, {1, 1, 1, 1}},
        {0.1f, 0.0f, Effect::VariationDiffuse, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const auto strengths = Effect::cornerStrengths(corners, c.x, c.y, c.mode);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(strengths[i], c.strengths[i], 1e-5f)
                << c.x << ", " << c.y << " mode " << c.mode << " corner " << i;
    }
}

// The shifts and strings of one render and the numpy parameters they make.
struct SAberration {
    // Red, green and blue in this order, each as x and y.
    std::array<std::array<float, 2>, 3> shifts;
    const char* variation = "";
    // The number the script gets for the variation string, which goes to the effect only. The two
    // are paired by hand, and a mismatch would compare two different modes. The blending string
    // and its number below form the same kind of pair.
    int32_t mode = 0;
    const char* wrap = "clamp";
    const char* blending = "";
    int32_t blend = 0;
    bool grayscale = false;
    float radius = 0.0f;

    void set(IEkEffectSettings* values) const
    {
        // The loop relies on the identifiers of the green and blue shifts being 100 and 200 above
        // the red one. If they were numbered otherwise, the values would go to other parameters.
        for (size_t channel = 0; channel < 3; ++channel)
            values->SetPosition2DVal(CEkChromaticAberrationDesc::ParamRShiftVector +
                                         100 * int32_t(channel),
                                     shifts[channel][0], shifts[channel][1]);
        values->SetStringVal(CEkChromaticAberrationDesc::ParamVariationMode, CEkString(variation));
        values->SetStringVal(CEkChromaticAberrationDesc::ParamWrapMode, CEkString(wrap));
        values->SetStringVal(CEkChromaticAberrationDesc::ParamBlendingMode, CEkString(blending));
        values->SetBooleanVal(CEkChromaticAberrationDesc::ParamGrayscale, grayscale);
        values->SetFloatVal(CEkChromaticAberrationDesc::ParamBlurRadius, radius);
    }
    // The caller says whether the picture is held in 8 bits, since the same values are rendered in
    // both kinds of format. The shifts have to be finite: a NaN would not print as a JSON number.
    std::string json(bool eightBit) const
    {
        std::ostringstream text;
        text << "{\"shifts\": [";
        for (size_t channel = 0; channel < 3; ++channel)
            text << (channel ? ", [" : "[") << shifts[channel][0] << ", " << shifts[channel][1]
                 << "]";
        // The wrap text goes to both sides unchanged, so the script must also ignore its case and
        // treat an unknown word such as "other" as the effect does.
        text << "], \"mode\": " << mode << ", \"wrap\": \"" << wrap << "\", \"blend\": " << blend
             << ", \"grayscale\": " << (grayscale ? "true" : "false") << ", \"radius\": " << radius
             << ", \"eightBit\": " << (eightBit ? "true" : "false") << "}";
        return text.str();
    }
};

class EkChromaticAberrationTest : public EkCorrectionEffectTest {
protected:
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 36;

    // The effect with its Gaussian blur attached, as the streaming graph
    // attaches dependents.
    IEkVideoEffect* aberration()
    {
        // Only a render with a blur radius needs the dependent, but it is attached in any case so
        // that one effect can serve all the numpy cases.
        IEkVideoEffect* made = effect("chromatic aberration");
        made->AddDependentEffect(CEkByteArray("gaussian blur"), effect("gaussian blur"));
        return made;
    }

    // The aberration has a script of its own. The picture has to be of the fixture's size, as
    // width and height are not parameters.
    static EkRgbaImage reference(const EkRgbaImage& picture, const SAberration& values,
                                 bool eightBit)
    {
        return EkNumpyPictureReference(
            std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) + "/EkAberrationReference.py",
            "aberration", picture, kWidth, kHeight, values.json(eightBit));
    }

    // Every format and orientation within `largest` codes of numpy.
    void expectNumpy(const SAberration& values, float largest, const std::string& what)
    {
        IEkVideoEffect* of = aberration();
        const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", kWidth, kHeight);
        for (const SEkTestFormat& format : kEkTestFormats) {
            // For half floats the source is first rounded as the frame will round it, so that
            // numpy and the effect read the same numbers. For 8 bits it stays as it is and the
            // script is told of the format.
            EkRgbaImage stored = source;
            if (!format.eightBit)
                for (float& value : stored)
                    value = EkHalfToFloat(EkFloatToHalf(value));
            // One reference serves both orientations, so a vertical shift applied in the wrong
            // direction for one of them shows up as a difference.
            const EkRgbaImage expected = reference(stored, values, format.eightBit);
            for (const bool bottomUp : {true, false})
                EkExpectCodesWithin(rendered(of, stored, kWidth, kHeight, format.format, bottomUp,
                                             [&](IEkEffectSettings* v) { values.set(v); }),
                                    expected, largest, largest, format.eightBit,
                                    what + " " + format.name +
                                        (bottomUp ? " bottom-up" : " top-down"));
        }
    }
};

using Shifts = std::array<std::array<float, 2>, 3>;
// The three channels move in different directions, so swapped channels or a wrong sign cannot
// cancel out.
const Shifts kApart = {{{0.05f, 0.03f}, {-0.02f, 0.0f}, {0.0f, -0.08f}}};
// Large shifts make many samples fall outside the picture, where the wrap modes differ. The
// blending cases use them too, as the fringes then differ clearly from the source.
const Shifts kWide = {{{0.3f, 0.0f}, {0.0f, 0.0f}, {-0.2f, 0.25f}}};
// Small shifts for the blurred cases, where the fringe is to be spread by the blur more than by
// its offset.
const Shifts kSlight = {{{0.04f, 0.0f}, {0.0f, 0.02f}, {-0.03f, 0.0f}}};
// The fields are given by position: shifts, variation and its number, wrap, blending and its
// number, grayscale, radius. Those left out at the end keep their defaults. The darken row, for
// example, reads: no variation, clamped, darken as number 2, grayscale on.
const SAberration kNumpyCases[] = {
    // Red (0.1, 0) increasing: no shift along the left edge, twice along the right.
    {{{{0.1f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}}, "increment", 1},
    {kApart, "DECREMENT", 2},
    {kApart, "diffuse", 3},
    {kApart, "unknown", 0},
    {kWide, "", 0, "repeat"},
    {kWide, "", 0, "Mirror"},
    {kWide, "", 0, "other"},
    {kWide, "", 0, "clamp", "lighten", 1},
    {kWide, "", 0, "clamp", "darken", 2, true},
    // The blending mode is matched exactly: the fringes are added.
    {kWide, "", 0, "clamp", "Lighten", 0, true},
    {kSlight, "", 0, "clamp", "", 0, false, 3.0f},
    {kSlight, "increment", 1, "clamp", "", 0, false, 12.0f},
};

TEST_F(EkChromaticAberrationTest, FringesAndBlendsMatchNumpy)
{
    // The text serves only as the name of the case here. The parameters for numpy are made again
    // for each format inside the helper.
    for (const SAberration& values : kNumpyCases)
        expectNumpy(values, 3.0f, values.json(true));
}

TEST_F(EkChromaticAberrationTest, DiffuseLeavesTheCentreAndShiftsTheCorners)
{
    // Odd sides put a pixel's centre on the picture's centre.
    const int32_t width = 65, height = 37;
    const EkRgbaImage source = EkTestSourcePicture(width, height);
    // The three shifts point in different directions, so a centre that was moved at all would mix
    // in values from different neighbours.
    SAberration values;
    values.shifts = {{{0.1f, 0.0f}, {0.0f, 0.1f}, {-0.1f, -0.1f}}};
    values.variation = "diffuse";
    for (const bool bottomUp : {true, false}) {
        const EkRgbaImage result =
            rendered(aberration(), source, width, height, EK_PIXFMT_TEXTURE_RGBA8, bottomUp,
                     [&](IEkEffectSettings* v) { values.set(v); });
        ASSERT_EQ(result.size(), source.size());
        // Row 18 and column 32 of the 65x37 picture, pixel 1202. The middle row is the same one
        // counted from either end, so the index holds for both orientations.
        const size_t centre = (size_t(height / 2) * width + size_t(width / 2)) * 4;
        for (size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(result[centre + c], source[centre + c], 1.01f / 255.0f) << c;
        // Away from it the channels move apart.
        double change = 0.0;
        // Alpha is left out of the sum, and the divisor below counts three channels for each
        // pixel: 65 * 37 * 3 = 7215 values. The mean must exceed 4 codes, or a render that just
        // copied the source would pass the check of the centre.
        for (size_t i = 0; i < result.size(); ++i)
            change += i % 4 == 3 ? 0.0 : std::fabs(result[i] - source[i]);
        EXPECT_GT(change / double(result.size() / 4 * 3), 4.0 / 255.0);
    }
}

TEST_F(EkChromaticAberrationTest, NoShiftIsTheIdentity)
{
    IEkVideoEffect* of = aberration();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});
    IEkEffectSettings* values = settings(of);
    // The mode, the radius and grayscale are all set away from plain values, which shows that
    // without a shift none of them has an effect on the picture.
    values->SetStringVal(CEkChromaticAberrationDesc::ParamVariationMode, CEkString("diffuse"));
    values->SetFloatVal(CEkChromaticAberrationDesc::ParamBlurRadius, 10.0);
    values->SetBooleanVal(CEkChromaticAberrationDesc::ParamGrayscale, true);
    // A start value other than 0 proves that the call wrote the index.
    uint32_t index = 7;
    EXPECT_TRUE(of->IsIdentity(&input, 1, values, nullptr, 0, &index));
    EXPECT_EQ(index, 0u);
    // One small component in one channel is enough to end the identity, so the check has to look
    // at blue and at y as well, with a tolerance below 2e-5.
    values->SetPosition2DVal(CEkChromaticAberrationDesc::ParamBShiftVector, 0.0f, 2e-5f);
    EXPECT_FALSE(of->IsIdentity(&input, 1, values, nullptr, 0, &index));
}

// What used to answer success with the output never drawn: no frame for the
// fringes, or a blur without its sub-effect, now copies the input and fails.
TEST_F(EkChromaticAberrationTest, MissingFramesOrBlurCopyTheInputAndFail)
{
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", kWidth, kHeight);
    const struct {
        bool framesRefused;
        // The radius is 0 where frames are refused, so the blur cannot be the cause of that
        // failure. With frames at hand, a radius of 4 asks for the blur that is missing. The
        // messages tell the two apart.
        float radius;
        const char* message;
    } cases[] = {
        {true, 0.0f, "Chromatic aberration has no frame for its fringes!"},
        {false, 4.0f, "Chromatic aberration could not blur its fringes!"},
    };
    for (const auto& c : cases) {
        // Without frames the effect is made on a refusing manager; without
        // the blur it is made bare.
        IEkVideoEffect* of = c.framesRefused ? effectWithoutFrames("chromatic aberration")
                                             : effect("chromatic aberration");
        for (const bool bottomUp : {true, false}) {
            IEkVideoFrame* input =
                gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0}, source, bottomUp);
            IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});
            IEkEffectSettings* values = settings(of);
            // Without a shift the effect would be an identity with no fringes to draw, and neither
            // failure could be reached.
            values->SetPosition2DVal(CEkChromaticAberrationDesc::ParamRShiftVector, 0.1f, 0.0f);
            values->SetFloatVal(CEkChromaticAberrationDesc::ParamBlurRadius, c.radius);
            // A new capture for each orientation, so that the message of the first render cannot
            // satisfy the check of the second.
            EkLogCapture log;
            EXPECT_EQ(of->Render(&input, 1, out, values, nullptr, 0), EkErrUnexpected);
            EXPECT_TRUE(log.contains(c.message)) << log.text();
            // The copy is checked in both orientations, since it must also keep the picture
            // upright.
            EkExpectPictureNear(picture(out), source, 1e-3f, true, c.message);
        }
    }
}

TEST_F(EkChromaticAberrationTest, WithoutACommandBufferTheRenderFails)
{
    IEkVideoEffect* of = aberration();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0},
                                    EkTestSourcePicture(kWidth, kHeight), true);
    IEkEffectSettings* values = settings(of);
    // Green alone is shifted and the radius is left alone, so the failure expected below comes
    // from drawing the fringes and not from the blur.
    values->SetPosition2DVal(CEkChromaticAberrationDesc::ParamGShiftVector, 0.0f, 0.1f);
    expectFailureWithoutCommandBuffer(of, {input},
                                      gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0}),
                                      values, "Chromatic aberration could not draw its fringes!");
}

TEST_F(EkChromaticAberrationTest, SmallPicturesAndExtremesStayFinite)
{
    IEkVideoEffect* of = aberration();
    // With side 1 the picture is a single transparent pixel, which leaves no neighbour to sample
    // and no alpha to divide by.
    for (const int32_t side : {1, 7, 32}) {
        // Premultiplied ramps with transparent pixels among them.
        EkRgbaImage source(size_t(side) * size_t(side) * 4);
        for (size_t pixel = 0; pixel < source.size() / 4; ++pixel) {
            // Alpha runs from 0 to 1 in steps of 0.1 and starts again after 11 pixels. Multiplying
            // by it below keeps each colour within alpha: pixel 5 has alpha 0.5 and red 5 / 6 *
            // 0.5, about 0.417.
            const float alpha = float(pixel % 11) / 10.0f;
            for (size_t c = 0; c < 3; ++c)
                source[pixel * 4 + c] = float((pixel + c) % 7) / 6.0f * std::min(alpha, 1.0f);
            source[pixel * 4 + 3] = std::min(alpha, 1.0f);
        }
        const EkRgbaImage result =
            rendered(of, source, side, side, EK_PIXFMT_TEXTURE_RGBA16F, true,
                     [&](IEkEffectSettings* values) {
                         // The three channels take different extremes: red lies far outside the
                         // picture, green has a NaN beside a valid y, and blue has a tiny y beside
                         // a large x.
                         values->SetPosition2DVal(CEkChromaticAberrationDesc::ParamRShiftVector,
                                                  1e6f, -1e6f);
                         values->SetPosition2DVal(CEkChromaticAberrationDesc::ParamGShiftVector,
                                                  std::nanf(""), 0.5f);
                         values->SetPosition2DVal(CEkChromaticAberrationDesc::ParamBShiftVector,
                                                  -3.0f, 1e-7f);
                         // Increasing strengths and mirrored sampling send these shifts through
                         // more arithmetic than the defaults would: the strengths depend on the
                         // direction, and the mirror has to fold positions that are far outside.
                         values->SetStringVal(CEkChromaticAberrationDesc::ParamVariationMode,
                                              CEkString("increment"));
                         values->SetStringVal(CEkChromaticAberrationDesc::ParamWrapMode,
                                              CEkString("mirror"));
                         // The radius is larger than the widest picture here, so the blur reaches
                         // past both edges.
                         values->SetFloatVal(CEkChromaticAberrationDesc::ParamBlurRadius, 100.0);
                     });
        // The size comes first, because the loop over an empty result would pass without checking
        // a value. Half floats are used because they can hold the NaN or infinity it looks for.
        ASSERT_EQ(result.size(), size_t(side) * size_t(side) * 4) << side;
        for (float value : result)
            ASSERT_TRUE(std::isfinite(value)) << side;
    }
}

} // namespace
