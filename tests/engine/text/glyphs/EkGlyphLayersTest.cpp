/*
 * Reads single caption layers back from the glyph cache and checks their pixels and rectangles for
 * each kind of component: outlines, emboss, translation, image fill, shadow and colour glyphs. One
 * test composites whole glyphs and compares them with ImageMagick, and the last two check the fill
 * geometry by arithmetic alone, without a renderer. The layer tests set up a component, run
 * prepared() and look at a layer by its component index. At the default render scale of 1 a
 * caption pixel is one texture pixel, so widths in the captions can be compared with sums of
 * coverage.
 */
#include "engine/text/glyphs/EkGlyphFillGeometry.h"
#include "tests/engine/text/glyphs/EkGlyphLayerTestSupport.h"
#include "tests/support/EkTestProcess.h"

#include <QImage>
#include <QTemporaryDir>

#include <climits>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

using Kind = SEkCaptionRenderComponent;

const SEkColor kLayerWhite{1, 1, 1, 1};
const SEkColor kRed{1, 0, 0, 1};

// The layer of component i of glyph (0, 0) read back, with its width.
struct SLayerPicture {
    // Four floats a pixel, row by row, with colours premultiplied by alpha.
    EkRgbaImage picture;
    // Stays 0 when there was no texture to read, which the tests use as their sign of a missing
    // layer.
    int32_t width = 0;
    int32_t height = 0;
    // Where the layer lies in layout units, while width and height above count texels.
    SEkRectF rect;
};

class EkGlyphLayersTest : public EkGlyphLayerTest {
protected:
    // Gives the default result for an unknown glyph, an index past the last component or a layer
    // without a texture. Callers assert a positive width before they use the picture, as the
    // middle pixel of an empty one does not exist.
    SLayerPicture layer(CEkGlyphCache* cache, size_t i, SEkGlyphKey key = {0, 0})
    {
        SLayerPicture result;
        const SEkGlyphEntry* entry = cache->find(key);
        if (!entry || i >= entry->layers.size() || !entry->layers[i].texture)
            return result;
        CXraTexture* texture = entry->layers[i].texture.Get();
        result.picture = pictureOf(texture);
        result.width = texture->GetSize().width;
        result.height = texture->GetSize().height;
        result.rect = entry->layers[i].rect;
        return result;
    }
};

TEST_F(EkGlyphLayersTest, InnerOutlineIsABandInsideTheGlyphEdge)
{
    auto face = font("DejaVu Sans");
    auto text = layout("I", face.get());
    SEkCaptionRenderComponent body = EkColorComponent(Kind::Body, kLayerWhite);
    body.innerOutlineWidth = 3.0f;
    auto caption = EkCaption({body});
    auto cache = prepared(text.get(), caption.get());
    const SLayerPicture l = layer(cache.get(), 0);
    ASSERT_GT(l.width, 0);
    // The sum of alpha over the row is the inked width in pixels, whatever share of it lies on
    // antialiased edges, so two bands of 3 come to 6.
    const std::vector<float> middle = row(l.picture, l.width, l.height / 2, 3);
    // Two bands of 3 pixels (the stem's two edges), nothing in between.
    EXPECT_NEAR(std::accumulate(middle.begin(), middle.end(), 0.0f), 6.0f, 1.0f);
    EXPECT_NEAR(middle[size_t(l.width / 2)], 0.0f, 0.01f);
}

// Runs the same caption with both outline kinds and reads only layer 0, the outline itself, so the
// body drawn over it has no part in the values.
TEST_F(EkGlyphLayersTest, RingOutlineHidesUnderTheBodyWhileSolidOutlineFillsIt)
{
    auto face = font("DejaVu Sans");
    auto text = layout("I", face.get());
    for (int32_t kind : {int32_t(Kind::Outline), int32_t(Kind::SolidOutline)}) {
        SEkCaptionRenderComponent body = EkColorComponent(Kind::Body, kLayerWhite);
        body.opacity = 0.5f;
        auto caption = EkCaption({EkColorComponent(kind, kRed, 4.0f), body});
        auto cache = prepared(text.get(), caption.get());
        const SLayerPicture outline = layer(cache.get(), 0);
        ASSERT_GT(outline.width, 0);
        const float centre = at(outline.picture, outline.width, outline.width / 2,
                                outline.height / 2, 3);
        // The middle of the "I" lies inside the stem: empty for the ring, fully covered for the
        // solid kind.
        EXPECT_NEAR(centre, kind == Kind::Outline ? 0.0f : 1.0f, 0.01f) << "kind " << kind;
        // Both reach 4 caption pixels beyond the edge.
        const std::vector<float> middle = row(outline.picture, outline.width, outline.height / 2, 0);
        EXPECT_GT(std::accumulate(middle.begin(), middle.end(), 0.0f), 7.0f) << "kind " << kind;
    }
}

