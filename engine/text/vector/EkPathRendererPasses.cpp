// The path renderer's passes: winding counts into the stencil, the cover
// pass that shades where they are not zero, and the composition of a
// resolved multisampled fill onto the target.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/text/vector/EkPathGeometry.h"
#include "engine/text/vector/EkPathRenderer.h"

#include <algorithm>

namespace {

constexpr int32_t kCoverUniforms = 1;
// Index of the third uniform buffer, apart from the blocks of the stencil and cover passes, so
// prepareResolve can fill it without disturbing theirs.
constexpr int32_t kComposeUniforms = 2;
// Render-API load and store actions beside EXraLoadAction.
constexpr int32_t kDontCare = 0;

using CRenderTargetRef = CXraRef<CXraGraphicsRenderTarget>;

// Opens the pass and leaves it open; each caller ends it after drawing. The scissor rectangle
// starts at (1, 1): a 100 x 50 target gives 98 x 48, and a target 1 or 2 pixels wide gives width
// 0. keepBorder has to agree with the scissor setting the pass's pipeline was chosen with.
void beginPass(CXraCommandBuffer* commands, CXraGraphicsRenderTarget* target,
               const SEkPathViewport& viewport, bool keepBorder, const SXraSize& targetSize)
{
    commands->BeginGraphicsPass(target, 0);
    commands->SetViewport({float(viewport.x), float(viewport.y), float(viewport.width),
                           float(viewport.height), 0.0f, 1.0f});
    if (keepBorder)
        commands->SetScissor(
            {1, 1, std::max(targetSize.width - 2, 0), std::max(targetSize.height - 2, 0)});
}

// Both path passes go through here with the same batches, so the cover pass reaches every pixel
// the stencil pass counted. With no batches the pass still runs its load actions, including a
// clear.
void drawBatches(CXraCommandBuffer* commands, const CEkPathGeometry& geometry)
{
    for (const CEkPathGeometry::SBatch& batch : geometry.batches()) {
        const SXraVertexBufferBinding vertices{batch.vertices.Get(), 0};
        commands->SetVertexBuffers(&vertices, 1, batch.indices.Get(), 0, false);
        commands->DrawIndexed(batch.indexCount, 0, 0, 1, 0);
    }
}

// The stencil buffer only carries winding counts from the stencil pass to
// the cover pass: no depth, and nothing kept after the cover pass.
void attachStencil(CXraGraphicsRenderTarget* target, int32_t loadAction, bool store)
{
    target->stencilLoadAction = loadAction;
    target->stencilClearValue = 0;
    // The stencil pass stores, because the cover pass loads the counts in a separate pass. The
    // cover pass is their last reader and stores nothing.
    target->stencilStoreAction = store ? 1 : kDontCare;
    target->depthLoadAction = kDontCare;
    target->depthStoreAction = kDontCare;
}

} // namespace

