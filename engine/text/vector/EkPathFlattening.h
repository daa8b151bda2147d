#pragma once

// Adaptive flattening of Bezier curves into line segments, as the path
// tessellation uses it: curves are halved until their control points lie
// within the tolerance of the chord or the point budget is spent.
#include "engine/core/geometry/EkPointF.h"

#include <cstdint>

class CEkMatrix4x4;

// Most points one curve may flatten into.
constexpr int32_t kEkMaxFlattenPoints = 1024;

// Squared distance from p to the segment a-b (to the nearer end beyond it).
float EkDistanceToSegmentSquared(const CEkPointF& p, const CEkPointF& a, const CEkPointF& b);

// Flattening tolerance in path units for a quarter pixel, from how many
// pixels one path unit along x covers under `mvp` in a viewport of that size.
float EkFlatteningTolerance(const CEkMatrix4x4& mvp, int32_t viewportWidth, int32_t viewportHeight);

// How many points a curve whose control points lie up to `distance` off its
// chord may flatten into: a power of two from 1 to kEkMaxFlattenPoints.
int32_t EkFlattenPointBudget(float distance, float tolerance);

// Write the flattened points after the start point (the end point last) as
// x, y pairs at `out` and return how many; never more than max(budget, 1).
int32_t EkFlattenQuad(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2,
                      float toleranceSquared, int32_t budget, float* out);
int32_t EkFlattenCubic(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2,
                       const CEkPointF& p3, float toleranceSquared, int32_t budget, float* out);

// The same within `tolerance`, with the budget that the control points'
// distance from the chord allows (EkFlattenPointBudget); at most
// kEkMaxFlattenPoints points.
int32_t EkFlattenQuadWithin(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2,
                            float tolerance, float* out);
int32_t EkFlattenCubicWithin(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2,
                             const CEkPointF& p3, float tolerance, float* out);
