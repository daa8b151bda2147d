/*
 * Drives the glyph cache on the test renderer, from its creation to the textures and rectangles it
 * holds for a glyph. The tests build a font face, a layout and a caption description, then go
 * through prepared() or call create and prepareGlyphs themselves, and look entries up with find.
 * Entries and textures are borrowed from the cache, so it has to outlive each pointer taken from
 * it. Glyph keys are row then column, and layers are indexed in the order of the caption's
 * components.
 */
#include "engine/render/api/XraContext.h"
#include "engine/render/image/EkHsvConversion.h"
#include "tests/engine/text/glyphs/EkGlyphLayerTestSupport.h"
#include "tests/support/EkLogCapture.h"

namespace {

using Kind = SEkCaptionRenderComponent;

const SEkColor kWhite{1, 1, 1, 1};

class EkGlyphCacheTest : public EkGlyphLayerTest {
protected:
    // The premultiplied colour at the middle of layer i of glyph (0, 0).
    std::vector<float> middleColour(CEkGlyphCache* cache, size_t i)
    {
        // A glyph or layer without a texture gives an empty vector, so callers assert a size of 3
        // before they index it. The index i is used as it is and must be below the number of
        // components.
        const SEkGlyphEntry* entry = cache->find({0, 0});
        if (!entry || !entry->layers[i].texture)
            return {};
        CXraTexture* texture = entry->layers[i].texture.Get();
        const EkRgbaImage picture = pictureOf(texture);
        const int32_t width = texture->GetSize().width, height = texture->GetSize().height;
        return {at(picture, width, width / 2, height / 2, 0),
                at(picture, width, width / 2, height / 2, 1),
                at(picture, width, width / 2, height / 2, 2)};
    }
};

// Counts the matching log lines before the two null-input calls, so whatever those log cannot
// change the count of one.
TEST_F(EkGlyphCacheTest, SolidBodyAndOutlineIsRefusedWithOneLogLine)
{
    auto face = font("DejaVu Sans");
    auto text = layout("a", face.get());
    auto caption = EkCaption({EkColorComponent(Kind::SolidBodyAndOutline, kWhite, 2.0f)});
    EkLogCapture log;
    EXPECT_FALSE(CEkGlyphCache::create(text.get(), caption.get(), CEkString("x"), kWhite, 1, 1));
    int lines = 0;
    for (const std::string& message : log.messages())
        lines += message.find("Glyph Cache: SolidBodyAndOutline layer is not accepted!") !=
                 std::string::npos;
    EXPECT_EQ(lines, 1) << log.text();
    EXPECT_FALSE(CEkGlyphCache::create(nullptr, caption.get(), CEkString("x"), kWhite, 1, 1));
    EXPECT_FALSE(CEkGlyphCache::create(text.get(), nullptr, CEkString("x"), kWhite, 1, 1));
}

TEST_F(EkGlyphCacheTest, OneTrailingFolderSeparatorIsRemoved)
{
    auto face = font("DejaVu Sans");
    auto text = layout("a", face.get());
    auto caption = EkCaption({});
    // Exactly one trailing separator goes, slash or backslash: "/a/b//" keeps its first slash, and
    // a path without one stays as given.
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"/a/b/", "/a/b"}, {"/a/b//", "/a/b/"}, {"c:\\x\\", "c:\\x"}, {"/a", "/a"}};
    for (const auto& c : cases) {
        EkRef<CEkGlyphCache> cache(
            CEkGlyphCache::create(text.get(), caption.get(), CEkString(c.given), kWhite, 1, 1));
        EXPECT_EQ(cache->assetFolder().toQString(), QString(c.kept)) << c.given;
    }
}

