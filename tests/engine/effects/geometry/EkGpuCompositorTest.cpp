// "gpu_compositor" against a CPU reference of its blend modes: every mode in
// both targets, layers placed off centre, chains of program layers, and the
// edge cases of settings and input counts.
#include "engine/effects/geometry/EkGpuCompositor.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/effects/geometry/EkCompositorReference.h"
#include "tests/support/EkLogCapture.h"

#include <array>
#include <functional>

namespace {

// Renders small pictures through the compositor, reads the result back and compares it channel by
// channel with a picture computed on the CPU or made by ffmpeg. The fixture supplies a bottom
// picture of canvas size and a smaller half-transparent layer, which most tests turn into frames.
// Inputs, blend modes and opacities run in parallel, with the bottom picture at index 0.
// Comparisons with the CPU reference go through one helper, which draws the expected layers over
// the fixture's bottom picture, so a test using it must render that same picture as its first
// input.
constexpr int32_t kGpuCompositorWidth = 64;
// A 37x23 layer centred on this canvas leaves 13.5 columns and 6.5 rows on either side, and its
// top-left pixel lands at (14, 7). That pair recurs below wherever a layer is placed at offset 0,
// 0.
constexpr int32_t kGpuCompositorHeight = 36;

using namespace ek_compositor_reference;

// Rebuilds the pictures and the compositor for each test, so no test depends on what another has
// rendered.
class EkGpuCompositorTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        // Goes first because m_manager, used below, belongs to the rig.
        EkGpuEffectTestRig::SetUp();
        m_bottom = EkTestSourcePicture(kGpuCompositorWidth, kGpuCompositorHeight);
        // The layer: another part of the source, upside down, at alpha 0.5.
        const EkRgbaImage opaque = EkFlipRows(EkTestSourcePicture(37, 23), 37);
        // A fatal failure here keeps gtest from running the test body, so no comparison takes
        // place on empty pictures.
        ASSERT_FALSE(m_bottom.empty());
        ASSERT_FALSE(opaque.empty());
        // All four channels are scaled, which makes the layer premultiplied. Rounding to steps of
        // 1/255 lets an 8-bit texture hold the values exactly: 1.0 becomes 127.5, is rounded to
        // 128 and is stored as 128/255.
        for (float value : opaque)
            m_layer.push_back(std::round(value * 0.5f * 255.0f) / 255.0f);
        ASSERT_EQ(m_manager->GetGpuCompositorEffect(&m_compositor), EkOk);
        // The rig's list takes the compositor; nothing in this class releases it.
        m_objects.push_back(m_compositor);
    }

    // Both arrays are indexed by input, so entry 0 belongs to the bottom picture and {0, mode}
    // sets the mode of the second input. Each length is passed on separately, which lets a test
    // hand over an array shorter than the inputs.
    IEkEffectSettings* layerSettings(const std::vector<int32_t>& modes,
                                     const std::vector<float>& opacities)
    {
        IEkEffectSettings* values = settings(m_compositor);
        values->SetIntArray(CEkGpuCompositorDesc::ParamBlendModes, modes.data(), int(modes.size()));
        values->SetFloatArray(CEkGpuCompositorDesc::ParamOpacities, opacities.data(),
                              int(opacities.size()));
        return values;
    }

    // Compares within `tolerance`, leaving out pixels at singular points.
    void expectComposite(IEkVideoFrame* out, const std::vector<SRefLayer>& layers, bool half,
                         float tolerance, const std::string& what)
    {
        const EkRgbaImage actual = picture(out);
        const EkRgbaImage expected =
            compositeReference(m_bottom, kGpuCompositorWidth, layers, half);
        // Guards the loop below, which reads both pictures with one index.
        ASSERT_EQ(actual.size(), expected.size());
        for (const SRefLayer& layer : layers)
            forEachLayerPixel(layer, kGpuCompositorWidth, [&](size_t l, size_t o) {
                // Singular points are looked up only for a single layer. There the backdrop under
                // the layer is m_bottom itself, while in a chain it is the result of the layers
                // before, which m_bottom doesn't show.
                if (layers.size() == 1 &&
                    nearSingularPoint(pixelAt(layer.picture, l), pixelAt(m_bottom, o), layer, half))
                    m_skip.push_back(o / 4);
            });
        // Here i counts channels and i / 4 pixels, so a skipped pixel drops out with all four
        // channels. Index 261, for example, is pixel 65, which is channel 1 at (1, 1).
        for (size_t i = 0; i < actual.size(); ++i) {
            if (std::find(m_skip.begin(), m_skip.end(), i / 4) != m_skip.end())
                continue;
            ASSERT_NEAR(actual[i], expected[i], tolerance)
                << what << ", pixel (" << (i / 4) % kGpuCompositorWidth << ", "
                << (i / 4) / kGpuCompositorWidth << ") channel " << i % 4;
        }
        // One test compares many pictures, and points left over from one mode would hide errors in
        // the next.
        m_skip.clear();
    }

    // Input pictures are floats, four per pixel, with rows packed without padding: 64 * 36 * 4
    // values for the bottom and 37 * 23 * 4 for the layer.
    IEkVideoEffect* m_compositor = nullptr;
    EkRgbaImage m_bottom, m_layer;
    // Pixel indices on the canvas, not channel indices; filled and emptied within one comparison.
    std::vector<size_t> m_skip;
};

