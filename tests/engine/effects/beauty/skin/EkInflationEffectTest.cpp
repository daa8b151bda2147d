// "inflation": the tap table, pictures against numpy in both formats and
// orientations, a white pixel grown and shrunk, the uniform rewrites and a
// refused intermediate frame.
#include "engine/effects/beauty/skin/EkInflationEffect.h"
#include "tests/engine/effects/beauty/skin/EkSkinEffectTestRig.h"

#include <cmath>

namespace {

// Checks how a radius becomes taps. The kernel has h steps on each side of the middle, each radius
// / h pixels long, so the outermost weighted tap lands on the radius: radius 2.5 has h = 2 and
// steps of 1.25 pixels, radius 6 has h = 4 and steps of 1.5. NaN and -3 share the row of radius 1,
// and 35 gets the same 23 taps as 20.
TEST(EkInflationKernelTest, TapTable)
{
    const struct {
        float radius;
        int32_t c, n, h;
        bool whole;
    } table[] = {{0.5f, 3, 3, 1, false}, {1, 3, 3, 1, true},   {2.5f, 5, 7, 2, false},
                 {6, 9, 11, 4, false},   {20, 23, 23, 11, false}, {4, 7, 7, 3, false},
                 {NAN, 3, 3, 1, true},   {-3, 3, 3, 1, true},   {35, 23, 23, 11, false}};
    for (const auto& row : table) {
        const SEkInflationKernel kernel = SEkInflationKernel::forRadius(row.radius);
        EXPECT_EQ(kernel.c, row.c) << row.radius;
        EXPECT_EQ(kernel.n, row.n) << row.radius;
        EXPECT_EQ(kernel.h, row.h) << row.radius;
        EXPECT_EQ(kernel.wholeStep(), row.whole) << row.radius;
        // This must stop the test on a mismatch, because the loops below index weights up to n -
        // 1.
        ASSERT_EQ(kernel.weights.size(), size_t(row.n));
        float sum = 0.0f;
        for (float weight : kernel.weights)
            sum += weight;
        EXPECT_FLOAT_EQ(kernel.weightSum, sum) << row.radius;
        // Symmetric around the program's middle tap, which weighs 1.
        for (int32_t i = 0; i < row.n; ++i)
            EXPECT_FLOAT_EQ(kernel.weights[size_t(i)], kernel.weights[size_t(row.n - 1 - i)]);
        EXPECT_FLOAT_EQ(kernel.weights[size_t(row.n - 1) / 2], 1.0f);
    }
    // c = 3: sigma 0.75; c = 23: sigma 8.25, the outermost tap 11 steps out.
    const SEkInflationKernel small = SEkInflationKernel::forRadius(1.0f);
    // The sigma is 0.75 * h, so for h = 1 the divisor is 2 * 0.75 * 0.75 = 1.125.
    EXPECT_FLOAT_EQ(small.weights[0], std::exp(-1.0f / 1.125f));
    const SEkInflationKernel large = SEkInflationKernel::forRadius(20.0f);
    EXPECT_FLOAT_EQ(large.weights[0], std::exp(-121.0f / (2.0f * 8.25f * 8.25f)));
    EXPECT_FLOAT_EQ(large.stepPixels(), 20.0f / 11.0f);
    // c = 5 drawn with 7 taps: the outer two weigh 0, so the reach stays r.
    const SEkInflationKernel padded = SEkInflationKernel::forRadius(2.5f);
    // Index 3 is the middle of the 7 taps, so index 0 is the padding and index 1 lies two steps
    // out, at exp(-4 / 4.5) = 0.41.
    EXPECT_EQ(padded.weights[0], 0.0f);
    EXPECT_FLOAT_EQ(padded.weights[1], std::exp(-4.0f / (2.0f * 1.5f * 1.5f)));
}

class EkInflationEffectTest : public EkSkinEffectTest {
protected:
    // The closure copies both arguments, so it can be applied to any settings object after this
    // call has returned.
    static SetValues values(float radius, bool inverse)
    {
        return [=](IEkEffectSettings* v) {
            v->SetFloatVal(CEkInflationEffectDesc::ParamRadius, radius);
            v->SetBooleanVal(CEkInflationEffectDesc::ParamInverse, inverse);
        };
    }
};

// The radii are the first five rows of the tap table, so programs of 3, 7, 11 and 23 taps are
// drawn, with whole and fractional steps.
TEST_F(EkInflationEffectTest, MatchesNumpy)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    for (const float radius : {0.5f, 1.0f, 2.5f, 6.0f, 20.0f})
        for (const bool inverse : {false, true}) {
            std::string json = EkJson({{"radius", radius}, {"inverse", inverse ? 1.0 : 0.0}});
            // Drops the last character of the JSON text, so the helper is handed an object that is
            // still open.
            json.pop_back();
            expectMatchesNumpy("inflation", "inflation", source, 64, 36, json,
                               values(radius, inverse), 2.0f,
                               "radius " + std::to_string(radius) + (inverse ? " inverse" : ""));
        }
}

