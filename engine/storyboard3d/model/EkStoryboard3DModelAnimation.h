#pragma once

#include "engine/core/geometry/EkQuaternion.h"
#include "engine/core/geometry/EkVector3D.h"

#include <cstdint>
#include <functional>

class CEkStoryboard3DMorphingInfo;
struct aiQuatKey;
struct aiVectorKey;
struct SEkStoryboard3DMeshDrawRequest;
struct SEkStoryboard3DSceneAnimation;
struct SEkStoryboard3DSceneMesh;

// The position of landmark `index` of set `kind` (0 landmark points, 1 extra
// points) as three floats; null when there is no such point.
using EkStoryboard3DLandmarkCallback =
    std::function<const float*(void* context, int32_t kind, int32_t index)>;
// Receives every mesh a model update draws.
using EkStoryboard3DMeshCallback =
    std::function<void(void* context, const SEkStoryboard3DMeshDrawRequest& request)>;

// Times are in ticks of the animation. Loops of the animation's repeat or
// mirror wrap: the loop range (or the whole duration) plays `loopCount` times
// (endlessly for 0), then time runs on from the range's end (repeat) or start
// (mirror). A loop is one tick longer than its range.
double EkStoryboard3DRepeatTime(double ticks, double durationTicks,
                                const SEkStoryboard3DSceneAnimation& animation);
double EkStoryboard3DMirrorTime(double ticks, double durationTicks,
                                const SEkStoryboard3DSceneAnimation& animation);

// The value of position or scale keys at `ticks` under the animation's wrap
// mode; `fallback` without keys. Past the keys, constant mode holds the end
// key and linear mode continues the line through the two end keys.
CEkVector3D EkStoryboard3DInterpolateVectorKeys(const aiVectorKey* keys, unsigned count,
                                                const CEkVector3D& fallback,
                                                const SEkStoryboard3DSceneAnimation& animation,
                                                double ticks);
// Rotation keys, spherically interpolated (not renormalised); past the keys
// the end key holds in every mode but repeat and mirror.
CEkQuaternion EkStoryboard3DInterpolateRotationKeys(const aiQuatKey* keys, unsigned count,
                                                    const CEkQuaternion& fallback,
                                                    const SEkStoryboard3DSceneAnimation& animation,
                                                    double ticks);

// The mesh's positions and normals blended with the weights of `info` (those
// of 0.01 and above whose names are the mesh's morph targets): into `vertices`
// 24 bytes per vertex (position, then normal) and, when given, the tangents
// into `tangents`, 12 bytes per vertex. Without such weights (or `info`) the
// mesh's own values. A target without normals or tangents lends the mesh's own.
void EkStoryboard3DBlendMorphTargets(const SEkStoryboard3DSceneMesh& mesh,
                                     const CEkStoryboard3DMorphingInfo* info, float* vertices,
                                     float* tangents);
