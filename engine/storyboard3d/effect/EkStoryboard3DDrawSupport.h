#pragma once

// What the draws of simple layers, scene meshes and the source image share:
// matrices, binding lists, parameter reads and the encoding of one
// committed sub-object.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/storyboard3d/EkStoryboard3DProgramKind.h"

#include <functional>
#include <vector>

class CEkExpressionVarCtx;
class CEkString;
class CEkStoryboard3DEffectContext;
class CEkStoryboard3DLayerInfo;
class CXraBuffer;
class CXraCommandBuffer;
class CXraContext;
class CXraGraphicsRenderTarget;
class CXraSampler;
class CXraTexture;
struct SEkStoryboard3DFrameState;

// Identity for a texture stored the way the render API renders, else the
// vertical flip v' = 1 - v.
CEkMatrix3x3 EkStoryboard3DTextureMatrix(const CXraTexture* texture);

// The layer's transform with `local` (a sub-object's or a mesh's), behind
// the face matrix in face-matrix mode.
CEkMatrix4x4 EkStoryboard3DModelMatrix(const SEkStoryboard3DFrameState& frame,
                                       const CEkStoryboard3DLayerInfo& info,
                                       const CEkMatrix4x4& local);

// The texture-control opacity factor of the info's scene layer; 1 without one.
float EkStoryboard3DOpacityFactor(const SEkStoryboard3DFrameState& frame,
                                  const CEkStoryboard3DLayerInfo& info);

// The expression variables of the effect context, or null.
const CEkExpressionVarCtx* EkStoryboard3DVariables(CEkStoryboard3DEffectContext* context);

// One parameter of the info's scene layer at the info's time.
float EkStoryboard3DLayerParam(const CEkStoryboard3DLayerInfo& info, const CEkString& name,
                               const CEkExpressionVarCtx* vars);

// The transpose of the view's upper 3 x 3: eye-space normals back to world
// space for the reflection lookup.
CEkMatrix3x3 EkStoryboard3DInverseNormalMatrix(const CEkMatrix4x4& view);

// A binding list of a program kind, each block bound for the stages that
// read it.
class CEkStoryboard3DBindingList {
public:
    explicit CEkStoryboard3DBindingList(EkStoryboard3DProgramKind kind) : m_kind(kind) {}
    CEkStoryboard3DBindingList& block(int32_t binding, CXraBuffer* buffer);
    CEkStoryboard3DBindingList& texture(int32_t binding, CXraTexture* texture,
                                        CXraSampler* sampler);
    const std::vector<SXraShaderResourceBinding>& entries() const { return m_entries; }

private:
    EkStoryboard3DProgramKind m_kind;
    std::vector<SXraShaderResourceBinding> m_entries;
};

// The one shader-resource-bindings object of a draw: each bind makes a new
// one through the render context, lets the previous one go and sets it on
// the command buffer; the last one goes with the holder.
class CEkStoryboard3DBindingHolder {
public:
    explicit CEkStoryboard3DBindingHolder(CXraContext* context) : m_context(context) {}
    void bind(CXraCommandBuffer& commands, const CEkStoryboard3DBindingList& list);

private:
    CXraContext* m_context;
    CXraRef<CXraShaderResourceBindings> m_current;
};

// Begins command encoding on the frame's render context, opens a graphics
// pass on the target with a viewport over the output's size (depth 0..1),
// runs `draw`, closes the pass and ends the encoding, which commits. Render
// buffers are allocated in coarse steps, so the target may be larger than
// the output: a viewport over all of it would stretch the picture. False
// when encoding cannot begin.
bool EkStoryboard3DEncodePass(const SEkStoryboard3DFrameState& frame,
                              CXraGraphicsRenderTarget* target,
                              const std::function<void(CXraCommandBuffer&)>& draw);

// The sub-objects of one layer draw into the same target, one pass each:
// only the first pass may clear it, the later ones keep what the earlier
// ones drew. The target's load actions come back when the draw ends.
class CEkStoryboard3DFirstPassClears {
public:
    explicit CEkStoryboard3DFirstPassClears(CXraGraphicsRenderTarget* target);
    ~CEkStoryboard3DFirstPassClears();
    CEkStoryboard3DFirstPassClears(const CEkStoryboard3DFirstPassClears&) = delete;
    CEkStoryboard3DFirstPassClears& operator=(const CEkStoryboard3DFirstPassClears&) = delete;

    void passDone();

private:
    CXraGraphicsRenderTarget* m_target;
    int32_t m_colorLoadAction;
    int32_t m_depthLoadAction;
};