// The shift is the caption colour's hue less the base colour's: green at 120 degrees over red at 0
// gives 120. The colour (1, 0.5, 0.5) has hue 0, saturation 0.5 and value 1, so turned by 120
// degrees it becomes (0.5, 1, 0.5), and alpha passes through unchanged.
TEST_F(EkGlyphCacheTest, CaptionColourShiftsHueUnlessFixedOrTiny)
{
    auto face = font("DejaVu Sans");
    auto text = layout("I", face.get());
    SEkCaptionRenderComponent following = EkColorComponent(Kind::Body, {1, 0.5f, 0.5f, 1});
    following.fixedColor = false;
    SEkCaptionRenderComponent fixed = following;
    fixed.fixedColor = true;
    // Both components have the same colour and differ only in fixedColor, so any difference
    // between layers 0 and 1 comes from that flag.
    auto caption = EkCaption({following, fixed});
    caption->adjustColor = true;
    caption->baseColor = {1, 0, 0, 1};
    auto cache = prepared(text.get(), caption.get(), 0.5f, -1.0f, "/x", SEkColor{0, 1, 0, 1});
    EXPECT_NEAR(cache->colorShift()[0], 120.0f, 1e-3);
    const SEkColor shifted = cache->shiftColor({1, 0.5f, 0.5f, 0.25f});
    EXPECT_NEAR(shifted.red, 0.5f, 1e-5);
    EXPECT_NEAR(shifted.green, 1.0f, 1e-5);
    EXPECT_NEAR(shifted.blue, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(shifted.alpha, 0.25f);
    const std::vector<float> followed = middleColour(cache.get(), 0);
    const std::vector<float> kept = middleColour(cache.get(), 1);
    ASSERT_EQ(followed.size(), 3u);
    ASSERT_EQ(kept.size(), 3u);
    // Blue is 0.5 with or without the shift, so only red and green tell the two layers apart.
    EXPECT_NEAR(followed[0], 0.5f, 0.01f);
    EXPECT_NEAR(followed[1], 1.0f, 0.01f);
    EXPECT_NEAR(kept[0], 1.0f, 0.01f);
    EXPECT_NEAR(kept[1], 0.5f, 0.01f);

    // A caption colour 0.05 degrees of hue from the base shifts nothing.
    SEkColor nearRed;
    EkcHsvToRgb(0.05f, 1.0f, 1.0f, &nearRed.red, &nearRed.green, &nearRed.blue);
    nearRed.alpha = 1;
    auto tiny = prepared(text.get(), caption.get(), 0.5f, -1.0f, "/x", nearRed);
    // The small difference is still reported by colorShift; the threshold only decides whether the
    // drawn colours follow it.
    EXPECT_NEAR(tiny->colorShift()[0], 0.05f, 0.01f);
    const std::vector<float> unshifted = middleColour(tiny.get(), 0);
    ASSERT_EQ(unshifted.size(), 3u);
    EXPECT_NEAR(unshifted[1], 0.5f, 0.01f);
    EXPECT_NEAR(unshifted[2], 0.5f, 0.01f);
}

TEST_F(EkGlyphCacheTest, PreparingAgainRendersNothingAndANewRadiusOnlyShadows)
{
    auto face = font("DejaVu Sans");
    auto text = layout("ab", face.get());
    auto caption = EkCaption({EkColorComponent(Kind::Outline, kWhite, 2.0f),
                              EkColorComponent(Kind::Body, kWhite)});
    EkRef<CEkGlyphCache> cache(
        CEkGlyphCache::create(text.get(), caption.get(), CEkString("/x"), kWhite, 1, 0.5f));
    cache->prepareGlyphs({{0, 1}}, m_renderer.get(), nullptr, 2.0f, EkGlyphCacheShadow);
    EXPECT_EQ(cache->entryCount(), 1u);
    const SEkGlyphEntry* entry = cache->find({0, 1});
    ASSERT_TRUE(entry && entry->complete && entry->shadowTexture);
    // The textures are kept to compare identity. The entry pointer is also read after later
    // prepareGlyphs calls, so an entry has to stay at its address while the cache goes on working.
    CXraTexture* layer = entry->layers[0].texture.Get();
    CXraTexture* shadow = entry->shadowTexture.Get();
    const float shadowWidth = entry->shadowRect.width;

    // An unchanged count of live resources shows that the second call left no additional texture
    // behind.
    const size_t live = m_context->GetLiveResourceCount();
    cache->prepareGlyphs({{0, 1}}, m_renderer.get(), nullptr, 2.0f, EkGlyphCacheShadow);
    EXPECT_EQ(m_context->GetLiveResourceCount(), live);
    EXPECT_EQ(entry->shadowTexture.Get(), shadow);

    cache->prepareGlyphs({{0, 1}}, m_renderer.get(), nullptr, 5.0f, EkGlyphCacheShadow);
    EXPECT_EQ(entry->layers[0].texture.Get(), layer);
    // Rebuilt for the wider radius (the old texture's address may be reused).
    ASSERT_TRUE(entry->shadowTexture);
    // The shadow reaches one radius beyond the layers on each side, so going from 2 to 5 adds
    // about 6 units of width; asking for more than 4 leaves room for rounding.
    EXPECT_GT(entry->shadowRect.width, shadowWidth + 4.0f);
    EXPECT_FLOAT_EQ(entry->shadowRadius, 5.0f);

    // Unknown keys make no entry; a null renderer does nothing.
    cache->prepareGlyphs({{4, 0}, {0, 7}}, m_renderer.get(), nullptr, 0.0f, 0);
    cache->prepareGlyphs({}, nullptr, nullptr, 0.0f, 0);
    EXPECT_EQ(cache->entryCount(), 1u);
}

TEST_F(EkGlyphCacheTest, LayerRectanglesArePredictedWithoutRendering)
{
    auto face = font("DejaVu Sans");
    auto text = layout("a b", face.get());
    SEkCaptionRenderComponent blurred = EkColorComponent(Kind::Outline, kWhite, 2.0f);
    blurred.blurRadius = 3.0f;
    blurred.transY = 4.0f;
    auto caption = EkCaption({blurred, EkColorComponent(Kind::Body, kWhite)});
    auto cache = prepared(text.get(), caption.get(), 1.0f, 6.0f);
    SEkGlyphLayerRects predicted;
    cache->getGlyphLayerRects({0, 0}, 6.0f, EkGlyphCacheShadow, predicted);
    const SEkGlyphEntry* entry = cache->find({0, 0});
    ASSERT_TRUE(entry);
    CEkPlatformTextLayout::GlyphInfo info = entry->info;
    // Outline 2 plus blur 3 push each side out by 5, and a positive transY of 4 moves the layer
    // up, which lowers y by 4 more.
    EXPECT_NEAR(predicted.layers[0].x, info.boundingRect.x - 5.0f, 1e-3);
    EXPECT_NEAR(predicted.layers[0].y, info.boundingRect.y - 5.0f - 4.0f, 1e-3);
    // The rendered layers cover at least the predicted rectangles.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_LE(entry->layers[i].rect.x, predicted.layers[i].x + 1e-3) << i;
        EXPECT_GE(entry->layers[i].rect.right(), predicted.layers[i].right() - 1e-3) << i;
    }
    // The outline layer reaches further left than the body, so the shadow starts one radius of 6
    // to the left of layer 0.
    EXPECT_NEAR(predicted.shadow.x, predicted.layers[0].x - 6.0f, 1e-3);

    SEkGlyphLayerRects space;
    // The space still gets one rectangle per component, both null, so indices stay in step with
    // the caption.
    cache->getGlyphLayerRects({0, 1}, 6.0f, EkGlyphCacheShadow, space);
    ASSERT_EQ(space.layers.size(), 2u);
    EXPECT_TRUE(space.layers[0].isNull() && space.layers[1].isNull());
}

