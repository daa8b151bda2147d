/*
 * Draws paths with CEkPathRenderer into small textures and checks the pixels read back: winding,
 * border, blending, gradients, sampling, placement, and what stays behind when nothing can be
 * drawn. The tests share the rig's steps: target() makes a texture of one colour, draw() fills a
 * path given in pixels, read() fetches the result and channel() picks a value counted from the top
 * row. Rectangles have their edges on whole pixels, so exact values hold with and without
 * multisampling; slanted edges serve where partial coverage matters.
 */
#include "tests/engine/text/vector/EkPathRendererRig.h"

#include "engine/render/api/XraCommandBuffer.h"

#include <cmath>

namespace {

// Both flag sets include the clear, so pixels outside the path read 0 whatever the target held.
// Tests that need the old contents pass their own flags.
constexpr int32_t kNoMultisample = EkPathDrawClear;
constexpr int32_t kMultisample = EkPathDrawClear | EkPathDrawMultisample;
// Render-API feature: multisampled render buffers.
constexpr int32_t kMultisampledBuffers = 6;

// Takes a colour that is not premultiplied: (0.8, 0.4, 0.2, 0.5) reaches the target as (0.4, 0.2,
// 0.1, 0.5).
SEkPathFill solid(float r, float g, float b, float a)
{
    SEkPathFill fill;
    fill.red = r;
    fill.green = g;
    fill.blue = b;
    fill.alpha = a;
    return fill;
}

// Five points joined in steps of 144 degrees, starting at the top since y runs down. The steps add
// up to 720 degrees, two turns, so the centre has winding number 2. The last line back to the
// start is not drawn here; the fill closes it.
QPainterPath pentagram(float cx, float cy, float radius)
{
    QPainterPath path;
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        const QPointF p(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        i ? path.lineTo(p) : path.moveTo(p);
    }
    return path;
}

// The inner square runs with the outer one or against it, so the winding number in the hole is 1 +
// 1 = 2 or 1 - 1 = 0.
QPainterPath squareWithHole(bool holeReversed)
{
    QPainterPath path = EkPolygonPath({{4, 4}, {28, 4}, {28, 28}, {4, 28}});
    if (holeReversed)
        path.addPolygon(QPolygonF({{12, 12}, {12, 20}, {20, 20}, {20, 12}}));
    else
        path.addPolygon(QPolygonF({{12, 12}, {20, 12}, {20, 20}, {12, 20}}));
    return path;
}

} // namespace

class EkPathRendererTest : public EkPathRendererRig {};

TEST_F(EkPathRendererTest, FillsTheWindingNumbersOfItsPathFromTheTopRow)
{
    auto texture = target(32, 16);
    EkPathRef rect = EkPathFromQt(EkPolygonPath({{2, 2}, {10, 2}, {10, 6}, {2, 6}}));
    draw(texture.Get(), rect.get(), kNoMultisample, solid(1, 0, 0, 1));
    const EkRgbaImage image = read(texture.Get());
    EXPECT_FLOAT_EQ(channel(image, 32, 5, 4, 0), 1.0f);
    EXPECT_FLOAT_EQ(channel(image, 32, 5, 4, 3), 1.0f);
    // Catches an upside-down picture: rows 2 to 5 of 16 would then land on rows 10 to 13, and this
    // pixel would be filled.
    EXPECT_FLOAT_EQ(channel(image, 32, 5, 12, 3), 0.0f);
    EXPECT_FLOAT_EQ(channel(image, 32, 20, 4, 3), 0.0f);
}

TEST_F(EkPathRendererTest, NonZeroWindingFillsAStarAndKeepsOrFillsAHoleByItsDirection)
{
    // The centres have winding numbers 2, 0 and 2. An even-odd fill would leave all three empty,
    // so the two filled ones tell the rules apart.
    struct {
        const char* name;
        QPainterPath path;
        QPoint inside, centre;
        bool centreFilled;
    } cases[] = {
        {"Pentagram", pentagram(16, 16, 14), {16, 5}, {16, 17}, true},
        {"HoleReversed", squareWithHole(true), {6, 6}, {16, 16}, false},
        {"HoleSameDirection", squareWithHole(false), {6, 6}, {16, 16}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t flags : {kNoMultisample, kMultisample}) {
            auto texture = target(32, 32);
            EkPathRef path = EkPathFromQt(c.path);
            draw(texture.Get(), path.get(), flags, solid(1, 1, 1, 1));
            const EkRgbaImage image = read(texture.Get());
            EXPECT_FLOAT_EQ(channel(image, 32, c.inside.x(), c.inside.y(), 3), 1.0f);
            EXPECT_FLOAT_EQ(channel(image, 32, c.centre.x(), c.centre.y(), 3),
                            c.centreFilled ? 1.0f : 0.0f);
            // The bottom left corner lies outside all three shapes.
            EXPECT_FLOAT_EQ(channel(image, 32, 0, 31, 3), 0.0f);
        }
    }
}

