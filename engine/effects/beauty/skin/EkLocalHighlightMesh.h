#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"

#include <cstdint>
#include <vector>

struct IEkEffectSettings;

// The band between the outer (points 84 to 95) and inner (96 to 103) mouth
// contour of a projected face: twenty vertices, twenty triangles.
constexpr int32_t kEkMouthBandVertexCount = 20;
constexpr int32_t kEkMouthBandIndexCount = 60;
// Fewer points than this and the mouth is not there to read.
constexpr int32_t kEkMouthBandPointCount = 104;

// Per vertex: 0 on point 84, -1 along the rest of the outer contour and +1
// along the inner one; the gloss peaks where the interpolated value is 0.
extern const float kEkMouthBandIntensities[kEkMouthBandVertexCount];
extern const uint16_t kEkMouthBandIndices[kEkMouthBandIndexCount];

// One render's projected band.
struct SEkMouthBand {
    // Half the clip-space distance from face point 0 to point 32.
    float halfFaceWidth = 0.0f;
    // x, y in clip space and the intensity, per vertex.
    std::vector<float> vertices;
};

// Projects the face's 3-D points (x, y, z triples) through a perspective
// camera of that vertical field of view at the origin looking along -z, the
// model matrix first; the vertices also go through `clipCorrection` unless
// it is the identity. False, leaving `band` empty, when fewer than 104
// points are given or a projected value is not finite.
bool EkProjectMouthBand(const std::vector<float>& points, float fieldOfView, int32_t width,
                        int32_t height, const CEkMatrix4x4& model,
                        const CEkMatrix4x4& clipCorrection, SEkMouthBand* band);

// The model matrix of a float-array parameter: its values copied as they
// are into column-major storage when there are exactly 16, else the
// identity.
CEkMatrix4x4 EkModelMatrixParam(IEkEffectSettings* settings, int32_t id);