TEST_F(EkGlyphLayersTest, EmbossShowsTheSecondaryColourOnTheLeftForPositiveOffsetsOnly)
{
    auto face = font("DejaVu Sans");
    auto text = layout("I", face.get());
    for (float embossX : {2.0f, -2.0f}) {
        SEkCaptionRenderComponent body = EkColorComponent(Kind::Body, kLayerWhite);
        body.embossX = embossX;
        body.secondaryColor = kRed;
        auto caption = EkCaption({body});
        auto cache = prepared(text.get(), caption.get());
        const SLayerPicture l = layer(cache.get(), 0);
        ASSERT_GT(l.width, 0);
        const std::vector<float> alpha = row(l.picture, l.width, l.height / 2, 3);
        const std::vector<float> green = row(l.picture, l.width, l.height / 2, 1);
        // The first fully inked pixel from the left.
        size_t x = 0;
        // Skips the antialiased edge, where premultiplied green is low for any colour and could
        // pass for red.
        while (x < alpha.size() && alpha[x] < 0.99f)
            ++x;
        ASSERT_LT(x, alpha.size());
        // Green separates the two colours, being 0 in red and 1 in white.
        if (embossX > 0) {
            EXPECT_NEAR(green[x], 0.0f, 0.02f) << "red along the left edge";
            EXPECT_NEAR(green[size_t(l.width / 2)], 1.0f, 0.02f) << "white inside";
        }
        else
            EXPECT_NEAR(green[x], 1.0f, 0.02f) << "no emboss";
    }
}

// Positive transX moves right and positive transY moves up, against the layout's downward y, so a
// transY of 5 lowers rect.y by 5.
TEST_F(EkGlyphLayersTest, TranslationMovesUpAndMissingImagesGiveTransparentLayers)
{
    auto face = font("DejaVu Sans");
    auto text = layout("H", face.get());
    SEkCaptionRenderComponent moved = EkColorComponent(Kind::Body, kLayerWhite);
    moved.transY = 5.0f;
    moved.transX = 2.0f;
    SEkCaptionRenderComponent pictured = EkColorComponent(Kind::Body, kLayerWhite);
    pictured.fillMode = Kind::Image;
    // The file is looked for in the folder "/nonexistent" that prepared() passes by default, so it
    // cannot load.
    pictured.images = {CEkString("missing.png")};
    auto caption = EkCaption({EkColorComponent(Kind::Body, kLayerWhite), moved, pictured});
    auto cache = prepared(text.get(), caption.get());
    const SLayerPicture still = layer(cache.get(), 0), up = layer(cache.get(), 1);
    EXPECT_FLOAT_EQ(up.rect.y, still.rect.y - 5.0f);
    EXPECT_FLOAT_EQ(up.rect.x, still.rect.x + 2.0f);
    const SLayerPicture missing = layer(cache.get(), 2);
    // The layer keeps its texture and size when the image is missing; only its alpha is zero
    // throughout.
    ASSERT_GT(missing.width, 0);
    for (size_t i = 3; i < missing.picture.size(); i += 4)
        ASSERT_EQ(missing.picture[i], 0.0f);
}