TEST_F(EkGlyphCacheTest, ZeroCaptionFontSizeCountsAsOnePixel)
{
    auto face = font("DejaVu Sans");
    auto text = layout("o", face.get());
    auto caption = EkCaption({EkColorComponent(Kind::Outline, kWhite, 0.01f),
                              EkColorComponent(Kind::Body, kWhite)});
    EkRef<CEkGlyphCache> cache(
        CEkGlyphCache::create(text.get(), caption.get(), CEkString("/x"), kWhite, 0.0f, 0.25f));
    // One pixel over the 256-pixel font gives 1/256. The outline of 0.01 caption pixels is then
    // 2.56 layout units a side, about 5.12 in width, and stays finite.
    EXPECT_FLOAT_EQ(cache->maskScale(), 1.0f / 256.0f);
    cache->prepareGlyphs({}, m_renderer.get(), nullptr, 0.0f, EkGlyphCacheShadow);
    const SEkGlyphEntry* entry = cache->find({0, 0});
    ASSERT_TRUE(entry && entry->layers[0].texture && entry->shadowTexture);
    EXPECT_TRUE(std::isfinite(entry->layers[0].rect.width));
    // Within a pixel at 0.25 pixels per layout unit.
    EXPECT_NEAR(entry->layers[0].rect.width - entry->layers[1].rect.width, 2 * 0.01f * 256.0f,
                4.0f);
}

} // namespace
