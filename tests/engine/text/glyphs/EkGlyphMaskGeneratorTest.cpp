/*
 * Checks the masks the generator makes for glyph bodies and their stroked outlines: sizes, places,
 * coverage, reuse of textures and sharing of the work among threads. Captions are built by
 * description(), masks come through generate() or a generator of the test's own, and textures are
 * read back as coverage. The references are the toolkit's fill and stroke, FreeType run through
 * Python, or a second run of the generator under other conditions. An empty key list asks for
 * every glyph of the layout. Textures in a result map belong to the caller until the map goes,
 * after which a later call may hand them out again.
 */
#include "engine/text/glyphs/EkGlyphMaskGenerator.h"

#include "engine/text/EkStoryboardCaptionComplexRender.h"
#include "engine/text/glyphs/EkGlyphMaskGeometry.h"
#include "engine/text/glyphs/EkMaskPathFlattening.h"
#include "tests/engine/text/glyphs/EkGlyphTestRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkProcessThreads.h"
#include "tests/support/EkTestProcess.h"

#include <QPainter>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace {

using StrokeWidth = CEkGlyphMaskGenerator::StrokeWidth;

// The width goes to the inner outline for a Body and to the outer outline for other kinds, so a
// Body of width 0 is a plain fill.
SEkCaptionRenderComponent component(int32_t kind, float width, float blur = 0.0f)
{
    SEkCaptionRenderComponent c;
    c.kind = kind;
    if (kind == SEkCaptionRenderComponent::Body)
        c.innerOutlineWidth = width;
    else
        c.outlineWidth = width;
    c.blurRadius = blur;
    return c;
}

// Starts from a description made of a default style and replaces its components, so only the given
// ones decide the masks.
EkRef<CEkStoryboardCaptionComplexRender>
description(std::initializer_list<SEkCaptionRenderComponent> components)
{
    CEkStoryboardCaptionComplexRender* made = EkMakeSimpleComplexRender(SEkCaptionSimpleStyle());
    made->components = components;
    return EkRef<CEkStoryboardCaptionComplexRender>(made);
}

// A stroke is centred on the glyph's edge, so an outline of 2 needs a stroke of 4, and 2.02 one of
// 4.04. The two differ by less than a tenth and share the first one's width. One unblurred user is
// enough to make the shared stroke sharp.
TEST(EkGlyphStrokeWidthsTest, NearWidthsShareOneStrokeAndSharpnessDecidesAntialiasing)
{
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 2.0f, 3.0f),
                                component(SEkCaptionRenderComponent::SolidOutline, 2.02f),
                                component(SEkCaptionRenderComponent::Body, 0.0f, 5.0f)});
    CEkGlyphMaskGenerator::Job job;
    job.complexRender = caption.get();
    job.maskScale = 1.0f;
    CEkGlyphMaskGenerator::collectStrokeWidths(job);
    ASSERT_EQ(job.strokeWidths.size(), 1u); // 4 and 4.04 layout units
    EXPECT_FLOAT_EQ(job.strokeWidths[0].width, 4.0f);
    EXPECT_TRUE(job.strokeWidths[0].sharp); // the second one is unblurred
    // The blurred outline and body do not antialias the body; kind 4 never does.
    EXPECT_FALSE(job.bodyAntialias);

    // A Body without an inner outline adds no stroke, and being unblurred it asks for an
    // antialiased body.
    auto sharpBody = description({component(SEkCaptionRenderComponent::Body, 0.0f)});
    CEkGlyphMaskGenerator::Job bodyJob;
    bodyJob.complexRender = sharpBody.get();
    bodyJob.maskScale = 0.5f;
    CEkGlyphMaskGenerator::collectStrokeWidths(bodyJob);
    EXPECT_TRUE(bodyJob.strokeWidths.empty());
    EXPECT_TRUE(bodyJob.bodyAntialias);
}

// A mask scale of 0 counts as 1/256, as dividing by it would make the width infinite. An outline
// of 3 is then 3 * 256 = 768 layout units, and the stroke twice that, 1536.
TEST(EkGlyphStrokeWidthsTest, ZeroCaptionFontSizeKeepsWidthsFinite)
{
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 3.0f)});
    CEkGlyphMaskGenerator::Job job;
    job.complexRender = caption.get();
    job.maskScale = 0.0f;
    CEkGlyphMaskGenerator::collectStrokeWidths(job);
    ASSERT_EQ(job.strokeWidths.size(), 1u);
    EXPECT_FLOAT_EQ(job.strokeWidths[0].width, 3.0f * 256.0f * 2.0f);
}

// Gives each test a new generator with masks of up to 4096 pixels a side, so a pool or textures
// kept from one test cannot influence the next.
class EkGlyphMaskGeneratorTest : public EkGlyphTestRig {
protected:
    void SetUp() override
    {
        EkGlyphTestRig::SetUp();
        m_generator.reset(EkCreateGlyphMaskGenerator(4096));
    }
    // The generator keeps textures for reuse, so it is released while the rig's renderer still
    // exists, before the base class takes that down.
    void TearDown() override
    {
        m_generator.reset();
        EkGlyphTestRig::TearDown();
    }