TEST_F(EkPathRendererTest, EmptyPathsOnlyClearWhenAsked)
{
    EkPathRef onlyMove(new CEkGraphicsPath);
    onlyMove->moveTo({3, 3});
    // A null path and a path with a single move both have nothing to fill and must act alike. The
    // casts give the list one element type, which the loop needs to deduce it.
    for (const CEkGraphicsPath* path : {static_cast<const CEkGraphicsPath*>(nullptr),
                                        static_cast<const CEkGraphicsPath*>(onlyMove.get())}) {
        auto texture = target(8, 8, 0.2f, 0.4f, 0.6f, 1.0f);
        // The draw without the clear flag comes first on the same texture: it must leave the green
        // at 0.4 before the second draw takes all channels to 0.
        draw(texture.Get(), path, EkPathDrawMultisample, solid(1, 1, 1, 1));
        EXPECT_NEAR(channel(read(texture.Get()), 8, 4, 4, 1), 0.4f, 1.0f / 255);
        draw(texture.Get(), path, EkPathDrawClear | EkPathDrawMultisample, solid(1, 1, 1, 1));
        for (float value : read(texture.Get()))
            ASSERT_EQ(value, 0.0f);
    }
}

TEST_F(EkPathRendererTest, KeepBorderLeavesTheOutermostPixelsAlone)
{
    // A square larger than the target: only the border stops it.
    EkPathRef cover = EkPathFromQt(EkPolygonPath({{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}));
    for (int32_t multisample : {0, int32_t(EkPathDrawMultisample)}) {
        for (bool clear : {false, true}) {
            SCOPED_TRACE(testing::Message() << "multisample " << multisample << " clear " << clear);
            auto texture = target(12, 10, 0, 0, 1, 1);
            draw(texture.Get(), cover.get(),
                 EkPathDrawKeepBorder | multisample | (clear ? EkPathDrawClear : 0),
                 solid(1, 0, 0, 1));
            const EkRgbaImage image = read(texture.Get());
            for (int32_t y = 0; y < 10; ++y) {
                for (int32_t x = 0; x < 12; ++x) {
                    // Columns 0 and 11 and rows 0 and 9 are the outermost of a 12 x 10 target.
                    const bool border = x == 0 || y == 0 || x == 11 || y == 9;
                    const float red = channel(image, 12, x, y, 0);
                    const float blue = channel(image, 12, x, y, 2);
                    ASSERT_EQ(red, border ? 0.0f : 1.0f) << x << "," << y;
                    // The clear does reach the border, though the fill does not: the blue there
                    // stays without a clear and goes to 0 with one. Inside, red replaces it either
                    // way.
                    ASSERT_EQ(blue, border && !clear ? 1.0f : 0.0f) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(EkPathRendererTest, SolidColourIsWrittenPremultipliedOrBlendedByMode)
{
    EkPathRef square = EkPathFromQt(EkPolygonPath({{0, 0}, {8, 0}, {8, 8}, {0, 8}}));
    // Source over adds the target times 1 - 0.5 to the premultiplied colour: blue is 0.1 + 0.5 =
    // 0.6 and alpha 0.5 + 0.5 = 1. Red and green stay the same, as the target has none.
    struct {
        int32_t blendMode;
        float expected[4];
    } cases[] = {
        // Replaces: the premultiplied colour.
        {0, {0.4f, 0.2f, 0.1f, 0.5f}},
        // Source over opaque blue.
        {1, {0.4f, 0.2f, 0.6f, 1.0f}},
        // Unknown modes do not blend.
        {9, {0.4f, 0.2f, 0.1f, 0.5f}},
    };
    for (const auto& c : cases) {
        // No clear flag here, because mode 1 needs the blue target still there when it blends.
        for (int32_t flags : {0, int32_t(EkPathDrawMultisample)}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.blendMode << " flags " << flags);
            auto texture = target(8, 8, 0, 0, 1, 1);
            draw(texture.Get(), square.get(), flags, solid(0.8f, 0.4f, 0.2f, 0.5f), c.blendMode);
            const EkRgbaImage image = read(texture.Get());
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(channel(image, 8, 4, 4, ch), c.expected[ch], 1.0f / 255) << ch;
        }
    }
}

TEST_F(EkPathRendererTest, LinearGradientFollowsItsRampAlongTheAxis)
{
    SEkPathFill fill;
    fill.kind = EkPathFillLinearGradient;
    fill.gradientStartX = 0;
    // The axis spans the full width in path units, so one pixel is 1/256 of the ramp.
    fill.gradientEndX = 256;
    SEkGradientStop red, blue;
    red.red = 1;
    blue.blue = 1;
    blue.position = 1;
    fill.stops = {red, blue};
    EkPathRef band = EkPathFromQt(EkPolygonPath({{0, 0}, {256, 0}, {256, 4}, {0, 4}}));
    for (EXraTextureFormat format : {XraFormatRGBA8, XraFormatRGBA16F}) {
        SCOPED_TRACE(format);
        auto texture = target(256, 4, 0, 0, 0, 0, format);
        draw(texture.Get(), band.get(), kNoMultisample, fill);
        const EkRgbaImage image = read(texture.Get());
        for (int32_t x : {0, 64, 128, 200, 255}) {
            // Pixel centres sample the linearly filtered ramp at (x + 0.5) / 256.
            const float t = (float(x) + 0.5f) / 256.0f;
            // At x = 64, t is 64.5 / 256 = 0.252, so red is near 0.748 and blue near 0.252. The
            // margin of 2.5 steps of 255 leaves room for rounding in the ramp and in the target.
            EXPECT_NEAR(channel(image, 256, x, 2, 0), 1.0f - t, 2.5f / 255) << x;
            EXPECT_NEAR(channel(image, 256, x, 2, 2), t, 2.5f / 255) << x;
            EXPECT_NEAR(channel(image, 256, x, 2, 3), 1.0f, 1.0f / 255) << x;
        }
    }
}

TEST_F(EkPathRendererTest, RunsExplicitMultisamplingOnLlvmpipeForBothFormats)
{
    // The partial coverage below needs more than one sample, and the explicit way is the one under
    // test only if the renderer has not chosen the implicit one.
    ASSERT_GT(m_renderer->sampleCount(), 1);
    EXPECT_FALSE(m_renderer->implicitMultisample());
    // A triangle whose slanted edge crosses pixels: multisampling leaves
    // partial coverage there, in both formats, and the interior solid.
    EkPathRef triangle = EkPathFromQt(EkPolygonPath({{0, 0}, {32, 0}, {0, 32}}));
    for (EXraTextureFormat format : {XraFormatRGBA8, XraFormatRGBA16F}) {
        SCOPED_TRACE(format);
        auto texture = target(32, 32, 0, 0, 0, 0, format);
        draw(texture.Get(), triangle.get(), kMultisample, solid(1, 1, 1, 1));
        const EkRgbaImage image = read(texture.Get());
        EXPECT_FLOAT_EQ(channel(image, 32, 4, 4, 3), 1.0f);
        EXPECT_FLOAT_EQ(channel(image, 32, 28, 28, 3), 0.0f);
        int partial = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                // The edge x + y = 32 cuts one pixel in each of the 32 rows in half. Values near 0
                // or 1 are not counted.
                const float a = channel(image, 32, x, y, 3);
                partial += a > 0.1f && a < 0.9f;
            }
        // Half of the 32 cut pixels is enough, so the test does not depend on the exact sample
        // positions.
        EXPECT_GE(partial, 16);
    }
}

TEST_F(EkPathRendererTest, WithoutMultisampledBuffersCoverageIsAllOrNothing)
{
    maskFeature(kMultisampledBuffers);
    EkPathRef triangle = EkPathFromQt(EkPolygonPath({{0, 0}, {32, 0}, {0, 32}}));
    auto texture = target(32, 32);
    // Multisampling is still asked for. White over a cleared target can give a value between 0 and
    // 1 only through partial coverage, so exact zeros and ones show that one sample decided each
    // pixel.
    draw(texture.Get(), triangle.get(), kMultisample, solid(1, 1, 1, 1));
    for (float value : read(texture.Get()))
        ASSERT_TRUE(value == 0.0f || value == 1.0f) << value;
}

TEST_F(EkPathRendererTest, TargetsOfOtherFormatsAreLeftAlone)
{
    EkPathRef square = EkPathFromQt(EkPolygonPath({{0, 0}, {8, 0}, {8, 8}, {0, 8}}));
    for (EXraTextureFormat format : {XraFormatR8, XraFormatRG8, XraFormatBGRA8}) {
        SCOPED_TRACE(format);
        auto texture = CXraRef<CXraTexture>::Adopt(
            context()->CreateTexture(format, {8, 8}, 1, XraTextureRenderTarget));
        ASSERT_TRUE(texture);
        // Sized for four bytes a pixel, the widest of the three formats; the narrower ones use
        // just the front of it.
        std::vector<uint8_t> bytes(8 * 8 * 4, 77);
        ASSERT_TRUE(context()->UploadTexture(texture.Get(), bytes.data(),
                                             8 * texture->GetBytesPerPixel(), 0, 0, 8, 8, 0, 0));
        draw(texture.Get(), square.get(), kMultisample, solid(1, 1, 1, 1));
        // Starts at 0 and not 77, so a download that wrote nothing could not pass for an untouched
        // target.
        std::vector<uint8_t> after(bytes.size(), 0);
        ASSERT_TRUE(context()->DownloadTexture(texture.Get(), after.data(),
                                               8 * texture->GetBytesPerPixel(), 0, 0, 8, 8, 0, 0));
        // Cuts off what the download does not fill: 64 bytes count for R8, 128 for RG8 and 256 for
        // BGRA8.
        after.resize(size_t(8 * 8 * texture->GetBytesPerPixel()));
        EXPECT_EQ(after, std::vector<uint8_t>(after.size(), 77));
    }
}

TEST_F(EkPathRendererTest, ADrawThatCannotEncodeLeavesTheTargetAndRecyclesItsBuffers)
{
    EkPathRef square = EkPathFromQt(EkPolygonPath({{0, 0}, {8, 0}, {8, 8}, {0, 8}}));
    auto texture = target(8, 8, 0, 1, 0, 1);
    // Another draw holds the command buffer.
    ASSERT_TRUE(context()->BeginCommandEncoding(0));
    draw(texture.Get(), square.get(), kNoMultisample, solid(1, 0, 0, 1));
    context()->EndCommandEncoding();
    // One buffer in each pool shows that the geometry was built before the encoding failed and
    // that its buffers came back.
    EXPECT_EQ(m_renderer->pooledBufferCount(EkPathVertexBuffer), 1u);
    EXPECT_EQ(m_renderer->pooledBufferCount(EkPathIndexBuffer), 1u);
    // Either the clear or the red fill would have taken this green to 0.
    EXPECT_FLOAT_EQ(channel(read(texture.Get()), 8, 4, 4, 1), 1.0f);
}

TEST_F(EkPathRendererTest, ResourcesReleasedBetweenDrawsAreMadeAgain)
{
    EkPathRef square = EkPathFromQt(EkPolygonPath({{2, 2}, {6, 2}, {6, 6}, {2, 6}}));
    // Prepared once, ahead of the loop. The second round draws after releaseResources() with no
    // such call, so drawPath() has to make what it needs by itself.
    ASSERT_TRUE(m_renderer->preparePipelines());
    for (int round = 0; round < 2; ++round) {
        auto texture = target(8, 8);
        draw(texture.Get(), square.get(), kMultisample, solid(1, 1, 1, 1));
        EXPECT_FLOAT_EQ(channel(read(texture.Get()), 8, 4, 4, 3), 1.0f);
        m_renderer->releaseResources();
        // A finished draw leaves its buffers in the pool for reuse; the release must empty that
        // too.
        EXPECT_EQ(m_renderer->pooledBufferCount(EkPathVertexBuffer), 0u);
    }
}

// Multisampled glyph outlines against the toolkit's antialiased fill: close
// on average, and apart only where an edge crosses the pixel.
TEST_F(EkPathRendererTest, MultisampledGlyphCoverageMatchesTheToolkitsAntialiasedFill)
{
    constexpr int32_t kWidth = 360, kHeight = 96;
    const struct {
        const char* family;
        QString text;
    } texts[] = {{"DejaVu Sans", "Rag&@8%"},
                 {"WenQuanYi Micro Hei", QString::fromUtf8("\u6c49\u5b57\u6e32\u67d3\u9f98")}};
    for (const auto& text : texts) {
        SCOPED_TRACE(text.family);
        const QPainterPath outline = EkGlyphOutline(text.family, text.text, 64, 8);
        ASSERT_FALSE(outline.isEmpty());
        EkPathRef path = EkPathFromQt(outline);
        auto texture = target(kWidth, kHeight);
        draw(texture.Get(), path.get(), kMultisample, solid(1, 1, 1, 1));
        const EkRgbaImage image = read(texture.Get());
        const std::vector<float> smooth = referenceCoverage(outline, kWidth, kHeight, true);
        // The reference has its rows from the top, so it is indexed directly, while channel()
        // turns the rows round.
        const auto at = [&](int32_t x, int32_t y) {
            return smooth[size_t(y) * kWidth + size_t(x)];
        };
        double total = 0;
        int inked = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const float difference = std::fabs(channel(image, kWidth, x, y, 3) - at(x, y));
                total += difference;
                inked += at(x, y) > 0.0f;
                // An edge pixel has a partly covered pixel of the toolkit's
                // beside it (or is one).
                bool edge = false;
                // Looks at the 3 x 3 pixels around (x, y), cut off at the sides of the picture.
                // Taking in the neighbours allows for an edge that the two fills place on
                // different sides of a pixel boundary.
                for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, kHeight - 1); ++ny)
                    for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, kWidth - 1); ++nx)
                        edge = edge || (at(nx, ny) > 0.0f && at(nx, ny) < 1.0f);
                if (!edge) {
                    // Away from edges both fills must agree on full or empty, to within one step
                    // of 255.
                    ASSERT_LE(difference, 1.0f / 255) << x << "," << y;
                }
            }
        }
        // Counted in the toolkit's picture, so two blank pictures cannot pass as a match.
        EXPECT_GT(inked, 2000);
        // The mean runs over all 34560 pixels, blank ones included, so the differences may add up
        // to about 271 whole pixels.
        EXPECT_LT(total / (kWidth * kHeight), 2.0 / 255);
    }
}

