// The texture controls of imported-model layers: their diffuse image is
// recoloured for the frame before the layers are drawn.
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

void CEkStoryboard3D::applySceneTextureControls(SEkStoryboard3DFrameState& frame,
                                                CEkStoryboard3DEffectContext* context,
                                                CEkStoryboard3DSceneLayerInfo& info)
{
    const CEkStoryboard3DSceneLayerInfo::STextureSlot& diffuse =
        info.textureSlots[SEkStoryboard3DSceneMaterial::Diffuse];
    if (diffuse.isSequence || diffuse.path.isEmpty())
        return;
    // The first recolouring of a texture in a frame stands, so the
    // texture-control entry wins over the texture info.
    if (const CEkStoryboard3DSceneTexControlInfo* controls = frame.texControlInfo.get()) {
        const auto control = controls->controls().find(info.sceneLayer->id);
        if (control != controls->controls().end())
            m_layerDrawer.recolorTexture(frame, context, diffuse.path, control->second.color,
                                         false);
    }
    const CEkStoryboard3DTextureInfo* textures = frame.textureInfo.get();
    if (!textures)
        return;
    const CEkString name = diffuse.path.mid(diffuse.path.lastIndexOf(CEkChar('/')) + 1);
    for (const auto& entry : textures->entries) {
        if (name.startsWith(entry.first)) {
            m_layerDrawer.recolorTexture(frame, context, diffuse.path, entry.second,
                                         textures->mode == 1);
            return;
        }
    }
}
