// "edge": the red step, Sobel against ffmpeg, the threshold and
// its smoothstep, Keep RGB, the operator's name in any case, the pictures
// against numpy with and without shining, and small or refused pictures.
#include "engine/effects/color/EkEdge.h"
#include "engine/core/geometry/EkColor.h"
#include "tests/engine/effects/color/EkEdgeKeyerReference.h"

namespace {

// Most tests use the bare effect, which is enough for the plain edge. Shining also needs the two
// dependents, so a test of its picture has to start from edgeWithDependents().
class EkEdgeTest : public EkEdgeKeyerTest {
protected:
    // The effect with its dependent effects, as the graph makes it.
    IEkVideoEffect* edgeWithDependents()
    {
        IEkVideoEffect* made = effect("edge");
        // The name serves twice, as the effect to make and as the key it is attached under, so the
        // two cannot drift apart.
        for (const char* name : {"bilateral filter", "gaussian blur"})
            made->AddDependentEffect(CEkByteArray(name), effect(name));
        return made;
    }

    // The edge of a red step from 0 to `step` at column 32 of a 64 x 36
    // picture, as drawn at columns 31 and 32 (Sobel at width 1).
    void expectRedStep(float step, const SetValues& set, float expected, const std::string& what)
    {
        IEkVideoEffect* edge = effect("edge");
        // Only red carries the step, while the checks below expect the same edge value in all
        // three colour channels: the edge is found in red and drawn in the edge colour.
        const EkRgbaImage source =
            EkTwoHalves(64, 36, 32, {0.0f, 0.0f, 0.0f, 1.0f}, {step, 0.0f, 0.0f, 1.0f});
        for (const SEkTestFormat& format : kEkTestFormats)
            for (const bool bottomUp : {true, false}) {
                const EkRgbaImage out = rendered(
                    edge, source, 64, 36, format.format, bottomUp, [&](IEkEffectSettings* v) {
                        // Set before the caller's settings because an empty type makes the effect
                        // an identity; coming first, it can still be overridden by `set`.
                        v->SetStringVal(CEkEdgeDesc::ParamType, "sobel");
                        set(v);
                    });
                ASSERT_EQ(out.size(), source.size());
                const std::string where = what + " " + format.name + (bottomUp ? " up" : " down");
                // The step lies between these two columns, so a 3 x 3 operator centred on either
                // one spans it fully and both must show the same value.
                for (const int32_t x : {31, 32}) {
                    // Row 17 is well away from the top and bottom borders. Column 31 starts at
                    // float (17 * 64 + 31) * 4 = 4476.
                    const float* pixel = &out[size_t(17 * 64 + x) * 4];
                    for (int32_t c = 0; c < 3; ++c)
                        EXPECT_NEAR(pixel[c], expected, 1.0f / 255.0f) << where << " x " << x;
                    EXPECT_FLOAT_EQ(pixel[3], 1.0f) << where;
                }
                // Away from the step nothing is drawn: black at full alpha.
                EXPECT_EQ(out[size_t(17 * 64 + 10) * 4], 0.0f) << where;
                EXPECT_EQ(out[size_t(17 * 64 + 10) * 4 + 3], 1.0f) << where;
            }
    }
};

TEST_F(EkEdgeTest, RedStepGivesSevenOhSevenAndHalfStrengthDrawsItFully)
{
    // The Sobel weights on one side sum to 1 + 2 + 1 = 4, and 0.1768 scales that to 0.7072 for a
    // full step. Strength 0.1 draws this value unchanged, while the default strength saturates it
    // to 1.
    const float g = 4.0f * 0.1768f; // 0.707
    expectRedStep(
        1.0f, [](IEkEffectSettings*) {}, 1.0f, "strength 0.5");
    expectRedStep(
        1.0f, [](IEkEffectSettings* v) { v->SetFloatVal(CEkEdgeDesc::ParamStrength, 0.1); }, g,
        "strength 0.1");
}

TEST_F(EkEdgeTest, ThresholdHardOrSmooth)
{
    // A step of 72 codes gives g = 0.7072 x 72 / 255, about 0.2; strength 0.1
    // draws g itself.
    const float g = 4.0f * 0.1768f * 72.0f / 255.0f;
    // The usual cubic ramp, written out here so that the expected values do not come from the
    // effect. The cases use a ramp that begins at the threshold and is 0.4 wide.
    const auto smoothstep = [](float e0, float e1, float x) {
        const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    // With g about 0.1997, threshold 0 gives t = 0.499 and a factor of 0.499, so about 0.0996 is
    // drawn. Threshold 0.1 gives t = 0.249 and a factor of 0.155, so about 0.031, roughly 8 codes.
    // A hard threshold passes g whole or drops it, as 0.15 and 0.25 show.
    const struct {
        float threshold;
        bool smooth;
        float expected;
    } cases[] = {
        {0.0f, false, g},                            // every gradient kept
        {0.0f, true, g * smoothstep(0.0f, 0.4f, g)}, // about half of 0.2
        {0.25f, false, 0.0f},                        // below the threshold
        {0.1f, true, g * smoothstep(0.1f, 0.5f, g)},
        {0.15f, false, g},
    };
    // The step is a whole number of 8-bit codes, so storing it as RGBA8 does not move g, and one
    // expected value serves both formats.
    for (const auto& c : cases)
        expectRedStep(
            72.0f / 255.0f,
            [&](IEkEffectSettings* v) {
                v->SetFloatVal(CEkEdgeDesc::ParamStrength, 0.1);
                v->SetFloatVal(CEkEdgeDesc::ParamThreshold, c.threshold);
                v->SetBooleanVal(CEkEdgeDesc::ParamSmoothEdge, c.smooth);
            },
            c.expected,
            "threshold " + std::to_string(c.threshold) + (c.smooth ? " smooth" : " hard"));
    // Checks the helper itself: 0.2 is halfway up a ramp from 0 to 0.4, where the cubic gives
    // exactly one half.
    EXPECT_NEAR(smoothstep(0.0f, 0.4f, 0.2f), 0.5f, 1e-6f);
}

// ffmpeg's roberts takes another cross and its length; numpy checks ours.
TEST_F(EkEdgeTest, SobelMatchesFfmpegOnInteriors)
{
    const int32_t width = 96, height = 64;
    IEkVideoEffect* edge = effect("edge");
    const EkRgbaImage source = EkTestSourcePicture(width, height);
    // Only the red plane goes through ffmpeg's sobel, with the same 0.1768 scale, and the last
    // conversion spreads the grey result over r, g and b. The picture must be the same testsrc2
    // frame that the effect is given.
    const std::vector<EkRgbaImage> expected = EkFfmpegPictures(
        "-f lavfi -i testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
            " -frames:v 1 -vf format=rgba,extractplanes=r,sobel=scale=0.1768,format=rgba",
        width, height);
    ASSERT_EQ(expected.size(), 1u);
    for (const bool bottomUp : {true, false}) {
        // Strength 0.1 draws the gradient itself.
        const EkRgbaImage out = rendered(edge, source, width, height, EK_PIXFMT_TEXTURE_RGBA8,
                                         bottomUp, [&](IEkEffectSettings* v) {
                                             v->SetStringVal(CEkEdgeDesc::ParamType, "sobel");
                                             v->SetFloatVal(CEkEdgeDesc::ParamStrength, 0.1);
                                         });
        ASSERT_EQ(out.size(), source.size());
        float worst = 0.0f;
        // The outermost pixels are left out: there the operator reaches past the picture, and the
        // result depends on how each implementation fills the missing neighbours.
        for (int32_t y = 1; y + 1 < height; ++y)
            for (int32_t x = 1; x + 1 < width; ++x) {
                const size_t i = size_t(y * width + x) * 4;
                // The reference is grey, so its red value stands for all three channels of the
                // output.
                for (int32_t c = 0; c < 3; ++c)
                    worst = std::max(worst, std::fabs(out[i + c] - expected[0][i]) * 255.0f);
            }
        EXPECT_LE(worst, 2.0f) << (bottomUp ? "bottom-up" : "top-down");
    }
}

TEST_F(EkEdgeTest, UniformPicturesAndEqualRedDrawNoEdge)
{
    IEkVideoEffect* edge = effect("edge");
    // The second pair swaps green and blue across the split but keeps red at 0.5. An edge detector
    // working on luma would draw a line there; this one must not.
    const struct {
        std::array<float, 4> left, right;
        const char* what;
    } pictures[] = {
        {{0.4f, 0.3f, 0.2f, 0.6f}, {0.4f, 0.3f, 0.2f, 0.6f}, "uniform"},
        {{0.5f, 0.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 1.0f}, "equal red"},
    };
    for (const auto& p : pictures) {
        const EkRgbaImage source = EkTwoHalves(32, 18, 16, p.left, p.right);
        // With Keep RGB the edge is put over the picture, so where there is no edge the source
        // itself is expected.
        for (const bool keep : {false, true}) {
            const EkRgbaImage out = rendered(edge, source, 32, 18, EK_PIXFMT_TEXTURE_RGBA8, true,
                                             [&](IEkEffectSettings* v) {
                                                 v->SetStringVal(CEkEdgeDesc::ParamType, "Sobel");
                                                 v->SetBooleanVal(CEkEdgeDesc::ParamKeepRGB, keep);
                                             });
            EkRgbaImage expected = source;
            if (!keep) // black with the input's alpha
                for (size_t i = 0; i < expected.size(); ++i)
                    expected[i] = i % 4 == 3 ? source[i] : 0.0f;
            // Slightly more than one code, so that a difference of exactly one does not fail
            // through float rounding.
            EkExpectPictureNear(out, expected, 1.01f / 255.0f, true,
                                std::string(p.what) + (keep ? " kept" : " alone"));
        }
    }
}

TEST_F(EkEdgeTest, TypeInAnyCaseAndStrengthDecideIdentity)
{
    IEkVideoEffect* edge = effect("edge");
    // Letter case is ignored, but the name must otherwise match in full: the trailing space in
    // "sobel " makes it unknown, and an unknown or empty name means identity. Strength 1e-5 still
    // counts as none, while 2e-5 already draws.
    const struct {
        const char* type;
        double strength;
        bool identity;
    } cases[] = {
        {"", 0.5, true},        {"sobel", 0.5, false},   {"SOBEL", 0.5, false},
        {"sObEl", 0.5, false},  {"Roberts", 0.5, false}, {"prewitt", 0.5, true},
        {"sobel ", 0.5, true},  {"sobel", 0.0, true},    {"sobel", 1e-5, true},
        {"sobel", 2e-5, false},
    };
    // The helper also checks the reported input index: 0 for an identity, left at its initial 99
    // otherwise.
    for (const auto& c : cases)
        EXPECT_EQ(identity(edge,
                           [&](IEkEffectSettings* v) {
                               v->SetStringVal(CEkEdgeDesc::ParamType, c.type);
                               v->SetFloatVal(CEkEdgeDesc::ParamStrength, c.strength);
                           }),
                  c.identity)
            << "'" << c.type << "' " << c.strength;

    // "SOBEL" draws what "sobel" draws.
    const EkRgbaImage source = EkTestSourcePicture(32, 18);
    // Strength stays at its default, so the type is the only thing that differs between the
    // pictures compared.
    const auto drawn = [&](const char* type) {
        return rendered(
            edge, source, 32, 18, EK_PIXFMT_TEXTURE_RGBA8, true,
            [&](IEkEffectSettings* v) { v->SetStringVal(CEkEdgeDesc::ParamType, type); });
    };
    EXPECT_EQ(drawn("SOBEL"), drawn("sobel"));
    // Guards the equality above, which would also hold if the type were ignored or each render
    // merely copied the input.
    EXPECT_NE(drawn("SOBEL"), drawn("roberts"));
}

// Returns the object without its closing brace, as the callers add one only to the last argument
// of expectMatchesNumpy. The flags come out as 0 or 1, the colour's alpha is left out, and `op` is
// inserted without escaping, so it has to be a plain word.
std::string edgeJson(const char* op, double strength, double threshold, double width,
                     const SEkColor& color, bool keep, bool smooth)
{
    std::ostringstream json;
    json << "{\"operator\": \"" << op << "\", \"strength\": " << strength
         << ", \"threshold\": " << threshold << ", \"width\": " << width << ", \"color\": ["
         << color.red << ", " << color.green << ", " << color.blue << "], \"keep\": " << keep
         << ", \"smooth\": " << (smooth ? 1 : 0);
    return json.str();
}

TEST_F(EkEdgeTest, PicturesMatchNumpy)
{
    // Together the rows cover both operators, each with and without Keep RGB, hard and smooth
    // thresholds, and widths from 1 to 3. Coloured edges use unequal channels so that a swapped
    // channel shows.
    const struct {
        const char* op;
        double strength, threshold, width;
        SEkColor color;
        bool keep, smooth;
    } cases[] = {
        {"sobel", 0.5, 0.0, 1.0, {1.0f, 1.0f, 1.0f, 1.0f}, false, false},
        {"sobel", 0.3, 0.2, 2.0, {1.0f, 0.5f, 0.25f, 1.0f}, true, false},
        {"sobel", 0.8, 0.1, 2.0, {0.2f, 0.9f, 0.4f, 1.0f}, false, true},
        {"roberts", 0.5, 0.05, 1.0, {1.0f, 1.0f, 1.0f, 1.0f}, true, true},
        {"roberts", 0.2, 0.0, 3.0, {0.0f, 0.3f, 1.0f, 1.0f}, false, false},
        // Between texels, sampled bilinearly; a gain of 1 keeps the GPU's
        // coarser filter weights within the tolerance.
        {"sobel", 0.1, 0.0, 1.5, {1.0f, 1.0f, 1.0f, 1.0f}, true, false},
    };
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    // Each row feeds both the JSON and the effect's settings. A new field has to be added in both
    // places, or numpy and the effect draw different things.
    for (const auto& c : cases) {
        const std::string json =
            edgeJson(c.op, c.strength, c.threshold, c.width, c.color, c.keep, c.smooth);
        expectMatchesNumpy(
            "edge", "edge", source, 64, 36, json,
            [&](IEkEffectSettings* v) {
                v->SetStringVal(CEkEdgeDesc::ParamType, c.op);
                v->SetFloatVal(CEkEdgeDesc::ParamStrength, c.strength);
                v->SetFloatVal(CEkEdgeDesc::ParamThreshold, c.threshold);
                v->SetFloatVal(CEkEdgeDesc::ParamWidth, c.width);
                v->SetColorVal(CEkEdgeDesc::ParamColor, c.color);
                v->SetBooleanVal(CEkEdgeDesc::ParamKeepRGB, c.keep);
                v->SetBooleanVal(CEkEdgeDesc::ParamSmoothEdge, c.smooth);
            },
            2.0f, json + "}");
    }
}

TEST_F(EkEdgeTest, ShiningMatchesNumpy)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    for (const bool keep : {false, true}) {
        // Only the Keep RGB flag reaches the reference. The red colour and the strength set below
        // are unknown to numpy, so the pictures can match only if the shining edges ignore them.
        const std::string json = std::string("{\"keep\": ") + (keep ? "true" : "false");
        // The colour settings do not reach the shining edges; any "Type" will do.
        expectMatchesNumpy(
            edgeWithDependents(), "shining", source, 64, 36, json,
            [&](IEkEffectSettings* v) {
                v->SetStringVal(CEkEdgeDesc::ParamType, "SOBEL");
                v->SetBooleanVal(CEkEdgeDesc::ParamEdgeShining, true);
                v->SetBooleanVal(CEkEdgeDesc::ParamKeepRGB, keep);
                v->SetColorVal(CEkEdgeDesc::ParamColor, SEkColor{1.0f, 0.0f, 0.0f, 1.0f});
                v->SetFloatVal(CEkEdgeDesc::ParamStrength, 0.1);
            },
            3.0f, "shining" + json + "}");
    }
}

TEST_F(EkEdgeTest, SmallPicturesStayFinite)
{
    // A 1 x 1 picture has no neighbours at all, and width 10 takes the samples far outside the
    // smaller pictures. The helper makes the effect without dependents, so the shining runs here
    // cover that state too.
    for (const bool shining : {false, true})
        for (const auto& [width, height] :
             {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 1}, std::pair{32, 18}})
            expectFiniteEverywhere("edge", width, height, [&](IEkEffectSettings* v) {
                v->SetStringVal(CEkEdgeDesc::ParamType, "roberts");
                v->SetFloatVal(CEkEdgeDesc::ParamWidth, 10.0);
                v->SetBooleanVal(CEkEdgeDesc::ParamSmoothEdge, true);
                v->SetBooleanVal(CEkEdgeDesc::ParamEdgeShining, shining);
            });
}

