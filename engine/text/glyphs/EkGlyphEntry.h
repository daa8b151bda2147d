#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/text/EkPlatformTextLayout.h"
#include "engine/text/glyphs/EkRectF.h"

#include <vector>

// One component layer of a glyph: where its texture lies (layout units) and
// the texture, null when the layer has nothing to draw.
struct SEkGlyphLayer {
    SEkRectF rect;
    CXraRef<CXraTexture> texture;
};

// The rendered layers and shadow of one glyph of a glyph cache.
struct SEkGlyphEntry {
    CEkPlatformTextLayout::GlyphInfo info;
    std::vector<SEkGlyphLayer> layers; // one per component
    SEkRectF shadowRect;
    CXraRef<CXraTexture> shadowTexture;
    float shadowRadius = -1.0f; // -1: no shadow built
    bool complete = false;
};