TEST_F(EkGlyphLayersTest, ImageFillRepeatsTheImageFromTheGlyphsLeftEdge)
{
    QTemporaryDir folder;
    // Left half blue, right half green, so each colour in the layer shows that its half of the
    // image was sampled.
    QImage stripes(8, 8, QImage::Format_RGBA8888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            stripes.setPixel(x, y, x < 4 ? qRgba(0, 0, 255, 255) : qRgba(0, 255, 0, 255));
    ASSERT_TRUE(stripes.save(folder.filePath("stripes.png")));
    auto face = font("DejaVu Sans");
    auto text = layout("M", face.get());
    SEkCaptionRenderComponent pictured = EkColorComponent(Kind::Body, kLayerWhite);
    pictured.fillMode = Kind::Image;
    pictured.images = {CEkString("stripes.png")};
    auto caption = EkCaption({pictured});
    // The bytes are held in a named variable because constData points into them and has to stay
    // valid through prepared(). The slash added here is the one the cache takes off again.
    const QByteArray path = (folder.path() + "/").toUtf8();
    auto cache = prepared(text.get(), caption.get(), 0.25f, -1.0f, path.constData());
    EXPECT_EQ(cache->assetFolder().toQString(), folder.path());
    const SLayerPicture l = layer(cache.get(), 0);
    ASSERT_GT(l.width, 0);
    // Sums over the whole layer, so the checks ask for more than 10 pixels' worth of each stripe
    // and do not depend on where in the "M" they fall.
    float blue = 0.0f, green = 0.0f;
    for (size_t i = 0; i < l.picture.size(); i += 4) {
        blue += l.picture[i + 2];
        green += l.picture[i + 1];
    }
    EXPECT_GT(blue, 10.0f);
    EXPECT_GT(green, 10.0f);
}

TEST_F(EkGlyphLayersTest, ShadowOfRadiusZeroIsTheUnionOfTheLayers)
{
    auto face = font("DejaVu Sans");
    auto text = layout("A", face.get());
    SEkCaptionRenderComponent moved = EkColorComponent(Kind::Body, kLayerWhite);
    // A shift of 10 carries the body past the outline's 3 on the right, while the outline still
    // reaches 3 further on the left. The union is then wider than either layer, and a shadow made
    // from one layer alone would fail.
    moved.transX = 10.0f;
    auto caption = EkCaption({EkColorComponent(Kind::Outline, kRed, 3.0f), moved});
    // Radius 0 still asks for a shadow; in prepared() only a negative radius leaves the flag out.
    auto cache = prepared(text.get(), caption.get(), 1.0f, 0.0f);
    const SEkGlyphEntry* entry = cache->find({0, 0});
    ASSERT_TRUE(entry && entry->shadowTexture);
    const SEkRectF united = entry->layers[0].rect.united(entry->layers[1].rect);
    EXPECT_NEAR(entry->shadowRect.x, united.x, 1e-3);
    EXPECT_NEAR(entry->shadowRect.y, united.y, 1e-3);
    EXPECT_NEAR(entry->shadowRect.width, united.width, 1.0);
    EXPECT_NEAR(entry->shadowRect.height, united.height, 1.0);
    // White coverage: every channel equals the alpha.
    const EkRgbaImage shadow = pictureOf(entry->shadowTexture.Get());
    float inked = 0.0f;
    for (size_t i = 0; i < shadow.size(); i += 4) {
        // Allows one and a half steps of an 8-bit channel between a colour channel and the alpha.
        ASSERT_NEAR(shadow[i], shadow[i + 3], 1.5f / 255);
        inked += shadow[i + 3];
    }
    EXPECT_GT(inked, 100.0f);

    // The prediction has to follow the same rule as the rendering, the shadow of radius 0 being
    // the union of the predicted layers.
    SEkGlyphLayerRects predicted;
    cache->getGlyphLayerRects({0, 0}, 0.0f, EkGlyphCacheShadow, predicted);
    EXPECT_NEAR(predicted.shadow.width, predicted.layers[0].united(predicted.layers[1]).width,
                1e-3);
}

// The layers of the earlier components have neither texture nor rectangle, but they keep their
// places, so the last component is still found at index 2.
TEST_F(EkGlyphLayersTest, ColourGlyphKeepsOnlyItsLastComponentInColour)
{
    auto emoji = font("Noto Color Emoji", 64.0f);
    auto text = layout("\xf0\x9f\x98\x80", emoji.get()); // a grinning face
    auto caption =
        EkCaption({EkColorComponent(Kind::Outline, kRed, 3.0f), EkColorComponent(Kind::Body, kRed),
                   EkColorComponent(Kind::Body, kLayerWhite)});
    auto cache = prepared(text.get(), caption.get());
    const SEkGlyphEntry* entry = cache->find({0, 0});
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->info.isColorGlyph);
    EXPECT_FALSE(entry->layers[0].texture);
    EXPECT_FALSE(entry->layers[1].texture);
    ASSERT_TRUE(entry->layers[2].texture);
    const EkRgbaImage picture = pictureOf(entry->layers[2].texture.Get());
    // Coloured, not white coverage: some pixel's red and blue differ.
    bool coloured = false;
    // Stops at the first pixel that proves colour; white coverage would have equal red and blue
    // everywhere.
    for (size_t i = 0; i < picture.size() && !coloured; i += 4)
        coloured = std::fabs(picture[i] - picture[i + 2]) > 0.3f;
    EXPECT_TRUE(coloured);

    SEkGlyphLayerRects rects;
    cache->getGlyphLayerRects({0, 0}, 0.0f, 0, rects);
    EXPECT_TRUE(rects.layers[0].isNull());
    EXPECT_TRUE(rects.layers[1].isNull());
    EXPECT_TRUE(rects.layers[2].hasArea());

    // Preparing its masks asked no outline of the emoji font: the glyph
    // run still draws afterwards.
    auto again = layout("\xf0\x9f\x98\x80", emoji.get());
    // A second cache over a new layout of the same font face draws the glyph afresh, so the check
    // does not read the first cache's texture again.
    auto second = prepared(again.get(), caption.get());
    const SEkGlyphEntry* redrawn = second->find({0, 0});
    ASSERT_TRUE(redrawn && redrawn->layers[2].texture);
    const EkRgbaImage repeat = pictureOf(redrawn->layers[2].texture.Get());
    float alpha = 0.0f;
    for (size_t i = 3; i < repeat.size(); i += 4)
        alpha += repeat[i];
    EXPECT_GT(alpha, 100.0f);
}

