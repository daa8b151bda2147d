/*
 * Supplies the small steps a 3D storyboard draw is built from. The matrix and parameter helpers
 * are plain functions of the frame, layer or view passed in. A draw fills a binding list for its
 * program kind, hands it to a binding holder, which sets it on the command buffer, and does this
 * inside the callback of the pass encoder. When a layer takes several passes, the clear guard is
 * built before the first one and told after a pass is done.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DDrawSupport.h"

#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

CEkMatrix3x3 EkStoryboard3DTextureMatrix(const CXraTexture* texture)
{
    CEkMatrix3x3 matrix;
    // A null texture takes the flip as well. The two writes below make v' = -v + 1, so v = 0.25
    // reads at 0.75.
    if (texture && texture->GetOrientation() == XraOrientationBottomUp)
        return matrix;
    matrix.m[1][1] = -1.0f;
    matrix.m[2][1] = 1.0f;
    return matrix;
}

CEkMatrix4x4 EkStoryboard3DModelMatrix(const SEkStoryboard3DFrameState& frame,
                                       const CEkStoryboard3DLayerInfo& info,
                                       const CEkMatrix4x4& local)
{
    // The order matters: `local` applies first, then the layer's world transform, then the face
    // matrix. An info without a scene layer is placed by `local` alone.
    CEkMatrix4x4 model = info.sceneLayer ? info.sceneLayer->worldTransform * local : local;
    return frame.faceMode ? frame.faceMatrix * model : model;
}

float EkStoryboard3DOpacityFactor(const SEkStoryboard3DFrameState& frame,
                                  const CEkStoryboard3DLayerInfo& info)
{
    if (!info.sceneLayer)
        return 1.0f;
    const auto found = frame.opacityFactors.find(info.sceneLayer->id);
    return found == frame.opacityFactors.end() ? 1.0f : found->second;
}

const CEkExpressionVarCtx* EkStoryboard3DVariables(CEkStoryboard3DEffectContext* context)
{
    return context ? context->expressionVariables() : nullptr;
}

float EkStoryboard3DLayerParam(const CEkStoryboard3DLayerInfo& info, const CEkString& name,
                               const CEkExpressionVarCtx* vars)
{
    SEkStoryboardEffectInfo* params =
        info.sceneLayer ? info.sceneLayer->internalEffect.get() : nullptr;
    // Without parameters the answer is 0, which a caller cannot tell from a parameter set to 0.
    return params ? float(params->getFloatParam(name, info.time, vars)) : 0.0f;
}

CEkMatrix3x3 EkStoryboard3DInverseNormalMatrix(const CEkMatrix4x4& view)
{
    // The transpose stands in for the inverse, which holds while the view's upper 3 x 3 is a pure
    // rotation.
    CEkMatrix3x3 matrix;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            matrix.m[c][r] = view(c, r);
    return matrix;
}

CEkStoryboard3DBindingList& CEkStoryboard3DBindingList::block(int32_t binding, CXraBuffer* buffer)
{
    // The stages come from the program's own table. A binding the table lacks is still added, with
    // no stage set.
    uint32_t stages = 0;
    for (const SEkStoryboard3DUniformBlock& block : EkStoryboard3DProgramInfo(m_kind).blocks)
        if (block.binding == binding)
            stages = block.stages;
    m_entries.push_back(SXraShaderResourceBinding::MakeUniformBuffer(binding, stages, buffer));
    return *this;
}

CEkStoryboard3DBindingList& CEkStoryboard3DBindingList::texture(int32_t binding,
                                                                CXraTexture* texture,
                                                                CXraSampler* sampler)
{
    m_entries.push_back(
        SXraShaderResourceBinding::MakeTexture(binding, XraStageFragmentBit, texture, sampler));
    return *this;
}

void CEkStoryboard3DBindingHolder::bind(CXraCommandBuffer& commands,
                                        const CEkStoryboard3DBindingList& list)
{
    // The new object replaces the previous one in m_current before it is set, and stays referenced
    // until the next bind or the holder's end.
    m_current = CXraRef<CXraShaderResourceBindings>::Adopt(
        m_context->CreateShaderResourceBindings(list.entries()));
    commands.SetShaderResourceBindings(m_current.Get());
}

bool EkStoryboard3DEncodePass(const SEkStoryboard3DFrameState& frame,
                              CXraGraphicsRenderTarget* target,
                              const std::function<void(CXraCommandBuffer&)>& draw)
{
    CXraContext* context = frame.renderContext;
    CXraCommandBuffer* commands = context ? context->BeginCommandEncoding(0) : nullptr;
    // Returning here comes before a pass is opened, so `draw` does not run and nothing needs
    // closing.
    if (!commands)
        return false;
    const SEkImagePosition& output = frame.outputFrame.rect;
    const SXraSize whole = XraComputeRenderTargetSize(target);
    // Both sides must be positive, or both fall back to the target's size. An output of 1080 x
    // 1900 in a target of 1088 x 1920 gets a 1080 x 1900 viewport; an output of 1080 x 0 gets 1088
    // x 1920.
    const bool outputKnown = output.width > 0 && output.height > 0;
    const float width = float(outputKnown ? output.width : whole.width);
    const float height = float(outputKnown ? output.height : whole.height);
    commands->BeginGraphicsPass(target, 0);
    commands->SetViewport({0.0f, 0.0f, width, height, 0.0f, 1.0f});
    draw(*commands);
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    return true;
}

// The load actions are saved here, before passDone can overwrite them. The target is not owned and
// must outlive this object, whose destructor writes to it; a null target turns the methods into
// no-ops.
CEkStoryboard3DFirstPassClears::CEkStoryboard3DFirstPassClears(CXraGraphicsRenderTarget* target)
    : m_target(target), m_colorLoadAction(target ? target->colorLoadAction : XraLoadKeep),
      m_depthLoadAction(target ? target->depthLoadAction : XraLoadKeep)
{
}

CEkStoryboard3DFirstPassClears::~CEkStoryboard3DFirstPassClears()
{
    if (!m_target)
        return;
    m_target->colorLoadAction = m_colorLoadAction;
    m_target->depthLoadAction = m_depthLoadAction;
}

// Call it after a pass is encoded; repeated calls change nothing more. With a target set to clear,
// the first pass clears, later ones load what is there, and the destructor sets clear again.
void CEkStoryboard3DFirstPassClears::passDone()
{
    if (!m_target)
        return;
    m_target->colorLoadAction = XraLoadKeep;
    m_target->depthLoadAction = XraLoadKeep;
}