TEST_F(EkGpuCompositorTest, EveryModeInBothTargetsMatchesTheReference)
{
    // The 16-bit float target has its own pass because its reference differs: it isn't limited to
    // the 8-bit range, and the permitted error is smaller.
    for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
        for (int32_t mode = 0; mode < EkBlendModeCount; ++mode) {
            const bool half = format == EK_PIXFMT_TEXTURE_RGBA16F;
            const std::string what =
                "mode " + std::to_string(mode) + (half ? " RGBA16F" : " RGBA8");
            IEkVideoFrame* bottom =
                gpuFrame(format, {kGpuCompositorWidth, kGpuCompositorHeight, 0, 0}, m_bottom, true);
            // The last argument alternates with the mode, so the sweep uses both of its values.
            // The expected picture is the same for either.
            IEkVideoFrame* top = gpuFrame(format, {37, 23, 0, 0}, m_layer, mode % 2 == 0);
            IEkVideoFrame* out =
                render(m_compositor, {bottom, top}, layerSettings({0, mode}, {1.0f, 0.7f}),
                       {kGpuCompositorWidth, kGpuCompositorHeight});
            ASSERT_TRUE(out) << what;
            expectComposite(out, {{m_layer, 37, 23, 14, 7, mode, 0.7f, 1.0f}}, half,
                            half ? 2e-3f : 2.0f / 255.0f + 1e-4f, what);
            // Reads the bottom frame back after the render: the compositor must build the result
            // elsewhere and leave its input as it was.
            EkExpectPictureNear(picture(bottom), m_bottom, half ? 1e-3f : 1e-4f, !half,
                                what + ", bottom input kept");
        }
}