TEST_F(EkEdgeTest, ShiningWithoutItsDependentsLeavesThePicture)
{
    // Made without the graph's dependents: the stages draw nothing, and the
    // output still holds the input.
    IEkVideoEffect* edge = effect("edge");
    // The banded alpha makes this cover transparent areas as well, where a cleared or opaque
    // output would differ from the input.
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 32, 18);
    for (const bool keep : {false, true}) {
        const EkRgbaImage out = rendered(edge, source, 32, 18, EK_PIXFMT_TEXTURE_RGBA8, true,
                                         [&](IEkEffectSettings* v) {
                                             v->SetStringVal(CEkEdgeDesc::ParamType, "roberts");
                                             v->SetBooleanVal(CEkEdgeDesc::ParamEdgeShining, true);
                                             v->SetBooleanVal(CEkEdgeDesc::ParamKeepRGB, keep);
                                         });
        // Half a code is less than one 8-bit step, so the RGBA8 result has to equal the input code
        // for code.
        EkExpectPictureNear(out, source, 0.5f / 255.0f, true, keep ? "kept" : "alone");
    }
}

TEST_F(EkEdgeTest, ShiningWithoutFramesAnswersTheAllocatorsFailure)
{
    // The allocator refuses work frames to this effect, while the input and output come from the
    // test itself. A failure can therefore only concern the frames that shining asks for.
    IEkVideoEffect* edge = effectWithoutFrames("edge");
    const EkRgbaImage source = EkTestSourcePicture(32, 18);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0}, source, true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0});
    IEkEffectSettings* values = settings(edge);
    values->SetStringVal(CEkEdgeDesc::ParamType, "sobel");
    values->SetBooleanVal(CEkEdgeDesc::ParamEdgeShining, true);
    EXPECT_TRUE(EkFailed(edge->Render(&input, 1, out, values, nullptr, 0)));
    // The plain edge needs no frame of its own.
    values->SetBooleanVal(CEkEdgeDesc::ParamEdgeShining, false);
    // The same effect, output and settings object are used again, so this also shows that the
    // failed render leaves the effect able to draw.
    EXPECT_EQ(edge->Render(&input, 1, out, values, nullptr, 0), EkOk);
}

} // namespace
