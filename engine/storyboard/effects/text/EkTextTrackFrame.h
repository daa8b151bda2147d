#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/storyboard/effects/chain/EkHeldUnknown.h"
#include "engine/text/glyphs/EkGlyphMasks.h"

#include <vector>

struct SEkStoryboardLayoutEntry;

// A text track's layer rendered once for the frame, and the scene rectangle
// of exactly its pixels.
struct SEkTextLayerFrame {
    CEkHeldUnknown<IEkVideoFrame> frame;
    SEkRect rect;
};

// What one frame of a text track draws: its layout entry, the glyphs that
// show with their animation, and the layers rendered ahead of drawing.
struct SEkTextTrackFrame {
    enum LayerKind : int32_t { Body = 0, Shadow = 1, Background = 2 };

    SEkStoryboardLayoutEntry* entry = nullptr;
    std::vector<SEkGlyphKey> visibleGlyphs;
    // With character animation: one per visible glyph, in the same order.
    std::vector<CEkTransform> glyphTransforms;
    std::vector<float> glyphOpacities;
    SEkTextLayerFrame body;
    SEkTextLayerFrame background;
    SEkTextLayerFrame shadow;
    bool hasBox = false;
    SEkRect boxRect;
    // The body frame already holds the track transform.
    bool bodyInOutputSpace = false;
};