TEST_F(EkGpuCompositorTest, ProgramLayerChainsEndInTheOutput)
{
    // One to three program layers (the scratch texture first or not), mixed
    // with fixed ones, some placed off centre so the picture so far must
    // survive around them.
    const std::vector<std::vector<SRefLayer>> chains = {
        {{m_layer, 37, 23, 14, 7, EkBlendDarken, 0.7f, 1.0f}},
        {{m_layer, 37, 23, 2, 1, EkBlendLighten, 1.0f, 1.0f},
         {m_layer, 37, 23, 20, 10, EkBlendDifference, 0.6f, 1.0f}},
        {{m_layer, 37, 23, 14, 7, EkBlendOverlay, 0.9f, 1.0f},
         {m_layer, 37, 23, 5, 12, EkBlendNormal, 0.5f, 1.0f},
         {m_layer, 37, 23, 25, 3, EkBlendSoftLight, 1.0f, 1.0f},
         {m_layer, 37, 23, 14, 7, EkBlendMultiply, 1.0f, 1.0f},
         {m_layer, 37, 23, 0, 13, EkBlendHardLight, 0.8f, 1.0f}},
    };
    // The chains have one, two and five layers. Only the first gets singular points left out, as
    // the comparison does that for single layers.
    for (size_t chain = 0; chain < chains.size(); ++chain) {
        std::vector<IEkVideoFrame*> inputs{
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kGpuCompositorWidth, kGpuCompositorHeight, 0, 0},
                     m_bottom, true)};
        // The bottom picture takes entry 0 in all three lists, so layer k of the chain stands at k
        // + 1 in each.
        std::vector<int32_t> modes{0};
        std::vector<float> opacities{1.0f};
        for (const SRefLayer& layer : chains[chain]) {
            // The layer's centre on the canvas (y up) from its top-left pixel.
            const int32_t cx = layer.x0 + 18 - kGpuCompositorWidth / 2,
                          cy = kGpuCompositorHeight / 2 - layer.y0 - 11;
            // 18 and 11 are half of 37 and 23, rounded down. A layer at (2, 1) gets the centre 2 +
            // 18 - 32 = -12 across and 18 - 1 - 11 = 6 up, and one at (14, 7) gets 0, 0.
            inputs.push_back(gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {37, 23, cx, cy}, m_layer, false));
            modes.push_back(layer.mode);
            opacities.push_back(layer.opacity);
        }
        IEkVideoFrame* out = render(m_compositor, inputs, layerSettings(modes, opacities),
                                    {kGpuCompositorWidth, kGpuCompositorHeight});
        ASSERT_TRUE(out);
        // Allows three 8-bit steps instead of the two for a single layer, as rounding can add up
        // over several blends.
        expectComposite(out, chains[chain], false, 3.0f / 255.0f + 1e-4f,
                        "chain " + std::to_string(chain));
    }
}

TEST_F(EkGpuCompositorTest, HalfFloatOutputBrightensEightBitLayersOnlyInProgramModes)
{
    // Made once for the four modes, which relies on rendering leaving its inputs unchanged. Only
    // the layer is 8-bit here, so the gain must not touch this picture.
    IEkVideoFrame* bottom =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kGpuCompositorWidth, kGpuCompositorHeight, 0, 0},
                 m_bottom, true);
    for (const int32_t mode : {EkBlendNormal, EkBlendAdd, EkBlendScreen, EkBlendLighten}) {
        IEkVideoFrame* top = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {37, 23, 0, 0}, m_layer, true);
        IEkEffectSettings* values = layerSettings({0, mode}, {1.0f, 0.7f});
        values->SetSdrToHdrGain(2.0f);
        IEkVideoFrame* out = render(m_compositor, {bottom, top}, values,
                                    {kGpuCompositorWidth, kGpuCompositorHeight});
        ASSERT_EQ(out->GetPixelFormat(), EK_PIXFMT_TEXTURE_RGBA16F);
        // The gain is set for every mode, but the reference expects it only where the mode runs as
        // a program in a half-float target. In the others the layer must come out at its plain
        // brightness.
        const float gain = isProgramMode(mode, true) ? 2.0f : 1.0f;
        expectComposite(out, {{m_layer, 37, 23, 14, 7, mode, 0.7f, gain}}, true, 4e-3f,
                        "mode " + std::to_string(mode));
    }
}