void CEkPathRenderer::writeUniforms(int32_t index, const CEkMatrix4x4& matrix,
                                    const SEkPathFill& fill, bool cover)
{
    CXraMappedBuffer mapped(m_uniformBuffers[index].Get(), 0, 84);
    if (!mapped.Data())
        return;
    CXraUniformBlockWriter writer(mapped.Data());
    writer.WriteMat4(matrix);
    // The stencil pass uses the solid-colour program, so its block gets a colour too; white is a
    // filler, as that pass writes no colour.
    if (!cover) {
        writer.WriteVec4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    else if (fill.kind != EkPathFillSolid) {
        // The gradient goes in as its start and the vector to its end: from (10, 20) to (110, 20)
        // this writes (10, 20) and (100, 0).
        writer.WriteVec2(fill.gradientStartX, fill.gradientStartY);
        writer.WriteVec2(fill.gradientEndX - fill.gradientStartX,
                         fill.gradientEndY - fill.gradientStartY);
        writer.WriteFloat(1.0f);
    }
    else {
        // Colour is premultiplied by alpha: red 1 with alpha 0.5 is written as (0.5, 0, 0, 0.5).
        writer.WriteVec4(fill.red * fill.alpha, fill.green * fill.alpha, fill.blue * fill.alpha,
                         fill.alpha);
    }
}

// Needs draw.colorBuffer, so it runs after prepareRenderBuffers. Everything composeResolved reads
// later is made here, before encoding, where a failure can still abandon the draw.
bool CEkPathRenderer::prepareResolve(SDraw& draw)
{
    CEkRenderTextureHolder& holder = draw.format ? m_resolveTexture16F : m_resolveTexture8;
    const SXraSize size = draw.target->GetSize();
    if (!holder.ensureSize(uint32_t(size.width), uint32_t(size.height), false))
        return false;
    draw.resolveTexture = holder.texture();
    // This attachment is built just to learn the row offset, which the quad's texture coordinates
    // need now; coverPass builds its own from the same buffer and texture.
    SXraColorAttachment attachment = SXraColorAttachment::FromRenderBuffer(draw.colorBuffer);
    attachment.SetResolveTexture(draw.resolveTexture);
    draw.resolveRowOffset = attachment.GetResolveRowOffset();

    // The quad that draws the resolved region back over the same pixels.
    const SEkPathViewport& region = draw.visible;
    // Coordinates are divided by the texture's own size, which need not equal the target's. For a
    // region of 300 x 200 at the origin, a 512 x 256 texture and a row offset of 56, s runs from 0
    // to 300 / 512 = 0.586 and t from 56 / 256 = 0.219 to 1.
    const SXraSize resolved = draw.resolveTexture->GetSize();
    const float s0 = float(region.x) / float(resolved.width);
    const float s1 = float(region.x + region.width) / float(resolved.width);
    float t0 = float(region.y + draw.resolveRowOffset) / float(resolved.height);
    float t1 = float(region.y + draw.resolveRowOffset + region.height) / float(resolved.height);
    // A bottom-up texture counts rows from the other edge: t of 0.219 and 1 become 0.781 and 0.
    if (draw.resolveTexture->GetOrientation() == XraOrientationBottomUp) {
        t0 = 1.0f - t0;
        t1 = 1.0f - t1;
    }
    const float texCoords[4][2] = {{s0, t0}, {s0, t1}, {s1, t0}, {s1, t1}};
    float quad[16];
    for (int32_t corner = 0; corner < 4; ++corner) {
        // Corner i takes texCoords[i], so that table has to follow the corner order of the
        // context. The quad is not scaled to the region here; composeResolved does that through
        // its viewport.
        const float* position = m_context->GetScreenQuadCorner(corner);
        quad[4 * corner + 0] = position[0];
        quad[4 * corner + 1] = position[1];
        quad[4 * corner + 2] = texCoords[corner][0];
        quad[4 * corner + 3] = texCoords[corner][1];
    }
    if (!m_quadVertexBuffer || !m_quadVertexBuffer->UploadData(0, quad, int32_t(sizeof(quad))))
        return false;
    CXraMappedBuffer mapped(m_uniformBuffers[kComposeUniforms].Get(), 0, 4);
    if (!mapped.Data())
        return false;
    CXraUniformBlockWriter(mapped.Data()).WriteFloat(1.0f);
    return composeBindings(draw.format, draw.resolveTexture) != nullptr;
}

CXraShaderResourceBindings* CEkPathRenderer::composeBindings(int32_t format,
                                                             CXraTexture* resolveTexture)
{
    CXraRef<CXraShaderResourceBindings>& bindings = m_composeBindings[format];
    // The bindings hold the texture they name: a pointer seen again is the same texture.
    if (!bindings || m_composeBindingsTexture[format] != resolveTexture) {
        // Nearest sampling suffices because the quad covers exactly as many target pixels as the
        // region has texels.
        bindings = CXraRef<CXraShaderResourceBindings>::Adopt(
            m_context->CreateShaderResourceBindings(std::vector<SXraShaderResourceBinding>{
                SXraShaderResourceBinding::MakeUniformBuffer(
                    0, XraStageFragmentBit, m_uniformBuffers[kComposeUniforms].Get()),
                SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, resolveTexture,
                                                       m_nearestSampler.Get())}));
        // If creation fails the key stays null along with the bindings, and the next draw tries
        // again.
        m_composeBindingsTexture[format] = bindings ? resolveTexture : nullptr;
    }
    return bindings.Get();
}

