#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/text/EkPlatformTextLayout.h"

struct SEkStoryboardTextLayout;

// Where a text track's layout lands in its scene for one frame. Layout space
// has y down in pixels of the reference font, scene space y up.
struct SEkTextLayerTransform {
    CEkTransform layoutToScene;

    // A frame caption fills its text frame from the top-left; a free caption
    // places the reference rectangle, scaled to the track's font size, at its
    // anchor (alignX/alignY 1 put the left/bottom edge there, 2 the
    // right/top edge, other values centre it).
    void build(const SEkStoryboardTextLayout& layout, float layoutPixelSize,
               const SEkTextRect& referenceRect);
    // A layout rectangle as a scene rectangle (top above bottom).
    SEkRect mapRect(const SEkTextRect& rect) const;
};

// From a track's scene space to output pixels (y up), for a scene
// rectangle shown over the pixel bounds of the output.
CEkTransform EkTrackToPixelTransform(const CEkTransform& trackTransform, const SEkRect& sceneRect,
                                     const SEkRect& pixelBounds);

// The bounding rectangle of the rectangle's four mapped corners; the second
// form maps through `inner` first, then `outer`.
SEkRect EkMappedBoundingRect(const CEkTransform& transform, const SEkRect& rect);
SEkRect EkMappedBoundingRect(const CEkTransform& outer, const CEkTransform& inner,
                             const SEkRect& rect);
