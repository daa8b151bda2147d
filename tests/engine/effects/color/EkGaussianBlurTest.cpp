// "gaussian blur": the program, spread and sampler each radius draws with;
// pictures against a separable numpy reference and against ffmpeg's gblur;
// an output of another size; the weight cache; the manager's shared blur.
#include "engine/effects/color/EkGaussianBlur.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"

#include <iostream>

namespace {

TEST(EkGaussianBlurKernelTest, RadiusChoosesProgramStepAndSampler)
{
    // In each row spread times stepScale gives back the radius: 3.0 x 1.25 is 3.75, and 15 x 66.67
    // is 1000. A radius beyond a program's spread is reached by moving the taps apart, and linear
    // is set in just the rows whose step is not 1.
    const struct {
        float radius;
        int32_t program;
        float spread, stepScale;
        bool linear;
    } cases[] = {
        {0.2f, 0, 0.2f, 1.0f, false},   {3.0f, 0, 3.0f, 1.0f, false},
        {3.75f, 0, 3.0f, 1.25f, true},  {5.0f, 1, 5.0f, 1.0f, false},
        {18.75f, 3, 15.0f, 1.25f, true}, {1000.0f, 3, 15.0f, 1000.0f / 15.0f, true},
    };
    for (const auto& c : cases) {
        const CEkGaussianBlur::SKernel kernel = CEkGaussianBlur::kernelFor(c.radius);
        EXPECT_EQ(kernel.program, c.program) << c.radius;
        EXPECT_EQ(kernel.taps, CEkGaussianBlur::kTaps[c.program]) << c.radius;
        EXPECT_FLOAT_EQ(kernel.spread, c.spread) << c.radius;
        EXPECT_FLOAT_EQ(kernel.stepScale, c.stepScale) << c.radius;
        EXPECT_EQ(kernel.linear, c.linear) << c.radius;
        const auto weights = CEkGaussianBlur::weightsFor(kernel.taps, kernel.spread);
        // The weights cover one side of a symmetric kernel, so the centre counts once and the
        // others twice. A total other than 1 would brighten or darken the whole picture.
        float total = weights[0];
        for (int32_t j = 1; j <= kernel.taps; ++j)
            total += 2.0f * weights[size_t(j)];
        EXPECT_NEAR(total, 1.0f, 1e-5f) << c.radius;
        // This walks the whole container, including any entries past taps that the sum above
        // leaves out.
        for (float weight : weights)
            EXPECT_TRUE(std::isfinite(weight)) << c.radius;
    }
    // Sigma 0.1 at radius 0.2: practically a copy.
    EXPECT_GT(CEkGaussianBlur::weightsFor(3, 0.2f)[0], 0.9999f);
}

class EkGaussianBlurTest : public EkGpuEffectTestRig {
protected:
    // Draws with fresh settings on each call, so no radius carries over, while weights cached in
    // the caller's blur instance do. Returns an empty picture when the render yields no frame.
    EkRgbaImage blurred(IEkVideoEffect* blur, IEkVideoFrame* input, float radius,
                        int32_t width, int32_t height)
    {
        IEkEffectSettings* values = settings(blur);
        values->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, radius);
        IEkVideoFrame* out = render(blur, {input}, values, {width, height});
        return out ? picture(out) : EkRgbaImage();
    }
};