// A single white pixel shows the kernel itself: each grown pixel equals the weight of the tap that
// reaches the dot. It is not a weighted average, which would divide by the weight sum of about
// 3.42 and leave the centre at 0.29 after one pass.
TEST_F(EkInflationEffectTest, AWhitePixelGrowsOrDisappears)
{
    EkRgbaImage dot(size_t(21 * 21 * 4), 0.0f);
    // All four channels are set, so the dot is opaque white on a fully transparent black ground.
    for (size_t c = 0; c < 4; ++c)
        dot[(10 * 21 + 10) * 4 + c] = 1.0f;
    for (const SEkTestFormat& format : kEkTestFormats) {
        // Radius 2: taps one pixel apart weighing 0.41, 0.8, 1, 0.8, 0.41.
        const EkRgbaImage grown =
            rendered(effect("inflation"), dot, 21, 21, format.format, true, values(2.0f, false));
        // With inverse set the dark surroundings win over the lone pixel, so nothing of it may
        // remain, not even a rounding step.
        const EkRgbaImage shrunk =
            rendered(effect("inflation"), dot, 21, 21, format.format, false, values(2.0f, true));
        ASSERT_EQ(grown.size(), dot.size());
        ASSERT_EQ(shrunk.size(), dot.size());
        // Reads the red channel only, which is enough because the dot has the same value in all
        // channels.
        auto at = [](const EkRgbaImage& p, int x, int y) { return p[size_t(y * 21 + x) * 4]; };
        // A soft blob: full at the centre, falling off, nothing 3 pixels out.
        const float outer = std::exp(-4.0f / 4.5f), inner = std::exp(-1.0f / 4.5f);
        EXPECT_NEAR(at(grown, 10, 10), 1.0f, 1.0f / 255);
        EXPECT_NEAR(at(grown, 11, 10), inner, 1.0f / 255) << format.name;
        EXPECT_NEAR(at(grown, 12, 10), outer, 1.0f / 255) << format.name;
        // The horizontal and vertical passes multiply, so the diagonal gets 0.41 * 0.41 = 0.17.
        EXPECT_NEAR(at(grown, 12, 12), outer * outer, 1.0f / 255) << format.name;
        EXPECT_EQ(at(grown, 13, 10), 0.0f) << format.name;
        for (float value : shrunk)
            ASSERT_EQ(value, 0.0f) << format.name;
    }
}

// Renders one effect object repeatedly, because the uniform and program counts describe state that
// it keeps between renders. The pictures are ignored here.
TEST_F(EkInflationEffectTest, OnlyTheInverseAndStepAreRewrittenWhileTheKernelStays)
{
    IEkVideoEffect* made = effect("inflation");
    // The counters belong to the concrete class, not to the IEkVideoEffect interface.
    auto* inflation = dynamic_cast<CEkInflationEffect*>(made);
    ASSERT_TRUE(inflation);
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", 16, 8);
    rendered(made, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, true, values(6.0f, false));
    // The vertical pass of the first render already kept the weights.
    EXPECT_EQ(inflation->lastUniformBytes(), 12);
    rendered(made, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, true, values(6.0f, true));
    EXPECT_EQ(inflation->lastUniformBytes(), 12);
    rendered(made, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, true, values(2.0f, true));
    EXPECT_EQ(inflation->lastUniformBytes(), 12);
    // Three renders with two different radii leave two programs, so programs are reused and not
    // built for each render.
    EXPECT_EQ(inflation->programCount(), 2u);
    // Releasing drops the programs but leaves the effect usable: the next render has to build its
    // program and write its weights again.
    made->ReleaseRenderer();
    EXPECT_EQ(inflation->programCount(), 0u);
    // After a release the weights are written afresh.
    const EkRgbaImage again =
        rendered(made, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, true, values(2.0f, true));
    EXPECT_FALSE(again.empty());
}

// The kernel table gives NaN a usable 3-tap kernel that would grow the picture, so the effect has
// to catch such radii before it draws. 1e-6 counts as zero too. The call still succeeds and fills
// the output frame.
TEST_F(EkInflationEffectTest, ARadiusOfZeroOrNotANumberIsTheInput)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 16, 8);
    for (const float radius : {0.0f, 1e-6f, NAN}) {
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0}, source, true);
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0});
        IEkVideoEffect* made = effect("inflation");
        IEkEffectSettings* v = settings(made);
        values(radius, false)(v);
        EXPECT_EQ(made->Render(&input, 1, out, v, nullptr, 0), EkOk) << radius;
        EkExpectPictureNear(picture(out), source, 1e-3f, true, "radius " + std::to_string(radius));
    }
}

// A radius of 5 needs both passes and so a frame between them. When that frame is refused, the
// caller gets the error and also a complete picture in the output.
TEST_F(EkInflationEffectTest, WithoutAnIntermediateFrameTheInputIsCopied)
{
    IEkVideoEffect* made = effectWithoutFrames("inflation");
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 16, 8);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0}, source, true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0});
    IEkEffectSettings* v = settings(made);
    values(5.0f, false)(v);
    const EkResult result = made->Render(&input, 1, out, v, nullptr, 0);
    EXPECT_TRUE(EkFailed(result));
    EkExpectPictureNear(picture(out), source, 1e-3f, true, "copied");
}

} // namespace
