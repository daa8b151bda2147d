/*
 * Most calls here run the same course: test the pass state through inPass, check or adjust the
 * arguments, then hand over to the matching Impl method of the back end. A refused call never
 * reaches the back end, and as these methods return void, the caller can learn of it only from the
 * log or GetPassState. The begin and end methods move m_passState between NoPass and one open
 * pass, so passes can't nest and a draw has to sit between BeginGraphicsPass and EndGraphicsPass.
 */
#include "engine/render/api/XraCommandBuffer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"

namespace {

const char* passName(EXraPassState state)
{
    switch (state) {
    case EXraPassState::NoPass:
        return "NoPass";
    case EXraPassState::GraphicsPass:
        return "GraphicsPass";
    case EXraPassState::ComputePass:
        return "ComputePass";
    case EXraPassState::BlitPass:
        return "BlitPass";
    }
    return "";
}

bool isPowerOfTwo(int32_t value)
{
    // A power of two has a single bit set, so clearing its lowest set bit leaves 0: 64 & 63 is 0,
    // but 96 & 95 is 64. Zero and negative values are ruled out first.
    return value > 0 && (value & (value - 1)) == 0;
}

} // namespace

bool CXraCommandBuffer::inPass(EXraPassState allowed, const char* operation) const
{
    // Without a context the call is refused silently. A context that is destroyed clears this
    // pointer in the resources still registered with it.
    if (!GetContext())
        return false;
    if (m_passState == allowed)
        return true;
    ekWarning("Command buffer: You can't call '%s' while the current pass is: %s", operation,
              passName(m_passState));
    return false;
}

void CXraCommandBuffer::BeginGraphicsPass(CXraGraphicsRenderTarget* target, int32_t arg)
{
    if (!inPass(EXraPassState::NoPass, "BeginGraphicsPass") || !target)
        return;
    for (const SXraColorAttachment& attachment : target->colorAttachments) {
        // Attachments without a texture are skipped; a texture must belong to this very context.
        if (attachment.texture && attachment.texture->GetContext() != GetContext()) {
            ekCritical("You can't use a texture comes from other thread as color attachment!");
            return;
        }
    }
    if (!canResolveInto(*target))
        return;
    // The state changes only after the back end has begun the pass, so a refusal above leaves
    // NoPass and later draws are refused with a warning.
    BeginGraphicsPassImpl(target, arg);
    m_passState = EXraPassState::GraphicsPass;
}

bool CXraCommandBuffer::canResolveInto(const CXraGraphicsRenderTarget& target) const
{
    const bool resolvesAnySize = GetContext()->IsFeatureSupported(XraFeatureResolveToAnySize);
    for (const SXraColorAttachment& attachment : target.colorAttachments) {
        // Attachments that resolve nowhere need no size check.
        if (!attachment.GetResolveTexture())
            continue;
        const SXraSize source = attachment.GetAttachmentSize();
        if (source.width <= 0 || source.height <= 0)
            return false;
        const SXraSize resolved = attachment.GetResolveTextureSize();
        // Without the any-size feature the resolve texture must be at least as large in both
        // directions: 1920x1080 into 1280x720 is refused, equal sizes pass.
        if (!resolvesAnySize &&
            (resolved.width < source.width || resolved.height < source.height)) {
            ekCritical("Resolve texture is smaller than color attachment!");
            return false;
        }
        const SXraSize region = attachment.ComputeResolveSize();
        if (region.width <= 0 || region.height <= 0)
            return false;
    }
    return true;
}

void CXraCommandBuffer::EndGraphicsPass()
{
    if (!inPass(EXraPassState::GraphicsPass, "EndGraphicsPass"))
        return;
    // The back end closes the pass while the state still reads GraphicsPass.
    EndGraphicsPassImpl();
    m_passState = EXraPassState::NoPass;
}

void CXraCommandBuffer::BeginBlitPass()
{
    if (!inPass(EXraPassState::NoPass, "BeginBlitPass"))
        return;
    BeginBlitPassImpl();
    m_passState = EXraPassState::BlitPass;
}

void CXraCommandBuffer::EndBlitPass()
{
    if (!inPass(EXraPassState::BlitPass, "EndBlitPass"))
        return;
    EndBlitPassImpl();
    m_passState = EXraPassState::NoPass;
}

void CXraCommandBuffer::SetGraphicsPipelineState(CXraGraphicsPipelineState* pipeline)
{
    // A null or unusable pipeline is dropped without a message, and the one set before stays in
    // force.
    if (inPass(EXraPassState::GraphicsPass, "SetGraphicsPipelineState") && pipeline &&
        pipeline->IsUsable())
        SetGraphicsPipelineStateImpl(pipeline);
}