TEST_F(EkGaussianBlurTest, MatchesTheSeparableReference)
{
    // One instance draws all the cases, so weights wrongly kept from the previous radius would
    // show up as a mismatch in the next one.
    IEkVideoEffect* blur = effect("gaussian blur");
    const int32_t width = 96, height = 54;
    const struct {
        const char* source;
        float radius;
        int32_t outWidth, outHeight;
    } cases[] = {{"testsrc2", 3.0f, 96, 54},     {"smptebars", 3.75f, 96, 54},
                 {"testsrc2", 11.0f, 96, 54},    {"smptebars", 18.75f, 96, 54},
                 {"testsrc2", 7.0f, 48, 27},     {"smptebars", 5.0f, 48, 27}};
    for (const auto& c : cases) {
        const EkRgbaImage source = EkBandedAlphaPicture(c.source, width, height);
        ASSERT_FALSE(source.empty());
        for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
            const bool eightBit = format == EK_PIXFMT_TEXTURE_RGBA8;
            // The reference depends on the format but not on the row order, so both orientations
            // below share it. The last argument is the pixel count of the output, 48 x 27 = 1296
            // for the half-size rows.
            const EkRgbaImage reference = EkColorEffectReference(
                "gauss", source, width, height,
                EkJson({{"radius", c.radius}, {"width", c.outWidth}, {"height", c.outHeight},
                        {"eightBit", eightBit}}),
                size_t(c.outWidth) * size_t(c.outHeight));
            for (const bool bottomUp : {true, false}) {
                const std::string what = std::string(c.source) + " radius " +
                                         std::to_string(c.radius) + " into " +
                                         std::to_string(c.outWidth) + " format " +
                                         std::to_string(format) + (bottomUp ? " bottom-up" : "");
                IEkVideoFrame* input = gpuFrame(format, {width, height, 0, 0}, source, bottomUp);
                EkExpectCodesWithin(blurred(blur, input, c.radius, c.outWidth, c.outHeight),
                                    reference, 2.0f, 2.0f, eightBit, what);
                // The tolerance is below one 8-bit step (about 0.0039), so an input pixel altered
                // by a single code fails.
                EkExpectPictureNear(picture(input), source, 1e-3f, true, what + ", input kept");
            }
        }
    }
}

TEST_F(EkGaussianBlurTest, CloseToFfmpegGblurOnInteriors)
{
    const int32_t width = 320, height = 180;
    // The trailing comma lets each use append its own last filters. The leading "-f lavfi " makes
    // EkFfmpegRgbaBytes run each command only once. The size in the text must agree with width and
    // height, which cut the bytes into pictures.
    const std::string source = "-f lavfi -i testsrc2=size=320x180 -frames:v 1 -vf format=gbrp,";
    const std::vector<EkRgbaImage> plain = EkFfmpegPictures(source + "format=rgba", width, height);
    ASSERT_EQ(plain.size(), 1u);
    IEkVideoEffect* blur = effect("gaussian blur");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, plain[0], true);
    for (const float radius : {4.0f, 10.0f, 18.75f}) {
        // The effect's radius is two sigmas, so radius 18.75 is compared with sigma 9.375.
        const std::vector<EkRgbaImage> reference = EkFfmpegPictures(
            source + "gblur=sigma=" + std::to_string(radius / 2.0f) + ":steps=6,format=rgba",
            width, height);
        ASSERT_EQ(reference.size(), 1u);
        const EkRgbaImage ours = blurred(blur, input, radius, width, height);
        // Away from the edges, which the two extend differently.
        const int32_t margin = int32_t(std::ceil(radius * 2.0f));
        EkRgbaImage a, b;
        for (int32_t y = margin; y < height - margin; ++y)
            for (int32_t x = margin; x < width - margin; ++x)
                for (int32_t c = 0; c < 4; ++c) {
                    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c);
                    a.push_back(ours[i]);
                    b.push_back(reference[0][i]);
                }
        // Alpha is left out because the source is opaque, and its near-zero errors would only
        // raise the figure.
        const double psnr = EkPsnr(a, b, false);
        // 40 dB is a root mean square error of 0.01, about 2.5 codes of 255.
        EXPECT_GE(psnr, 40.0) << "radius " << radius;
        std::cout << "gaussian blur radius " << radius << " against gblur sigma " << radius / 2
                  << ": " << psnr << " dB\n";
    }
}

