/*
 * Turns the draw request of an imported mesh into the layer info that describes it to the scene.
 * The constructor copies the material's colours and texture slots and translates Assimp's wrap
 * modes into engine ones. Two predicates decide whether a mesh needs tangents and whether its
 * vertices must be written again, and a last function gives infos already made a diffuse texture.
 */
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"

#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelSkinning.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

namespace {

// The same numbers as Assimp's aiTextureMapMode, so a raw mode can be compared directly.
enum AssimpMapMode : int32_t { MapWrap = 0, MapClamp = 1, MapMirror = 2, MapDecal = 3 };

} // namespace

int32_t EkSceneTextureWrap(int32_t mapMode)
{
    switch (mapMode) {
    case MapClamp:
    case MapDecal:
        return CEkStoryboard3DSceneLayerInfo::ClampToEdge;
    case MapMirror:
        return CEkStoryboard3DSceneLayerInfo::MirroredRepeat;
    // Plain wrapping and unknown values both repeat.
    default:
        return CEkStoryboard3DSceneLayerInfo::Repeat;
    }
}

bool EkSceneMeshNeedsTangents(const SEkStoryboard3DSceneMaterial& material)
{
    return !material.textureSlots[SEkStoryboard3DSceneMaterial::Normal].path.isEmpty();
}

bool EkSceneMeshNeedsVertexRefill(const SEk3DVertexBufferDescriptor& gpuMesh, bool createdNow)
{
    // Only vertices deformed on the CPU or by morph targets need new contents: a GPU-skinned mesh
    // without morph targets keeps its buffer, one with them is refilled.
    return !createdNow && ((gpuMesh.skinned && !gpuMesh.gpuSkinning) || gpuMesh.hasMorphTargets);
}

CEkStoryboard3DSceneLayerInfo::CEkStoryboard3DSceneLayerInfo(
    CEkStoryboard3DLayer* layer, double timeMs, const SEkStoryboard3DMeshDrawRequest& request,
    const SEk3DVertexBufferDescriptor& gpuMesh)
    : CEkStoryboard3DSingleMeshLayerInfo(layer, timeMs)
{
    mesh = gpuMesh;
    transform = request.modelMatrix;
    valid = true;
    const SEkStoryboard3DSceneMaterial& material = request.material;
    for (int i = 0; i < SEkStoryboard3DSceneMaterial::SlotCount; ++i) {
        textureSlots[i].path = material.textureSlots[i].path;
        textureSlots[i].isSequence = material.textureSlots[i].isSequence;
        textureSlots[i].reflectivity = material.textureSlots[i].reflectivity;
        textureSlots[i].wrapS = EkSceneTextureWrap(material.textureSlots[i].mapModeU);
        textureSlots[i].wrapT = EkSceneTextureWrap(material.textureSlots[i].mapModeV);
    }
    diffuseColor = material.diffuseColor;
    specularColor = material.specularColor;
    ambientColor = material.ambientColor;
    emissiveColor = material.emissiveColor;
    shininess = material.shininess;
    opacity = material.opacity;
    sceneMesh = request.sceneMesh;
}

int32_t CEkStoryboard3DSceneLayerInfo::geometryType() const
{
    return CEkStoryboard3DLayer::ImportedModel;
}

void EkApplyUntexturedSceneTexture(const std::vector<CEkStoryboard3DSceneLayerInfo*>& added,
                                   const CEkString& path)
{
    const bool isSequence = EkIsCafSource(path);
    for (CEkStoryboard3DSceneLayerInfo* info : added) {
        // Replaces whatever path the slot had, so the caller chooses which infos get it. Wrap
        // modes and reflectivity stay as the constructor set them.
        info->textureSlots[SEkStoryboard3DSceneMaterial::Diffuse].path = path;
        info->textureSlots[SEkStoryboard3DSceneMaterial::Diffuse].isSequence = isSequence;
    }
}