    // Fixes the mask scale at 1, where a caption pixel equals a layout unit. Without a path
    // renderer in paths, large glyphs have nowhere else to go than the processor.
    void generate(CEkPlatformTextLayout* text, const std::vector<SEkGlyphKey>& keys,
                  const CEkStoryboardCaptionComplexRender* caption, float renderScale,
                  int32_t flags, EkGlyphMaskMap& out, CEkPathRenderer* paths = nullptr)
    {
        m_generator->generateMasks(text, keys, caption, 1.0f, renderScale, m_manager, paths,
                                   flags, out);
    }

    // The toolkit's own fill of a path into the geometry of `covered`, its
    // curves flattened as finely as the masks flatten them (the toolkit's
    // coarser flattening is what FreeType's comparison shows up).
    static std::vector<float> toolkitCoverage(const QPainterPath& path, const SEkRectF& covered,
                                              int32_t width, int32_t height)
    {
        QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            // The masks replace what the image holds rather than blend.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Scale comes before translate, so a point is first moved by the rectangle's corner
            // and then scaled: the corner of covered lands on pixel (0, 0) and its far corner on
            // (width, height).
            painter.scale(width / double(covered.width), height / double(covered.height));
            painter.translate(-covered.x, -covered.y);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            // Takes the painter's transform after scale and translate are set, since how finely a
            // curve is flattened depends on its size in pixels.
            painter.drawPath(EkFlattenPathForMask(path, painter.combinedTransform()));
        }
        // Done after the painter's scope has closed, as the image is then no longer being painted
        // on. Clearing the border matches the empty border of the masks; without it, ink reaching
        // the edge would count as a difference.
        EkFillImageBorder(&image, SEkColor{0, 0, 0, 0});
        std::vector<float> coverage;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                coverage.push_back(qAlpha(image.pixel(x, y)) / 255.0f);
        return coverage;
    }
    // Reads the first channel, the one an R8 texture stores.
    std::vector<float> coverageOf(CXraTexture* texture)
    {
        const EkRgbaImage picture = pictureOf(texture);
        std::vector<float> coverage;
        for (size_t i = 0; i < picture.size(); i += 4)
            coverage.push_back(picture[i]);
        return coverage;
    }

    std::unique_ptr<CEkGlyphMaskGenerator> m_generator;
};

// A blank keeps its entry and one outline per stroke width, with null textures and rectangles, so
// code may index outlines without asking whether the glyph has ink. The underline is a record of
// its own after the four characters, at column 4.
TEST_F(EkGlyphMaskGeneratorTest, EveryRecordOfEveryLineWithBlanksAndDecorations)
{
    auto sans = font("DejaVu Sans");
    auto plain = layout("ab c", sans.get());
    auto underlined = layout("ab c", sans.get(), true);
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 2.0f)});
    EkGlyphMaskMap masks;
    generate(plain.get(), {}, caption.get(), 0.25f, 0, masks);
    ASSERT_EQ(masks.size(), 4u);
    EXPECT_TRUE((masks.begin()->first == SEkGlyphKey{0, 0}));
    const SEkGlyphMasks& space = masks.at({0, 2});
    EXPECT_FALSE(space.bodyTexture);
    EXPECT_TRUE(space.bodyRect.isNull());
    ASSERT_EQ(space.outlines.size(), 1u);
    EXPECT_FALSE(space.outlines[0].texture);
    EXPECT_TRUE(space.outlines[0].rect.isNull());
    const SEkGlyphMasks& letter = masks.at({0, 0});
    ASSERT_TRUE(letter.bodyTexture);
    ASSERT_EQ(letter.outlines.size(), 1u);
    EXPECT_TRUE(letter.outlines[0].texture);
    EXPECT_FLOAT_EQ(letter.outlines[0].strokeWidth, 4.0f);

    EkGlyphMaskMap decorated;
    generate(underlined.get(), {}, caption.get(), 0.25f, 0, decorated);
    EXPECT_EQ(decorated.size(), 5u);
    EXPECT_TRUE(decorated.at({0, 4}).bodyTexture);
}

