// Fitting GPU frames into an output geometry through the manager's resizer,
// fast blur and compositor, here the tests' stand-ins (EkFitTestEffects.h).
#include "engine/effects/framework/EkFitVideoFrame.h"
#include "tests/engine/effects/framework/EkFitTestEffects.h"
#include "tests/engine/effects/framework/EkGpuFrameTestFixture.h"

#include "engine/render/frames/EkHostVideoFrameAllocator.h"

namespace {

// Opaque, one colour per column: every row has the same mean colour.
EkRgbaImage columns(int32_t width, int32_t height)
{
    // Red climbs from 0 by 32/255 a column and green falls from 1 by 24/255, far more than
    // expectPixelNear tolerates, so a picture shifted by one column is noticed. Eight columns end
    // at red 224/255 and green 87/255; 16 columns leave the range 0 to 1, but the test that uses
    // them compares no pixels.
    EkRgbaImage pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {x * 32 / 255.0f, 1.0f - x * 24 / 255.0f, 0.25f, 1.0f});
    return pixels;
}

SEkVideoResolution outputOf(uint32_t width, uint32_t height, int hdrMode = 0)
{
    SEkVideoResolution output;
    output.imageWidth = width;
    output.imageHeight = height;
    output.hdrMode = hdrMode;
    return output;
}

const float* pixelAt(const EkRgbaImage& pixels, int32_t width, int32_t x, int32_t y)
{
    return &pixels[(size_t(y) * width + x) * 4];
}

void expectPixelNear(const float* actual, const float* expected, const std::string& what)
{
    // The tolerance leaves room for rounding in 8-bit textures, which a picture may pass several
    // times on its way.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(actual[c], expected[c], 2.5f / 255.0f) << what << ", channel " << c;
}

class EkFitVideoFrameTest : public EkGpuFrameTestFixture {
protected:
    void SetUp() override
    {
        EkGpuFrameTestFixture::SetUp();
        EkRegisterFitTestEffects();
        // The list outlives a single test, so without this the counts would include renders of
        // earlier tests in the same process.
        EkHelperRenders().clear();
    }

    // Queues whatever comes back for release at tear-down, the source included: when
    // EkFitVideoFrame returns its source, the same address stands in the list twice, so the call
    // has to add a reference of its own. After a failure the result may be null, which keep()
    // skips.
    IEkVideoFrame* fit(IEkVideoFrame* source, const SEkVideoResolution& output,
                       const SEkFrameFitOptions& options, bool force = false)
    {
        IEkVideoFrame* fitted = nullptr;
        EXPECT_EQ(EkFitVideoFrame(source, output, m_manager, m_allocator, force, options, &fitted),
                  EkOk);
        return keep(fitted);
    }
};

TEST_F(EkFitVideoFrameTest, EqualGeometryHandsBackTheSourceItself)
{
    IEkVideoFrame* source = frame(EK_PIXFMT_TEXTURE_RGBA8, 1920, 1080);
    const SEkVideoResolution output = outputOf(1920, 1080);
    IEkVideoFrame* same = fit(source, output, {});
    EXPECT_EQ(same, source);
    EXPECT_TRUE(EkHelperRenders().empty());

    // Anything asking for work gives a new frame through the resizer.
    SEkFrameFitOptions scaled;
    scaled.scale = 0.5f;
    SEkFrameFitOptions mirrored;
    mirrored.mirror = true;
    SEkFrameFitOptions translucent;
    translucent.opacity = 0.5f;
    SEkFrameFitOptions almostOne;
    // Off by 0.0005, which the fit is expected to treat as a scale of 1.
    almostOne.scale = 0.9995f;
    EXPECT_NE(fit(source, output, scaled), source);
    EXPECT_NE(fit(source, output, mirrored), source);
    EXPECT_NE(fit(source, output, translucent), source);
    EXPECT_NE(fit(source, output, {}, true), source);
    EXPECT_EQ(fit(source, output, almostOne), source);
    IEkVideoFrame* turned = frame(EK_PIXFMT_TEXTURE_RGBA8, 1920, 1080, {}, {1, 1}, {1, 1}, 2);
    EXPECT_NE(fit(turned, output, {}), turned);
    // One render each for scale, mirror, opacity, force and rotation; the first call and the
    // almost-one scale add none.
    EXPECT_EQ(EkHelperRenders().size(), 5u);
}

