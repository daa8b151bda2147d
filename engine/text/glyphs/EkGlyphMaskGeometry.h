#pragma once

#include "engine/text/glyphs/EkRectF.h"

#include <cstdint>

// The pixel size of a mask or layer texture for a rectangle of layout units
// at `scale` pixels per unit, and the rectangle it then covers. The ink
// starts 2 x padding pixels inside the left and top edges; a rectangle too
// large for maxSize is drawn at a lower scale so that both sides fit.
// Returns the factor applied to the scale: 1 when the rectangle fits.
float EkComputeGlyphMaskGeometry(const SEkRectF& rect, float scale, int32_t maxSize,
                                 int32_t padding, int32_t size[2], SEkRectF& covered);

// The smallest rectangle holding `rect` whose edges lie on the grid of
// `scale` pixels per unit through the pen position (penX, penY). The masks
// and layers of one glyph then share one texel grid: they combine without
// resampling, and a glyph whose pen lands on a whole output pixel draws
// its coverage unfiltered, as the rasteriser made it.
SEkRectF EkAlignRectToPixelGrid(const SEkRectF& rect, float scale, float penX, float penY);

// `rect` moved by at most half a pixel so that its top-left corner lies on
// that grid; its size stays.
SEkRectF EkMoveRectOntoPixelGrid(const SEkRectF& rect, float scale, float penX, float penY);

// Caption font sizes below 1 pixel are taken as 1, so a caption length
// divided by the mask scale always stays finite.
inline float EkSafeMaskScale(float maskScale)
{
    return maskScale > 1.0f / 256.0f ? maskScale : 1.0f / 256.0f;
}