TEST_F(EkGlyphMaskGeneratorTest, RepeatedAndUnknownKeysAndMissingInputs)
{
    auto sans = font("DejaVu Sans");
    auto text = layout("ab", sans.get());
    auto caption = description({});
    EkGlyphMaskMap masks;
    // A repeated key gives one entry, while row 7 and column 9 do not exist and are passed over.
    // The caption has no components at all, and the glyph is still entered.
    generate(text.get(), {{0, 1}, {0, 1}, {7, 0}, {0, 9}}, caption.get(), 0.25f, 0, masks);
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks.count({0, 1}), 1u);

    // Each of the three calls leaves out one required input, the layout, the caption or the
    // resource manager, and must return without adding to the map.
    EkGlyphMaskMap none;
    m_generator->generateMasks(nullptr, {}, caption.get(), 1, 1, m_manager, nullptr, 0, none);
    m_generator->generateMasks(text.get(), {}, nullptr, 1, 1, m_manager, nullptr, 0, none);
    m_generator->generateMasks(text.get(), {}, caption.get(), 1, 1, nullptr, nullptr, 0, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(EkGlyphMaskGeneratorTest, MeasuringOnlyGivesRectanglesWithoutTexturesOrPool)
{
    auto sans = font("DejaVu Sans");
    auto text = layout("Wg", sans.get());
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 3.0f)});
    EkGlyphMaskMap measured, rendered;
    // Measuring has to come first: once a call has drawn, the pool exists and hasPool could no
    // longer show that measuring does without one.
    generate(text.get(), {}, caption.get(), 0.5f, EkGlyphMaskMeasureOnly, measured);
    EXPECT_FALSE(m_generator->hasPool());
    generate(text.get(), {}, caption.get(), 0.5f, 0, rendered);
    EXPECT_TRUE(m_generator->hasPool());
    ASSERT_EQ(measured.size(), rendered.size());
    for (const auto& [key, masks] : measured) {
        EXPECT_FALSE(masks.bodyTexture);
        const SEkGlyphMasks& drawn = rendered.at(key);
        // Callers may place glyphs by the measured rectangles before drawing, so they must equal
        // those of the drawn masks.
        EXPECT_FLOAT_EQ(masks.bodyRect.width, drawn.bodyRect.width);
        ASSERT_EQ(masks.outlines.size(), 1u);
        EXPECT_FALSE(masks.outlines[0].texture);
        EXPECT_FLOAT_EQ(masks.outlines[0].rect.x, drawn.outlines[0].rect.x);
    }
}

// The body is compared pixel by pixel and may differ by one step of 255. The outline is compared
// by area, as the share of pixels inked in both among those inked in either.
TEST_F(EkGlyphMaskGeneratorTest, BodyAndOutlineMasksMatchTheToolkitsFill)
{
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 4.0f)});
    for (const char* family : {"DejaVu Sans", "WenQuanYi Micro Hei"}) {
        auto face = font(family);
        auto text = layout(family[0] == 'D' ? "g&" : "\xe6\xb0\xb8\xe9\xbe\x8d", face.get());
        EkGlyphMaskMap masks;
        generate(text.get(), {}, caption.get(), 0.3f, 0, masks);
        for (const auto& [key, generated] : masks) {
            const QPainterPath& outline = text->recordAt(key.row, key.col)->path;
            ASSERT_TRUE(generated.bodyTexture) << family;
            // Coverage alone: one byte a texel.
            EXPECT_EQ(generated.bodyTexture->GetFormat(), XraFormatR8);
            EXPECT_EQ(generated.outlines.at(0).texture->GetFormat(), XraFormatR8);
            const SXraSize size = generated.bodyTexture->GetSize();
            const std::vector<float> body = coverageOf(generated.bodyTexture.Get());
            // The reference uses the mask's own rectangle and pixel size, so equal indices in both
            // arrays are the same place on the glyph.
            const std::vector<float> reference =
                toolkitCoverage(outline, generated.bodyRect, size.width, size.height);
            float worst = 0.0f;
            for (size_t i = 0; i < body.size(); ++i)
                worst = std::max(worst, std::fabs(body[i] - reference[i]));
            EXPECT_LE(worst, 1.0f / 255.0f + 1e-6f) << family << " body " << key.col;

            // Outline width 4 caption pixels at mask scale 1: a stroke 8 wide.
            QPainterPathStroker stroker;
            stroker.setWidth(generated.outlines.at(0).strokeWidth);
            // Round joins and caps make the toolkit's stroke the set of points within half the
            // width of the edge, the shape the masks are held against.
            stroker.setJoinStyle(Qt::RoundJoin);
            stroker.setCapStyle(Qt::RoundCap);
            const SEkGlyphOutlineMask& ring = generated.outlines.at(0);
            const SXraSize ringSize = ring.texture->GetSize();
            const std::vector<float> stroked = coverageOf(ring.texture.Get());
            const std::vector<float> strokeReference = toolkitCoverage(
                stroker.createStroke(outline), ring.rect, ringSize.width,
                ringSize.height);
            double inked = 0.0, common = 0.0;
            for (size_t i = 0; i < stroked.size(); ++i) {
                const bool a = stroked[i] >= 0.5f, b = strokeReference[i] >= 0.5f;
                inked += (a || b) ? 1 : 0;
                common += (a && b) ? 1 : 0;
            }
            EXPECT_GE(common / inked, 0.97) << family << " outline " << key.col;
        }
    }
}