TEST_F(EkFitVideoFrameTest, LetterboxPassesFramingScaleMirrorOpacityBackgroundAndGain)
{
    // The height fits at scale 1 while the width would allow 4, so the picture stays 8 x 16 and
    // leaves (32 - 8) / 2 = 12 columns of background on each side.
    IEkVideoFrame* source = frame(EK_PIXFMT_TEXTURE_RGBA8, 8, 16, columns(8, 16));
    SEkVideoResolution output = outputOf(32, 16);
    // The proxy scale is to be carried over as it is, while the image size stays the full 32 x 16.
    output.proxyScale = {1, 2};
    SEkFrameFitOptions options;
    options.backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
    IEkVideoFrame* fitted = fit(source, output, options);
    ASSERT_NE(fitted, nullptr);
    ASSERT_EQ(EkHelperRenders().size(), 1u);
    const SEkHelperRender& render = EkHelperRenders()[0];
    EXPECT_EQ(render.effect, "gpu_resizer");
    EXPECT_EQ(render.inputs, std::vector<IEkVideoFrame*>{source});
    EXPECT_EQ(render.output, fitted);
    EXPECT_EQ(render.floats,
              (std::map<int32_t, double>{{100, 1.0}, {200, 0.0}, {300, 0.0}, {500, 1.0}}));
    EXPECT_FALSE(render.mirror);
    EXPECT_EQ(render.background.blue, 1.0f);
    EXPECT_EQ(render.gain, 1.0f);

    SEkImagePosition rect;
    SEkRational proxy;
    fitted->GetImagePosition(&rect);
    fitted->GetProxyScale(&proxy);
    EXPECT_EQ(rect.width, 32);
    EXPECT_EQ(rect.height, 16);
    EXPECT_EQ(proxy, (SEkRational{1, 2}));
    EXPECT_EQ(fitted->GetDisplayRotation(), 0);
    EXPECT_EQ(fitted->GetPixelFormat(), EK_PIXFMT_TEXTURE_RGBA8);
    const EkRgbaImage pixels = pixelsOf(fitted), picture = columns(8, 16);
    const float blue[] = {0.0f, 0.0f, 1.0f, 1.0f};
    expectPixelNear(pixelAt(pixels, 32, 0, 5), blue, "left bar");
    expectPixelNear(pixelAt(pixels, 32, 31, 5), blue, "right bar");
    for (int32_t x = 0; x < 8; ++x)
        expectPixelNear(pixelAt(pixels, 32, 12 + x, 5), pixelAt(picture, 8, x, 5), "picture");

    // Explicit framing, scale, mirror, opacity and gain reach the resizer as
    // given, each under its own id.
    options.explicitFraming = true;
    options.position = 0.5f;
    options.fitFactor = 0.25f;
    options.scale = 0.75f;
    options.mirror = true;
    options.opacity = 0.5f;
    options.gain = 2.0f;
    options.fillMode = 1;
    options.exactResampling = true;
    // Also ends the record that `render` refers to, so that reference must not be used from here
    // on.
    EkHelperRenders().clear();
    // Source and output are both 16:9, yet with these options the fit is expected to take four
    // renders, unlike the single pass in MatchingAspectFillsInOnePassEvenWithBlurredFill.
    IEkVideoFrame* framed = fit(frame(EK_PIXFMT_TEXTURE_RGBA8, 16, 9), outputOf(32, 18), options);
    ASSERT_NE(framed, nullptr);
    ASSERT_GE(EkHelperRenders().size(), 1u);
    const SEkHelperRender& first = EkHelperRenders()[0];
    EXPECT_EQ(first.floats,
              (std::map<int32_t, double>{{100, 0.75}, {200, 0.5}, {300, 0.25}, {500, 0.5}}));
    EXPECT_TRUE(first.mirror);
    EXPECT_EQ(first.gain, 2.0f);
    // The blurred fill under it covers the output, opaque, mirrored alike.
    ASSERT_EQ(EkHelperRenders().size(), 4u);
    const SEkHelperRender& fill = EkHelperRenders()[1];
    // None of the options' scale, position, factor and opacity reach the fill; it has values of
    // its own.
    EXPECT_EQ(fill.floats,
              (std::map<int32_t, double>{{100, 1.0}, {200, 0.0}, {300, 1.0}, {500, 1.0}}));
    EXPECT_TRUE(fill.mirror);
}

