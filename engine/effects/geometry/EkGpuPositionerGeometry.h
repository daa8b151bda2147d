#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <array>
#include <cstdint>

// The positioner's arithmetic, free of the GPU: fitting a frame to the
// canvas, its placement matrix, the region's scissor, the cover scale of a
// turned background, the texture coordinates of a wrapped draw and the
// time window of an animation slot. Bounds are canvas bounds, y up.

// How a frame is fitted to the canvas (menu "Fill Mode"); None keeps its size.
enum EEkPositionerFill : int32_t {
    EkPositionerFillNone = -1,
    EkPositionerFillPanAndScan = 0,
    EkPositionerFillAspectFit = 1,
    EkPositionerFillStretch = 2,
};

// Scale and offset that fit a frame to the output.
struct SEkPositionerFit {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// One positioned draw's transform: the frame is scaled and turned about the
// anchor, then moved; canvas units.
struct SEkPositionerTransform {
    float translateX = 0.0f;
    float translateY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float rotation = 0.0f; // degrees, counter-clockwise
    float opacity = 1.0f;
    // Normalised output coordinates: left, top, right, bottom; all near zero is no region.
    std::array<float, 4> region{};
};

// The fit of a frame of scaled bounds `frame` (turned sideways by display
// rotations 1 and 3) into an output of scaled bounds `output`.
SEkPositionerFit EkPositionerFit(const SEkRect& frame, int32_t displayRotation,
                                 const SEkRect& output, int32_t fill, float pan, float scan);

// Projection of the output's bounds, then the transform; `correction` last.
CEkMatrix4x4 EkPositionerMvp(const SEkRect& output, const SEkPositionerTransform& transform,
                             const CEkMatrix4x4& correction);

// Whether any region value is set (magnitude above 0.001).
bool EkPositionerHasRegion(const std::array<float, 4>& region);

// The region's scissor in the render API's pixels (rows from the top) of
// an output of `rect`. A region whose right lies left of its left (or whose
// top lies below its bottom) spans the whole width (height).
SXraScissorRect EkPositionerScissor(const SEkImagePosition& rect,
                                    const std::array<float, 4>& region);

// The uniform scale at which a frame turned by `degrees` about the centre
// still covers the whole target.
float EkPositionerCoverScale(const SEkRect& frame, const SEkRect& target, float degrees);

// Texture coordinates of the output's corners (top-left, bottom-left,
// top-right, bottom-right) for a wrapped draw of a frame of display aspect
// `aspect` covering an output of `outputWidth` x `outputHeight` canvas
// units. False when the transform cannot be inverted (a scale near 0).
bool EkPositionerWrapTexCoords(const SEkPositionerTransform& transform, float aspect,
                               float outputWidth, float outputHeight, bool bottomUp,
                               std::array<CEkPointF, 4>* coordinates);

// The window of an animation slot within the effect's range [start, end),
// microseconds; `in` and `out` are the slot's offsets from the start.
struct SEkSlotWindow {
    int64_t start = 0;
    int64_t end = 0;
    bool contains(int64_t time) const { return time >= start && time < end; }
};
SEkSlotWindow EkPositionerSlotWindow(int64_t start, int64_t end, double in, double out);
