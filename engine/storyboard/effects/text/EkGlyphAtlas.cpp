/*
 * Packs glyph textures into one atlas per layer and hands out the texture coordinates of the
 * copies. build collects the source textures from the cache, records them in m_built and has pack
 * lay them out and copy them. isCurrent compares that record with the cache, which tells a caller
 * when build has to run again. find and texture then serve the drawing, and a null from find means
 * the glyph has no usable copy in that layer.
 */
#include "engine/storyboard/effects/text/EkGlyphAtlas.h"

#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/text/EkPlatformTextLayout.h"
#include "engine/text/glyphs/EkGlyphCache.h"
#include "engine/text/glyphs/EkGlyphRenderer.h"

#include <algorithm>

namespace {

// Transparent texels between neighbours, so that a glyph drawn scaled or
// turned never samples the next one.
constexpr int32_t kGutter = 1;
// Rows of glyphs fill the atlas up to this width.
constexpr int32_t kMaxAtlasWidth = 2048;

} // namespace

// Null stands for a glyph not in the cache, a component index past the glyph's own layers, or an
// unset texture. build and isCurrent both ask here, so their answers can be compared layer by
// layer.
CXraTexture* CEkGlyphAtlas::sourceOf(const CEkGlyphCache& cache, const SEkGlyphKey& key,
                                     int32_t layer, int32_t layers)
{
    const SEkGlyphEntry* glyph = cache.find(key);
    if (!glyph)
        return nullptr;
    if (layer == layers)
        return glyph->shadowTexture.Get();
    return layer < int32_t(glyph->layers.size()) ? glyph->layers[size_t(layer)].texture.Get()
                                                 : nullptr;
}

bool CEkGlyphAtlas::isCurrent(const CEkGlyphCache& cache,
                              const std::vector<SEkGlyphKey>& keys) const
{
    if (m_layers.empty())
        return false;
    const int32_t layers = layerCount() - 1;
    for (const SEkGlyphKey& key : keys) {
        const SEkGlyphEntry* glyph = cache.find(key);
        if (!glyph || !glyph->complete)
            continue; // not drawn either
        // The record also covers glyphs that pack left out, so one that does not fit does not make
        // the atlas look stale and force a rebuild each time.
        const auto built = m_built.find(key);
        if (built == m_built.end())
            return false;
        for (int32_t layer = 0; layer <= layers; ++layer)
            if (built->second[size_t(layer)] != sourceOf(cache, key, layer, layers))
                return false;
    }
    return true;
}

void CEkGlyphAtlas::build(CEkGlyphCache& cache, CEkPlatformTextLayout& layout, int32_t layers,
                          CEkGlyphRenderer& renderer, int32_t maxSize)
{
    m_layers.clear();
    // One more than the components: the last index is the shadow.
    m_layers.resize(size_t(std::max(layers, 0) + 1));
    m_built.clear();
    std::vector<std::vector<std::pair<SEkGlyphKey, CXraTexture*>>> sources(m_layers.size());
    for (int row = 0; row < layout.lineCount(); ++row)
        for (int col = 0; col < layout.glyphCount(row); ++col) {
            const SEkGlyphKey key{row, col};
            const SEkGlyphEntry* glyph = cache.find(key);
            if (!glyph || !glyph->complete)
                continue;
            std::vector<const CXraTexture*>& built = m_built[key];
            for (int32_t layer = 0; layer <= layers; ++layer) {
                CXraTexture* source = sourceOf(cache, key, layer, layers);
                // Null sources are recorded too, because isCurrent uses the layer number as the
                // position in this list. Only real textures go on to be packed.
                built.push_back(source);
                if (source)
                    sources[size_t(layer)].emplace_back(key, source);
            }
        }
    for (size_t layer = 0; layer < m_layers.size(); ++layer)
        pack(m_layers[layer], sources[layer], renderer, maxSize);
}

