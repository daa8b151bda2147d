/*
 * Draws glyph masks into small targets through the glyph renderer, reads the targets back and
 * compares single pixels with values worked out by hand. The fixture gets its context, renderer,
 * textures and read-backs from the rig and adds solid targets, a pixel check and a switch that
 * hides one context feature. A typical test makes a target and a mask, issues one draw, then reads
 * the picture, whose rows run from the top whichever way the texture is stored.
 */
#include "engine/text/glyphs/EkGlyphRenderer.h"

#include "engine/render/api/XraContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/text/vector/EkGradientRamp.h"
#include "tests/engine/text/glyphs/EkGlyphTestRig.h"

namespace {

// One and a half steps of an 8-bit channel: 0.5 has no exact 8-bit value, so a stored result may
// be a step away from the ideal one.
constexpr float kTolerance = 1.5f / 255.0f;

class EkGlyphRendererTest : public EkGlyphTestRig {
protected:
    void TearDown() override
    {
        // Unmasking comes before the rig's teardown, while the context that holds the setting is
        // still in use. The flag limits it to tests that called maskNpot.
        if (m_maskedNpot)
            static_cast<CXraOglContext*>(m_context.get())
                ->SetFeatureMaskedForTesting(XraFeatureNpotMipmaps, false);
        EkGlyphTestRig::TearDown();
    }
    // The mask stays on until TearDown, so whatever a test draws after this call runs without the
    // feature.
    void maskNpot()
    {
        static_cast<CXraOglContext*>(m_context.get())
            ->SetFeatureMaskedForTesting(XraFeatureNpotMipmaps, true);
        m_maskedNpot = true;
    }
    // The four values are stored as given, so a translucent colour has to be passed premultiplied.
    CXraRef<CXraTexture> solid(int32_t width, int32_t height, float r, float g, float b, float a)
    {
        EkRgbaImage pixels;
        for (int32_t i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), {r, g, b, a});
        return texture(width, height, pixels);
    }
    // Compares channels from red onwards, as many as the list holds; more than four would run on
    // into the next pixel.
    void expectPixel(const EkRgbaImage& picture, int32_t width, int32_t x, int32_t y,
                     std::initializer_list<float> rgba, const char* what)
    {
        int c = 0;
        // The index moves on inside the assertion's argument, which is evaluated before the
        // message; hence c - 1 names the channel just compared.
        for (float expected : rgba)
            EXPECT_NEAR(at(picture, width, x, y, c++), expected, kTolerance)
                << what << " at " << x << "," << y << " channel " << c - 1;
    }

    bool m_maskedNpot = false;
};

TEST_F(EkGlyphRendererTest, EveryPipelineBuilds)
{
    m_renderer->buildPipelines();
    for (int32_t slot = 0; slot < CEkGlyphRenderer::kPipelineCount; ++slot)
        EXPECT_TRUE(m_renderer->hasPipeline(slot)) << slot;
}

TEST_F(EkGlyphRendererTest, HalfMaskInRedBlendsOverBlue)
{
    auto target = solid(8, 8, 0, 0, 1, 1);
    auto half = mask(8, 8, [](int, int) { return 0.5f; });
    const SEkRectF rect{0, 0, 8, 8};
    // Source-over with coverage 0.5: red is 1 x 0.5, blue keeps 1 x (1 - 0.5), and alpha is 0.5 +
    // 1 x 0.5 = 1.
    m_renderer->drawTextColorGlyph(target.Get(), rect, nullptr, true, {half.Get(), rect},
                                   SEkColor{1, 0, 0, 1});
    const EkRgbaImage picture = pictureOf(target.Get());
    expectPixel(picture, 8, 3, 3, {0.5f, 0, 0.5f, 1}, "blended");

    // Opaque with a clear colour: the half-covered red alone, premultiplied.
    const SEkColor clear{0, 0, 0, 0};
    // Colour alpha and coverage multiply, 0.5 x 0.5 = 0.25, in red and alpha alike. The target
    // still holds the first draw's picture, so leftover blue would show that the clear did not
    // happen.
    m_renderer->drawTextColorGlyph(target.Get(), rect, &clear, false, {half.Get(), rect},
                                   SEkColor{1, 0, 0, 0.5f});
    expectPixel(pictureOf(target.Get()), 8, 3, 3, {0.25f, 0, 0, 0.25f}, "cleared");
}

