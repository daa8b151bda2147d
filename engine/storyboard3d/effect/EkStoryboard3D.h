#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkRenderTextureArray.h"
#include "engine/render/api/XraColorAttachment.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerDrawer.h"
#include "engine/storyboard3d/effect/EkStoryboard3DPreloader.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCache.h"
#include "engine/storyboard3d/renderer/EkStoryboard3DRenderResources.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CEkEffectImageTextureCache;
class CEkEffectSequenceTextureCache;
class CEkMatrix4x4;
class CEkStoryboard3DEffectContext;
class CEkStoryboard3DImageSource;
class CEkStoryboard3DLayer;
class CEkStoryboard3DLayerInfo;
class CEkStoryboard3DSceneEnvironment;
class CEkStoryboard3DSceneLayerInfo;
class CEkStoryboardFilterChain;
class CXraUniformBlockWriter;
struct IEkVideoEffectResourceManager;
struct SEkStoryboard3DFrameState;
struct SEkStoryboard3DSourceTexture;

// "storyboard3d": renders a 3D scene over one input frame (a filter) or two
// (a transition). Every frame it loads the description into its effect
// context, evaluates the scene at the frame's time, builds the camera and
// the visible layer infos, prepares the textures of their image sources and
// draws the layers one by one into the output with one shared depth buffer
// and optional multisampling. Everything runs on the render thread of the
// resource manager with its render context current.
class CEkStoryboard3D : public CEkBaseGPUVideoEffect {
public:
    static constexpr uint64_t kImageTextureCacheCapacity = 50;
    static constexpr int32_t kSequenceTextureCacheCapacity = 16;
    // Render buffer slots: colour RGBA8 and RGBA16F, then depth16, depth24
    // and depth32F, each single-sampled and multisampled.
    enum RenderBufferSlot : uint32_t {
        ColorSlot = 0,
        HalfFloatColorSlot = 1,
        Depth16Slot = 2,
        Depth24Slot = 4,
        Depth32FSlot = 6,
        RenderBufferSlotCount = 8
    };
    static constexpr int32_t kRenderBufferGranularity = 128;

    // `manager` serves the texture caches until a bound effect's renderer
    // comes up with its own; null for an effect the registry binds later.
    explicit CEkStoryboard3D(IEkVideoEffectResourceManager* manager = nullptr);
    ~CEkStoryboard3D() override;
    CEkStoryboard3D(const CEkStoryboard3D&) = delete;
    CEkStoryboard3D& operator=(const CEkStoryboard3D&) = delete;

    // The layer's geometry at the frame's time; null when it has nothing to
    // draw now: a plane without a picture, a geometry file that does not
    // load, parameters that are not finite or a mesh the cache cannot build.
    // `context` may be null.
    std::unique_ptr<CEkStoryboard3DLayerInfo> createLayerInfo(SEkStoryboard3DFrameState& frame,
                                                              CEkStoryboard3DEffectContext* context,
                                                              CEkStoryboard3DLayer* layer);
    // Whether any of the layer's box lies in front of the near plane and
    // inside the view volume. Transforms that are not finite are never in view.
    static bool isLayerInView(const SEkStoryboard3DFrameState& frame,
                              const CEkStoryboard3DLayerInfo& info);
    // The 12 control points of a bilinear or bicubic surface as vec3
    // uniforms: per corner (upper-left, lower-left, lower-right,
    // upper-right) the corner, its backward and its forward point. A
    // bilinear surface gets straight edges, its control points a third of the
    // way along them. Other kinds write nothing (logged).
    static void writeSurfaceControlPoints(const CEkStoryboard3DLayerInfo& info,
                                          CXraUniformBlockWriter& writer);

    // Builds the renderer's fixed resources, caches and render buffers on the
    // render thread (the context current) and forgets the built-in face
    // model handles.
    EkResult InitRenderer() override;
    // Drops the pipeline sets and shared uniform buffers until next use.
    void trimRendererCaches() { m_renderResources.trim(); }
    // Empties the image and sequence texture caches; hosts of this effect
    // call it when their scene changes.
    void clearTextureCaches();

