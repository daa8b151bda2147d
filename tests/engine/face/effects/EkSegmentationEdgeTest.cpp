// "segmentation edge" on llvmpipe: the ring around an opaque disk against a
// numpy reference (the Gaussian of "gaussian blur" and the edge formula), the
// flat inputs that give nothing, the identity, half-float gain and a missing blur.
#include "engine/face/effects/EkSegmentation.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"
#include "tests/engine/face/effects/EkFaceEffectTestRig.h"

namespace {

// Both sides are even, so the middle of the frame falls between pixels and no pixel centre lies on
// it.
constexpr int32_t kEdgeWidth = 64;
constexpr int32_t kEdgeHeight = 48;

// An opaque white disk of `radius` pixels, premultiplied, on transparent black.
EkRgbaImage diskPicture(float radius)
{
    EkRgbaImage pixels;
    for (int32_t y = 0; y < kEdgeHeight; ++y)
        for (int32_t x = 0; x < kEdgeWidth; ++x) {
            // Distances run from pixel centres: column 32 gives dx = 32.5 - 32 = 0.5 and column 31
            // gives -0.5, so the disk is symmetric in the frame.
            const float dx = float(x) + 0.5f - kEdgeWidth / 2.0f,
                        dy = float(y) + 0.5f - kEdgeHeight / 2.0f;
            // A hard rim without antialiasing: alpha is either 0 or 1, which holds the edge
            // formula at its two ends and lets a test ask for exact zeros inside the disk.
            const float inside = dx * dx + dy * dy <= radius * radius ? 1.0f : 0.0f;
            pixels.insert(pixels.end(), {inside, inside, inside, inside});
        }
    return pixels;
}

class EkSegmentationEdgeTest : public EkFaceEffectTestRig {
protected:
    // The blur is a dependent that the caller has to supply; withBlur = false leaves it out for
    // the test of the failing render.
    IEkVideoEffect* edgeEffect(bool withBlur = true)
    {
        IEkVideoEffect* edge = effect("segmentation edge");
        if (edge && withBlur)
            edge->AddDependentEffect(CEkByteArray("gaussian blur"), blur());
        return edge;
    }
    IEkVideoEffect* blur()
    {
        // Made at the first call and kept for the rest of the test, so both formats of the ring
        // test share one blur.
        if (!m_blur)
            m_blur = effect("gaussian blur");
        return m_blur;
    }
    IEkEffectSettings* edgeSettings(IEkVideoEffect* edge, float width, SEkColor color)
    {
        IEkEffectSettings* values = settings(edge);
        values->SetFloatVal(CEkSegmentationEdgeDesc::ParamWidth, width);
        values->SetColorVal(CEkSegmentationEdgeDesc::ParamColor, color);
        return values;
    }
    // numpy's blur of the input's alpha, stored as the effect stores it (in
    // the output's format), and the edge formula over it.
    EkRgbaImage reference(int32_t format, const EkRgbaImage& input, float width,
                          const float color[3])
    {
        EkRgbaImage alpha;
        // The alpha goes into all four channels because the reference blur works on RGBA pixels;
        // blurred[i] below then reads it back from the first channel.
        for (size_t i = 3; i < input.size(); i += 4)
            alpha.insert(alpha.end(), {input[i], input[i], input[i], input[i]});
        const bool eightBit = format == EK_PIXFMT_TEXTURE_RGBA8;
        EkRgbaImage blurred = EkColorEffectReference("gauss", alpha, kEdgeWidth, kEdgeHeight,
                                                     EkJson({{"radius", width},
                                                             {"width", kEdgeWidth},
                                                             {"height", kEdgeHeight},
                                                             {"eightBit", eightBit}}));
        // The blur passes through a stored picture before the formula sees it, so it is rounded
        // here in the same way: in 8 bits 0.5 becomes floor(128.0) / 255 = 128 / 255, otherwise it
        // takes a trip through a half float. Without this the factor of ten below would magnify
        // the rounding difference.
        for (float& value : blurred)
            value = eightBit ? std::floor(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f) / 255.0f
                             : EkHalfToFloat(EkFloatToHalf(value));
        EkRgbaImage expected;
        for (size_t i = 0; i < input.size(); i += 4) {
            // t is the transparency of the input and t * t * (3 - 2t) a smooth step over it. Alpha
            // 1 gives t = 0 and no edge; alpha 0 with a blurred value of 0.05 gives 0.05 * 1 * 10
            // = 0.5. The result is not clamped, so it may exceed one, and the colour is
            // premultiplied by it.
            const float t = std::clamp(1.0f - input[i + 3], 0.0f, 1.0f);
            const float e = blurred[i] * t * t * (3.0f - 2.0f * t) * 10.0f;
            expected.insert(expected.end(), {color[0] * e, color[1] * e, color[2] * e, e});
        }
        return expected;
    }

