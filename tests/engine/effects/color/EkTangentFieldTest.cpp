// "xy derivative" and "tangent field": uniform pictures, stripes, both
// orientations, inputs of another size, both paths of the tangent field
// against numpy and its held textures.
#include "engine/effects/color/EkTangentField.h"
#include "engine/effects/color/EkXYDerivative.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/effects/color/EkDetailReference.h"

namespace {

// The device feature of rendering into half-float colour buffers.
constexpr int32_t kHalfFloatRenderTargets = 3;

// Stripes of 0.2 and 0.8 grey, 2 pixels wide, across or down the picture:
// every pixel but those of the first and last row or column has a neighbour
// of the other grey.
EkRgbaImage stripes(int32_t width, int32_t height, bool horizontal)
{
    EkRgbaImage made;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // With whole-number division, rows or columns 0 and 1 give 0.2, 2 and 3 give 0.8, and
            // 4 starts again at 0.2. The first two and the last two of a 12-row picture therefore
            // share a grey, so its edge rows see no step.
            const float v = ((horizontal ? y : x) / 2) % 2 ? 0.8f : 0.2f;
            made.insert(made.end(), {v, v, v, 1.0f});
        }
    return made;
}

// The colour must hold four values, red to alpha, because it is appended once per pixel and
// readers of the picture count in fours.
EkRgbaImage filled(int32_t width, int32_t height, std::initializer_list<float> colour)
{
    EkRgbaImage made;
    for (int32_t i = 0; i < width * height; ++i)
        made.insert(made.end(), colour);
    return made;
}

// The feature mask belongs to the context and not to an effect, so the fixture has to put it back,
// or a later effect on the same context would start on the wrong path.
class EkTangentFieldTest : public EkDetailEffectTest {
protected:
    void TearDown() override
    {
        // This repeats the unmasking in tangentField() so that a test which ends early still
        // leaves the feature visible. It comes before the base class tears down because
        // oglContext() reads m_context.
        oglContext()->SetFeatureMaskedForTesting(kHalfFloatRenderTargets, false);
        EkDetailEffectTest::TearDown();
    }
    CXraOglContext* oglContext() { return static_cast<CXraOglContext*>(m_context.get()); }

    // A tangent field on the tensor path, or on the direction path as on a
    // device without half-float rendering.
    IEkVideoEffect* tangentField(bool tensorPath)
    {
        // True hides the feature, hence the negation: asking for the direction path (false) masks
        // half-float rendering, and asking for the tensor path clears the mask.
        oglContext()->SetFeatureMaskedForTesting(kHalfFloatRenderTargets, !tensorPath);
        IEkVideoEffect* made = effect("tangent field");
        // The path is chosen when the renderer starts, on the first render.
        rendered(made, filled(2, 2, {0.5f, 0.5f, 0.5f, 1.0f}), 2, 2, EK_PIXFMT_TEXTURE_RGBA8, false,
                 noValues);
        // The path can only be asked for after the render above. Without this check, a test could
        // run the same path twice and still pass.
        EXPECT_EQ(dynamic_cast<CEkTangentField*>(made)->usesTensorPath(), tensorPath);
        // The mask may come off here because the path has been chosen by now. The tests go on to
        // render RGBA16F pictures with this effect on both paths.
        oglContext()->SetFeatureMaskedForTesting(kHalfFloatRenderTargets, false);
        return made;
    }
    // Stands in where a settings callback is required but the test has nothing to set.
    static void noValues(IEkEffectSettings*) {}
};