void CXraCommandBuffer::SetVertexBuffers(const SXraVertexBufferBinding* bindings, int32_t count,
                                         CXraBuffer* indexBuffer, int32_t indexOffset, bool index32)
{
    if (inPass(EXraPassState::GraphicsPass, "SetVertexBuffers"))
        SetVertexBuffersImpl(bindings, count, indexBuffer, indexOffset, index32);
}

void CXraCommandBuffer::SetViewport(const SXraViewport& viewport)
{
    if (inPass(EXraPassState::GraphicsPass, "SetViewport"))
        SetViewportImpl(viewport);
}

void CXraCommandBuffer::SetScissor(const SXraScissorRect& rect)
{
    if (inPass(EXraPassState::GraphicsPass, "SetScissor"))
        SetScissorImpl(rect);
}

void CXraCommandBuffer::SetShaderResourceBindings(CXraShaderResourceBindings* bindings)
{
    if (!GetContext())
        return;
    // Two passes are allowed here, which inPass can't express as it compares with a single state.
    if (m_passState != EXraPassState::GraphicsPass && m_passState != EXraPassState::ComputePass) {
        ekWarning("Command buffer: You can't call SetShaderResourceBindings while the current "
                  "pass is not graphics or compute pass!");
        return;
    }
    if (bindings && bindings->IsUsable())
        SetShaderResourceBindingsImpl(bindings);
}

int32_t CXraCommandBuffer::supportedInstanceCount(int32_t instanceCount) const
{
    // Counts of 0 and 1 pass without asking the device. Without instancing a count of 100 becomes
    // 1, so the draw still happens but shows one instance.
    if (instanceCount <= 1 || GetContext()->IsFeatureSupported(XraFeatureInstancing))
        return instanceCount;
    ekWarning("Instance rendering is not supported in this device! Fallback to non-instanced "
              "rendering.");
    return 1;
}

void CXraCommandBuffer::Draw(int32_t vertexCount, int32_t firstVertex, int32_t instanceCount,
                             int32_t firstInstance)
{
    if (inPass(EXraPassState::GraphicsPass, "Draw"))
        DrawImpl(vertexCount, firstVertex, supportedInstanceCount(instanceCount), firstInstance);
}

void CXraCommandBuffer::DrawIndexed(int32_t indexCount, int32_t firstIndex, int32_t vertexOffset,
                                    int32_t instanceCount, int32_t firstInstance)
{
    if (!inPass(EXraPassState::GraphicsPass, "DrawIndexed"))
        return;
    instanceCount = supportedInstanceCount(instanceCount);
    // The draw still goes ahead without the offset, so its indices then count from the start of
    // the bound vertex data.
    if (vertexOffset != 0 && !GetContext()->IsFeatureSupported(XraFeatureBaseVertex)) {
        ekWarning("Vertex offset is not supported in this device!");
        vertexOffset = 0;
    }
    DrawIndexedImpl(indexCount, firstIndex, vertexOffset, instanceCount, firstInstance);
}

void CXraCommandBuffer::GenerateMipmap(CXraTexture* texture)
{
    if (!inPass(EXraPassState::BlitPass, "GenerateMipmap"))
        return;
    if (!texture || !texture->IsUsable() || !texture->HasMipmaps())
        return;
    const SXraSize size = texture->GetSize();
    // Without the NPOT feature both sides must be powers of two: 512x256 passes, 512x300 is
    // refused.
    if (!GetContext()->IsFeatureSupported(XraFeatureNpotMipmaps) &&
        !(isPowerOfTwo(size.width) && isPowerOfTwo(size.height))) {
        ekWarning("Generating mipmap for NPOT texture is not supported!");
        return;
    }
    if (texture->GetContext() != GetContext()) {
        ekCritical("It's not allowed to generate mipmap for a texture comes from other thread!");
        return;
    }
    GenerateMipmapImpl(texture);
}

void CXraCommandBuffer::ReleaseCachedResources()
{
    if (m_passState != EXraPassState::NoPass || m_executing)
        return;
    // Moving the list to a local hands it to the back end while the references still hold; they
    // drop when the local goes at the end of the method. Anything retained during that call lands
    // in the emptied member list and survives.
    std::vector<CXraRef<CXraResource>> released = std::move(m_retained);
    m_retained.clear();
    ReleaseCachedResourcesImpl(released);
}

void CXraCommandBuffer::RetainResource(CXraResource* resource)
{
    // Null is ignored. A resource retained twice gets two entries, which is harmless since both go
    // together.
    if (resource)
        m_retained.emplace_back(resource);
}