// The inked pixels (alpha of at least one half) of a picture and their box.
struct SInk {
    // One flag per pixel in the order of the input, so two pictures of the same size can be
    // compared index by index.
    std::vector<bool> inked;
    // The starting values are inverted so that the first inked pixel sets all four sides; a
    // picture without ink keeps left above right.
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
};

// The input is row-major and its length a multiple of width.
SInk inkOf(const std::vector<float>& alpha, int32_t width)
{
    SInk ink;
    for (size_t i = 0; i < alpha.size(); ++i) {
        ink.inked.push_back(alpha[i] >= 0.5f);
        if (alpha[i] < 0.5f)
            continue;
        // With a width of 400, index 805 is column 5 of row 2.
        const int32_t x = int32_t(i) % width, y = int32_t(i) / width;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
    }
    return ink;
}

TEST_F(EkGlyphLayersTest, CaptionLayersMatchImageMagicksStrokedText)
{
    // "Reel" at 64 pixels: an outline of 3 caption pixels under the body;
    // ImageMagick strokes the outline 6 wide, centred on it.
    auto face = font("DejaVu Sans");
    auto text = layout("Reel", face.get());
    auto caption = EkCaption({EkColorComponent(Kind::Outline, kLayerWhite, 3.0f),
                              EkColorComponent(Kind::Body, kLayerWhite)});
    const float renderScale = 0.25f;
    // Mask scale 0.25 stands for a caption of 64 pixels on the 256-pixel font. An outline of 3
    // caption pixels is therefore 12 layout units, and 3 canvas pixels at render scale 0.25, the
    // same reach as half of ImageMagick's stroke of 6.
    EkRef<CEkGlyphCache> cache(CEkGlyphCache::create(text.get(), caption.get(), CEkString("/x"),
                                                     kLayerWhite, 0.25f, renderScale));
    cache->prepareGlyphs({}, m_renderer.get(), nullptr, 0.0f, 0);

    // Composite every layer (premultiplied source-over) onto one canvas, its
    // texels one to one over canvas pixels at the layer's own fractional
    // place, sampled bilinearly as a quad drawn there samples it.
    const int32_t width = 400, height = 160;
    const float originX = -40.0f, originY = -80.0f; // layout units at the canvas corner
    std::vector<float> alpha(size_t(width * height), 0.0f);
    for (int32_t col = 0; col < text->glyphCount(0); ++col) {
        const SEkGlyphEntry* entry = cache->find({0, col});
        ASSERT_TRUE(entry);
        // Layers are laid down in component order, outline first, and so are the glyphs by column,
        // since source-over depends on what is already there.
        for (const SEkGlyphLayer& layer : entry->layers) {
            if (!layer.texture)
                continue;
            const EkRgbaImage picture = pictureOf(layer.texture.Get());
            const int32_t w = layer.texture->GetSize().width, h = layer.texture->GetSize().height;
            // A layer at layout x 0 starts at (0 + 40) * 0.25 = 10 on the canvas.
            const float x0 = (layer.rect.x - originX) * renderScale;
            const float y0 = (layer.rect.y - originY) * renderScale;
            // Texels beyond the picture count as transparent, so the border pixels of a layer at a
            // fractional place fade out instead of repeating the edge.
            const auto texel = [&](int32_t x, int32_t y) {
                return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : at(picture, w, x, y, 3);
            };
            // Runs from the floor of the start to its ceiling plus the size, which takes in the
            // partly covered pixels on both sides.
            for (int32_t cy = int32_t(std::floor(y0)); cy <= int32_t(std::ceil(y0)) + h; ++cy)
                for (int32_t cx = int32_t(std::floor(x0)); cx <= int32_t(std::ceil(x0)) + w; ++cx) {
                    // Also guards the index into the canvas below: a glyph that outgrew it would
                    // otherwise write into another row or past the end.
                    ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < width && cy < height);
                    // With x0 at 10.25, canvas pixel 10 has u = -0.25, so tx is -1 and fx 0.75: a
                    // quarter of the empty texel and three quarters of the first one.
                    const float u = float(cx) - x0, v = float(cy) - y0;
                    const int32_t tx = int32_t(std::floor(u)), ty = int32_t(std::floor(v));
                    const float fx = u - float(tx), fy = v - float(ty);
                    const float top =
                        (texel(tx, ty) * (1 - fx) + texel(tx + 1, ty) * fx) * (1 - fy) +
                        (texel(tx, ty + 1) * (1 - fx) + texel(tx + 1, ty + 1) * fx) * fy;
                    float& a = alpha[size_t(cy * width + cx)];
                    // Source-over for alpha: 0.5 laid over 0.5 gives 0.75.
                    a = top + a * (1.0f - top);
                }
        }
    }

    // ImageMagick's rendering of the same text like with like: unhinted, so
    // that its advances are the font's fractional ones as the layout's are
    // (its label cannot switch hinting off), with the pen where the
    // layout's first pen lies on the canvas. ImageMagick measures from pixel
    // centres, the canvas from pixel corners.
    CEkPlatformTextLayout::GlyphInfo first;
    ASSERT_TRUE(text->glyphInfo(0, 0, first));
    char pen[64];
    // The signs are forced because the offset is written as two signed numbers in a row. A pen at
    // layout x 0 gives 10 - 0.5, printed as +9.5000.
    std::snprintf(pen, sizeof(pen), "%+.4f%+.4f", (first.originX - originX) * renderScale - 0.5f,
                  (first.originY - originY) * renderScale - 0.5f);
    const std::string png = EkReadCommandOutput(
        "convert -size 400x160 xc:none -set type:hinting off -fill white -stroke white "
        "-strokewidth 6 -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 64 "
        "-annotate " +
        std::string(pen) + " Reel png:-");
    const QImage label = QImage::fromData(QByteArray(png.data(), int(png.size())), "PNG")
                             .convertToFormat(QImage::Format_RGBA8888);
    // The size in the command has to match the canvas, as both are compared by index. If the
    // command gave no picture, the null image has width 0 and the test ends here, before any pixel
    // is read.
    ASSERT_EQ(label.width(), width);
    ASSERT_EQ(label.height(), height);
    std::vector<float> reference;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            reference.push_back(qAlpha(label.pixel(x, y)) / 255.0f);
    const SInk ours = inkOf(alpha, width), theirs = inkOf(reference, width);
    EXPECT_NEAR(ours.left, theirs.left, 1);
    EXPECT_NEAR(ours.top, theirs.top, 1);
    EXPECT_NEAR(ours.right, theirs.right, 1);
    EXPECT_NEAR(ours.bottom, theirs.bottom, 1);
    // Intersection over union of the inked pixels, which drops for ink missing on either side as
    // well as for ink out of place.
    double both = 0.0, either = 0.0;
    for (size_t i = 0; i < ours.inked.size(); ++i) {
        both += ours.inked[i] && theirs.inked[i];
        either += ours.inked[i] || theirs.inked[i];
    }
    EXPECT_GE(both / either, 0.95);
}