// The result holds squared x gradients in red, squared y gradients in green and their product,
// shifted by 0.5, in blue. A picture without gradients therefore has to come out as (0, 0, 0.5, 1)
// and not as black.
TEST_F(EkTangentFieldTest, DerivativeOfUniformPicturesRampsAndBothOrientations)
{
    IEkVideoEffect* derivative = effect("xy derivative");
    for (const SEkTestFormat& format : kEkTestFormats)
        for (const bool bottomUp : {false, true}) {
            const std::string what = std::string(format.name) + (bottomUp ? " bottom-up" : "");
            EkExpectCodesWithin(rendered(derivative, filled(12, 8, {0.3f, 0.6f, 0.2f, 1.0f}), 12, 8,
                                         format.format, bottomUp, noValues),
                                filled(12, 8, {0.0f, 0.0f, 0.5f, 1.0f}), 0.6f, 0.6f, true,
                                "uniform " + what);
            // Grey that grows to the right by 4 codes a pixel: gx = 32 codes
            // in each channel, away from the edge columns.
            EkRgbaImage ramp;
            // The left and right neighbours of a pixel differ by 8 codes, and the expected
            // gradient is four times that, 32 codes or about 0.125.
            const float gx = 32.0f / 255.0f;
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 0; x < 12; ++x) {
                    // The ramp runs from code 50 at x = 0 to code 94 at x = 11. These are whole
                    // codes, so an 8-bit texture stores them without rounding and adds no error to
                    // the gradient.
                    const float v = float(50 + 4 * x) / 255.0f;
                    ramp.insert(ramp.end(), {v, v, v, 1.0f});
                }
            const EkRgbaImage result =
                rendered(derivative, ramp, 12, 8, format.format, bottomUp, noValues);
            // Columns 0 and 11 are left out because they lack a neighbour on one side. The rows
            // are checked to the very edge, since the ramp does not change along y.
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 1; x < 11; ++x) {
                    const float* p = &result[size_t(y * 12 + x) * 4];
                    // The three channels add up: 3 * 0.1255 * 0.1255 is about 0.047, or 12 codes.
                    // Rounding to 8 bits can move a value by half a code, about 0.002, which the
                    // tolerance has to admit.
                    EXPECT_NEAR(p[0], 3 * gx * gx, 2.5e-3f) << what;
                    EXPECT_NEAR(p[1], 0.0f, 2e-3f) << what;
                    // The product of the gradients is zero because nothing changes along y, which
                    // leaves the 0.5 shift. An 8-bit target can only hold 127/255 or 128/255 here,
                    // each 0.002 away.
                    EXPECT_NEAR(p[2], 0.5f, 2.5e-3f) << what;
                }
        }
    // The uniform picture and the ramp have known answers but no diagonal edges, so a detailed
    // picture with bands of alpha is compared with numpy as well. The options string is passed
    // without its closing brace, as in the texture style test.
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 48, 24);
    // Half floats hold the larger entries to 4 codes of 255.
    expectMatchesNumpy("xy derivative", "xyderivative", source, 48, 24, "{\"x\": 0", noValues, 4.0f,
                       "testsrc2", 2.0f);
}

// The output is four times as wide and as high as the input. A uniform input keeps the expected
// result known however the input is sampled.
TEST_F(EkTangentFieldTest, DerivativeOfASmallerInputFillsTheOutput)
{
    IEkVideoEffect* derivative = effect("xy derivative");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {6, 4, 0, 0},
                                    filled(6, 4, {0.4f, 0.4f, 0.4f, 1.0f}), false);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {24, 16, 0, 0});
    // Render is called directly because rendered() takes one size for both input and output, and
    // this case needs two.
    ASSERT_EQ(derivative->Render(&input, 1, out, nullptr, nullptr, 0), EkOk);
    EkExpectCodesWithin(picture(out), filled(24, 16, {0.0f, 0.0f, 0.5f, 1.0f}), 0.6f, 0.6f, true,
                        "stretched");
    // A single pixel and a one-wide column.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{1, 7}}) {
        // A picture one pixel wide has no horizontal neighbours, and at 1x1 no vertical ones
        // either. The gradients must then be zero and not pick up something from outside the
        // picture.
        const EkRgbaImage flat = filled(width, height, {0.4f, 0.1f, 0.9f, 1.0f});
        EkExpectCodesWithin(
            rendered(derivative, flat, width, height, EK_PIXFMT_TEXTURE_RGBA16F, true, noValues),
            filled(width, height, {0.0f, 0.0f, 0.5f, 1.0f}), 0.6f, 0.6f, true,
            std::to_string(width) + "x" + std::to_string(height));
    }
}

