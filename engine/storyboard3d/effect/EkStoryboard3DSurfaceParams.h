#pragma once

#include "engine/core/geometry/EkVector3D.h"

#include <cmath>
#include <cstdint>

class CEkExpressionVarCtx;
struct SEkStoryboardEffectInfo;

// The corners of the surface parameter sets, and which of a corner's points
// a parameter names.
enum class EkSurfaceCorner { UpperLeft, LowerLeft, LowerRight, UpperRight };
enum class EkSurfacePoint { Corner, BackwardOffset, ForwardOffset };

// The point's three float parameters ("upperLeftX", "lowerRightBwdTgY",
// ...) at `time`; false when a coordinate is not finite.
bool EkReadSurfacePoint(SEkStoryboardEffectInfo& params, EkSurfaceCorner corner,
                        EkSurfacePoint point, double time, const CEkExpressionVarCtx* vars,
                        CEkVector3D& value);

// True when every coordinate is finite.
inline bool EkIsFinite(const CEkVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// "fillMode" at `time`: crop (0) for "crop", stretch (2) for anything else.
int32_t EkStoryboard3DFillMode(SEkStoryboardEffectInfo& params, double time,
                               const CEkExpressionVarCtx* vars);
