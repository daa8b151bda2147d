// The render call: the frame is prepared, then either the pass-through
// image or the background and the layers are drawn into the output with a
// shared depth buffer and optional multisampling.
#include "engine/core/geometry/EkColor.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/api/XraRenderTargetFormat.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"

namespace {

using Desc = CEkStoryboard3DDesc;
using TargetRef = CXraRef<CXraGraphicsRenderTarget>;

// Gives null for a null context as well as for one of another type; renderEffect() allows for null
// when it decides about the background.
CEkStoryboard3DEffectContext* storyboard3DContext(IEkEffectContext* context)
{
    return dynamic_cast<CEkStoryboard3DEffectContext*>(context);
}

// Adopt takes over the reference Create returns, so the target goes away with its last TargetRef.
// A null depth buffer makes a colour-only target.
TargetRef makeTarget(const SXraColorAttachment& attachment, CXraRenderBuffer* depth, int32_t flags)
{
    return TargetRef::Adopt(CXraGraphicsRenderTarget::Create(attachment, depth, flags));
}

// Sets the load action along with the colour, so a target whose earlier content must survive
// should not go through here.
void setClearColor(CXraGraphicsRenderTarget* target, const SEkColor& color)
{
    target->colorLoadAction = XraLoadClear;
    target->clearColor[0] = color.red;
    target->clearColor[1] = color.green;
    target->clearColor[2] = color.blue;
    target->clearColor[3] = color.alpha;
}

// A pass that draws nothing: its load actions clear.
bool runEmptyPass(CXraGraphicsRenderTarget* target)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraCommandBuffer* commands = context ? context->BeginCommandEncoding(0) : nullptr;
    // Without a current context or command buffer no pass runs, so the clears asked for by the
    // target do not happen either.
    if (!commands)
        return false;
    commands->BeginGraphicsPass(target, 0);
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    return true;
}

} // namespace

// Grow-only devices take the first answer whatever the multisampling. Otherwise SharedSize is
// needed only where colour goes to a separate multisampled buffer that is resolved later; with
// multisampledRenderToTexture the output texture is attached directly, and the answer is Exact.
int32_t CEkStoryboard3D::renderBufferMode(const SEkStoryboard3DFrameState& frame) const
{
    const SEkStoryboard3DCapabilities& caps = m_renderResources.capabilities();
    if (caps.growOnlyRenderBuffers)
        return CEkRenderTextureArray::AtLeast;
    // The colour and depth buffers of one multisampled pass must agree in size.
    if (frame.multisample && !caps.multisampledRenderToTexture && caps.multisampleResolve)
        return CEkRenderTextureArray::SharedSize;
    return CEkRenderTextureArray::Exact;
}

CXraRenderBuffer* CEkStoryboard3D::depthBuffer(const SEkStoryboard3DFrameState& frame)
{
    if (m_failDepthBuffers)
        return nullptr;
    const SEkStoryboard3DCapabilities& caps = m_renderResources.capabilities();
    uint32_t slot = Depth16Slot;
    // Any format other than D32F and D24 uses the 16-bit slot set above.
    switch (EkStoryboard3DDepthFormat(caps, frame.multisample)) {
    case XraFormatD32F:
        slot = Depth32FSlot;
        break;
    case XraFormatD24:
        slot = Depth24Slot;
        break;
    default:
        break;
    }
    // The multisampled twin of each depth slot must directly follow the single-sampled one, for
    // example Depth24Slot + 1. Reordering the slots would break this step.
    if (frame.multisample)
        ++slot;
    // Size and mode are the same as for the colour buffer in setupColorAttachment(), which keeps
    // the two in step when they share a pass.
    if (!m_renderBuffers.ensureTexture(slot, uint32_t(frame.outputFrame.rect.width),
                                       uint32_t(frame.outputFrame.rect.height),
                                       renderBufferMode(frame)))
        return nullptr;
    return m_renderBuffers.textureAt(slot);
}