TEST_F(EkTangentFieldTest, UniformPicturesAndStripesOnBothPaths)
{
    const EkRgbaImage flat = filled(24, 12, {0.5f, 0.3f, 0.7f, 1.0f});
    // Red and green hold a direction shifted to a middle of 0.5, so (0.5, 0.5) stands for no
    // direction at all.
    const EkRgbaImage still = filled(24, 12, {0.5f, 0.5f, 0.0f, 1.0f});
    // Red at 0 and green at 0.5 is a direction lying fully along the x axis, which is the way
    // horizontal stripes run.
    const EkRgbaImage across = filled(24, 12, {0.0f, 0.5f, 0.0f, 1.0f});
    for (const bool tensorPath : {true, false}) {
        // One effect per path serves both formats and both orientations, so a change of format
        // between renders is tested too.
        IEkVideoEffect* field = tangentField(tensorPath);
        for (const SEkTestFormat& format : kEkTestFormats)
            for (const bool bottomUp : {false, true}) {
                const std::string what = std::string(tensorPath ? "tensor " : "direction ") +
                                         format.name + (bottomUp ? " bottom-up" : "");
                EkExpectCodesWithin(
                    rendered(field, flat, 24, 12, format.format, bottomUp, noValues), still, 0.6f,
                    0.6f, true, "uniform " + what);
                const EkRgbaImage result = rendered(field, stripes(24, 12, true), 24, 12,
                                                    format.format, bottomUp, noValues);
                // Without smoothing the tensor, the edge rows have no
                // direction of their own and keep (0.5, 0.5).
                EkRgbaImage expected = across;
                // Rows 0 and 11 each have a neighbour of their own grey, so no gradient reaches
                // them. A row is 24 * 4 = 96 values, so row 11 starts at value 1056. On the tensor
                // path the smoothing carries the direction into these rows, and the expected
                // picture stays whole.
                if (!tensorPath)
                    for (const int32_t row : {0, 11})
                        std::copy_n(still.begin(), 24 * 4, expected.begin() + row * 24 * 4);
                EkExpectCodesWithin(result, expected, 0.6f, 0.6f, true,
                                    "horizontal stripes " + what);
                // Vertical stripes are expected to give the same (0.5, 0.5) as a uniform picture.
                // Giving them a direction of their own would change the effect's result and fail
                // here.
                EkExpectCodesWithin(rendered(field, stripes(24, 12, false), 24, 12, format.format,
                                             bottomUp, noValues),
                                    still, 0.6f, 0.6f, true, "vertical stripes " + what);
            }
    }
}

// A soft-edged disc: its directions turn smoothly, so no sign of the
// direction path's alignment hangs on a code of rounding.
EkRgbaImage disc(int32_t width, int32_t height)
{
    EkRgbaImage made;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The centre is fixed at the middle of a 48 by 24 picture, the size the test below
            // asks for. Another size would move the disc off centre.
            const float distance = std::hypot(float(x) - 23.5f, float(y) - 11.5f);
            // The level is 0.9 up to 3 pixels from the centre and 0.2 from 9 pixels on, with a
            // straight slope between: at distance 6 it is 0.5 * 0.7 + 0.2 = 0.55.
            const float v = std::clamp((9.0f - distance) / 6.0f, 0.0f, 1.0f) * 0.7f + 0.2f;
            // Blue falls where red and green rise, so the channels have gradients of opposite
            // sign. Squares and products must add up across channels without cancelling.
            made.insert(made.end(), {v, v * 0.8f, 1.0f - v, 1.0f});
        }
    return made;
}

