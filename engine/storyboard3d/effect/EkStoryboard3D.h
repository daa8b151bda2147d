#pragma once

#include "engine/core/kernel/EkResult.h"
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
class CXraUniformBlockWriter;
struct IEkVideoEffectResourceManager;
struct SEkStoryboard3DFrameState;

// The "storyboard3d" effect's side of its layers: the geometry cache its
// layer meshes come from, the texture caches of the image sources, and the
// layer infos built for a frame with their view test. Everything runs on the
// render thread of the resource manager with its render context current.
class CEkStoryboard3D {
public:
    static constexpr uint64_t kImageTextureCacheCapacity = 50;
    static constexpr int32_t kSequenceTextureCacheCapacity = 16;

    explicit CEkStoryboard3D(IEkVideoEffectResourceManager* manager);
    ~CEkStoryboard3D();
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

    // Builds the renderer's fixed resources on the render thread (the
    // context current) and forgets the built-in face model handles.
    EkResult InitRenderer();
    // Drops the pipeline sets and shared uniform buffers until next use.
    void trimRendererCaches() { m_renderResources.trim(); }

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

    CEkStoryboard3DRenderResources& renderResources() { return m_renderResources; }
    // Per built-in fake-face model type, the handle the registry gave; -1
    // while none is registered.
    std::array<int32_t, 6>& builtinModelHandles() { return m_builtinModelHandles; }
    CEk3DGeometryCache& geometryManager() { return m_geometryManager; }
    CEkEffectImageTextureCache& imageTextureCache() { return *m_imageTextureCache; }
    CEkEffectSequenceTextureCache& sequenceTextureCache() { return *m_sequenceTextureCache; }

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

    CEk3DGeometryCache m_geometryManager;
    std::unique_ptr<CEkEffectImageTextureCache> m_imageTextureCache;
    std::unique_ptr<CEkEffectSequenceTextureCache> m_sequenceTextureCache;
    CEkStoryboard3DRenderResources m_renderResources;
    std::array<int32_t, 6> m_builtinModelHandles{{-1, -1, -1, -1, -1, -1}};
};

// True when the transform turns triangles over (reverses their winding), so
// that the other face must be culled.
bool EkIsMirroredTransform(const CEkMatrix4x4& matrix);
