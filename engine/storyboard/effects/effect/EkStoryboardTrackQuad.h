#pragma once

#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkRect.h"

#include <array>
#include <cstdint>

class CEkExpressionVarCtx;
struct SEkStoryboardEffectInfo;

// The twelve vertices of a track's bordered quad: the four corners of the
// rectangle (top-left, bottom-left, top-right, bottom-right) and the eight
// fringe vertices, each a corner with a unit offset outwards.
constexpr int32_t kEkStoryboardQuadVertexCount = 12;

// Texture coordinates of the four corners in the quad's corner order.
using SEkStoryboardCorners = std::array<CEkPointF, 4>;

// The corners of a whole texture: v runs down from the top edge, or up from
// it for a texture stored bottom row first.
SEkStoryboardCorners EkStoryboardTextureCorners(bool bottomUp);

// The unit square's corners (top-left (0, 1), bottom-left (0, 0), top-right
// (1, 1), bottom-right (1, 0)) mapped through an alpha pattern's placement
// at `time`, for a rectangle of `aspect` and a pattern texture of the
// orientation: where the pattern is sampled at each corner of the track.
SEkStoryboardCorners EkAlphaPatternCorners(SEkStoryboardEffectInfo* pattern, double time,
                                           const CEkExpressionVarCtx* vars, float aspect,
                                           bool bottomUp);

// Writes the bordered quad of `rect` with one set of texture coordinates
// per entry of `coordinates` (each in corner order): floats per vertex =
// 4 + 2 x count. Answers the bytes written.
int32_t EkWriteStoryboardQuad(float* out, const SEkRect& rect,
                              const SEkStoryboardCorners* const* coordinates, int32_t count);
