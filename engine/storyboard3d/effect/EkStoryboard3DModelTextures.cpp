/*
 * Walks an imported model's materials and meshes to list the texture files they name and to tell
 * whether it has normal or specular maps or is skinned. No file is opened here.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DModelTextures.h"

#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

std::vector<SEkStoryboard3DModelTexture>
EkStoryboard3DModelTextures(const CEkStoryboard3DModel& model)
{
    std::vector<SEkStoryboard3DModelTexture> textures;
    for (const SEkStoryboard3DSceneMaterial& material : model.materials()) {
        for (const SEkStoryboard3DSceneTextureSlot& slot : material.textureSlots) {
            // Empty slots are skipped but repeats are kept: two materials naming one file give two
            // entries.
            if (!slot.path.isEmpty())
                textures.push_back({slot.path, slot.isSequence});
        }
    }
    return textures;
}

bool EkStoryboard3DModelHasNormalOrSpecularMaps(const CEkStoryboard3DModel& model)
{
    for (const SEkStoryboard3DSceneMaterial& material : model.materials()) {
        if (!material.textureSlots[SEkStoryboard3DSceneMaterial::Normal].path.isEmpty() ||
            !material.textureSlots[SEkStoryboard3DSceneMaterial::Specular].path.isEmpty())
            return true;
    }
    return false;
}

bool EkStoryboard3DModelIsSkinned(const CEkStoryboard3DModel& model)
{
    for (const auto& mesh : model.meshes()) {
        // Bones alone do not count; the mesh must also carry its per-vertex bone data.
        if (!mesh.second.bones.empty() && mesh.second.boneData)
            return true;
    }
    return false;
}