// The defaults differ by setting: a missing mode reads as normal and a missing opacity as 0, yet
// with no settings at all each layer has opacity 1. An empty layer list in the comparison means
// that the bottom picture alone is expected.
TEST_F(EkGpuCompositorTest, SettingsEdgeCases)
{
    IEkVideoFrame* bottom = gpuFrame(
        EK_PIXFMT_TEXTURE_RGBA8, {kGpuCompositorWidth, kGpuCompositorHeight, 0, 0}, m_bottom, true);
    IEkVideoFrame* top = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {37, 23, 0, 0}, m_layer, true);
    const float tolerance = 2.0f / 255.0f + 1e-4f;
    const SRefLayer normal{m_layer, 37, 23, 14, 7, EkBlendNormal, 1.0f, 1.0f};
    // No settings: every layer "normal" at opacity 1.
    expectComposite(
        render(m_compositor, {bottom, top}, nullptr, {kGpuCompositorWidth, kGpuCompositorHeight}),
        {normal}, false, tolerance, "no settings");
    // A mode outside 0..18 and a mode array shorter than the inputs read
    // "normal", without a log line for every layer.
    for (const std::vector<int32_t>& modes :
         {std::vector<int32_t>{0, 19}, std::vector<int32_t>{0}}) {
        // A new capture for each array, so the text shown on failure belongs to that render alone.
        EkLogCapture log;
        expectComposite(render(m_compositor, {bottom, top}, layerSettings(modes, {1.0f, 1.0f}),
                               {kGpuCompositorWidth, kGpuCompositorHeight}),
                        {normal}, false, tolerance,
                        "mode array of " + std::to_string(modes.size()));
        EXPECT_FALSE(log.contains("out of bound")) << log.text();
    }
    // A short opacity array hides the layers beyond its end.
    expectComposite(render(m_compositor, {bottom, top}, layerSettings({0, 6}, {1.0f}),
                           {kGpuCompositorWidth, kGpuCompositorHeight}),
                    {}, false, tolerance, "hidden layer");
    // The first layer's mode is ignored: it replaces the target.
    expectComposite(render(m_compositor, {bottom}, layerSettings({EkBlendDifference}, {1.0f}),
                           {kGpuCompositorWidth, kGpuCompositorHeight}),
                    {}, false, tolerance, "first layer");
}

TEST_F(EkGpuCompositorTest, SmallerFirstLayerLeavesTransparentBlackAround)
{
    IEkVideoFrame* first = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {37, 23, 0, 0}, m_layer, false);
    // The output frame is pooled: its old picture must not show.
    IEkVideoFrame* out =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kGpuCompositorWidth, kGpuCompositorHeight, 0, 0},
                 EkRgbaImage(m_bottom.size(), 1.0f), true);
    // Calls Render directly, because the test needs an output frame it has filled with white
    // beforehand.
    ASSERT_EQ(m_compositor->Render(&first, 1, out, nullptr, nullptr, 0), EkOk);
    const EkRgbaImage actual = picture(out);
    for (int32_t y = 0; y < kGpuCompositorHeight; ++y)
        for (int32_t x = 0; x < kGpuCompositorWidth; ++x) {
            // The layer covers columns 14 to 50 and rows 7 to 29, as 14 + 37 = 51 and 7 + 23 = 30.
            // Canvas pixel (15, 8) is therefore layer pixel (1, 1), at index (37 + 1) * 4 = 152.
            const bool inside = x >= 14 && x < 51 && y >= 7 && y < 30;
            const size_t i = (size_t(y) * kGpuCompositorWidth + size_t(x)) * 4;
            // The tolerance is far below one 8-bit step: the first layer is copied without
            // blending, and its values are whole steps already.
            for (size_t c = 0; c < 4; ++c)
                ASSERT_NEAR(actual[i + c],
                            inside ? m_layer[(size_t(y - 7) * 37 + size_t(x - 14)) * 4 + c] : 0.0f,
                            1e-4f)
                    << x << ", " << y;
        }
}

// With both pictures opaque, subtracting alpha like a colour would give 1 - 1 = 0 and a
// transparent result, so alpha is checked as well as red.
TEST_F(EkGpuCompositorTest, OpaqueSubtractKeepsAnOpaquePicture)
{
    const EkRgbaImage grey(size_t(kGpuCompositorWidth * kGpuCompositorHeight * 4), 0.25f);
    EkRgbaImage opaqueGrey = grey;
    // Starts at 3 and steps by 4 to set the alpha of each pixel and leave the grey alone.
    for (size_t i = 3; i < opaqueGrey.size(); i += 4)
        opaqueGrey[i] = 1.0f;
    for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
        IEkVideoFrame* bottom =
            gpuFrame(format, {kGpuCompositorWidth, kGpuCompositorHeight, 0, 0}, m_bottom, true);
        IEkVideoFrame* top =
            gpuFrame(format, {kGpuCompositorWidth, kGpuCompositorHeight, 0, 0}, opaqueGrey, true);
        const EkRgbaImage actual =
            picture(render(m_compositor, {bottom, top}, layerSettings({0, EkBlendSubtract}, {1, 1}),
                           {kGpuCompositorWidth, kGpuCompositorHeight}));
        for (size_t i = 0; i < actual.size(); i += 4) {
            ASSERT_NEAR(actual[i + 3], 1.0f, 1e-3f) << "format " << format;
            // RGBA8 stores the difference clamped at 0; RGBA16F keeps it.
            const bool half = format == EK_PIXFMT_TEXTURE_RGBA16F;
            // Red of 0.1 gives -0.15, which the half-float target keeps and the 8-bit one stores
            // as 0. In 8 bits the grey itself becomes 64/255, about 0.251, which the tolerance of
            // one step covers.
            const float expected = m_bottom[i] - 0.25f;
            ASSERT_NEAR(actual[i], half ? expected : std::max(expected, 0.0f),
                        half ? 2e-3f : 1.0f / 255.0f + 1e-4f)
                << "format " << format;
        }
    }
}