bool CEkStoryboard3D::setupColorAttachment(SEkStoryboard3DFrameState& frame, IEkVideoFrame* output,
                                           SXraColorAttachment& attachment, bool resolve)
{
    const SEkStoryboard3DCapabilities& caps = m_renderResources.capabilities();
    CXraTexture* texture = output->GetTexture();
    // Only multisampling without render-to-texture support needs a buffer of its own. In the other
    // cases the output texture is attached directly, and `resolve` has no effect because drawing
    // already lands there.
    if (frame.multisample && !caps.multisampledRenderToTexture) {
        const uint32_t slot = uint32_t(frame.colorBufferSlot);
        if (!m_renderBuffers.ensureTexture(slot, uint32_t(frame.outputFrame.rect.width),
                                           uint32_t(frame.outputFrame.rect.height),
                                           renderBufferMode(frame))) {
            ekCritical("Can't alloc color render buffer in stroyboard 3d!");
            return false;
        }
        attachment = SXraColorAttachment::FromRenderBuffer(m_renderBuffers.textureAt(slot));
        if (resolve)
            attachment.SetResolveTexture(texture);
        return true;
    }
    attachment = SXraColorAttachment::FromTexture(texture);
    return true;
}

EkResult CEkStoryboard3D::renderPassThrough(SEkStoryboard3DFrameState& frame, IEkVideoFrame* source,
                                            IEkVideoFrame* output, const SEkColor& background)
{
    TargetRef target =
        makeTarget(SXraColorAttachment::FromTexture(output->GetTexture()), nullptr, 0);
    if (!target)
        return EkErrGpuResource;
    setClearColor(target.Get(), background);
    // With no input the frame becomes plain background colour, since the empty pass still runs the
    // clear.
    if (source)
        m_layerDrawer.drawSourceImage(frame, source, target.Get());
    else
        runEmptyPass(target.Get());
    return EkOk;
}