TEST_F(EkFitVideoFrameTest, MatchingAspectFillsInOnePassEvenWithBlurredFill)
{
    IEkVideoFrame* source = frame(EK_PIXFMT_TEXTURE_RGBA8, 16, 9, columns(16, 9));
    SEkFrameFitOptions options;
    options.fillMode = 1;
    ASSERT_NE(fit(source, outputOf(32, 18), options), nullptr);
    ASSERT_EQ(EkHelperRenders().size(), 1u);
    EXPECT_EQ(EkHelperRenders()[0].floats.at(300), 1.0);
    // Exact resampling does not count near aspects as the same.
    EkHelperRenders().clear();
    options.exactResampling = true;
    options.fillMode = 0;
    ASSERT_NE(fit(source, outputOf(32, 18), options), nullptr);
    EXPECT_EQ(EkHelperRenders()[0].floats.at(300), 0.0);
}

TEST_F(EkFitVideoFrameTest, HalfFloatOutputForHalfFloatSourceGainOrHdrModeOne)
{
    // Each of the three middle rows sets one condition alone, so each must be enough for the
    // half-float format. The first row sets none, and the last shows that HDR mode 2 does not
    // count.
    const struct {
        int32_t sourceFormat;
        float gain;
        int hdrMode;
        int32_t outputFormat;
    } cases[] = {
        {EK_PIXFMT_TEXTURE_RGBA8, 1.0f, 0, EK_PIXFMT_TEXTURE_RGBA8},
        {EK_PIXFMT_TEXTURE_RGBA16F, 1.0f, 0, EK_PIXFMT_TEXTURE_RGBA16F},
        {EK_PIXFMT_TEXTURE_RGBA8, 1.5f, 0, EK_PIXFMT_TEXTURE_RGBA16F},
        {EK_PIXFMT_TEXTURE_RGBA8, 1.0f, 1, EK_PIXFMT_TEXTURE_RGBA16F},
        {EK_PIXFMT_TEXTURE_RGBA8, 1.0f, 2, EK_PIXFMT_TEXTURE_RGBA8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.sourceFormat << " gain " << c.gain << " hdr " << c.hdrMode);
        SEkFrameFitOptions options;
        options.gain = c.gain;
        IEkVideoFrame* fitted =
            fit(frame(c.sourceFormat, 8, 8), outputOf(16, 8, c.hdrMode), options);
        ASSERT_NE(fitted, nullptr);
        EXPECT_EQ(fitted->GetPixelFormat(), c.outputFormat);
    }
}