// Images and textures of a call come back for the next call's masks of the
// same sizes: what they held before (here aliased masks) never shows, and a
// texture the caller still holds is neither handed out again nor rewritten.
TEST_F(EkGlyphMaskGeneratorTest, ReusedImagesAndTexturesGiveTheMasksOfNewOnes)
{
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 4.0f)});
    auto face = font("DejaVu Sans");
    auto text = layout("g&W", face.get());
    // A missing texture is added as an empty picture, which keeps the lists of two runs aligned.
    const auto picturesOf = [&](const EkGlyphMaskMap& masks, std::vector<EkRgbaImage>& out) {
        for (const auto& [key, glyph] : masks) {
            out.push_back(glyph.bodyTexture ? pictureOf(glyph.bodyTexture.Get()) : EkRgbaImage());
            for (const SEkGlyphOutlineMask& outline : glyph.outlines)
                out.push_back(outline.texture ? pictureOf(outline.texture.Get()) : EkRgbaImage());
        }
    };
    const auto texturesOf = [](const EkGlyphMaskMap& masks) {
        std::set<CXraTexture*> textures;
        for (const auto& [key, glyph] : masks) {
            textures.insert(glyph.bodyTexture.Get());
            for (const SEkGlyphOutlineMask& outline : glyph.outlines)
                textures.insert(outline.texture.Get());
        }
        // Blank masks put a null pointer into the set, which would otherwise count as a texture.
        textures.erase(nullptr);
        return textures;
    };

    std::vector<EkRgbaImage> expected, aliased, reused, again;
    {
        // A generator that has never drawn gives the expected pictures, as it has no earlier
        // images or textures to reuse.
        std::unique_ptr<CEkGlyphMaskGenerator> fresh(EkCreateGlyphMaskGenerator(4096));
        EkGlyphMaskMap masks;
        fresh->generateMasks(text.get(), {}, caption.get(), 1.0f, 0.3f, m_manager, nullptr, 0,
                             masks);
        picturesOf(masks, expected);
    }
    // Outlives the block below, but its pointers serve only for comparing identity: the map that
    // held the textures is gone by then, which is what frees them for the next call.
    std::set<CXraTexture*> first;
    {
        EkGlyphMaskMap masks;
        generate(text.get(), {}, caption.get(), 0.3f, EkGlyphMaskNoAntialias, masks);
        picturesOf(masks, aliased);
        first = texturesOf(masks);
    }
    // Three glyphs with a body and one outline each.
    ASSERT_EQ(first.size(), 6u);
    // If the aliased masks looked like the antialiased ones, leftovers in a reused texture would
    // go unnoticed.
    ASSERT_NE(aliased, expected);

    EkGlyphMaskMap held;
    generate(text.get(), {}, caption.get(), 0.3f, 0, held);
    EXPECT_EQ(texturesOf(held), first);
    picturesOf(held, reused);
    EXPECT_EQ(reused, expected);

    EkGlyphMaskMap other;
    // The map held is still alive here, so its six textures are taken and this call must use
    // others. The pictures are then read again to show that nothing wrote into them.
    generate(text.get(), {}, caption.get(), 0.3f, EkGlyphMaskNoAntialias, other);
    for (CXraTexture* texture : texturesOf(other))
        EXPECT_EQ(first.count(texture), 0u);
    picturesOf(held, again);
    EXPECT_EQ(again, expected);
}

// A caption's glyphs at 48 pixels, their pens between pixels: each mask is
// the pixels the ink needs plus the margin, its texels on the pen's grid,
// and holds all of the ink: the toolkit's fill in a frame four pixels larger
// on every side puts nothing outside the mask and as much inside it.
TEST_F(EkGlyphMaskGeneratorTest, MasksAreTheInksPixelsAndMarginOnThePensGrid)
{
    auto caption = description({component(SEkCaptionRenderComponent::Body, 0.0f)});
    auto face = font("DejaVu Sans");
    auto text = layout("gaW&j,", face.get());
    // 48 pixels on the 256-pixel font, 0.1875 pixels per layout unit.
    const float scale = 48.0f / 256.0f;
    EkGlyphMaskMap masks;
    generate(text.get(), {}, caption.get(), scale, 0, masks);
    ASSERT_EQ(masks.size(), 6u);
    for (const auto& [key, generated] : masks) {
        CEkPlatformTextLayout::GlyphInfo info;
        ASSERT_TRUE(text->glyphInfo(key.row, key.col, info));
        ASSERT_TRUE(generated.bodyTexture) << key.col;
        const SXraSize size = generated.bodyTexture->GetSize();
        // The ink's extent rounded up to whole pixels plus 4 of margin: a box 100 units wide is
        // 18.75 pixels, so 19 + 4 = 23.
        EXPECT_EQ(size.width, int(std::ceil(double(scale) * info.boundingRect.width)) + 4)
            << key.col;
        EXPECT_EQ(size.height, int(std::ceil(double(scale) * info.boundingRect.height)) + 4)
            << key.col;
        // The distance from pen to mask corner in pixels must be a whole number, so that a glyph
        // drawn at its pen keeps its texels on the pixel grid of the pen.
        const double gridX = (double(generated.bodyRect.x) - info.originX) * scale;
        const double gridY = (double(generated.bodyRect.y) - info.originY) * scale;
        EXPECT_NEAR(gridX, std::round(gridX), 1e-3) << key.col;
        EXPECT_NEAR(gridY, std::round(gridY), 1e-3) << key.col;

        // Four pixels expressed in layout units, about 21.3 at this scale. The image below grows
        // by 8 pixels each way, so the scale stays that of the mask.
        const float frame = 4.0f / scale;
        const SEkRectF wide{generated.bodyRect.x - frame, generated.bodyRect.y - frame,
                            generated.bodyRect.width + 2.0f * frame,
                            generated.bodyRect.height + 2.0f * frame};
        const std::vector<float> body = coverageOf(generated.bodyTexture.Get());
        const std::vector<float> reference = toolkitCoverage(
            text->recordAt(key.row, key.col)->path, wide, size.width + 8, size.height + 8);
        float outside = 0.0f;
        double inked = 0.0, held = 0.0;
        for (int32_t y = 0; y < size.height + 8; ++y)
            for (int32_t x = 0; x < size.width + 8; ++x) {
                const float ink = reference[size_t(y * (size.width + 8) + x)];
                // The mask's own area starts at (4, 4) of the larger frame.
                if (x >= 4 && y >= 4 && x < size.width + 4 && y < size.height + 4)
                    inked += ink;
                else
                    outside = std::max(outside, ink);
            }
        for (const float coverage : body)
            held += coverage;
        // Exactly zero, since even a faint pixel out here would be ink cut off by the mask.
        EXPECT_EQ(outside, 0.0f) << key.col;
        EXPECT_NEAR(held, inked, 0.01 * inked) << key.col;
    }
}