void CEkPathRenderer::stencilPass(CXraCommandBuffer* commands, const SDraw& draw,
                                  const CEkPathGeometry& geometry)
{
    const int32_t flags =
        draw.mode.implicitMultisample ? XraRenderTargetMultisampledRenderToTexture : 0;
    auto target = CRenderTargetRef::Adopt(
        CXraGraphicsRenderTarget::Create(std::vector<SXraColorAttachment>{}, draw.stencil, flags));
    // When prepareRenderBuffers has already cleared the part in use, that part is kept; otherwise
    // the load action clears the whole buffer. Either way counting starts from 0.
    attachStencil(target.Get(), draw.stencilPartial ? XraLoadKeep : XraLoadClear, true);
    // The full viewport is set, not the visible part: clip space maps onto all of it, and a
    // cropped one would squeeze the path. No scissor applies, since the border is protected where
    // colour reaches the target.
    beginPass(commands, target.Get(), draw.viewport, false, draw.target->GetSize());
    commands->SetGraphicsPipelineState(draw.stencilPipeline);
    commands->SetShaderResourceBindings(m_stencilBindings.Get());
    drawBatches(commands, geometry);
    commands->EndGraphicsPass();
}

void CEkPathRenderer::coverPass(CXraCommandBuffer* commands, const SDraw& draw,
                                const CEkPathGeometry& geometry)
{
    const SEkPathDrawMode& mode = draw.mode;
    SXraColorAttachment attachment;
    int32_t flags = 0;
    int32_t loadAction = mode.clear ? XraLoadClear : XraLoadKeep;
    bool storeColor = true;
    if (mode.explicitMultisample()) {
        attachment = SXraColorAttachment::FromRenderBuffer(draw.colorBuffer);
        attachment.SetResolveTexture(draw.resolveTexture);
        attachment.SetResolveRegion(draw.visible.x, draw.visible.y, draw.visible.width,
                                    draw.visible.height);
        // The fill starts on a cleared buffer rather than on the target's contents, so the clear
        // flag is left to composeResolved. The samples themselves are not stored; the resolved
        // region is what gets read afterwards.
        loadAction = draw.colorPartial ? XraLoadKeep : XraLoadClear;
        storeColor = false;
    }
    else {
        attachment = SXraColorAttachment::FromTexture(draw.target);
        // Matches the flag stencilPass gave its target, as both passes share one multisampled
        // stencil buffer.
        if (mode.implicitMultisample)
            flags = XraRenderTargetMultisampledRenderToTexture;
    }
    auto target =
        CRenderTargetRef::Adopt(CXraGraphicsRenderTarget::Create(attachment, draw.stencil, flags));
    target->colorLoadAction = loadAction;
    target->colorStoreAction = storeColor ? 1 : kDontCare;
    attachStencil(target.Get(), XraLoadKeep, false);
    beginPass(commands, target.Get(), draw.viewport, mode.keepBorder && !mode.explicitMultisample(),
              draw.target->GetSize());
    commands->SetGraphicsPipelineState(draw.coverPipeline);
    commands->SetShaderResourceBindings(draw.coverBindings);
    drawBatches(commands, geometry);
    commands->EndGraphicsPass();
}

// Runs after coverPass has ended and resolved its image. This is where an explicitly multisampled
// fill first touches the target, so the clear, the border scissor and the compose pipeline chosen
// for the blend mode take effect here.
void CEkPathRenderer::composeResolved(CXraCommandBuffer* commands, const SDraw& draw)
{
    auto target = CRenderTargetRef::Adopt(CXraGraphicsRenderTarget::Create(
        SXraColorAttachment::FromTexture(draw.target), nullptr, 0));
    target->colorLoadAction = draw.mode.clear ? XraLoadClear : XraLoadKeep;
    // The visible part is the viewport because it is the region that was resolved, and the quad's
    // coordinates were computed for it.
    beginPass(commands, target.Get(), draw.visible, draw.mode.keepBorder, draw.target->GetSize());
    commands->SetGraphicsPipelineState(draw.composePipeline);
    commands->SetShaderResourceBindings(m_composeBindings[draw.format].Get());
    const SXraVertexBufferBinding quad{m_quadVertexBuffer.Get(), 0};
    commands->SetVertexBuffers(&quad, 1, nullptr, 0, false);
    commands->Draw(4, 0, 1, 0);
    commands->EndGraphicsPass();
}
