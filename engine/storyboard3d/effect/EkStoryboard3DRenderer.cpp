#include "engine/storyboard3d/effect/EkStoryboard3D.h"

#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DModelTextures.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

EkResult CEkStoryboard3D::InitRenderer()
{
    const EkResult result = m_renderResources.init();
    if (EkFailed(result))
        return result;
    m_builtinModelHandles.fill(-1);
    return EkOk;
}

void CEkStoryboard3D::collectScenePipelineKeys(CEkStoryboard3DEffectContext* context,
                                               const SPreloadRequest& request,
                                               CEkStoryboard3DLayer* layer, PipelineKindKeys& out)
{
    if (!context || !layer || layer->geometryType != CEkStoryboard3DLayer::ImportedModel)
        return;
    // The preloader may be importing into a realtime context's model cache.
    if (context->isRealtime())
        context->waitForPreload();
    const SEkStoryboard3DCapabilities& caps = m_renderResources.capabilities();
    const CEkStoryboard3DModel* model =
        context->getScene(layer->geometryEffect.get(), context->resourceFolder(),
                          caps.supportsUint32Indices, context->instanceFlag());
    if (!model)
        return;
    // Without uniform blocks meshes are skinned on the host.
    const bool skinned = caps.useUniformBuffers && EkStoryboard3DModelIsSkinned(*model);
    const SEkStoryboard3DScenePipelineKind kind = EkStoryboard3DScenePipelineKind(
        layer->shadingMode == CEkStoryboard3DLayer::StandardShading, skinned,
        EkStoryboard3DModelHasNormalOrSpecularMaps(*model));
    SEkStoryboard3DPipelineKey key;
    key.multisample = request.multisample && !caps.noMultisampling;
    key.depthTest = request.depthTest;
    EkStoryboard3DApplyLayerToKey(*layer, key);
    key.vertexAttributes = kind.vertexAttributes;
    out.emplace_back(kind.kind, key);
}