TEST_F(EkFitVideoFrameTest, PortraitOverBlurredFillOfItself)
{
    // A portrait picture into a landscape output, scaled down: 8 x 16 into
    // 32 x 16 keeps the fitted picture at its size in columns 12 to 19.
    IEkVideoFrame* source = frame(EK_PIXFMT_TEXTURE_RGBA8, 8, 16, columns(8, 16));
    SEkFrameFitOptions options;
    options.fillMode = 1;
    // Red must not show up: with a blurred fill the picture is laid over translucent black instead
    // of the given colour.
    options.backgroundColor = {1.0f, 0.0f, 0.0f, 1.0f};
    IEkVideoFrame* fitted = fit(source, outputOf(32, 16), options);
    ASSERT_NE(fitted, nullptr);

    const std::vector<SEkHelperRender>& renders = EkHelperRenders();
    // Four renders share three frames: the picture's own, the blurred one and the output, which
    // holds the sharp fill until the blur has read it and then receives the composite.
    ASSERT_EQ(renders.size(), 4u);
    // Fitted into a frame of its own over the shade, then filled into the output.
    EXPECT_EQ(renders[0].effect, "gpu_resizer");
    IEkVideoFrame* picture = renders[0].output;
    EXPECT_NE(picture, fitted);
    EXPECT_EQ(renders[0].floats,
              (std::map<int32_t, double>{{100, 1}, {200, 0}, {300, 0}, {500, 1}}));
    EXPECT_EQ(renders[0].background.alpha, 0.2f);
    EXPECT_EQ(renders[0].background.red, 0.0f);
    EXPECT_EQ(renders[1].effect, "gpu_resizer");
    EXPECT_EQ(renders[1].output, fitted);
    EXPECT_EQ(renders[1].floats,
              (std::map<int32_t, double>{{100, 1}, {200, 0}, {300, 1}, {500, 1}}));
    EXPECT_EQ(renders[1].gain, 1.0f);
    // Both placed by aspect with pan-and-scan, not one to one.
    EXPECT_EQ(renders[0].flags, 0x101);
    EXPECT_EQ(renders[1].flags, 0x101);
    // The fill blurred into a third frame, then both laid over each other.
    EXPECT_EQ(renders[2].effect, "fast blur");
    EXPECT_EQ(renders[2].inputs, std::vector<IEkVideoFrame*>{fitted});
    EXPECT_EQ(renders[2].floats, (std::map<int32_t, double>{{100, 64}}));
    IEkVideoFrame* blurred = renders[2].output;
    EXPECT_EQ(renders[3].effect, "gpu_compositor");
    // The order matters, as the later input lies on top. The other way round the opaque blur would
    // hide the picture everywhere.
    EXPECT_EQ(renders[3].inputs, (std::vector<IEkVideoFrame*>{blurred, picture}));
    EXPECT_EQ(renders[3].output, fitted);

    // Centre columns: the fitted picture; bars: the blurred fill darkened by
    // the shade (the mean of the picture times 0.8).
    const EkRgbaImage pixels = pixelsOf(fitted), sourcePixels = columns(8, 16);
    // The fill is scaled by 4 and shows only source rows 6 to 9, but all rows are alike, so its
    // mean equals that of the whole picture of 8 * 16 pixels. Red averages 112/255 and becomes
    // 89.6/255 under the shade.
    float mean[4] = {};
    for (size_t i = 0; i < sourcePixels.size(); ++i)
        mean[i % 4] += sourcePixels[i] / (8 * 16);
    const float shaded[] = {mean[0] * 0.8f, mean[1] * 0.8f, mean[2] * 0.8f, 1.0f};
    for (int32_t y : {0, 7, 15}) {
        for (int32_t x = 0; x < 8; ++x)
            expectPixelNear(pixelAt(pixels, 32, 12 + x, y), pixelAt(sourcePixels, 8, x, y),
                            "centre");
        expectPixelNear(pixelAt(pixels, 32, 0, y), shaded, "left");
        expectPixelNear(pixelAt(pixels, 32, 31, y), shaded, "right");
    }
}

TEST_F(EkFitVideoFrameTest, FailuresGiveTheirCodeAndNoFrame)
{
    IEkVideoFrame* source = frame(EK_PIXFMT_TEXTURE_RGBA8, 8, 16, columns(8, 16));
    IEkVideoFrameAllocator* hostAllocator = nullptr;
    ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &hostAllocator), EkOk);
    SEkFrameFitOptions blurredFill;
    blurredFill.fillMode = 1;
    // Both fill modes are tried, since the blurred one renders into additional frames.
    for (const SEkFrameFitOptions& options : {SEkFrameFitOptions(), blurredFill}) {
        // A host allocator has no texture formats.
        IEkVideoFrame* fitted = source;
        // The pointer starts as the source so that a write to it, even of null, would show.
        EXPECT_EQ(EkFitVideoFrame(source, outputOf(32, 16), m_manager, hostAllocator, false,
                                  options, &fitted),
                  EkErrInvalidArg);
        EXPECT_EQ(fitted, source);
    }
    hostAllocator->Release();
    IEkVideoFrame* fitted = nullptr;
    EXPECT_EQ(
        EkFitVideoFrame(nullptr, outputOf(32, 16), m_manager, m_allocator, false, {}, &fitted),
        EkErrNullPointer);
    EXPECT_EQ(EkFitVideoFrame(source, outputOf(32, 16), nullptr, m_allocator, false, {}, &fitted),
              EkErrNullPointer);
    EXPECT_EQ(fitted, nullptr);
    // Covers the host allocator calls as well: each failure must come before the first helper
    // renders.
    EXPECT_TRUE(EkHelperRenders().empty());
}

} // namespace