    // What the preloading of a frame asks for: the pass's multisampling and
    // depth attachment.
    struct SPreloadRequest {
        bool multisample = false;
        bool depthTest = false;
    };
    using PipelineKindKeys =
        std::vector<std::pair<EkStoryboard3DProgramKind, SEkStoryboard3DPipelineKey>>;
    // Appends the program kind and key of a layer of an imported model, so
    // that its pipelines exist before the first frame; nothing for other
    // layers or when the model does not load. A realtime context's models
    // are read only once its preloading is done.
    void collectScenePipelineKeys(CEkStoryboard3DEffectContext* context,
                                  const SPreloadRequest& request, CEkStoryboard3DLayer* layer,
                                  PipelineKindKeys& out);

    // Frame preparation: loads the description, picks the resource folder,
    // evaluates the scene and selects the layers to draw with their source
    // textures. A negative render flag only loads and starts preloading.
    void prepareFrame(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                      IEkEffectSettings* settings, CEkStoryboard3DEffectContext* context,
                      int32_t renderFlag, SEkStoryboard3DFrameState& frame);
    void setupCamera(SEkStoryboard3DFrameState& frame, IEkEffectSettings* settings);
    void prepareSourceTextures(IEkVideoFrame** inputs, SEkStoryboard3DFrameState& frame,
                               CEkStoryboard3DEffectContext* context);
    // The mesh layer infos of an imported-model layer for this frame,
    // appended to `out`.
    void updateSceneLayer(SEkStoryboard3DFrameState& frame, CEkStoryboard3DEffectContext* context,
                          CEkStoryboard3DLayer* layer, IEkEffectSettings* settings,
                          std::vector<std::unique_ptr<CEkStoryboard3DLayerInfo>>& out);
    // Brings the textures of a mesh layer's material into the caches.
    void refreshSceneTextures(SEkStoryboard3DFrameState& frame,
                              CEkStoryboard3DEffectContext* context,
                              CEkStoryboard3DSceneLayerInfo& info);
    // Recolours the diffuse image of a mesh layer by the texture control of
    // its scene layer, or else by the first texture-info entry naming it.
    void applySceneTextureControls(SEkStoryboard3DFrameState& frame,
                                   CEkStoryboard3DEffectContext* context,
                                   CEkStoryboard3DSceneLayerInfo& info);
    // The attachment the layer passes draw into: the output texture, or a
    // multisampled colour buffer resolved into it when `resolve`.
    bool setupColorAttachment(SEkStoryboard3DFrameState& frame, IEkVideoFrame* output,
                              SXraColorAttachment& attachment, bool resolve);
    void drawLayer(SEkStoryboard3DFrameState& frame, CEkStoryboard3DEffectContext* context,
                   CEkStoryboard3DLayerInfo& info, CXraGraphicsRenderTarget* target);

    CEkStoryboard3DRenderResources& renderResources() { return m_renderResources; }
    CEkStoryboard3DLayerDrawer& layerDrawer() { return m_layerDrawer; }
    // Per built-in fake-face model type, the handle the registry gave; -1
    // while none is registered.
    std::array<int32_t, 6>& builtinModelHandles() { return m_builtinModelHandles; }
    CEk3DGeometryCache& geometryManager() { return m_geometryManager; }
    CEkEffectImageTextureCache& imageTextureCache() { return *m_imageTextureCache; }
    CEkEffectSequenceTextureCache& sequenceTextureCache() { return *m_sequenceTextureCache; }
    CEkStoryboard3DSceneEnvironment& sceneRegistry() { return *m_sceneRegistry; }
    // The manager the effect's caches and filters allocate from.
    IEkVideoEffectResourceManager* cacheManager() const { return m_cacheManager; }
    // The render buffers the passes took from; for tests and benchmarks.
    CXraRenderBuffer* renderBufferAt(uint32_t slot) const
    {
        return m_renderBuffers.textureAt(slot);
    }
    // How many times the filters of an image source ran; for tests and
    // benchmarks.
    uint64_t sourceFilterRuns() const { return m_sourceFilterRuns; }
    // For tests: makes every depth buffer allocation fail.
    void failDepthBuffersForTesting(bool fail) { m_failDepthBuffers = fail; }

protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    void warmUp() override;
    void buildPipelines() override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* spec, bool transition) override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderFlag) override;
    // Trims the geometry, texture and pipeline caches.
    void releaseCachedResources() override;