// FreeType's own unhinted rendering of one character at a pixel size with
// the pen at a sub-pixel offset: "left top width rows" and the coverage bytes.
const char* const kFreeTypeScript = R"(
import sys, freetype
path, index, code, size, dx, dy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6])
face = freetype.Face(path, index)
face.set_char_size(int(round(size * 64)), 0, 72, 72)
face.set_transform(freetype.Matrix(0x10000, 0, 0, 0x10000), freetype.Vector(int(round(dx * 64)), int(round(-dy * 64))))
face.load_char(code, freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP | freetype.FT_LOAD_RENDER)
g = face.glyph
b = g.bitmap
rows = bytes(bytearray(b.buffer))
sys.stdout.write('%d %d %d %d\n' % (g.bitmap_left, g.bitmap_top, b.width, b.rows))
sys.stdout.flush()
for r in range(b.rows):
    sys.stdout.buffer.write(rows[r * b.pitch:r * b.pitch + b.width])
)";

// Compares with a rasteriser that shares no code with the toolkit. Single pixels may differ by a
// tenth, but the total ink has to agree within one percent, which a glyph drawn too bold or too
// thin would miss.
TEST_F(EkGlyphMaskGeneratorTest, BodyMasksMatchFreeTypesUnhintedRendering)
{
    const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char* const wenQuanYi = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // Glyphs of 76.8 and 256 pixels: round and straight edges at many
    // slopes, counters, and a dense ideograph.
    const struct {
        const char* family;
        const char* file;
        const char* text;
        int code;
        float renderScale;
    } cases[] = {
        {"DejaVu Sans", dejaVu, "g", 'g', 0.3f},
        {"DejaVu Sans", dejaVu, "&", '&', 0.3f},
        {"DejaVu Sans", dejaVu, "@", '@', 1.0f},
        {"WenQuanYi Micro Hei", wenQuanYi, "\xe6\xb0\xb8", 0x6c38, 0.3f},
        {"WenQuanYi Micro Hei", wenQuanYi, "\xe9\xbe\x8d", 0x9f8d, 1.0f},
    };
    auto caption = description({component(SEkCaptionRenderComponent::Body, 0.0f)});
    for (const auto& c : cases) {
        const float renderScale = c.renderScale;
        auto face = font(c.family);
        auto text = layout(c.text, face.get());
        EkGlyphMaskMap masks;
        generate(text.get(), {{0, 0}}, caption.get(), renderScale, 0, masks);
        CEkPlatformTextLayout::GlyphInfo info;
        ASSERT_TRUE(text->glyphInfo(0, 0, info));
        const SEkGlyphMasks& generated = masks.at({0, 0});
        ASSERT_TRUE(generated.bodyTexture) << c.family;
        const SXraSize size = generated.bodyTexture->GetSize();
        const std::vector<float> body = coverageOf(generated.bodyTexture.Get());
        // The pen position in mask pixels, split into whole and fraction.
        const float scale = size.width / generated.bodyRect.width;
        // The pen relative to the mask's corner, in pixels. At 3.25 the whole part 3 places
        // FreeType's bitmap and the fraction 0.25 is given to FreeType, so both sides draw the
        // same sub-pixel phase.
        const double penX = (info.originX - generated.bodyRect.x) * scale;
        const double penY = (info.originY - generated.bodyRect.y) * scale;
        const int32_t wholeX = int32_t(std::floor(penX)), wholeY = int32_t(std::floor(penY));
        char arguments[256];
        std::snprintf(arguments, sizeof(arguments), "%s 0 %d %f %f %f", c.file, c.code,
                      256.0 * renderScale, penX - wholeX, penY - wholeY);
        const std::string output =
            EkReadCommandOutput(EkPythonCommand(kFreeTypeScript, arguments));
        int left = 0, top = 0, width = 0, rows = 0, consumed = 0;
        ASSERT_EQ(std::sscanf(output.c_str(), "%d %d %d %d\n%n", &left, &top, &width, &rows,
                              &consumed),
                  4)
            << output.substr(0, 200);
        // Header and coverage bytes must account for the output exactly, otherwise the reads below
        // would run past its end.
        ASSERT_EQ(output.size(), size_t(consumed) + size_t(width) * size_t(rows));
        std::vector<float> reference(body.size(), 0.0f);
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // The left bearing counts rightwards from the pen, the top bearing upwards from
                // the baseline; rows grow downwards, so top is subtracted.
                const int32_t mx = wholeX + left + x, my = wholeY - top + y;
                // Converted to an unsigned byte first, as char may be signed and a coverage of 200
                // would turn negative.
                const float value = uint8_t(output[size_t(consumed) + size_t(y * width + x)]) / 255.0f;
                if (mx < 0 || my < 0 || mx >= size.width || my >= size.height) {
                    // FreeType's bitmap may overlap the mask's border only with empty pixels.
                    ASSERT_EQ(value, 0.0f) << c.family << ": ink outside the mask";
                    continue;
                }
                reference[size_t(my * size.width + mx)] = value;
            }
        float worst = 0.0f;
        double ours = 0.0, theirs = 0.0;
        for (size_t i = 0; i < body.size(); ++i) {
            worst = std::max(worst, std::fabs(body[i] - reference[i]));
            ours += body[i];
            theirs += reference[i];
        }
        EXPECT_LE(worst, 0.1f) << c.family << " " << c.code;
        EXPECT_NEAR(ours / theirs, 1.0, 0.01) << c.family << " " << c.code;
    }
}