TEST_F(EkGlyphRendererTest, TwoMaskOperationsOverABodyAndItsOutline)
{
    // Body: the left half; outline: columns 2 to 5 (a band across its edge).
    auto body = mask(8, 4, [](int x, int) { return x < 4 ? 1.0f : 0.0f; });
    auto outline = mask(8, 4, [](int x, int) { return x >= 2 && x < 6 ? 1.0f : 0.0f; });
    // Target and masks share this rectangle, so its offset cancels out and column x of the picture
    // is column x of each mask.
    const SEkRectF rect{10, 20, 8, 4};
    const struct {
        int32_t op;
        float expected[8];
    } cases[] = {
        {EkGlyphOpUnion, {1, 1, 1, 1, 1, 1, 0, 0}},
        {EkGlyphOpIntersect, {0, 0, 1, 1, 0, 0, 0, 0}},
        {EkGlyphOpOutside, {0, 0, 0, 0, 1, 1, 0, 0}},
    };
    // The body covers columns 0 to 3 and the outline 2 to 5: together 0 to 5, in common 2 and 3,
    // and outline without body 4 and 5.
    for (const auto& c : cases) {
        auto target = solid(8, 4, 0, 0, 1, 1);
        m_renderer->drawTextColorGlyphOp(target.Get(), rect, true, {body.Get(), rect},
                                         {outline.Get(), rect}, SEkColor{0, 1, 0, 1}, c.op);
        const EkRgbaImage picture = pictureOf(target.Get());
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_NEAR(at(picture, 8, x, 1, 1), c.expected[x], kTolerance)
                << "op " << c.op << " column " << x;
            // The target starts blue, so zero blue even in uncovered columns shows that the draw
            // replaces the old content.
            EXPECT_NEAR(at(picture, 8, x, 1, 2), 0.0f, kTolerance) << "cleared, op " << c.op;
        }
    }
}

TEST_F(EkGlyphRendererTest, ImageCoordinatesRepeatWithAndWithoutNpotSupport)
{
    // A 4-texel image with one red texel at u 0.25..0.5; the quad's image
    // rectangle places coordinate 2.25..2.5 over target columns 9..10 of 16.
    EkRgbaImage pixels;
    for (int32_t x = 0; x < 4; ++x)
        pixels.insert(pixels.end(), {x == 1 ? 1.0f : 0.0f, 0, x == 1 ? 0.0f : 1.0f, 1});
    auto image = texture(4, 1, pixels);
    auto full = mask(16, 4, [](int, int) { return 1.0f; });
    const SEkRectF rect{0, 0, 16, 4};
    // Image rectangle of width 4 starting at -8: u = (x + 8) / 4.
    const SEkRectF imageRect{-8, 0, 4, 4};
    // The pass with the feature must come first, because maskNpot is not undone until teardown.
    for (bool npot : {true, false}) {
        if (!npot)
            maskNpot();
        const SEkColor clear{0, 0, 0, 0};
        auto target = solid(16, 4, 0, 0, 0, 0);
        m_renderer->drawTextImageGlyph(target.Get(), rect, &clear, false, {full.Get(), rect},
                                       {image.Get(), imageRect});
        const EkRgbaImage picture = pictureOf(target.Get());
        // Column 1 has u = 2.375 (texel 1, red); column 3 has u = 2.875 (blue).
        EXPECT_NEAR(at(picture, 16, 1, 2, 0), 1.0f, 0.05f) << "npot " << npot;
        EXPECT_NEAR(at(picture, 16, 3, 2, 2), 1.0f, 0.05f) << "npot " << npot;
        // Column 5 has its centre at 5.5, so u = 13.5 / 4 = 3.375: the same red texel as column 1,
        // one repeat later.
        EXPECT_NEAR(at(picture, 16, 5, 2, 0), 1.0f, 0.05f) << "npot " << npot;
    }
}

