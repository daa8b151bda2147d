/*
 * Manages the GPU life cycle of the 3D storyboard effect. The caches and the render buffer pool
 * are built with the effect. InitRenderer ties the caches to the resource manager in use and
 * creates the filter chain, and releaseRenderer empties them and drops the chain. In between,
 * pipelines can be built early and cached data can be dropped. The chain is null until
 * InitRenderer succeeds and again after releaseRenderer, so the methods that use it test it first.
 * Pipeline keys for imported models are worked out from the same inputs as in the mesh draw, so
 * that preloaded sets can be found again.
 */
#include "engine/storyboard3d/effect/EkStoryboard3D.h"

#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFakeFaceRegistry.h"
#include "engine/storyboard3d/effect/EkStoryboard3DModelTextures.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

CEkStoryboard3D::CEkStoryboard3D(IEkVideoEffectResourceManager* manager)
    : m_preloader(std::make_unique<SEkStoryboard3DPreloader>()),
      m_sceneRegistry(std::make_shared<CEkStoryboard3DSceneEnvironment>()), m_cacheManager(manager),
      m_imageTextureCache(
          std::make_unique<CEkEffectImageTextureCache>(manager, kImageTextureCacheCapacity)),
      m_sequenceTextureCache(
          std::make_unique<CEkEffectSequenceTextureCache>(manager, kSequenceTextureCacheCapacity)),
      m_renderBuffers(
          RenderBufferSlotCount,
          [this](uint32_t slot, uint32_t width, uint32_t height) {
              return createRenderBuffer(slot, width, height);
          },
          kRenderBufferGranularity)
{
}

CEkStoryboard3D::~CEkStoryboard3D()
{
    // The preloader's thread may still be importing into a context that
    // reads the scene registry.
    m_preloader.reset();
    // Its filters point into the registry's effect types.
    m_filterChain.reset();
    m_sceneRegistry.reset();
    // The caches are released, not just cleared, when they are about to be destroyed, as here and
    // in InitRenderer before they are replaced. Where they stay in use, clear() is called instead.
    m_imageTextureCache->release();
    m_sequenceTextureCache->release();
    m_renderBuffers.releaseAll();
}

// Each step needs the one before it, and a failure returns at once. The filter chain is then not
// created.
EkResult CEkStoryboard3D::InitRenderer()
{
    EkResult result = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(result))
        return result;
    result = m_renderResources.init();
    if (EkFailed(result))
        return result;
    // A bound effect's caches upload through its own manager.
    if (resourceManager() && resourceManager() != m_cacheManager) {
        m_imageTextureCache->release();
        m_sequenceTextureCache->release();
        // This has to be set before the two caches are rebuilt, because their constructors and the
        // filter chain below take the manager from it.
        m_cacheManager = resourceManager();
        m_imageTextureCache = std::make_unique<CEkEffectImageTextureCache>(
            m_cacheManager, kImageTextureCacheCapacity);
        m_sequenceTextureCache = std::make_unique<CEkEffectSequenceTextureCache>(
            m_cacheManager, kSequenceTextureCacheCapacity);
    }
    // Created last, so that it gets the manager chosen above. It also takes the registry's effect
    // types by reference, which is why the destructor drops the chain before the registry.
    m_filterChain.reset(
        EkCreateStoryboardFilterChain(this, *m_sceneRegistry->effectTypes, m_cacheManager));
    // -1 marks a built-in model that is not registered. releaseRenderer unregisters only handles
    // of 0 and above.
    m_builtinModelHandles.fill(-1);
    return EkOk;
}

void CEkStoryboard3D::releaseRenderer()
{
    m_geometryManager.releaseResources(false);
    m_imageTextureCache->clear();
    m_sequenceTextureCache->clear();
    m_renderBuffers.releaseAll();
    m_renderResources.trim();
    m_layerDrawer.releaseRecolorFilters();
    m_filterChain.reset();
    // Each handle goes back to -1 once it is handled, so a second call does not unregister the
    // same model twice.
    for (int32_t& handle : m_builtinModelHandles) {
        if (handle >= 0)
            EkStoryboard3DFakeFaceRegistry()->unregisterModel(threadCheck(), handle);
        handle = -1;
    }
}

void CEkStoryboard3D::warmUp()
{
    // The descriptor is thrown away; the call matters only for the grid that the geometry manager
    // keeps for later use.
    SEk3DVertexBufferDescriptor grid;
    m_geometryManager.getSurfaceGrid(grid);
}