// 384 pixels is the largest glyph size still drawn on the processor, 385 the first for the path
// renderer. The comparison forces the same 385-pixel glyph onto the processor, so both masks have
// equal dimensions and can be compared by index.
TEST_F(EkGlyphMaskGeneratorTest, LargeGlyphsGoToThePathRendererWithMasksAlike)
{
    auto face = font("DejaVu Sans");
    auto text = layout("R R", face.get());
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 3.0f)});
    // The font is 256 pixels: 384 and 385 pixel glyphs.
    EkGlyphMaskMap cpu, gpu;
    generate(text.get(), {}, caption.get(), 384.0f / 256.0f, 0, cpu, pathRenderer());
    generate(text.get(), {}, caption.get(), 385.0f / 256.0f, 0, gpu, pathRenderer());
    EkGlyphMaskMap forced;
    generate(text.get(), {}, caption.get(), 385.0f / 256.0f, EkGlyphMaskForceCpu, forced,
             pathRenderer());
    const SEkGlyphMasks& a = forced.at({0, 0});
    const SEkGlyphMasks& b = gpu.at({0, 0});
    ASSERT_TRUE(a.bodyTexture && b.bodyTexture);
    // Pass 0 compares the bodies and pass 1 the outlines.
    for (int pass = 0; pass < 2; ++pass) {
        CXraTexture* ta = pass ? a.outlines.at(0).texture.Get() : a.bodyTexture.Get();
        CXraTexture* tb = pass ? b.outlines.at(0).texture.Get() : b.bodyTexture.Get();
        ASSERT_TRUE(ta && tb);
        const std::vector<float> ca = coverageOf(ta), cb = coverageOf(tb);
        ASSERT_EQ(ca.size(), cb.size());
        double inked = 0.0, common = 0.0;
        for (size_t i = 0; i < ca.size(); ++i) {
            const bool x = ca[i] >= 0.5f, y = cb[i] >= 0.5f;
            inked += (x || y) ? 1 : 0;
            common += (x && y) ? 1 : 0;
        }
        EXPECT_GE(common / inked, 0.98) << (pass ? "outline" : "body");
    }
    // A blank on the GPU path: masks of the margins alone, cleared.
    const SEkGlyphMasks& blank = gpu.at({0, 1});
    ASSERT_TRUE(blank.bodyTexture);
    EXPECT_EQ(blank.bodyTexture->GetSize().width, 5);
    for (CXraTexture* t : {blank.bodyTexture.Get(), blank.outlines.at(0).texture.Get()}) {
        ASSERT_TRUE(t);
        for (float value : pictureOf(t))
            ASSERT_EQ(value, 0.0f);
    }
}

TEST_F(EkGlyphMaskGeneratorTest, HugeOutlineWidthsGiveMasksWithinTheMaximum)
{
    std::unique_ptr<CEkGlyphMaskGenerator> small(EkCreateGlyphMaskGenerator(256));
    auto face = font("DejaVu Sans");
    auto text = layout("o", face.get());
    // The stroke is 10000 layout units wide, far more than 256 pixels at a render scale of 1. The
    // texture is held to the maximum while the rectangle keeps its full extent, so the mask gets
    // coarser rather than cut off.
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 5000.0f)});
    EkGlyphMaskMap masks;
    small->generateMasks(text.get(), {}, caption.get(), 1.0f, 1.0f, m_manager, nullptr, 0, masks);
    const SEkGlyphMasks& o = masks.at({0, 0});
    ASSERT_TRUE(o.outlines.at(0).texture);
    const SXraSize size = o.outlines[0].texture->GetSize();
    EXPECT_LE(std::max(size.width, size.height), 256);
    EXPECT_GE(o.outlines[0].rect.width, 10000.0f);
}

