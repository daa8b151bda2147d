#pragma once

#include "engine/storyboard3d/EkStoryboard3DProgramKind.h"

#include <cstddef>
#include <cstdint>

class CEkStoryboard3DLayer;
class CEkStoryboard3DLayerInfo;
struct SEkStoryboard3DFrameState;

// Everything a 3D layer's pipelines depend on besides the program kind;
// equal keys share their pipelines.
struct SEkStoryboard3DPipelineKey {
    bool multisample = false;
    // Depth test (less or equal) and depth write on a depth attachment.
    bool depthTest = false;
    // The pipeline's depth-bias slope and depth bias (truncated to an integer).
    float polygonOffsetFactor = 0.0f;
    float polygonOffsetUnits = 0.0f;
    int32_t blendPreset = 0;
    int32_t topology = 0;
    int32_t colorFormat = 0; // 0 RGBA8, 9 RGBA16F
    // EEk3DAttribute bits of the mesh.
    int32_t vertexAttributes = 0;

    bool operator==(const SEkStoryboard3DPipelineKey& other) const;
    bool operator!=(const SEkStoryboard3DPipelineKey& other) const { return !(*this == other); }
};

struct SEkStoryboard3DPipelineKeyHash {
    size_t operator()(const SEkStoryboard3DPipelineKey& key) const;
};

// The render API's blend preset of a layer blending mode: normal 0 -> 1 ...
// exclusion 5 -> 6. Any other mode is logged and gives 0 (blending off).
int32_t EkStoryboard3DBlendPreset(int32_t blendingMode);

// The key of one layer in one frame.
SEkStoryboard3DPipelineKey EkStoryboard3DMakePipelineKey(const SEkStoryboard3DFrameState& frame,
                                                         const CEkStoryboard3DLayerInfo& info);

// The key fields a scene layer brings itself: bias and blending.
void EkStoryboard3DApplyLayerToKey(const CEkStoryboard3DLayer& layer,
                                   SEkStoryboard3DPipelineKey& key);

// The program kind and mesh attributes of an imported model drawn by a layer:
// skinned models take the bone-animation kinds, models with normal or
// specular maps the advanced ones.
struct SEkStoryboard3DScenePipelineKind {
    EkStoryboard3DProgramKind kind = EkStoryboard3DProgramKind::NoShading;
    int32_t vertexAttributes = 0;
};
SEkStoryboard3DScenePipelineKind EkStoryboard3DScenePipelineKind(bool standardShading, bool skinned,
                                                                 bool hasMaps);