private:
    // The pixel size of the plane's picture at the frame's time; false when
    // there is none.
    bool sourcePictureSize(const SEkStoryboard3DFrameState& frame,
                           CEkStoryboard3DEffectContext* context,
                           const CEkStoryboard3DImageSource& source, int32_t& width,
                           int32_t& height);
    std::unique_ptr<CEkStoryboard3DLayerInfo> createPlaneInfo(SEkStoryboard3DFrameState& frame,
                                                              CEkStoryboard3DEffectContext* context,
                                                              CEkStoryboard3DLayer* layer);
    // Loads the description named by the settings into the context.
    void loadDescription(IEkEffectSettings* settings, CEkStoryboard3DEffectContext* context,
                         bool transition);
    CEkString resourceFolderOf(IEkEffectSettings* settings,
                               const CEkStoryboard3DEffectContext* context) const;
    void selectLayers(SEkStoryboard3DFrameState& frame, CEkStoryboard3DEffectContext* context,
                      IEkEffectSettings* settings);
    // The texture of one image source this frame; empty when it has none.
    SEkStoryboard3DSourceTexture sourceTexture(IEkVideoFrame** inputs,
                                               SEkStoryboard3DFrameState& frame,
                                               CEkStoryboard3DEffectContext* context,
                                               const CEkStoryboard3DImageSource& source);
    CXraTexture* fileTexture(CEkStoryboard3DEffectContext* context, const CEkString& path);
    // Runs the source's filters over its picture; an input frame takes the
    // result of an earlier source of this frame with the same kind and
    // filters instead.
    void filterSourceTexture(SEkStoryboard3DFrameState& frame,
                             CEkStoryboard3DEffectContext* context,
                             const CEkStoryboard3DImageSource& source,
                             SEkStoryboard3DSourceTexture& texture);
    CXraRenderBuffer* createRenderBuffer(uint32_t slot, uint32_t width, uint32_t height);
    int32_t renderBufferMode(const SEkStoryboard3DFrameState& frame) const;
    // The depth buffer of the output size; null when it cannot be made.
    CXraRenderBuffer* depthBuffer(const SEkStoryboard3DFrameState& frame);
    EkResult renderPassThrough(SEkStoryboard3DFrameState& frame, IEkVideoFrame* source,
                               IEkVideoFrame* output, const SEkColor& background);
    void preloadLayers(CEkStoryboard3DEffectContext* context);
    void buildLayerPipelines(CEkStoryboard3DEffectContext* context);

    std::unique_ptr<SEkStoryboard3DPreloader> m_preloader;
    // Shared with the contexts holding a description read with it.
    std::shared_ptr<CEkStoryboard3DSceneEnvironment> m_sceneRegistry;
    IEkVideoEffectResourceManager* m_cacheManager;
    CEk3DGeometryCache m_geometryManager;
    std::unique_ptr<CEkEffectImageTextureCache> m_imageTextureCache;
    std::unique_ptr<CEkEffectSequenceTextureCache> m_sequenceTextureCache;
    // The filters of image sources; made with the renderer.
    std::unique_ptr<CEkStoryboardFilterChain> m_filterChain;
    uint64_t m_sourceFilterRuns = 0;
    CEkRenderTextureArray m_renderBuffers;
    CEkStoryboard3DRenderResources m_renderResources;
    // Draws with the caches and render resources above.
    CEkStoryboard3DLayerDrawer m_layerDrawer{*this};
    std::array<int32_t, 6> m_builtinModelHandles{{-1, -1, -1, -1, -1, -1}};
    bool m_failDepthBuffers = false;
};

// True when the transform turns triangles over (reverses their winding), so
// that the other face must be culled.
bool EkIsMirroredTransform(const CEkMatrix4x4& matrix);

// The registry's instance creator of "storyboard3d": without a resource
// manager it makes nothing and answers 0x86666002.
EkResult EkCreateStoryboard3DEffect(const char* name, IEkVideoEffectResourceManager* manager,
                                    bool instanceFlag, IEkVideoEffect** effect);