TEST_F(EkGlyphMaskGeneratorTest, MaskTooLargeForTheDriverGetsANullTextureAfterOneAttempt)
{
    // A generator allowed masks beyond any texture the driver makes: the
    // underline of a long line at 12 pixels per unit is far wider than that.
    std::unique_ptr<CEkGlyphMaskGenerator> unbounded(EkCreateGlyphMaskGenerator(1 << 20));
    auto face = font("DejaVu Sans");
    auto text = layout(std::string(60, 'i').c_str(), face.get(), true);
    // The underline is the last record of the line: 60 letters take columns 0 to 59 and the bar
    // column 60.
    const int32_t bar = text->glyphCount(0) - 1;
    auto caption = description({component(SEkCaptionRenderComponent::Body, 0.0f)});
    EkLogCapture log;
    EkGlyphMaskMap masks;
    unbounded->generateMasks(text.get(), {{0, 0}, {0, bar}}, caption.get(), 1.0f, 12.0f,
                             m_manager, nullptr, EkGlyphMaskForceCpu, masks);
    ASSERT_EQ(masks.size(), 2u);
    // One refused texture must not cost the other glyphs of the call theirs.
    EXPECT_TRUE(masks.at({0, 0}).bodyTexture);
    const SEkGlyphMasks& underline = masks.at({0, bar});
    EXPECT_FALSE(underline.bodyTexture);
    // The rectangle stays although the texture is null, so a caller has to test the texture and
    // cannot infer it from the rectangle.
    EXPECT_GT(underline.bodyRect.width, 0.0f);
    // The render API's last word on a refused texture, once: no second attempt.
    size_t refusals = 0;
    for (const std::string& message : log.messages())
        refusals += message.find("glTexImage2D() failed") != std::string::npos;
    // More than one line would mean that the same size was tried again.
    EXPECT_EQ(refusals, 1u) << log.text();
}

// More glyphs than drawing threads, of mixed sizes and kinds (a space, a
// colour glyph and ideographs by fallback), with two stroke widths: each
// glyph's masks from one call are the masks it gets when asked for alone,
// however the threads shared, finished and uploaded them, call after call.
TEST_F(EkGlyphMaskGeneratorTest, GlyphsDrawnTogetherGetTheMasksEachGetsAlone)
{
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 2.0f),
                                component(SEkCaptionRenderComponent::SolidOutline, 5.0f, 3.0f)});
    auto face = font("DejaVu Sans");
    auto text = layout("W.i g&\xe6\xb0\xb8M,l\xf0\x9f\xa6\x84Q:\xe9\xbe\x8d@j%W.i g&\xe6\xb0\xb8M,l"
                       "Q:\xe9\xbe\x8d@j%",
                       face.get());
    // Rectangles, stroke widths and pictures of one glyph's masks, in order.
    const auto contentOf = [&](const SEkGlyphMasks& masks) {
        std::vector<float> content{masks.bodyRect.x, masks.bodyRect.y, masks.bodyRect.width,
                                   masks.bodyRect.height};
        if (masks.bodyTexture) {
            const EkRgbaImage picture = pictureOf(masks.bodyTexture.Get());
            content.insert(content.end(), picture.begin(), picture.end());
        }
        for (const SEkGlyphOutlineMask& outline : masks.outlines) {
            content.insert(content.end(), {-1.0f, outline.strokeWidth, outline.rect.x,
                                           outline.rect.y, outline.rect.width, outline.rect.height});
            if (outline.texture) {
                const EkRgbaImage picture = pictureOf(outline.texture.Get());
                content.insert(content.end(), picture.begin(), picture.end());
            }
        }
        return content;
    };
    // A second generator draws the glyphs one call at a time, so its reuse of textures does not
    // mix with that of the generator under test.
    std::unique_ptr<CEkGlyphMaskGenerator> single(EkCreateGlyphMaskGenerator(4096));
    std::map<SEkGlyphKey, std::vector<float>> alone;
    for (int32_t col = 0; col < text->glyphCount(0); ++col) {
        EkGlyphMaskMap masks;
        single->generateMasks(text.get(), {{0, col}}, caption.get(), 1.0f, 0.3f, m_manager,
                              nullptr, 0, masks);
        ASSERT_EQ(masks.size(), 1u);
        alone[{0, col}] = contentOf(masks.begin()->second);
    }
    size_t colour = 0, blank = 0, drawn = 0;
    // The first call starts from an empty generator, the later ones from the textures and images
    // left by the call before; the result may not depend on that.
    for (int call = 0; call < 3; ++call) {
        EkGlyphMaskMap masks;
        generate(text.get(), {}, caption.get(), 0.3f, 0, masks);
        ASSERT_EQ(masks.size(), alone.size());
        for (const auto& [key, glyph] : masks) {
            EXPECT_EQ(contentOf(glyph), alone.at(key)) << "glyph " << key.col << ", call " << call;
            if (call == 0) {
                // A colour glyph has a body and no outline entries at all, a blank has entries
                // without textures, and the others have both stroke widths, 4 and 10. These counts
                // make sure that the text really contained all three cases: one emoji, two spaces
                // and the remaining characters.
                colour += glyph.bodyTexture && glyph.outlines.empty();
                blank += !glyph.bodyTexture;
                drawn += glyph.bodyTexture && glyph.outlines.size() == 2 &&
                         glyph.outlines[1].texture;
            }
        }
    }
    EXPECT_EQ(colour, 1u);
    EXPECT_EQ(blank, 2u);
    EXPECT_GT(drawn, 16u);
}