// The line runs through the centre at the given angle and ends where it meets the rectangle. On 40
// by 10 at 45 degrees it leaves through top and bottom, 5 units from the centre in both
// directions. Angles turn counterclockwise while y grows downward, so 270 points down, and -180 is
// 0 with the ends swapped.
TEST(EkGlyphFillGeometryTest, GradientEndPointsOnANonSquareRectangle)
{
    const SEkRectF rect{0, 0, 40, 10};
    float start[2], end[2];
    EkGradientEndPoints(rect, 45.0f, start, end);
    // Up and to the right at 45 degrees through the centre (20, 5).
    EXPECT_NEAR(end[0], 25.0f, 1e-4);
    EXPECT_NEAR(end[1], 0.0f, 1e-4);
    EXPECT_NEAR(start[0], 15.0f, 1e-4);
    EXPECT_NEAR(start[1], 10.0f, 1e-4);
    EkGradientEndPoints(rect, 270.0f, start, end);
    EXPECT_NEAR(start[0], 20.0f, 1e-3);
    EXPECT_NEAR(start[1], 0.0f, 1e-4); // top of the line
    EXPECT_NEAR(end[0], 20.0f, 1e-3);
    EXPECT_NEAR(end[1], 10.0f, 1e-4); // to the bottom
    EkGradientEndPoints(rect, 0.0f, start, end);
    EXPECT_NEAR(start[0], 0.0f, 1e-4);
    EXPECT_NEAR(end[0], 40.0f, 1e-4);
    EkGradientEndPoints(rect, -180.0f, start, end);
    EXPECT_NEAR(start[0], 40.0f, 1e-4);
    EXPECT_NEAR(end[0], 0.0f, 1e-4);
}

