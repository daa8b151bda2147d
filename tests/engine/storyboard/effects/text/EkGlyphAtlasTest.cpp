// The glyph atlas against the glyph cache it packs: real DejaVu glyphs with
// an outline, a body and a shadow rendered on llvmpipe.
#include "engine/storyboard/effects/text/EkGlyphAtlas.h"
#include "tests/engine/text/glyphs/EkGlyphLayerTestSupport.h"

#include <cmath>

namespace {

using Kind = SEkCaptionRenderComponent;

class GlyphAtlasTest : public EkGlyphLayerTest {};

// Every layer and shadow of every glyph lies in its layer's atlas texel for
// texel where its place says; the atlas stays current until a glyph is
// rendered again (here: its shadow at a new radius).
TEST_F(GlyphAtlasTest, HoldsEveryLayerTexelForTexelUntilAGlyphChanges)
{
    auto face = font("DejaVu Sans");
    auto text = layout("Reel w", face.get());
    auto caption = EkCaption({EkColorComponent(Kind::Outline, SEkColor{1, 0, 0, 1}, 6.0f),
                              EkColorComponent(Kind::Body, SEkColor{1, 1, 1, 1}, 0.0f)});
    EkRef<CEkGlyphCache> cache = prepared(text.get(), caption.get(), 0.25f, 4.0f);
    ASSERT_TRUE(cache);
    std::vector<SEkGlyphKey> keys;
    for (int col = 0; col < text->glyphCount(0); ++col)
        keys.push_back({0, col});

    CEkGlyphAtlas atlas;
    EXPECT_FALSE(atlas.isCurrent(*cache, keys));
    atlas.build(*cache, *text, 2, *m_renderer, 4096);
    ASSERT_TRUE(atlas.isCurrent(*cache, keys));
    int compared = 0;
    for (int32_t layer = 0; layer <= 2; ++layer) {
        CXraTexture* packed = atlas.texture(layer);
        ASSERT_TRUE(packed) << layer;
        const SXraSize size = packed->GetSize();
        const EkRgbaImage picture = pictureOf(packed);
        const bool bottomUp = packed->GetOrientation() == XraOrientationBottomUp;
        for (const SEkGlyphKey& key : keys) {
            const SEkGlyphEntry* glyph = cache->find(key);
            CXraTexture* source = layer == 2 ? glyph->shadowTexture.Get()
                                             : glyph->layers[size_t(layer)].texture.Get();
            if (!source)
                continue; // the blank
            const CEkGlyphAtlas::SPlace* place = atlas.find(key, layer, source);
            ASSERT_TRUE(place) << key.col << " " << layer;
            const SXraSize own = source->GetSize();
            const int32_t x0 = int32_t(std::lround(place->left * size.width));
            const int32_t y0 =
                int32_t(std::lround((bottomUp ? 1.0f - place->top : place->top) * size.height));
            EXPECT_EQ(int32_t(std::lround(place->right * size.width)) - x0, own.width);
            const EkRgbaImage expected = pictureOf(source);
            float worst = 0.0f;
            for (int32_t y = 0; y < own.height; ++y)
                for (int32_t x = 0; x < own.width; ++x)
                    for (int c = 0; c < 4; ++c)
                        worst =
                            std::max(worst, std::fabs(at(picture, size.width, x0 + x, y0 + y, c) -
                                                      at(expected, own.width, x, y, c)));
            EXPECT_LE(worst, 1.0f / 255.0f) << key.col << " " << layer;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 3 * 5); // five inked glyphs, two layers and a shadow each

    cache->prepareGlyphs({}, m_renderer.get(), nullptr, 8.0f, EkGlyphCacheShadow);
    EXPECT_FALSE(atlas.isCurrent(*cache, keys));
    const SEkGlyphEntry* first = cache->find({0, 0});
    EXPECT_FALSE(atlas.find({0, 0}, 2, first->shadowTexture.Get()));
    EXPECT_TRUE(atlas.find({0, 0}, 0, first->layers[0].texture.Get()));
}

} // namespace