    IEkVideoEffect* m_blur = nullptr;
};

TEST_F(EkSegmentationEdgeTest, DrawsARingOutsideAnOpaqueDiskAsTheFormulaSays)
{
    const EkRgbaImage disk = diskPicture(12.0f);
    // Has to stay equal to the colour given to edgeSettings below, since the reference does not
    // read the settings.
    const float color[3] = {1.0f, 0.5f, 0.25f};
    for (int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
        IEkVideoEffect* edge = edgeEffect();
        IEkVideoFrame* input =
            gpuFrame(format, EkCentredRect(kEdgeWidth, kEdgeHeight), disk, false);
        const EkRgbaImage out = picture(
            renderOver(edge, input, edgeSettings(edge, 6.0f, {1.0f, 0.5f, 0.25f, 1.0f}), nullptr));
        EkExpectPictureNear(out, reference(format, disk, 6.0f, color), 2.0f / 255.0f,
                            format == EK_PIXFMT_TEXTURE_RGBA8, "format " + std::to_string(format));
        // A ring: nothing inside the disk, something just outside it.
        const size_t centre = (size_t(kEdgeHeight / 2) * kEdgeWidth + kEdgeWidth / 2) * 4;
        // Column 32 + 14 = 46 has its centre 14.5 pixels from the middle, 2.5 outside the radius
        // of 12 and well within reach of a blur of width 6.
        const size_t outside = (size_t(kEdgeHeight / 2) * kEdgeWidth + kEdgeWidth / 2 + 14) * 4;
        EXPECT_EQ(out[centre + 3], 0.0f);
        EXPECT_GT(out[outside + 3], 0.1f);
    }
}

TEST_F(EkSegmentationEdgeTest, FlatOpaqueOrTransparentInputsGiveNothing)
{
    IEkVideoEffect* edge = edgeEffect();
    IEkEffectSettings* values = edgeSettings(edge, 5.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    // Two different factors give the zero: with alpha 0 there is nothing to blur, with alpha 1 the
    // transparency t is 0 at each pixel, whatever the blur holds.
    for (float alpha : {0.0f, 1.0f}) {
        IEkVideoFrame* input = gpuFrame(
            EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kEdgeWidth, kEdgeHeight),
            EkUniformPicture(kEdgeWidth, kEdgeHeight, alpha, alpha * 0.5f, 0.0f, alpha), true);
        const EkRgbaImage out = picture(renderOver(edge, input, values, nullptr));
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << "alpha " << alpha;
    }
}

TEST_F(EkSegmentationEdgeTest, WidthWithinATenThousandthOfZeroIsAnIdentity)
{
    IEkVideoEffect* edge = edgeEffect();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kEdgeWidth, kEdgeHeight),
                                    diskPicture(8.0f), true);
    // The limit itself, 0.0001, still renders, while smaller widths of either sign and a width
    // that is no number pass the input through.
    const struct {
        float width;
        bool identity;
    } cases[] = {{0.0f, true}, {0.00001f, true}, {-0.000005f, true}, {NAN, true}, {0.0001f, false}};
    for (const auto& c : cases) {
        // Starts at a value that is no valid input index here, so the 0 expected below proves that
        // the call wrote it.
        uint32_t index = 7;
        EXPECT_EQ(edge->IsIdentity(&input, 1, edgeSettings(edge, c.width, {1, 1, 1, 1}), nullptr, 0,
                                   &index),
                  c.identity)
            << c.width;
        if (c.identity) {
            EXPECT_EQ(index, 0u);
        }
    }
    // The smallest width that renders blurs next to nothing: only the rim shows.
    const EkRgbaImage out =
        picture(renderOver(edge, input, edgeSettings(edge, 0.0001f, {1, 1, 1, 1}), nullptr));
    EXPECT_EQ(out.size(), size_t(kEdgeWidth * kEdgeHeight * 4));
    // The alpha of the top left pixel, about 39 pixels from the middle and far from the disk of
    // radius 8.
    EXPECT_EQ(out[3], 0.0f);
}

