#pragma once

// The results of glyph mask generation: per glyph a body mask and one
// outline mask per stroke width, each a texture with the rectangle (layout
// units) it covers. Coverage is white, premultiplied, on transparent.
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/text/glyphs/EkRectF.h"

#include <cstdint>
#include <map>
#include <vector>

// A glyph record of a text layout: line index and index within the line.
struct SEkGlyphKey {
    int32_t row = 0;
    int32_t col = 0;

    bool operator<(const SEkGlyphKey& other) const
    {
        return row != other.row ? row < other.row : col < other.col;
    }
    bool operator==(const SEkGlyphKey& other) const
    {
        return row == other.row && col == other.col;
    }
};

struct SEkGlyphMaskTexture {
    SEkRectF rect;
    CXraRef<CXraTexture> texture;
};

struct SEkGlyphOutlineMask {
    float strokeWidth = 0.0f; // layout units
    SEkRectF rect;
    CXraRef<CXraTexture> texture;
};

struct SEkGlyphMasks {
    SEkRectF bodyRect;
    CXraRef<CXraTexture> bodyTexture;
    std::vector<SEkGlyphOutlineMask> outlines;
};

using EkGlyphMaskMap = std::map<SEkGlyphKey, SEkGlyphMasks>;

// When the key is present, `out` gets its body mask; otherwise it is left.
void EkFindGlyphBodyMask(const EkGlyphMaskMap& map, const SEkGlyphKey& key,
                         SEkGlyphMaskTexture& out);
// The first outline mask whose width is within 0.1 of `strokeWidth`.
void EkFindGlyphOutlineMask(const EkGlyphMaskMap& map, const SEkGlyphKey& key,
                            float strokeWidth, SEkGlyphMaskTexture& out);
void EkFreeGlyphMaskMap(EkGlyphMaskMap& map);