TEST_F(EkTangentFieldTest, MatchesNumpyOnBothPaths)
{
    for (const bool tensorPath : {true, false}) {
        // The tensor path can take the detailed picture with its hard edges. The direction path
        // gets the disc, for the reason given at disc().
        const EkRgbaImage source =
            tensorPath ? EkBandedAlphaPicture("testsrc2", 48, 24) : disc(48, 24);
        IEkVideoEffect* field = tangentField(tensorPath);
        for (const SEkTestFormat& format : kEkTestFormats) {
            // A half-float texture rounds what is uploaded. Rounding the source the same way first
            // lets numpy start from the values the shader reads, so the tolerance covers only the
            // effect's own arithmetic.
            EkRgbaImage stored = source;
            if (!format.eightBit)
                for (float& value : stored)
                    value = EkHalfToFloat(EkFloatToHalf(value));
            // The reference is computed once per format and used for both orientations, since the
            // way the rows are stored must not change the picture. The script is told the path and
            // the format because both affect the expected values.
            const EkRgbaImage reference =
                numpyReference("tangentfield", stored, 48, 24,
                               std::string("{\"tensorPath\": ") + (tensorPath ? "true" : "false") +
                                   ", \"eightBit\": " + (format.eightBit ? "true}" : "false}"));
            for (const bool bottomUp : {false, true})
                EkExpectCodesWithin(
                    rendered(field, stored, 48, 24, format.format, bottomUp, noValues), reference,
                    3.0f, 3.0f, true,
                    std::string(tensorPath ? "tensor " : "direction ") + format.name +
                        (bottomUp ? " bottom-up" : ""));
        }
    }
}

// The steps build on one another: the first render makes the two textures, ten more must reuse
// them, a release drops them, and the next render must make them again.
TEST_F(EkTangentFieldTest, HeldTexturesAreKeptDroppedAndMadeAgain)
{
    IEkVideoEffect* field = tangentField(true);
    auto* tangent = dynamic_cast<CEkTangentField*>(field);
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", 16, 8);
    rendered(field, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, true, noValues);
    // These pointers are borrowed and serve only for comparison. They must not be followed after
    // ReleaseCachedResources().
    CXraTexture* held[2] = {tangent->heldTexture(0), tangent->heldTexture(1)};
    ASSERT_TRUE(held[0] && held[1]);
    // The size stays the same while the format changes from the first render and the orientation
    // flips from frame to frame. Neither may cause the held textures to be made anew.
    for (int32_t frame = 0; frame < 10; ++frame)
        rendered(field, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA16F, frame % 2, noValues);
    EXPECT_EQ(tangent->heldTexture(0), held[0]) << "reused frame after frame";
    EXPECT_EQ(tangent->heldTexture(1), held[1]);
    field->ReleaseCachedResources();
    // The check fails if even one of the two is still held.
    EXPECT_FALSE(tangent->heldTexture(0) || tangent->heldTexture(1));
    const EkRgbaImage again =
        rendered(field, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, true, noValues);
    EXPECT_TRUE(tangent->heldTexture(0) && tangent->heldTexture(1));
    // The remade textures are used for both orientations, and the two results must agree. Anything
    // left undefined in them would be likely to show as a difference.
    EkExpectCodesWithin(again,
                        rendered(field, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, false, noValues),
                        0.6f, 0.6f, true, "after the release");
    // An input of another size is sampled between its texels.
    IEkVideoFrame* small = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {6, 4, 0, 0},
                                    filled(6, 4, {0.4f, 0.4f, 0.4f, 1.0f}), false);
    // The same effect has just worked at 16 by 8, so this also covers a change of size. The width
    // grows by 20/6, which is not a whole number, so samples fall between texels.
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {20, 12, 0, 0});
    ASSERT_EQ(field->Render(&small, 1, out, nullptr, nullptr, 0), EkOk);
    EkExpectCodesWithin(picture(out), filled(20, 12, {0.5f, 0.5f, 0.0f, 1.0f}), 0.6f, 0.6f, true,
                        "stretched");
}

} // namespace