TEST_F(EkSegmentationEdgeTest, HalfFloatOutputTakesTheGainAndKeepsValuesAboveOne)
{
    IEkVideoEffect* edge = edgeEffect();
    IEkEffectSettings* values = edgeSettings(edge, 6.0f, {1.0f, 0.5f, 0.0f, 1.0f});
    values->SetSdrToHdrGain(2.0f);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, EkCentredRect(kEdgeWidth, kEdgeHeight),
                 diskPicture(12.0f), true);
    const EkRgbaImage out = picture(renderOver(edge, input, values, nullptr));
    float brightest = 0.0f;
    for (size_t i = 0; i < out.size(); i += 4) {
        const float e = out[i + 3];
        brightest = std::max(brightest, e);
        // The gain of 2 scales the colour but not the alpha: red is 1.0 * 2 * e, green 0.5 * 2 * e
        // = e, and blue stays 0. The tolerance is 0.01 up to e = 1 and one percent of e above it.
        ASSERT_NEAR(out[i], 2.0f * e, 0.01f * std::max(1.0f, e)) << i / 4;
        ASSERT_NEAR(out[i + 1], e, 0.01f * std::max(1.0f, e)) << i / 4;
        ASSERT_EQ(out[i + 2], 0.0f) << i / 4;
    }
    // Just outside the rim t is 1, so a blurred alpha above 0.1 is enough to pass one. Bytes could
    // not hold such a value, hence the half-float frame.
    EXPECT_GT(brightest, 1.0f);
}

TEST_F(EkSegmentationEdgeTest, WithoutItsBlurCopiesTheInputAndFails)
{
    IEkVideoEffect* edge = edgeEffect(false);
    const EkRgbaImage disk = diskPicture(10.0f);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kEdgeWidth, kEdgeHeight), disk, true);
    // The output starts as an old picture of the pool.
    IEkVideoFrame* output =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kEdgeWidth, kEdgeHeight),
                 EkUniformPicture(kEdgeWidth, kEdgeHeight, 0, 1, 0, 1), true);
    EkLogCapture log;
    // The error code alone does not tell whether the output was written; the green it starts with
    // would show up in the comparison below if the copy were left out.
    EXPECT_EQ(edge->Render(&input, 1, output, edgeSettings(edge, 5.0f, {1, 1, 1, 1}), nullptr, 0),
              EkErrUnexpected);
    EkExpectPictureNear(picture(output), disk, 0.5f / 255.0f, true, "copied input");
}

TEST_F(EkSegmentationEdgeTest, OnePixelFrameRenders)
{
    IEkVideoEffect* edge = edgeEffect();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(1, 1),
                                    EkUniformPicture(1, 1, 1, 1, 1, 1), true);
    const EkRgbaImage out =
        picture(renderOver(edge, input, edgeSettings(edge, 5.0f, {1, 1, 1, 1}), nullptr));
    // The single pixel is opaque, so t is 0 and all four channels are exactly zero.
    EXPECT_EQ(out, EkRgbaImage(4, 0.0f));
}

} // namespace

namespace {

TEST_F(EkSegmentationEdgeTest, ColourComponentsThatAreNoNumbersReadZero)
{
    IEkVideoEffect* edge = edgeEffect();
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, EkCentredRect(kEdgeWidth, kEdgeHeight),
                 diskPicture(12.0f), true);
    // The frame is half-float because bytes cannot store a NaN or an infinity and would hide one
    // that got through. Green is a normal number, so the ring is still drawn while red and blue
    // must be zero.
    const EkRgbaImage out = picture(
        renderOver(edge, input, edgeSettings(edge, 6.0f, {NAN, 1.0f, INFINITY, 1.0f}), nullptr));
    for (size_t i = 0; i < out.size(); i += 4) {
        ASSERT_EQ(out[i], 0.0f) << i / 4;
        ASSERT_EQ(out[i + 2], 0.0f) << i / 4;
        ASSERT_TRUE(std::isfinite(out[i + 1]) && std::isfinite(out[i + 3])) << i / 4;
    }
}

} // namespace
