/*
 * Builds graphics render targets and checks them against a pipeline's format, for a common
 * attachment size and for matching sample counts. In each check a colour attachment's texture
 * takes precedence over its render buffer, and a slot with neither is an empty one. Size and
 * sample count problems are only logged, so the caller decides whether to go on.
 */
#include "engine/render/api/XraRenderTarget.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"

CXraGraphicsRenderTarget*
CXraGraphicsRenderTarget::Create(const SXraColorAttachment& colorAttachment,
                                 CXraRenderBuffer* depthStencil, int32_t flags)
{
    return Create(std::vector<SXraColorAttachment>{colorAttachment}, depthStencil, flags);
}

CXraGraphicsRenderTarget*
CXraGraphicsRenderTarget::Create(const std::vector<SXraColorAttachment>& attachments,
                                 CXraRenderBuffer* depthStencil, int32_t flags)
{
    auto* target = new CXraGraphicsRenderTarget;
    target->colorAttachments = attachments;
    // Reset adds a reference of the target's own, so the caller keeps the one it holds; null
    // leaves the target without depth or stencil.
    target->depthStencil.Reset(depthStencil);
    target->flags = flags;
    return target;
}

bool CXraGraphicsRenderTarget::IsCompatible(const SXraRenderTargetFormat& format) const
{
    // The sizes must agree before the loop, which indexes both lists with the same `i`.
    if (colorAttachments.size() != format.colorFormats.size() || flags != format.flags)
        return false;
    for (size_t i = 0; i < colorAttachments.size(); ++i) {
        const SXraColorAttachment& attachment = colorAttachments[i];
        // An empty slot counts as format -1, so it matches only where the pipeline also expects
        // -1.
        const int32_t attached = attachment.texture        ? attachment.texture->GetFormat()
                                 : attachment.renderBuffer ? attachment.renderBuffer->GetFormat()
                                                           : -1;
        if (attached != format.colorFormats[i])
            return false;
    }
    return !depthStencil || (depthStencil->GetFormat() == format.depthFormat &&
                             depthStencil->GetStencilFormat() == format.stencilFormat);
}

SXraSize XraComputeRenderTargetSize(const CXraGraphicsRenderTarget* target)
{
    const SXraSize none{-1, -1};
    const CXraContext* context = CXraContext::GetCurrentContext();
    // With unsized targets supported, attachments are not compared at all. Without a current
    // context the comparison still runs.
    if (!target || (context && context->IsFeatureSupported(XraFeatureUnsizedRenderTargets)))
        return none;
    SXraSize size;
    for (const SXraColorAttachment& attachment : target->colorAttachments) {
        SXraSize attached;
        const char* mismatch = nullptr;
        if (attachment.texture) {
            attached = attachment.texture->GetSize();
            mismatch = "Target color texture size mismatch!";
        }
        else if (attachment.renderBuffer) {
            attached = attachment.renderBuffer->GetSize();
            mismatch = "Target color render buffer size mismatch!";
        }
        else {
            continue;
        }
        // A size that is not positive counts as not yet known, so the first attachment with a real
        // size sets the reference for the rest. Textures of 256x256 and then 256x128 log a warning
        // and give (-1, -1).
        if (size.width <= 0 || size.height <= 0) {
            size = attached;
        }
        else if (attached != size) {
            ekWarning("%s", mismatch);
            return none;
        }
    }
    if (target->depthStencil) {
        const SXraSize depth = target->depthStencil->GetSize();
        if (size.width <= 0 || size.height <= 0) {
            size = depth;
        }
        else if (depth != size) {
            ekWarning("Target depth/stencil render buffer size mismatch!");
            return none;
        }
    }
    return size.width > 0 && size.height > 0 ? size : none;
}

void XraCheckRenderTargetSampleCounts(const CXraGraphicsRenderTarget* target, int32_t sampleCount)
{
    if (!target)
        return;
    // With this flag the textures may be single-sampled under a multisampled pipeline, so their
    // counts are not compared. Colour render buffers and the depth/stencil buffer must still match
    // the pipeline.
    const bool renderToTexture = target->flags & XraRenderTargetMultisampledRenderToTexture;
    for (const SXraColorAttachment& attachment : target->colorAttachments) {
        if (attachment.texture && !renderToTexture &&
            attachment.texture->GetSampleCount() != sampleCount)
            ekCritical("Color attachment texture sample count doesn't match that of graphics "
                       "pipeline!");
        else if (!attachment.texture && attachment.renderBuffer &&
                 attachment.renderBuffer->GetSampleCount() != sampleCount)
            ekCritical("Color attachment render buffer sample count doesn't match that of "
                       "graphics pipeline!");
    }
    if (target->depthStencil && target->depthStencil->GetSampleCount() != sampleCount)
        ekCritical("Depth/Stencil attachment render buffer sample count doesn't match that of "
                   "graphics pipeline!");
}