void CEkStoryboard3D::buildPipelines()
{
    // The source image is drawn by every frame that has no scene yet.
    for (bool multisample : {false, true})
        m_renderResources.getSourceImagePipeline(false, multisample);
    if (m_filterChain)
        m_filterChain->buildPipelines();
}

// Lighter than releaseRenderer: the filter chain is trimmed but kept, and the pooled render
// buffers, recolour filters and built-in model handles are left alone, so rendering can go on
// without another InitRenderer.
void CEkStoryboard3D::releaseCachedResources()
{
    m_geometryManager.releaseResources(false);
    clearTextureCaches();
    if (m_filterChain)
        m_filterChain->trimCaches();
    m_renderResources.trim();
}

void CEkStoryboard3D::clearTextureCaches()
{
    m_sequenceTextureCache->clear();
    m_imageTextureCache->clear();
}

// Called by the render buffer pool through the lambda given to it in the constructor. The slot
// number alone decides the kind, format and sample count; without a current context the result is
// null.
CXraRenderBuffer* CEkStoryboard3D::createRenderBuffer(uint32_t slot, uint32_t width,
                                                      uint32_t height)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return nullptr;
    const SEkStoryboard3DCapabilities& caps = m_renderResources.capabilities();
    SXraRenderBufferDesc desc;
    desc.size = SXraSize{int32_t(width), int32_t(height)};
    // Everything from Depth16Slot up to RenderBufferSlotCount counts as depth-stencil. A new
    // colour slot therefore belongs before Depth16Slot, and each pair of depth slots must start on
    // an even number for the sample count chosen below to be right.
    desc.kind = slot >= Depth16Slot && slot < RenderBufferSlotCount ? XraRenderBufferDepthStencil
                                                                    : XraRenderBufferColor;
    switch (slot) {
    case HalfFloatColorSlot:
        desc.format = XraFormatRGBA16F;
        desc.sampleCount = caps.maxSamples;
        break;
    case ColorSlot:
        desc.format = XraFormatRGBA8;
        desc.sampleCount = caps.maxSamples;
        break;
    case Depth16Slot:
    case Depth16Slot + 1:
        desc.format = XraFormatD16;
        break;
    case Depth24Slot:
    case Depth24Slot + 1:
        desc.format = XraFormatD24;
        break;
    case Depth32FSlot:
    case Depth32FSlot + 1:
        desc.format = XraFormatD32F;
        break;
    default:
        desc.format = XraFormatRGBA8;
        break;
    }
    // The odd depth slots are the multisampled ones.
    if (desc.kind == XraRenderBufferDepthStencil)
        desc.sampleCount = slot % 2 ? caps.maxSamples : 1;
    return context->CreateRenderBuffer(desc);
}

// Adds at most one key, for the program that will draw the layer's model. Layers that are not
// imported models, and models that fail to load, add nothing.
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
    // Asks for the scene with the same kind of arguments as updateSceneLayer.
    const CEkStoryboard3DModel* model =
        context->getScene(layer->geometryEffect.get(), context->resourceFolder(),
                          caps.supportsUint32Indices, context->instanceFlag());
    if (!model)
        return;
    // Without uniform blocks meshes are skinned on the host.
    const bool skinned = caps.useUniformBuffers && EkStoryboard3DModelIsSkinned(*model);
    // Lit, skinned and advanced are the three answers that the mesh draw also passes to this
    // function in meshKey. If the two sides disagreed, the preloaded set would not be the one the
    // draw looks up.
    const SEkStoryboard3DScenePipelineKind kind = EkStoryboard3DScenePipelineKind(
        layer->shadingMode == CEkStoryboard3DLayer::StandardShading, skinned,
        EkStoryboard3DModelHasNormalOrSpecularMaps(*model));
    SEkStoryboard3DPipelineKey key;
    // A request for multisampling is ignored where the device has none, so a key is not made for a
    // pipeline that cannot be used.
    key.multisample = request.multisample && !caps.noMultisampling;
    key.depthTest = request.depthTest;
    EkStoryboard3DApplyLayerToKey(*layer, key);
    key.vertexAttributes = kind.vertexAttributes;
    out.emplace_back(kind.kind, key);
}

EkResult EkCreateStoryboard3DEffect(const char* name, IEkVideoEffectResourceManager* manager,
                                    bool instanceFlag, IEkVideoEffect** effect)
{
    return EkCreateBuiltinVideoEffect<CEkStoryboard3D, CEkStoryboard3DDesc>(name, manager,
                                                                            instanceFlag, effect);
}