// A transform applied before the projection, and a viewport that is only part of
// the target (even partly outside it), in both multisampling ways.
TEST_F(EkPathRendererTest, TransformAndViewportPlaceThePath)
{
    EkPathRef unit = EkPathFromQt(EkPolygonPath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    CEkTransform transform = CEkTransform::fromTranslate(2, 1);
    // The scale acts on the points before the translation: (1, 1) goes to (4, 4) and then to (6,
    // 5). The other order would give (12, 8).
    transform.scale(4, 4); // (2, 1) to (6, 5) in viewport pixels
    for (int32_t flags : {kNoMultisample, kMultisample}) {
        // At 8 the square covers columns 10 to 13. At -4 it covers -2 to 1, so columns 0 and 1 are
        // all that shows and the rest is cut off.
        for (int32_t left : {8, -4}) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " left " << left);
            auto texture = target(24, 16);
            const SEkPathViewport viewport{left, 4, 16, 8};
            // Called directly, since the rig's draw() covers the whole target with no transform.
            // The projection has the viewport's 16 x 8 size, not the target's 24 x 16.
            m_renderer->drawPath(texture.Get(), viewport, pixelMvp(16, 8), 0, flags, unit.get(),
                                 transform, solid(1, 1, 1, 1));
            const EkRgbaImage image = read(texture.Get());
            for (int32_t y = 0; y < 16; ++y)
                for (int32_t x = 0; x < 24; ++x) {
                    // Goes from target pixels back to viewport pixels, where the square's place is
                    // the same for both values of left.
                    const int32_t vx = x - left, vy = y - 4;
                    const bool inside = vx >= 2 && vx < 6 && vy >= 1 && vy < 5;
                    ASSERT_EQ(channel(image, 24, x, y, 3), inside ? 1.0f : 0.0f) << x << "," << y;
                }
        }
    }
}
