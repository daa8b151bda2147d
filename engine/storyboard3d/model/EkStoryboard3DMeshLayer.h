#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelRecords.h"

#include <vector>

struct SEkStoryboard3DMeshDrawRequest;

// One emitted mesh of an imported model, drawn for one frame like any other
// 3D layer: its GPU mesh with the request's model matrix, and the material
// it is drawn with.
class CEkStoryboard3DSceneLayerInfo : public CEkStoryboard3DSingleMeshLayerInfo {
public:
    // Sampler address modes of a slot.
    enum Wrap : int32_t { ClampToEdge = 0, Repeat = 1, MirroredRepeat = 2 };

    struct STextureSlot {
        CEkString path;
        bool isSequence = false;
        int32_t wrapS = Repeat;
        int32_t wrapT = Repeat;
        float reflectivity = 1.0f;
        CXraRef<CXraTexture> texture; // fetched by the drawing
    };

    // A valid info for `layer` at `timeMs` showing `gpuMesh` (its buffers
    // shared) with the request's model matrix and material.
    CEkStoryboard3DSceneLayerInfo(CEkStoryboard3DLayer* layer, double timeMs,
                                  const SEkStoryboard3DMeshDrawRequest& request,
                                  const SEk3DVertexBufferDescriptor& gpuMesh);

    int32_t geometryType() const override;
    uint32_t topology() const override { return 0; }

    STextureSlot textureSlots[SEkStoryboard3DSceneMaterial::SlotCount];
    SEkColor diffuseColor;
    SEkColor specularColor;
    SEkColor ambientColor;
    SEkColor emissiveColor;
    float shininess = 20.0f;
    float opacity = 1.0f;
    const SEkStoryboard3DSceneMesh* sceneMesh = nullptr;
};

// The sampler address mode of an Assimp map mode: clamp and decal clamp to
// the edge, mirror mirrors, anything else repeats.
int32_t EkSceneTextureWrap(int32_t mapMode);

// The GPU mesh needs a tangent stream when the material has a normal map.
bool EkSceneMeshNeedsTangents(const SEkStoryboard3DSceneMaterial& material);

// A GPU mesh made on an earlier frame is refilled every frame it morphs or
// is skinned on the host; a fresh one was filled just now.
bool EkSceneMeshNeedsVertexRefill(const SEk3DVertexBufferDescriptor& gpuMesh, bool createdNow);

// A scene whose model textures are dropped shows `path` (the resource folder
// joined with the untextured-scene image parameter) as the diffuse texture
// of every mesh layer it added this frame.
void EkApplyUntexturedSceneTexture(const std::vector<CEkStoryboard3DSceneLayerInfo*>& added,
                                   const CEkString& path);