void CEkGlyphAtlas::pack(SLayer& layer,
                         const std::vector<std::pair<SEkGlyphKey, CXraTexture*>>& sources,
                         CEkGlyphRenderer& renderer, int32_t maxSize)
{
    CXraContext* context = renderer.context();
    if (sources.empty() || !context)
        return;
    // Rows of glyphs left to right; a glyph that does not fit stays out.
    const int32_t width = std::min(kMaxAtlasWidth, maxSize);
    struct SSlot {
        // Points into `sources`, which stays unchanged while the slots are in use.
        const std::pair<SEkGlyphKey, CXraTexture*>* source;
        int32_t x, y;
    };
    std::vector<SSlot> slots;
    // x and y are the next free corner. In a width of 100, glyphs 40 wide and 30 high go to x = 1
    // and x = 42; a third at 83 would need 124, so it starts a new row at x = 1, y = 1 + 30 + 1 =
    // 32.
    int32_t x = kGutter, y = kGutter, rowHeight = 0;
    for (const auto& source : sources) {
        const SXraSize size = source.second->GetSize();
        if (size.width + 2 * kGutter > width)
            continue;
        if (x + size.width + kGutter > width) {
            x = kGutter;
            y += rowHeight + kGutter;
            rowHeight = 0;
        }
        // Only this glyph is passed over; x and rowHeight stay put, so a shorter one later may
        // still fit.
        if (y + size.height + kGutter > maxSize)
            continue;
        slots.push_back({&source, x, y});
        x += size.width + kGutter;
        rowHeight = std::max(rowHeight, size.height);
    }
    if (slots.empty())
        return;
    // Covers just the rows in use, so a short text does not take a texture of maxSize.
    const int32_t height = y + rowHeight + kGutter;
    layer.texture = renderer.createLayerTexture(width, height);
    CXraTexture* atlas = layer.texture.Get();
    if (!atlas)
        return;
    // The copy gives the atlas the orientation of what it copies: keep one.
    const int32_t orientation = atlas->GetOrientation();
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands) {
        // With the texture dropped, find returns null for the whole layer instead of offering an
        // atlas that nothing was copied into.
        layer.texture.Reset();
        return;
    }
    const bool bottomUp = orientation == XraOrientationBottomUp;
    for (const SSlot& slot : slots) {
        CXraTexture* source = slot.source->second;
        // The slot stays empty and no place is stored, so find reports this glyph as absent.
        if (source->GetOrientation() != orientation)
            continue;
        const SXraSize size = source->GetSize();
        commands->CopyTexture(source, 0, 0, 0, 0, size.width, size.height, atlas, 0, 0, slot.x,
                              slot.y);
        SPlace place;
        place.source = CXraRef<CXraTexture>(source);
        place.left = float(slot.x) / float(width);
        place.right = float(slot.x + size.width) / float(width);
        place.top = float(slot.y) / float(height);
        place.bottom = float(slot.y + size.height) / float(height);
        // Rows count from the other end here, so both edges are mirrored: y = 10 and a height of
        // 20 in an atlas 100 high turn 0.1 and 0.3 into 0.9 and 0.7.
        if (bottomUp) {
            place.top = 1.0f - place.top;
            place.bottom = 1.0f - place.bottom;
        }
        layer.places.emplace(slot.source->first, std::move(place));
    }
    context->EndCommandEncoding();
}

const CEkGlyphAtlas::SPlace* CEkGlyphAtlas::find(const SEkGlyphKey& key, int32_t layer,
                                                 const CXraTexture* source) const
{
    if (layer < 0 || layer >= layerCount() || !m_layers[size_t(layer)].texture)
        return nullptr;
    const auto& places = m_layers[size_t(layer)].places;
    const auto found = places.find(key);
    // Comparing the source rejects a copy made from a texture the glyph no longer uses. The
    // returned pointer belongs to the atlas and lasts only until the next build.
    return found != places.end() && found->second.source.Get() == source ? &found->second : nullptr;
}

CXraTexture* CEkGlyphAtlas::texture(int32_t layer) const
{
    return layer >= 0 && layer < layerCount() ? m_layers[size_t(layer)].texture.Get() : nullptr;
}
