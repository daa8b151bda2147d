#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/storyboard3d/renderer/EkStoryboard3DPipelineKey.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class CEkString;
class CEkStoryboard3D;
class CEkStoryboard3DEffectContext;
class CEkStoryboard3DLayerInfo;
class CEkStoryboard3DSceneLayerInfo;
class CXraCommandBuffer;
class CXraGraphicsRenderTarget;
class CXraSampler;
class CXraTexture;
struct IEkVideoFrame;
struct SEk3DVertexBufferDescriptor;
struct SEkColor;
struct SEkStoryboard3DFrameState;
struct SEkStoryboard3DPipelineSet;

// The draws of one "storyboard3d" effect instance: its layers (plain,
// lit, and the meshes of imported models) and its source image, each
// sub-object encoded and committed on its own after its uniform blocks were
// written. Owned by the effect and used on its render thread with the
// render context current.
class CEkStoryboard3DLayerDrawer {
public:
    // A culling pass of a sub-object: back faces first, then front faces.
    enum Pass : int32_t { BackPass = 0, FrontPass = 1 };
    // Binds the pass's resources on the command buffer.
    using BindingCallback = std::function<void(CXraCommandBuffer& commands, int32_t pass)>;

    explicit CEkStoryboard3DLayerDrawer(CEkStoryboard3D& effect);
    ~CEkStoryboard3DLayerDrawer();
    CEkStoryboard3DLayerDrawer(const CEkStoryboard3DLayerDrawer&) = delete;
    CEkStoryboard3DLayerDrawer& operator=(const CEkStoryboard3DLayerDrawer&) = delete;

    // A plane, surface, cube, sphere or geometry file with its texture,
    // unshaded or lit. `context` may be null.
    void drawNoShadingLayer(SEkStoryboard3DFrameState& frame, CEkStoryboard3DEffectContext* context,
                            CEkStoryboard3DLayerInfo& info, CXraGraphicsRenderTarget* target,
                            CXraTexture* texture, CXraSampler* sampler);
    void drawStandardShadingLayer(SEkStoryboard3DFrameState& frame,
                                  CEkStoryboard3DEffectContext* context,
                                  CEkStoryboard3DLayerInfo& info, CXraGraphicsRenderTarget* target,
                                  CXraTexture* texture, CXraSampler* sampler);
    // One mesh of an imported model: fetches its material textures from the
    // effect's caches (never loading) and draws it unlit or lit.
    void drawSceneLayer(SEkStoryboard3DFrameState& frame, CEkStoryboard3DEffectContext* context,
                        CEkStoryboard3DSceneLayerInfo& info, CXraGraphicsRenderTarget* target);
    void drawSceneMeshUnlit(SEkStoryboard3DFrameState& frame, CEkStoryboard3DEffectContext* context,
                            CEkStoryboard3DSceneLayerInfo& info, CXraGraphicsRenderTarget* target);
    void drawSceneMeshLit(SEkStoryboard3DFrameState& frame, CEkStoryboard3DEffectContext* context,
                          CEkStoryboard3DSceneLayerInfo& info, CXraGraphicsRenderTarget* target,
                          float reflectivity, bool hasReflection);
    // The source frame over the input bounds of the target.
    void drawSourceImage(const SEkStoryboard3DFrameState& frame, IEkVideoFrame* source,
                         CXraGraphicsRenderTarget* target);

    // The draw of one mesh inside an open graphics pass: the back pass when
    // the layer draws back faces, then the front pass, with the culling
    // pipelines swapped for a mirrored transform.
    void drawSubObject(CXraCommandBuffer& commands, const SEkStoryboard3DPipelineSet& pipelines,
                       const CEkStoryboard3DLayerInfo& info, const SEk3DVertexBufferDescriptor& mesh,
                       uint32_t streamMask, bool mirrored, const BindingCallback& bind);

    // The texture of a material slot (0 diffuse, 1 reflection, 2 normal map,
    // 3 specular map) with its sampler; a slot without a texture gives the
    // white texture, or the clear one for an image sequence.
    std::pair<CXraTexture*, CXraSampler*> getMaterialTexture(CEkStoryboard3DSceneLayerInfo& info,
                                                             int32_t slot);

    // For this frame, the image texture of `path` filled with `color`, or
    // offset by it: the drawing of the frame takes it in place of the
    // texture. The first recolouring of a path in a frame stands; nothing
    // is done while the effect's image cache lacks the texture.
    void recolorTexture(SEkStoryboard3DFrameState& frame, CEkStoryboard3DEffectContext* context,
                        const CEkString& path, const SEkColor& color, bool offset);
    // Drops the recolouring filters with their renderers.
    void releaseRecolorFilters();

private:
    struct SRecolorFilters;
    // The "fillColor" or "colorOffset" filter, made on first use; null when
    // it cannot be made.
    SRecolorFilters* recolorFilters();

    // The per-sub-object frame: one committed command buffer drawing `mesh`
    // on the target; `failure` is logged when encoding cannot begin.
    void encodeSubObject(const SEkStoryboard3DFrameState& frame, CXraGraphicsRenderTarget* target,
                         const SEkStoryboard3DPipelineSet& pipelines,
                         const CEkStoryboard3DLayerInfo& info,
                         const SEk3DVertexBufferDescriptor& mesh, uint32_t streamMask,
                         bool mirrored, const BindingCallback& bind, const char* failure);

    CEkStoryboard3D& m_effect;
    std::unique_ptr<SRecolorFilters> m_recolorFilters;
};
