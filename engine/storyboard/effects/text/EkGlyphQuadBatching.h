#pragma once

// Glyph quads of one drawing call joined over the glyph atlas: consecutive
// quads that differ only in their glyph become one triangle strip, so a
// whole layer of a caption draws with one texture and one draw.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/storyboard/effects/text/EkShapeDraw.h"
#include "engine/text/glyphs/EkGlyphMasks.h"

#include <cstdint>
#include <vector>

class CEkGlyphAtlas;

// Where a glyph quad of a drawing call comes from: its glyph, its layer
// (components first, then the shadow) and the transform it draws under.
struct SEkGlyphQuadSource {
    SEkGlyphKey key;
    int32_t layer = 0;
    CEkTransform model;
};

// The draws in order (one source each), runs of unmasked plain quads the
// atlas holds joined into strips of at most `stripBytes` under
// `projection`. A quad the atlas lacks, or drawn in perspective, stays on
// its own. The draws are moved from.
std::vector<SEkShapeDraw> EkBatchGlyphQuads(std::vector<SEkShapeDraw>& draws,
                                            const std::vector<SEkGlyphQuadSource>& sources,
                                            const CEkGlyphAtlas& atlas,
                                            const CEkMatrix4x4& projection, int32_t stripBytes);
