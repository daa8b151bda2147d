/*
 * Renders the layer textures of a caption's glyphs on demand and keeps them in a map by row and
 * column. prepareGlyphs picks the keys that still lack work, has their masks generated together,
 * renders component by component and builds shadows last, because a shadow is composed from
 * finished layers. Colours move by one HSV shift worked out at creation. Layer rectangles can also
 * be had from the layout and description alone, without touching an entry.
 */
#include "engine/text/glyphs/EkGlyphCache.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/image/EkHsvConversion.h"
#include "engine/text/glyphs/EkGlyphMaskGenerator.h"
#include "engine/text/glyphs/EkGlyphMaskGeometry.h"
#include "engine/text/glyphs/EkGlyphRenderer.h"
#include "engine/text/vector/EkGradientRamp.h"

#include <algorithm>
#include <cmath>

namespace {

// Relative comparison: the difference may be at most 1/100000 of the smaller magnitude. For 100
// and 100.0005 that is about 50 <= 100, so they are equal. Against 0 only another 0 matches, so
// the -1 of an entry without a shadow never equals a radius of 0 or more.
bool fuzzyEqual(float a, float b)
{
    return std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b));
}

void toHsv(const SEkColor& color, float hsv[3])
{
    EkcRgbToHsv(color.red, color.green, color.blue, &hsv[0], &hsv[1], &hsv[2]);
}

} // namespace

CEkGlyphCache* CEkGlyphCache::create(CEkPlatformTextLayout* layout,
                                     CEkStoryboardCaptionComplexRender* description,
                                     const CEkString& assetFolder, const SEkColor& captionColor,
                                     float maskScale, float renderScale)
{
    if (!layout || !description)
        return nullptr;
    for (const SEkCaptionRenderComponent& component : description->components)
        if (component.kind == SEkCaptionRenderComponent::SolidBodyAndOutline) {
            ekCritical("Glyph Cache: SolidBodyAndOutline layer is not accepted!");
            return nullptr;
        }
    auto* cache = new CEkGlyphCache;
    cache->m_assetFolder = assetFolder;
    if (cache->m_assetFolder.endsWith(CEkChar('/')) || cache->m_assetFolder.endsWith(CEkChar('\\')))
        cache->m_assetFolder.chop(1);
    cache->m_layout = CEkCountedPtr<CEkPlatformTextLayout>::share(layout);
    cache->m_description = CEkCountedPtr<CEkStoryboardCaptionComplexRender>::share(description);
    cache->m_maskScale = EkSafeMaskScale(maskScale);
    cache->m_renderScale = renderScale;
    // The shift is caption minus base per HSV channel, so a base channel of 20 and a caption
    // channel of 50 give 30. Without adjustColor it stays at 0 and colours are used as described.
    if (description->adjustColor) {
        float base[3], caption[3];
        toHsv(description->baseColor, base);
        toHsv(captionColor, caption);
        for (int channel = 0; channel < 3; ++channel)
            cache->m_colorShift[channel] = caption[channel] - base[channel];
    }
    return cache;
}

CEkGlyphCache::~CEkGlyphCache() = default;

SEkGlyphEntry* CEkGlyphCache::find(const SEkGlyphKey& key) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : found->second.get();
}

SEkColor CEkGlyphCache::shiftColor(const SEkColor& color) const
{
    float hsv[3];
    toHsv(color, hsv);
    // The sums go to the conversion as they are; the clamps below bring the resulting red, green
    // and blue back to 0..1. Alpha is not shifted, it comes from the copy of the input.
    const float hue = hsv[0] + m_colorShift[0];
    const float saturation = hsv[1] + m_colorShift[1];
    const float value = hsv[2] + m_colorShift[2];
    SEkColor shifted = color;
    EkcHsvToRgb(hue, saturation, value, &shifted.red, &shifted.green, &shifted.blue);
    shifted.red = std::clamp(shifted.red, 0.0f, 1.0f);
    shifted.green = std::clamp(shifted.green, 0.0f, 1.0f);
    shifted.blue = std::clamp(shifted.blue, 0.0f, 1.0f);
    return shifted;
}

// One channel moving by 0.1 or more is enough to shift colours. A shift of {0.05, 0.09, 0} counts
// as none here and leaves the component colours alone, although shiftColor called directly would
// still apply it.
bool CEkGlyphCache::shiftsColors() const
{
    if (!m_description->adjustColor)
        return false;
    for (float channel : m_colorShift)
        if (std::fabs(channel) >= 0.1f)
            return true;
    return false;
}