// 0 and 33 are the nearest counts outside the range, one at either end.
TEST_F(EkGpuCompositorTest, InputCountsOutsideOneTo32AreRefused)
{
    // The vector repeats a single frame 33 times, which is enough because only the count is under
    // test.
    std::vector<IEkVideoFrame*> inputs(33, gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0}));
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0});
    EkLogCapture log;
    EXPECT_LT(m_compositor->Render(inputs.data(), 0, out, nullptr, nullptr, 0), 0);
    EXPECT_LT(m_compositor->Render(inputs.data(), 33, out, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(log.contains("Invalid input frame number!")) << log.text();
}

} // namespace

namespace {

TEST_F(EkGpuCompositorTest, NormalLayersAtAnOffsetMatchFfmpegOverlay)
{
    // A 36x22 layer of alpha 0.5 placed at (5, 3) from the top-left corner.
    const std::string bottomSource = "-f lavfi -i testsrc2=size=64x36";
    // The layer is flipped so that it differs from the picture beneath it; two equal pictures
    // would hide a wrong blend.
    const std::string layerSource = "-f lavfi -i testsrc2=size=36x22";
    const std::string layerFilter = "format=rgba,vflip,colorchannelmixer=aa=0.5";
    const std::vector<EkRgbaImage> bottom =
        EkFfmpegPictures(bottomSource + " -frames:v 1 -vf format=rgba", 64, 36);
    const std::vector<EkRgbaImage> straight =
        EkFfmpegPictures(layerSource + " -frames:v 1 -vf " + layerFilter, 36, 22);
    // ffmpeg gets the layer with straight alpha and blends in RGB, so no colour conversion adds
    // its own rounding.
    const std::vector<EkRgbaImage> overlay =
        EkFfmpegPictures(bottomSource + " " + layerSource + " -filter_complex \"[1]" + layerFilter +
                             "[top];[0]format=rgba[bottom];[bottom][top]overlay=x=5:y=3:format=rgb,"
                             "format=rgba\" -frames:v 1",
                         64, 36);
    // The size checks protect the [0] accesses below when ffmpeg delivers no picture.
    ASSERT_EQ(bottom.size(), 1u);
    ASSERT_EQ(straight.size(), 1u);
    ASSERT_EQ(overlay.size(), 1u);
    // The compositor takes premultiplied colour, while ffmpeg's picture has straight alpha. With
    // alpha 128/255, a colour of 200/255 becomes 100.39 and is rounded to 100/255.
    EkRgbaImage premultiplied = straight[0];
    // Alpha is left out of the multiplication, so all three colours of a pixel read the same
    // unchanged value; for index 9 that is index 9 / 4 * 4 + 3 = 11.
    for (size_t i = 0; i < premultiplied.size(); ++i)
        if (i % 4 != 3)
            premultiplied[i] =
                std::round(premultiplied[i] * premultiplied[i / 4 * 4 + 3] * 255) / 255;
    // The layer's centre on the canvas: 5 + 18 - 32 across, 18 - 3 - 11 up.
    IEkVideoFrame* base = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, bottom[0], false);
    IEkVideoFrame* top = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {36, 22, -9, 4}, premultiplied, true);
    const EkRgbaImage actual = picture(render(m_compositor, {base, top}, nullptr, {64, 36}));
    EkExpectPictureNear(actual, overlay[0], 2.0f / 255.0f + 1e-4f, true, "overlay");
    // Stricter on average than the limit per channel: if every channel were one 8-bit step off,
    // the result would be only 48.1 dB.
    EXPECT_GE(EkPsnr(actual, overlay[0]), 50.0);
}

