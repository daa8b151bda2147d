// Work done ahead of the first frame: the description is loaded, a context
// that renders offline gets its pictures and models now, and the pipelines
// of every layer are built.
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"
#include "engine/storyboard3d/scene/EkStoryboard3DImageSource.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"

namespace {

// The program kind and mesh attributes of a simple layer's pipelines.
bool simpleLayerKind(const CEkStoryboard3DLayer& layer, EkStoryboard3DProgramKind& kind,
                     int32_t& attributes)
{
    const bool standard = layer.shadingMode == CEkStoryboard3DLayer::StandardShading;
    switch (layer.geometryType) {
    case CEkStoryboard3DLayer::Plane:
    case CEkStoryboard3DLayer::Cube:
    case CEkStoryboard3DLayer::Sphere:
    case CEkStoryboard3DLayer::GeometryFile:
        kind = standard ? EkStoryboard3DProgramKind::StandardShading
                        : EkStoryboard3DProgramKind::NoShading;
        attributes = standard ? 7 : 3;
        return true;
    case CEkStoryboard3DLayer::BilinearSurface:
    case CEkStoryboard3DLayer::BicubicSurface:
        kind = standard ? EkStoryboard3DProgramKind::BicubicStandardShading
                        : EkStoryboard3DProgramKind::BicubicNoShading;
        attributes = 2;
        return true;
    default:
        // The outputs are left unset here, so a caller may read them only after true. Imported
        // models land here too, which is why buildLayerPipelines() branches them off before
        // asking.
        return false;
    }
}

} // namespace

void CEkStoryboard3D::preloadResources(IEkEffectContext* effectContext, IEkEffectSettings* settings,
                                       const SEkEffectOutputSpec*, bool transition)
{
    auto* context = dynamic_cast<CEkStoryboard3DEffectContext*>(effectContext);
    if (!context || !settings)
        return;
    // The order matters: preloadLayers() and buildLayerPipelines() use the description without
    // testing it, so it is loaded and checked first, and the resource folder must be set before
    // preloadLayers() reads it back.
    loadDescription(settings, context, transition);
    if (!context->description())
        return;
    context->setResourceFolder(resourceFolderOf(settings, context));
    // Realtime contexts skip this blocking load, since their files are the work of the preloader
    // thread. Their pipelines are still built below.
    if (!context->isRealtime())
        preloadLayers(context);
    // The source image can be drawn with or without multisampling, so both variants are made
    // ready.
    for (bool multisample : {false, true})
        m_renderResources.getSourceImagePipeline(false, multisample);
    buildLayerPipelines(context);
}

void CEkStoryboard3D::preloadLayers(CEkStoryboard3DEffectContext* context)
{
    static const CEkString kModelFile("modelFile");
    const CEkString& folder = context->resourceFolder();
    const SEkStoryboard3DCapabilities& caps = m_renderResources.capabilities();
    for (CEkStoryboard3DLayer* layer : context->description()->layers) {
        if (layer->geometryType == CEkStoryboard3DLayer::ImportedModel) {
            const CEkStoryboard3DModel* model = context->getScene(
                layer->geometryEffect.get(), folder, caps.supportsUint32Indices, threadCheck());
            if (!model)
                continue;
            // Only still pictures are loaded here; sequence slots are passed over. Each temporary
            // CXraRef takes over the reference fileTexture() hands out and drops it at the end of
            // the statement, so the loop itself keeps no texture alive.
            for (const SEkStoryboard3DSceneMaterial& material : model->materials())
                for (const SEkStoryboard3DSceneTextureSlot& slot : material.textureSlots)
                    if (!slot.path.isEmpty() && !slot.isSequence)
                        CXraRef<CXraTexture>::Adopt(fileTexture(context, slot.path));
            continue;
        }
        const CEkStoryboard3DImageSource* source = layer->imageSource;
        // A CafSequence source is not loaded in this pass; the layer then simply has no picture
        // step.
        if (source && source->type == CEkStoryboard3DImageSource::MediaFile)
            CXraRef<CXraTexture>::Adopt(fileTexture(context, folder + source->path));
        if (layer->geometryType == CEkStoryboard3DLayer::GeometryFile && layer->geometryEffect) {
            // Loaded once and released again: the file stays in the cache.
            const CEkString file =
                folder + layer->geometryEffect->getStringParamAtStart(kModelFile, nullptr);
            std::vector<SEk3DGeometryInstance> instances;
            SEk3DBoundingBox box;
            m_geometryManager.loadGeometryFile(file, instances, box);
            // An empty list means the load gave nothing, so there is no use of the file to hand
            // back.
            if (!instances.empty())
                m_geometryManager.releaseGeometryFile(file);
        }
    }
}

void CEkStoryboard3D::buildLayerPipelines(CEkStoryboard3DEffectContext* context)
{
    const CEkStoryboard3DScene* scene = context->description();
    SPreloadRequest request;
    request.multisample = scene->antiAliasing;
    request.depthTest = scene->zBuffer;
    PipelineKindKeys keys;
    for (CEkStoryboard3DLayer* layer : scene->layers) {
        if (layer->geometryType == CEkStoryboard3DLayer::ImportedModel) {
            // One model can add several keys, which join the same list as those of the simple
            // layers.
            collectScenePipelineKeys(context, request, layer, keys);
            continue;
        }
        EkStoryboard3DProgramKind kind;
        int32_t attributes = 0;
        if (!simpleLayerKind(*layer, kind, attributes)) {
            // An unknown type costs only its own layer; the pipelines of the others are still
            // built.
            ekCritical() << "Unknown geometry type =" << layer->geometryType << ".";
            continue;
        }
        SEkStoryboard3DPipelineKey key;
        // A scene that asks for anti-aliasing still gets a single-sampled key on a device without
        // multisampling.
        key.multisample = request.multisample && !m_renderResources.capabilities().noMultisampling;
        key.depthTest = request.depthTest;
        EkStoryboard3DApplyLayerToKey(*layer, key);
        // Only a plane without standard shading gets topology 1. Such a plane ends up with
        // topology 1 and attributes 3, the same plane with standard shading with 0 and 7, and an
        // unshaded sphere with 0 and 3.
        key.topology = layer->geometryType == CEkStoryboard3DLayer::Plane &&
                               layer->shadingMode != CEkStoryboard3DLayer::StandardShading
                           ? 1
                           : 0;
        key.vertexAttributes = attributes;
        keys.emplace_back(kind, key);
    }
    // The returned sets are not used: asking for them is what gets them built before the first
    // frame. Equal keys from similar layers are not filtered out of the list.
    for (const auto& each : keys)
        m_renderResources.getPipelineSet(each.first, each.second);
}