TEST_F(EkGaussianBlurTest, NearbyRadiusReusesTheWeights)
{
    IEkVideoEffect* blur = effect("gaussian blur");
    auto* blurEffect = dynamic_cast<CEkGaussianBlur*>(blur);
    ASSERT_TRUE(blurEffect);
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {64, 36, 0, 0}, source, true);
    const EkRgbaImage atFive = blurred(blur, input, 5.0f, 64, 36);
    // The horizontal pass writes seven weights and the step, the vertical
    // pass its step alone.
    EXPECT_EQ(blurEffect->mappedUniformBytes(), 7 * 16 + 8 + 8);
    const EkRgbaImage reused = blurred(blur, input, 5.05f, 64, 36);
    // The count is a running total, so the second blur mapped the same 128 bytes again. Bytes
    // alone therefore cannot show that weights were reused; the exact picture comparison below
    // does.
    EXPECT_EQ(blurEffect->mappedUniformBytes(), 2 * (7 * 16 + 8 + 8));
    EXPECT_EQ(reused, atFive) << "radius 5.05 drew with the weights of 5";
    // An instance with nothing cached proves that 5 and 5.05 really draw differently; without it
    // the equality above could hold with no reuse at all.
    const EkRgbaImage fresh = blurred(effect("gaussian blur"), input, 5.05f, 64, 36);
    EXPECT_NE(fresh, atFive) << "a new instance computes the weights of 5.05";
}

TEST_F(EkGaussianBlurTest, EdgeRadiiAndValuesStayFinite)
{
    IEkVideoEffect* blur = effect("gaussian blur");
    EkRgbaImage bright = EkBandedAlphaPicture("smptebars", 40, 20);
    // Only the colours are raised, up to 6; every fourth value is alpha and keeps its range.
    for (size_t i = 0; i < bright.size(); ++i)
        bright[i] *= i % 4 == 3 ? 1.0f : 6.0f;
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {40, 20, 0, 0}, bright, true);
    // A single transparent pixel, far smaller than the reach of radius 1000, must come back as
    // exact zeros.
    IEkVideoFrame* zero =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {1, 1, 0, 0}, EkRgbaImage(4, 0.0f), true);
    for (const float radius : {0.2f, 1000.0f}) {
        for (float value : blurred(blur, input, radius, 40, 20))
            ASSERT_TRUE(std::isfinite(value)) << radius;
        EXPECT_EQ(blurred(blur, zero, radius, 1, 1), EkRgbaImage(4, 0.0f)) << radius;
    }
    // Above 1 stays above 1 in half floats; radius 1000 spreads the picture's mean.
    const EkRgbaImage wide = blurred(blur, input, 1000.0f, 40, 20);
    EXPECT_GT(*std::max_element(wide.begin(), wide.end()), 1.0f);
    // Radius 0.1 passes the frame itself through.
    IEkEffectSettings* values = settings(blur);
    values->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, 0.1);
    IEkVideoFrame* out = nullptr;
    const SEkEffectOutputSpec spec{40, 20};
    ASSERT_EQ(EkRenderVideoEffect(blur, &input, 1, values, nullptr, 0, &spec, &out), EkOk);
    // The frame now sits in m_frames twice and TearDown releases it twice, once for gpuFrame's
    // reference and once for the one returned here.
    keep(out);
    // Compares pointers, not pixels: a faithful copy would fail.
    EXPECT_EQ(out, input);
}

TEST_F(EkGaussianBlurTest, TheManagersSharedInstanceRenders)
{
    IEkVideoEffect* shared = nullptr;
    ASSERT_EQ(m_manager->GetGaussianBlurEffect(&shared), EkOk);
    // Handing the reference to m_objects gets it released before TearDown takes down the manager.
    m_objects.push_back(shared);
    // A flat picture stays flat, edges included.
    const EkRgbaImage flat(size_t(24) * 16 * 4, 0.4f);
    // 0.4 is exactly code 102 of 255, so storing it adds no rounding error and the tolerance of
    // one code is left to the blur. Borders that mixed in empty pixels would come out darker.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {24, 16, 0, 0}, flat, false);
    EkExpectPictureNear(blurred(shared, input, 9.0f, 24, 16), flat, 1.0f / 255.0f + 1e-4f, true,
                        "shared blur");
}

TEST_F(EkGaussianBlurTest, WithoutCommandBufferTheFailureIsReported)
{
    IEkVideoEffect* blur = effect("gaussian blur");
    // No pixels are written, as only the result code and the log are checked. The first, ordinary
    // render must still succeed.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {33, 17, 0, 0});
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {33, 17, 0, 0});
    expectFailureWithoutCommandBuffer(blur, {input}, out, settings(blur),
                                      "Gaussian blur could not draw!");
}

} // namespace