TEST(EkGlyphFillGeometryTest, GradientAndImageRectanglesSpanTheLine)
{
    CEkPlatformTextLayout::GlyphInfo glyph;
    glyph.originY = 100.0f;
    glyph.boundingRect = {10, 40, 30, 80}; // reaches 20 below the baseline
    // Ascent 90, descent 10 and outline 2: the top is 100 - 90 - 2 = 8, the height 90 + 10 + 2 * 2
    // = 104, and the left edge 10 - 2 = 8. The glyph's greater depth does not stretch this
    // rectangle.
    const SEkRectF gradient = EkGlyphGradientRect(glyph, 90.0f, 10.0f, 2.0f);
    EXPECT_FLOAT_EQ(gradient.x, 8.0f);
    EXPECT_FLOAT_EQ(gradient.y, 8.0f);
    EXPECT_FLOAT_EQ(gradient.height, 104.0f);
    // Here the bottom follows the glyph to 120, past the descent's 110, so the height is 120 - 10
    // = 110. The width keeps the 50 by 100 image's proportions: 110 * 50 / 100 = 55.
    const SEkRectF image = EkGlyphImageRect(50, 100, glyph, 90.0f, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(image.y, 10.0f);
    EXPECT_FLOAT_EQ(image.height, 110.0f); // the glyph is deeper than the descent
    EXPECT_FLOAT_EQ(image.width, 55.0f);
}

} // namespace
