// Fitting a frame into an output of another aspect with the real resizer,
// fast blur and compositor: a portrait picture laid into a landscape output
// over a darkened, blurred fill of itself.
#include "engine/effects/color/EkFastBlur.h"
#include "engine/effects/framework/EkFitVideoFrame.h"
#include "engine/effects/geometry/EkGpuResizer.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"

namespace {

constexpr int32_t kSourceWidth = 1080, kSourceHeight = 1920;
constexpr int32_t kOutputWidth = 1920, kOutputHeight = 1080;
// The portrait picture fitted into the landscape output spans 607.5 columns.
constexpr float kFittedLeft =
    (kOutputWidth - kSourceWidth * float(kOutputHeight) / kSourceHeight) / 2;
constexpr float kFittedRight = kOutputWidth - kFittedLeft;

// Opaque bands of distinct colours across, the same on every row.
EkRgbaImage bandedColumns()
{
    EkRgbaImage pixels;
    pixels.reserve(size_t(kSourceWidth) * kSourceHeight * 4);
    for (int32_t y = 0; y < kSourceHeight; ++y)
        for (int32_t x = 0; x < kSourceWidth; ++x) {
            const int32_t band = x * 8 / kSourceWidth;
            pixels.insert(pixels.end(),
                          {float(band * 32 + 16) / 255.0f, float(240 - band * 24) / 255.0f,
                           float((band % 3) * 80 + 40) / 255.0f, 1.0f});
        }
    return pixels;
}

const float* pixelAt(const EkRgbaImage& pixels, int32_t x, int32_t y)
{
    return &pixels[(size_t(y) * kOutputWidth + size_t(x)) * 4];
}

float brightness(const float* pixel)
{
    return pixel[0] + pixel[1] + pixel[2];
}

SEkVideoResolution landscapeOutput()
{
    SEkVideoResolution output;
    output.imageWidth = kOutputWidth;
    output.imageHeight = kOutputHeight;
    return output;
}

class EkFitVideoFrameOverBlurTest : public EkGpuEffectTestRig {
protected:
    // The source fitted into the landscape output with fill mode 1.
    IEkVideoFrame* fitWithFill(IEkVideoFrame* source)
    {
        SEkFrameFitOptions options;
        options.fillMode = 1;
        IEkVideoFrame* fitted = nullptr;
        EXPECT_EQ(EkFitVideoFrame(source, landscapeOutput(), m_manager, m_gpuAllocator, false,
                                  options, &fitted),
                  EkOk);
        return keep(fitted);
    }
    // The resizer's own placement of the source into a new output frame.
    EkRgbaImage resized(IEkVideoFrame* source, int32_t flags)
    {
        IEkVideoEffect* resizer = effect("gpu_resizer");
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kOutputWidth, kOutputHeight, 0, 0});
        EXPECT_EQ(resizer->Render(&source, 1, out, settings(resizer), nullptr, flags), EkOk);
        return picture(out);
    }
};

TEST_F(EkFitVideoFrameOverBlurTest, PortraitPictureLiesCentredOverItsDarkenedBlurredFill)
{
    IEkVideoFrame* source = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kSourceWidth, kSourceHeight, 0, 0},
                                     bandedColumns(), false);
    ASSERT_TRUE(source);
    IEkVideoFrame* fitted = fitWithFill(source);
    ASSERT_TRUE(fitted);
    const EkRgbaImage result = picture(fitted);
    ASSERT_EQ(result.size(), size_t(kOutputWidth) * kOutputHeight * 4);

    // The centre columns hold the resizer's own fit of the source.
    const EkRgbaImage expected = resized(source, EkGpuResizerAspectMode);
    for (int32_t y = 0; y < kOutputHeight; y += 7)
        for (int32_t x = int32_t(kFittedLeft) + 2; x < int32_t(kFittedRight) - 2; x += 3)
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(pixelAt(result, x, y)[c], pixelAt(expected, x, y)[c], 2.5f / 255.0f)
                    << "centre pixel " << x << "," << y << " channel " << c;

    // The bars are the fill (the source filling the output), blurred and
    // darkened: not the background's black, smooth across, and darker than
    // the same fill blurred without the shade.
    const EkRgbaImage fill = resized(source, EkGpuResizerAspectMode | EkGpuResizerPanAndScan);
    IEkVideoFrame* fillFrame =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kOutputWidth, kOutputHeight, 0, 0}, fill, false);
    IEkVideoEffect* blur = effect("fast blur");
    IEkEffectSettings* blurSettings = settings(blur);
    blurSettings->SetFloatVal(CEkFastBlurDesc::ParamRadius, 64.0);
    IEkVideoFrame* blurredFrame =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kOutputWidth, kOutputHeight, 0, 0});
    ASSERT_EQ(blur->Render(&fillFrame, 1, blurredFrame, blurSettings, nullptr, 0), EkOk);
    const EkRgbaImage blurred = picture(blurredFrame);

    const int32_t y = kOutputHeight / 2;
    const int32_t barColumns[] = {40, 200, 400, 600, 1320, 1520, 1720, 1880};
    for (int32_t x : barColumns) {
        const float* bar = pixelAt(result, x, y);
        EXPECT_GT(brightness(bar), 0.1f) << "bar column " << x << " is the background";
        EXPECT_LT(brightness(bar), brightness(pixelAt(blurred, x, y)) - 0.05f)
            << "bar column " << x << " is not darkened";
        EXPECT_NEAR(bar[3], 1.0f, 1.0f / 255.0f) << "bar column " << x;
    }
    // The sharp bands of the fill come out as gentle ramps.
    for (int32_t x = 1; x < int32_t(kFittedLeft) - 4; ++x)
        for (int c = 0; c < 3; ++c)
            ASSERT_LT(std::fabs(pixelAt(result, x, y)[c] - pixelAt(result, x - 1, y)[c]),
                      3.5f / 255.0f)
                << "left bar column " << x << " channel " << c;
}

TEST_F(EkFitVideoFrameOverBlurTest, FrameOfTheOutputGeometryIsHandedBackItself)
{
    IEkVideoFrame* source = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kOutputWidth, kOutputHeight, 0, 0});
    ASSERT_TRUE(source);
    IEkVideoFrame* fitted = fitWithFill(source);
    EXPECT_EQ(fitted, source);
}

} // namespace