// Nanoseconds the generator's pool workers have spent on a processor.
uint64_t glyphWorkersRunTime()
{
    uint64_t total = 0;
    for (const auto& [id, name] : EkProcessThreads())
        if (name.rfind("Glyph Mask Gen", 0) == 0)
            total += EkThreadRunNanoseconds(id);
    return total;
}

// Limited to one processor, the calling thread draws every glyph itself:
// workers drawing beside it would only take turns with it on that core. The
// masks are those drawn on all the processors, with the workers.
TEST_F(EkGlyphMaskGeneratorTest, OnOneProcessorTheCallingThreadDrawsEveryGlyph)
{
    if (access("/proc/self/schedstat", R_OK) != 0)
        GTEST_SKIP() << "no scheduler statistics to read the workers' time from";
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // With a single processor allowed there is nothing to compare against, as the first half of
    // the test needs the workers to draw.
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "one processor already";
    auto caption = description({component(SEkCaptionRenderComponent::Outline, 2.0f)});
    auto face = font("DejaVu Sans");
    auto text = layout("Wide glyphs, many of them: MWQ@&%", face.get());
    const auto picturesOf = [&](const EkGlyphMaskMap& masks) {
        std::map<SEkGlyphKey, EkRgbaImage> pictures;
        for (const auto& [key, glyph] : masks) {
            // Indexing creates the entry even for a blank, so both maps have the same keys and a
            // glyph missing from one shows up as a difference.
            EkRgbaImage& picture = pictures[key];
            if (glyph.bodyTexture)
                picture = pictureOf(glyph.bodyTexture.Get());
            for (const SEkGlyphOutlineMask& outline : glyph.outlines)
                if (outline.texture) {
                    const EkRgbaImage more = pictureOf(outline.texture.Get());
                    picture.insert(picture.end(), more.begin(), more.end());
                }
        }
        return pictures;
    };
    // On a loaded machine a worker may find nothing left when it first gets
    // a core: the calls go on until one has drawn.
    EkGlyphMaskMap together, alone;
    const uint64_t before = glyphWorkersRunTime();
    // Ends as soon as a worker has used processor time, or after 50 calls. The map is emptied each
    // time, so it holds the masks of the last call alone.
    for (int call = 0; call < 50 && glyphWorkersRunTime() == before; ++call) {
        together.clear();
        generate(text.get(), {}, caption.get(), 1.0f, EkGlyphMaskForceCpu, together);
    }
    // A worker that handed back its last glyph still runs on to its wait.
    uint64_t afterTogether = glyphWorkersRunTime();
    // Waits until two readings 20 milliseconds apart agree, for at most 50 looks or about a
    // second. Without this, time spent by a worker going back to sleep would be charged to the
    // single-processor call.
    for (int look = 0; look < 50; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const uint64_t now = glyphWorkersRunTime();
        if (now == afterTogether)
            break;
        afterTogether = now;
    }
    EXPECT_GT(afterTogether, before) << "the workers drew beside the calling thread";

    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the first processor the thread is already allowed on, as number 0 may not be among
    // them.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    // Process id 0 means the calling thread alone; workers that already exist keep their own set
    // of processors and could still run if they were woken.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    generate(text.get(), {}, caption.get(), 1.0f, EkGlyphMaskForceCpu, alone);
    // Equality, not a tolerance: a worker woken merely to find no work would already add to the
    // time.
    EXPECT_EQ(glyphWorkersRunTime(), afterTogether);
    // The check above is an EXPECT, so a failure there does not return early and the thread gets
    // its processors back before later tests run.
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);

    // Two empty maps would compare equal and prove nothing.
    ASSERT_FALSE(together.empty());
    EXPECT_EQ(picturesOf(alone), picturesOf(together));
}

// Builds the map by hand, with rectangles whose x tells body (1) from outline (5), so no drawing
// is involved. Asking for 4.05 is 0.05 away from the stored 4 and finds it; 4.2 is 0.2 away and
// does not.
TEST_F(EkGlyphMaskGeneratorTest, FindersTakeTheBodyAndTheOutlineWithinATenth)
{
    EkGlyphMaskMap map;
    SEkGlyphMasks masks;
    masks.bodyRect = {1, 2, 3, 4};
    masks.outlines.push_back({4.0f, {5, 6, 7, 8}, {}});
    map.emplace(SEkGlyphKey{0, 1}, masks);
    SEkGlyphMaskTexture out;
    EkFindGlyphBodyMask(map, {0, 1}, out);
    EXPECT_FLOAT_EQ(out.rect.x, 1);
    EkFindGlyphOutlineMask(map, {0, 1}, 4.05f, out);
    EXPECT_FLOAT_EQ(out.rect.x, 5);
    // Emptied so that a rectangle left from the previous lookup cannot be taken for a result of
    // the next one.
    out = {};
    EkFindGlyphOutlineMask(map, {0, 1}, 4.2f, out);
    EXPECT_TRUE(out.rect.isNull());
    EkFindGlyphBodyMask(map, {3, 3}, out);
    EXPECT_TRUE(out.rect.isNull());
}

} // namespace