TEST_F(EkGpuCompositorTest, OpaqueModesMatchFfmpegBlend)
{
    // ffmpeg's blend names the first input the top; subtract takes the top
    // from the bottom there and the layer from the picture here.
    const struct {
        int32_t mode;
        const char* ffmpegMode;
        // Puts the picture ahead of the layer in ffmpeg's input order. Only subtract depends on
        // the order; the other modes listed give the same result either way.
        bool swapped;
    } cases[] = {
        {EkBlendMultiply, "multiply", false},     {EkBlendScreen, "screen", false},
        {EkBlendAdd, "addition", false},          {EkBlendSubtract, "subtract", true},
        {EkBlendDarken, "darken", false},         {EkBlendLighten, "lighten", false},
        {EkBlendDifference, "difference", false}, {EkBlendExclusion, "exclusion", false},
    };
    const std::string source = "-f lavfi -i testsrc2=size=64x36";
    // gbrp makes ffmpeg blend red, green and blue directly instead of luma and chroma, and it has
    // no alpha, so both pictures are opaque.
    const std::string layerFilter = "format=gbrp,hflip";
    // Passes through the same gbrp step as the blend graph below, so both sides start from equal
    // pixels.
    const std::vector<EkRgbaImage> bottom =
        EkFfmpegPictures(source + " -frames:v 1 -vf format=gbrp,format=rgba", 64, 36);
    const std::vector<EkRgbaImage> layer =
        EkFfmpegPictures(source + " -frames:v 1 -vf " + layerFilter + ",format=rgba", 64, 36);
    ASSERT_EQ(bottom.size(), 1u);
    ASSERT_EQ(layer.size(), 1u);
    IEkVideoFrame* base = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, bottom[0], true);
    IEkVideoFrame* top = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, layer[0], false);
    for (const auto& c : cases) {
        const std::string order = c.swapped ? "[bottom][top]" : "[top][bottom]";
        // The source is given twice because the graph needs two inputs: the first becomes the
        // picture, and the second is mirrored into the layer.
        const std::vector<EkRgbaImage> blended = EkFfmpegPictures(
            source + " " + source + " -filter_complex \"[0]format=gbrp[bottom];[1]" + layerFilter +
                "[top];" + order + "blend=all_mode=" + c.ffmpegMode + ",format=rgba\" -frames:v 1",
            64, 36);
        ASSERT_EQ(blended.size(), 1u) << c.ffmpegMode;
        EkExpectPictureNear(picture(render(m_compositor, {base, top},
                                           layerSettings({0, c.mode}, {1, 1}), {64, 36})),
                            blended[0], 2.0f / 255.0f + 1e-4f, true, c.ffmpegMode);
    }
}

} // namespace

namespace {

// Inputs and output are ordinary frames, so the lack of a command buffer is the only reason to
// fail. The message names layer 0 because drawing already fails at the bottom picture.
TEST_F(EkGpuCompositorTest, WithoutCommandBufferTheFailureIsReported)
{
    IEkVideoFrame* bottom = gpuFrame(
        EK_PIXFMT_TEXTURE_RGBA8, {kGpuCompositorWidth, kGpuCompositorHeight, 0, 0}, m_bottom, true);
    IEkVideoFrame* top = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {37, 23, 0, 0}, m_layer, true);
    IEkVideoFrame* out =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kGpuCompositorWidth, kGpuCompositorHeight, 0, 0});
    expectFailureWithoutCommandBuffer(m_compositor, {bottom, top}, out, nullptr,
                                      "Failed to draw layer 0! video effect=gpu_compositor");
}

} // namespace
