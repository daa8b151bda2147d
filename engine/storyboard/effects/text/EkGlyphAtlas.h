#pragma once

// The layer textures of a caption's glyphs copied side by side into one
// texture per layer (each component, then the shadow). A layer of the whole
// text then draws with one texture and one draw instead of one of each per
// glyph, which is what a software rasteriser spends its frame on.
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/text/glyphs/EkGlyphMasks.h"

#include <cstdint>
#include <map>
#include <vector>

class CEkGlyphCache;
class CEkGlyphRenderer;
class CEkPlatformTextLayout;

class CEkGlyphAtlas {
public:
    // Where a glyph's layer lies in its atlas texture, as texture
    // coordinates of the layer's top and bottom edges.
    struct SPlace {
        CXraRef<CXraTexture> source; // the layer texture copied here
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    // Whether the atlas holds every layer of every glyph of the list as the
    // cache holds it now: a glyph rendered again since needs a new atlas.
    bool isCurrent(const CEkGlyphCache& cache, const std::vector<SEkGlyphKey>& keys) const;
    // Copies the layers (`layers` components, and the shadow) of every
    // rendered glyph of the layout. A layer of another orientation, or past
    // what one texture of `maxSize` holds, is left out and draws alone.
    void build(CEkGlyphCache& cache, CEkPlatformTextLayout& layout, int32_t layers,
               CEkGlyphRenderer& renderer, int32_t maxSize);

    // Layer index `layers` is the shadow. Null when the glyph's layer is
    // not in the atlas or is not the given texture.
    const SPlace* find(const SEkGlyphKey& key, int32_t layer, const CXraTexture* source) const;
    CXraTexture* texture(int32_t layer) const;
    int32_t layerCount() const { return int32_t(m_layers.size()); }

private:
    struct SLayer {
        CXraRef<CXraTexture> texture;
        std::map<SEkGlyphKey, SPlace> places;
    };

    static CXraTexture* sourceOf(const CEkGlyphCache& cache, const SEkGlyphKey& key, int32_t layer,
                                 int32_t layers);
    void pack(SLayer& layer, const std::vector<std::pair<SEkGlyphKey, CXraTexture*>>& sources,
              CEkGlyphRenderer& renderer, int32_t maxSize);

    std::vector<SLayer> m_layers;
    // The textures every glyph had when the atlas was built, in layer order.
    std::map<SEkGlyphKey, std::vector<const CXraTexture*>> m_built;
};