void CEkGlyphCache::getGlyphLayerRects(const SEkGlyphKey& key, float shadowRadius, int32_t flags,
                                       SEkGlyphLayerRects& out)
{
    const int32_t count = m_description->componentCount();
    // Both outputs are reset before the glyph is looked up, so an unknown or blank glyph still
    // yields one empty rectangle per component and callers can index layers by component.
    out.layers.assign(size_t(count), SEkRectF());
    out.shadow = SEkRectF();
    CEkPlatformTextLayout::GlyphInfo info;
    if (!m_layout->glyphInfo(key.row, key.col, info) || info.isBlank ||
        info.boundingRect.width <= 0.0f || info.boundingRect.height <= 0.0f)
        return;
    const SEkRectF box{info.boundingRect.x, info.boundingRect.y, info.boundingRect.width,
                       info.boundingRect.height};
    for (int32_t i = 0; i < count; ++i) {
        // The same rule as in renderComponentLayer: a colour glyph shows in the last component
        // only, so its other rectangles stay empty.
        if (info.isColorGlyph && i != count - 1)
            continue;
        const SEkCaptionRenderComponent& c = m_description->components[size_t(i)];
        SEkRectF rect = box;
        // Component sizes are in caption pixels, and dividing by the mask scale turns them into
        // layout units. At mask scale 0.5 an outline of 2 grows the box by 4, and a blur of 3 by
        // another 6.
        if (c.kind == SEkCaptionRenderComponent::Outline ||
            c.kind == SEkCaptionRenderComponent::BodyAndOutline ||
            c.kind == SEkCaptionRenderComponent::SolidOutline)
            rect = rect.grown(c.outlineWidth / m_maskScale);
        if (c.blurRadius > 0.0f)
            rect = rect.grown(c.blurRadius / m_maskScale);
        // A positive transY moves the layer up, while layout y grows downwards, hence the minus:
        // transY 3 at mask scale 0.5 moves the rectangle by -6.
        out.layers[size_t(i)] = rect.moved(c.transX / m_maskScale, -c.transY / m_maskScale);
    }
    if (flags & EkGlyphCacheShadow) {
        for (const SEkRectF& rect : out.layers)
            out.shadow = out.shadow.united(rect);
        out.shadow = out.shadow.grown(shadowRadius / m_maskScale);
    }
}

// A key is taken when it has no entry, an unfinished entry, or, if shadows are wanted, a shadow of
// another radius. An entry finished with radius 5 is taken again for radius 8 with the shadow
// flag, but not without it. The radius is in layout units, as stored in the entry.
std::vector<SEkGlyphKey> CEkGlyphCache::keysToPrepare(const std::vector<SEkGlyphKey>& keys,
                                                      float radius, int32_t flags) const
{
    std::vector<SEkGlyphKey> taken;
    auto consider = [&](const SEkGlyphKey& key) {
        const SEkGlyphEntry* entry = find(key);
        if (entry && entry->complete &&
            (!(flags & EkGlyphCacheShadow) || fuzzyEqual(entry->shadowRadius, radius)))
            return;
        taken.push_back(key);
    };
    if (keys.empty()) {
        const int32_t lines = m_layout->lineCount();
        for (int32_t row = 0; row < lines; ++row) {
            const int32_t count = m_layout->glyphCount(row);
            for (int32_t col = 0; col < count; ++col)
                consider({row, col});
        }
    }
    else
        for (const SEkGlyphKey& key : keys)
            consider(key);
    return taken;
}

// The renderer has one ramp texture, which each gradient component overwrites. The upload must
// therefore come directly before that component's glyphs are drawn. The ramp is a single row of 4
// bytes per texel.
void CEkGlyphCache::uploadGradientRamp(const SEkCaptionRenderComponent& component,
                                       CEkGlyphRenderer* renderer) const
{
    if (component.fillMode != SEkCaptionRenderComponent::Gradient || !renderer->gradientRamp() ||
        !renderer->context())
        return;
    std::vector<SEkGradientStop> stops;
    for (const SEkCaptionGradientStop& stop : component.gradientColors)
        stops.push_back({stop.color.red, stop.color.green, stop.color.blue, stop.color.alpha,
                         stop.position});
    const CEkGradientRamp ramp = EkBuildGradientRamp(stops, false);
    renderer->context()->UploadTexture(renderer->gradientRamp(), ramp.data(),
                                       4 * kEkGradientRampTexels, 0, 0, kEkGradientRampTexels, 1,
                                       0, 0);
}

