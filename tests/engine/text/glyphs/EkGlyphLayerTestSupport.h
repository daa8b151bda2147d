#pragma once

// Captions made of components, prepared through a glyph cache on the test
// renderer, with the layers read back.
#include "engine/text/EkStoryboardCaptionComplexRender.h"
#include "engine/text/glyphs/EkGlyphCache.h"
#include "tests/engine/text/glyphs/EkGlyphTestRig.h"

#include <initializer_list>

inline SEkCaptionRenderComponent EkColorComponent(int32_t kind, const SEkColor& color,
                                                  float outlineWidth = 0.0f)
{
    SEkCaptionRenderComponent c;
    c.kind = kind;
    c.color = color;
    c.outlineWidth = outlineWidth;
    return c;
}

inline EkRef<CEkStoryboardCaptionComplexRender>
EkCaption(std::initializer_list<SEkCaptionRenderComponent> components)
{
    CEkStoryboardCaptionComplexRender* made = EkMakeSimpleComplexRender(SEkCaptionSimpleStyle());
    made->components = components;
    return EkRef<CEkStoryboardCaptionComplexRender>(made);
}

class EkGlyphLayerTest : public EkGlyphTestRig {
protected:
    // A cache of the text at caption size 256 (mask scale 1), every glyph
    // prepared; null when the cache refuses the description.
    EkRef<CEkGlyphCache> prepared(CEkPlatformTextLayout* text,
                                  CEkStoryboardCaptionComplexRender* caption,
                                  float renderScale = 1.0f, float shadowRadius = -1.0f,
                                  const char* folder = "/nonexistent",
                                  const SEkColor& captionColor = SEkColor{1, 1, 1, 1})
    {
        EkRef<CEkGlyphCache> cache(CEkGlyphCache::create(text, caption, CEkString(folder),
                                                         captionColor, 1.0f, renderScale));
        if (cache)
            cache->prepareGlyphs({}, m_renderer.get(), nullptr, shadowRadius,
                                 shadowRadius >= 0.0f ? EkGlyphCacheShadow : 0);
        return cache;
    }
    // Row `y` of a layer picture across its width, channel c.
    static std::vector<float> row(const EkRgbaImage& picture, int32_t width, int32_t y, int c)
    {
        std::vector<float> values;
        for (int32_t x = 0; x < width; ++x)
            values.push_back(at(picture, width, x, y, c));
        return values;
    }
};
