#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelRecords.h"

#include <cstdint>

class CEkStoryboard3DModel;
class CXraBuffer;

// One mesh of the model to draw this frame. A skinned mesh takes the
// identity: its skin matrices already place the vertices in model space.
struct SEkStoryboard3DMeshDrawRequest {
    CEkStoryboard3DModel* scene = nullptr;
    const SEkStoryboard3DSceneMesh* sceneMesh = nullptr;
    CEkMatrix4x4 modelMatrix;
    SEkStoryboard3DSceneMaterial material;
};

// Per-vertex strides of the GPU streams the vertex fill writes.
constexpr int kEkSceneVertexStride = 24;  // position, normal
constexpr int kEkSceneTexCoordStride = 8; // u, v
constexpr int kEkSceneTangentStride = 12; // tangent
// The bone palette holds this many 64-byte matrices (16384 bytes).
constexpr int kEkBonePaletteCapacity = 256;

// Blends one vertex on the host from the skin matrices of its mesh's bones
// (column-major, 16 floats each): the first weight always counts, the
// others up to the first weight of exactly 0. The position is mapped
// affinely, as the vertex programs do, so a vertex without weight lands on
// the origin instead of dividing by a zero w. Normal and tangent (either may
// be null) come out unit length, or zero when the blend flattens them.
void EkBlendSkinnedVertex(const float* skinMatrices, const SEkStoryboard3DVertexBones& bones,
                          const float position[3], const float normal[3], const float tangent[3],
                          float outPosition[3], float outNormal[3], float outTangent[3]);

// Writes the skin matrices of the mesh's bones, in bone order, at the start
// of the bone palette buffer. A mesh of more bones than the palette holds,
// or a palette that cannot be mapped, logs a critical line and is not drawn
// (false).
bool EkUploadBonePalette(CXraBuffer* palette, const SEkStoryboard3DSceneMesh& mesh);