TEST_F(EkGlyphRendererTest, GradientRunsFromStartToEndAndClampsBeyond)
{
    const CEkGradientRamp ramp = EkBuildGradientRamp({{0, 0, 0, 1, 0}, {1, 1, 1, 1, 1}}, false);
    // The draw call receives only the two end points, so the ramp has to be in the renderer's
    // texture beforehand: one row of 256 texels, 4 bytes each, 1024 bytes.
    m_context->UploadTexture(m_renderer->gradientRamp(), ramp.data(), 1024, 0, 0, 256, 1, 0, 0);
    auto full = mask(32, 2, [](int, int) { return 1.0f; });
    const SEkRectF rect{0, 0, 32, 2};
    // Start a quarter in, end three quarters in (mask coordinates).
    const float start[2] = {0.25f, 0.5f}, end[2] = {0.75f, 0.5f};
    auto target = solid(32, 2, 0, 0, 0, 0);
    const SEkColor clear{0, 0, 0, 0};
    m_renderer->drawTextGradientGlyph(target.Get(), rect, &clear, false, {full.Get(), rect},
                                      start, end);
    const EkRgbaImage picture = pictureOf(target.Get());
    // At the centre of column x, t = ((x + 0.5) / 32 - 0.25) / 0.5. Column 8 gives (0.265625 -
    // 0.25) / 0.5 = 1/32. The tolerance of 0.03 is just under the 1/32 by which half a column
    // changes t.
    EXPECT_NEAR(at(picture, 32, 8, 0, 0), 1.0f / 32.0f, 0.03f);   // t just past 0
    EXPECT_NEAR(at(picture, 32, 23, 0, 0), 31.0f / 32.0f, 0.03f); // t just before 1
    EXPECT_NEAR(at(picture, 32, 16, 0, 0), 0.5f + 1.0f / 32.0f, 0.03f);
    EXPECT_NEAR(at(picture, 32, 1, 0, 0), 0.0f, kTolerance);  // clamped before the start
    EXPECT_NEAR(at(picture, 32, 30, 0, 0), 1.0f, kTolerance); // clamped after the end
    EXPECT_NEAR(at(picture, 32, 30, 0, 3), 1.0f, kTolerance);
}

TEST_F(EkGlyphRendererTest, BottomUpAndTopDownMasksDrawAlike)
{
    // Coverage takes the steps 0, 0.25, 0.5, 0.75 and 1 and changes along both axes, so a mask
    // read upside down gives another picture.
    auto coverage = [](int x, int y) { return (x + 2 * y) % 5 / 4.0f; };
    auto bottomUp = mask(10, 6, coverage, true);
    auto topDown = mask(10, 6, coverage, false);
    const SEkRectF rect{-3, 4, 10, 6};
    const SEkColor clear{0, 0, 0, 0};
    auto a = solid(10, 6, 0, 0, 0, 0), b = solid(10, 6, 0, 0, 0, 0);
    m_renderer->drawTextColorGlyph(a.Get(), rect, &clear, false, {bottomUp.Get(), rect},
                                   SEkColor{1, 1, 1, 1});
    m_renderer->drawTextColorGlyph(b.Get(), rect, &clear, false, {topDown.Get(), rect},
                                   SEkColor{1, 1, 1, 1});
    const EkRgbaImage pa = pictureOf(a.Get()), pb = pictureOf(b.Get());
    EkExpectPictureNear(pa, pb, kTolerance, false, "orientations");
    // Two pictures flipped alike would still match each other, so one pixel is tied to the
    // function: (3 + 2) % 5 is 0, while the mirrored row 4 would give (3 + 8) % 5 / 4 = 0.25.
    EXPECT_NEAR(at(pa, 10, 3, 1, 0), coverage(3, 1), kTolerance);
}

TEST_F(EkGlyphRendererTest, NothingIsDrawnWhenEncodingCannotBegin)
{
    auto target = solid(4, 4, 0, 0, 1, 1);
    auto full = mask(4, 4, [](int, int) { return 1.0f; });
    const SEkRectF rect{0, 0, 4, 4};
    // Holding an encoding open here is what keeps the renderer from beginning its own. It must be
    // ended before the read-back.
    ASSERT_TRUE(m_context->BeginCommandEncoding(0));
    // Full coverage in opaque red would turn the pixel to {1, 0, 0, 1} if the draw went through.
    m_renderer->drawTextColorGlyph(target.Get(), rect, nullptr, true, {full.Get(), rect},
                                   SEkColor{1, 0, 0, 1});
    m_context->EndCommandEncoding();
    expectPixel(pictureOf(target.Get()), 4, 1, 1, {0, 0, 1, 1}, "unchanged");
}

} // namespace