void CEkGlyphCache::prepareGlyphs(const std::vector<SEkGlyphKey>& keys,
                                  CEkGlyphRenderer* renderer, CEkPathRenderer* pathRenderer,
                                  float shadowRadius, int32_t flags)
{
    if (!renderer)
        return;
    // Brings the radius to layout units, the form in which entries store it: 6 caption pixels at
    // mask scale 0.5 become 12. Negative radii count as 0, a shadow without blur.
    const float radius = shadowRadius > 0.0f ? shadowRadius / m_maskScale : 0.0f;
    std::vector<SEkGlyphKey> taken = keysToPrepare(keys, radius, flags);
    if (taken.empty())
        return;

    EkGlyphMaskMap masks;
    renderer->maskGenerator()->generateMasks(m_layout.get(), taken, m_description.get(),
                                             m_maskScale, m_renderScale,
                                             renderer->resourceManager(), pathRenderer, 0, masks);
    renderer->preloadComponentImages(*m_description, m_assetFolder);

    const size_t componentCount = m_description->components.size();
    std::vector<std::pair<SEkGlyphKey, SEkGlyphEntry*>> entries;
    for (const SEkGlyphKey& key : taken) {
        // An existing entry is reused, so a glyph taken only for a new shadow keeps its layers. A
        // key the layout does not know is dropped and gets no entry.
        SEkGlyphEntry* entry = find(key);
        if (!entry) {
            auto made = std::make_unique<SEkGlyphEntry>();
            if (!m_layout->glyphInfo(key.row, key.col, made->info))
                continue;
            made->layers.resize(componentCount);
            // The plain pointer stays good after the move, because the map's unique_ptr owns the
            // same object and later insertions do not relocate it.
            entry = made.get();
            m_entries.emplace(key, std::move(made));
        }
        entries.emplace_back(key, entry);
    }

    SEkGlyphLayerRequest request;
    request.layout = m_layout.get();
    request.assetFolder = m_assetFolder;
    request.maskScale = m_maskScale;
    request.renderScale = m_renderScale;
    request.masks = &masks;
    const bool shift = shiftsColors();
    for (size_t i = 0; i < componentCount; ++i) {
        // A copy, since the shift must not reach the shared description: the next call would shift
        // the colours a second time.
        SEkCaptionRenderComponent component = m_description->components[i];
        if (shift) {
            if (!component.fixedColor) {
                component.color = shiftColor(component.color);
                for (SEkCaptionGradientStop& stop : component.gradientColors)
                    stop.color = shiftColor(stop.color);
            }
            if (!component.fixedSecondaryColor)
                component.secondaryColor = shiftColor(component.secondaryColor);
        }
        // Comes after the shift so that the ramp carries the shifted stops, and outside the glyph
        // loop so that it is uploaded once per component.
        uploadGradientRamp(component, renderer);
        request.component = &component;
        request.isLastComponent = i + 1 == componentCount;
        for (auto& [key, entry] : entries) {
            if (entry->complete)
                continue;
            request.key = key;
            request.entry = entry;
            SEkGlyphLayer& layer = entry->layers[i];
            layer.texture = renderer->renderComponentLayer(request, layer.rect);
        }
    }
    // Set only after every component has been through the loop above, which skips complete
    // entries; set any earlier, the remaining components would get no layer. A layer left without
    // a texture counts as done and is not tried again.
    for (auto& keyed : entries)
        keyed.second->complete = true;

    if (flags & EkGlyphCacheShadow)
        for (auto& keyed : entries) {
            SEkGlyphEntry* entry = keyed.second;
            if (fuzzyEqual(entry->shadowRadius, radius))
                continue;
            // The old shadow goes first, because renderGlyphShadow may return early and leave the
            // entry as it was; a shadow of the old radius would then pass for the new one.
            entry->shadowTexture.Reset();
            renderer->renderGlyphShadow(*entry, *m_description, m_renderScale, radius);
            entry->shadowRadius = radius;
        }
    EkFreeGlyphMaskMap(masks);
}