EkResult CEkStoryboard3D::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                       IEkVideoFrame* output, IEkEffectSettings* settings,
                                       IEkEffectContext* effectContext, int32_t renderFlag)
{
    CEkStoryboard3DEffectContext* context = storyboard3DContext(effectContext);
    SEkStoryboard3DFrameState frame;
    // Preparation runs for every flag and before the output is checked; a negative flag asks for
    // nothing more, so such a call succeeds without an output texture.
    prepareFrame(inputs, count, output, settings, context, renderFlag, frame);
    if (renderFlag < 0)
        return EkOk;
    if (!output || !output->GetTexture())
        return EkErrInvalidArg;
    SEkColor background;
    settings->GetColorVal(Desc::ParamBackgroundColor, &background);
    IEkVideoFrame* source = count > 0 && inputs ? inputs[0] : nullptr;
    // Pass-through leaves before any depth or multisampled buffer is allocated.
    if (frame.passThrough)
        return renderPassThrough(frame, source, output, background);

    CXraRenderBuffer* depth = nullptr;
    // Without depth testing `depth` stays null, and the targets below are made without a depth
    // buffer.
    if (frame.depthTest) {
        depth = depthBuffer(frame);
        if (!depth) {
            ekCritical("Can't alloc depth render buffer in stroyboard 3d!");
            return EkErrOutOfMemory;
        }
    }
    const SEkStoryboard3DCapabilities& caps = m_renderResources.capabilities();
    const int32_t implicitMultisample =
        frame.multisample ? caps.multisampledRenderToTextureFlag : 0;
    const bool separateColorBuffer = frame.multisample && !caps.multisampledRenderToTexture;
    // Without a context or a description there are no scene settings to go by, so the input is
    // drawn as background even when the parameter is off.
    const bool sourceFirst = settings->GetBooleanVal(Desc::ParamDrawBackgroundImage) || !context ||
                             !context->description();

    SXraColorAttachment color;
    if (!setupColorAttachment(frame, output, color, false))
        return EkOk;
    // The background and the depth clear come first, so that layers that
    // draw nothing still leave a defined frame.
    if (sourceFirst && source) {
        // The source image is drawn without the depth buffer, so its pass cannot touch depth; the
        // next pass clears that.
        TargetRef target = makeTarget(color, nullptr, implicitMultisample);
        setClearColor(target.Get(), background);
        m_layerDrawer.drawSourceImage(frame, source, target.Get());
    }
    {
        TargetRef target = makeTarget(color, depth, implicitMultisample);
        // This pass must clear colour only if the source image was not drawn before it. Clearing
        // in the other case would wipe that image, so the colour is kept and just the depth is
        // reset.
        if (!sourceFirst || !source)
            setClearColor(target.Get(), background);
        else
            target->colorLoadAction = XraLoadKeep;
        target->depthLoadAction = XraLoadClear;
        target->depthClearValue = 1.0f;
        runEmptyPass(target.Get());
    }
    TargetRef layerTarget = makeTarget(color, depth, implicitMultisample);
    // Each layer draws in passes that keep colour and depth, so layers pile up on the background
    // and hide one another through the shared depth values.
    layerTarget->colorLoadAction = XraLoadKeep;
    layerTarget->depthLoadAction = XraLoadKeep;
    // The multisampled colour buffer is resolved into the output by the
    // passes of the last layer (a pass resolves only when it drew).
    TargetRef lastTarget = layerTarget;
    if (separateColorBuffer) {
        SXraColorAttachment resolved;
        // Asks for the same slot and size again, so the last layer goes on drawing into the buffer
        // the earlier ones used; only the resolve texture is added.
        setupColorAttachment(frame, output, resolved, true);
        lastTarget = makeTarget(resolved, depth, implicitMultisample);
        lastTarget->colorLoadAction = XraLoadKeep;
        lastTarget->depthLoadAction = XraLoadKeep;
    }
    // With three layers and a separate colour buffer, layers 0 and 1 draw to layerTarget and layer
    // 2 to lastTarget, which resolves the finished picture once. Without a separate buffer both
    // names refer to one target.
    for (size_t j = 0; j < frame.layers.size(); ++j)
        drawLayer(frame, context, *frame.layers[j],
                  j + 1 == frame.layers.size() ? lastTarget.Get() : layerTarget.Get());
    return EkOk;
}

void CEkStoryboard3D::drawLayer(SEkStoryboard3DFrameState& frame,
                                CEkStoryboard3DEffectContext* context,
                                CEkStoryboard3DLayerInfo& info, CXraGraphicsRenderTarget* target)
{
    if (info.geometryType() == CEkStoryboard3DLayer::ImportedModel) {
        // The unchecked cast relies on every layer info of type ImportedModel being a
        // CEkStoryboard3DSceneLayerInfo.
        m_layerDrawer.drawSceneLayer(frame, context,
                                     static_cast<CEkStoryboard3DSceneLayerInfo&>(info), target);
        return;
    }
    CXraTexture* texture = nullptr;
    if (const CEkStoryboard3DImageSource* source = info.sceneLayer->imageSource) {
        // Textures are looked up by the address of the image source. A source without an entry
        // leaves `texture` null and is treated like a layer that has no picture.
        const auto prepared = frame.sourceTextures.find(source);
        if (prepared != frame.sourceTextures.end())
            texture = prepared->second.texture.Get();
    }
    CXraSampler* sampler = m_renderResources.linearSampler();
    if (!texture) {
        texture = m_renderResources.whiteTexture();
        sampler = m_renderResources.nearestSampler();
        if (frame.colorBufferSlot == 1)
            info.colorGain = frame.sdrGain;
    }
    if (info.sceneLayer->shadingMode == CEkStoryboard3DLayer::StandardShading)
        m_layerDrawer.drawStandardShadingLayer(frame, context, info, target, texture, sampler);
    else
        m_layerDrawer.drawNoShadingLayer(frame, context, info, target, texture, sampler);
}
