/*
 * Looks up masks by glyph key and copies out the rectangle together with its texture reference,
 * leaving the output as it was when nothing matches.
 */
#include "engine/text/glyphs/EkGlyphMasks.h"

#include <cmath>

void EkFindGlyphBodyMask(const EkGlyphMaskMap& map, const SEkGlyphKey& key,
                         SEkGlyphMaskTexture& out)
{
    const auto found = map.find(key);
    if (found == map.end())
        return;
    out.rect = found->second.bodyRect;
    out.texture = found->second.bodyTexture;
}

void EkFindGlyphOutlineMask(const EkGlyphMaskMap& map, const SEkGlyphKey& key,
                            float strokeWidth, SEkGlyphMaskTexture& out)
{
    const auto found = map.find(key);
    if (found == map.end())
        return;
    // List order decides between close widths: for 2.0, an outline of 2.05 listed before one of
    // 2.0 wins.
    for (const SEkGlyphOutlineMask& outline : found->second.outlines)
        if (std::fabs(outline.strokeWidth - strokeWidth) < 0.1f) {
            out.rect = outline.rect;
            out.texture = outline.texture;
            return;
        }
}

void EkFreeGlyphMaskMap(EkGlyphMaskMap& map)
{
    map.clear();
}
