/*
 * Records one draw into a texture with its own render target, bindings and command encoding, and
 * supplies the quads, samplers and fallback copy that effects prepare such draws with. A caller
 * fills an SEkGpuEffectPass and EkRunGpuEffectPass does the rest, keeping nothing between calls.
 * The quad helpers choose texture coordinates by the orientation of the source texture, so that a
 * picture stays upright whichever way its rows run.
 */
#include "engine/effects/color/EkGpuEffectPass.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"

#include <algorithm>

EkResult EkRunGpuEffectPass(const SEkGpuEffectPass& pass)
{
    if (!pass.pipeline || !pass.vertices || (!pass.target && !pass.attachment) ||
        std::find(pass.moreTargets.begin(), pass.moreTargets.end(), nullptr) !=
            pass.moreTargets.end())
        return EkErrNullPointer;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    // The order fixes the fragment outputs: the main target is output 0 and the others follow from
    // 1.
    std::vector<SXraColorAttachment> attachments = {
        pass.attachment ? *pass.attachment : SXraColorAttachment::FromTexture(pass.target)};
    for (CXraTexture* target : pass.moreTargets)
        attachments.push_back(SXraColorAttachment::FromTexture(target));
    auto renderTarget = CXraRef<CXraGraphicsRenderTarget>::Adopt(
        CXraGraphicsRenderTarget::Create(attachments, nullptr, pass.targetFlags));
    auto bindings = CXraRef<CXraShaderResourceBindings>::Adopt(
        context->CreateShaderResourceBindings(pass.bindings));
    // The target and bindings are made and checked before encoding begins, so a failure here
    // leaves no command buffer open.
    if (!renderTarget || !bindings)
        return EkErrGpuResource;
    renderTarget->colorLoadAction = pass.loadAction;
    for (int32_t channel = 0; channel < 4; ++channel)
        renderTarget->clearColor[channel] = pass.clearColor[channel];
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return EkErrUnexpected;
    // The blit pass must end before the graphics pass begins, and the draw may sample the levels
    // it makes.
    if (pass.mipmapped) {
        commands->BeginBlitPass();
        commands->GenerateMipmap(pass.mipmapped);
        commands->EndBlitPass();
    }
    commands->BeginGraphicsPass(renderTarget.Get(), 0);
    commands->SetGraphicsPipelineState(pass.pipeline);
    commands->SetViewport({0, 0, float(pass.width), float(pass.height), 0, 1});
    if (pass.scissor)
        commands->SetScissor(*pass.scissor);
    const SXraVertexBufferBinding vertices{pass.vertices, 0};
    commands->SetVertexBuffers(&vertices, 1, pass.indices, 0, pass.index32);
    commands->SetShaderResourceBindings(bindings.Get());
    if (pass.indices) {
        // Without a limit everything goes into one draw, and a count of 0 draws nothing. A count
        // of 30 with 12 per draw gives draws of 12, 12 and 6.
        const int32_t perDraw = pass.indicesPerDraw > 0 ? pass.indicesPerDraw : pass.count;
        for (int32_t first = 0, draw = 0; first < pass.count; first += perDraw, ++draw) {
            const int32_t count = std::min(perDraw, pass.count - first);
            if (pass.vertexBytesPerDraw <= 0) {
                // The vertices stay where they are and the draw moves on through the index buffer.
                commands->DrawIndexed(count, first, 0, 1, 0);
                continue;
            }
            // Here the vertices move and the indices start again from 0, so the index buffer needs
            // to hold only one draw's worth.
            const SXraVertexBufferBinding shifted{pass.vertices, draw * pass.vertexBytesPerDraw};
            commands->SetVertexBuffers(&shifted, 1, pass.indices, 0, pass.index32);
            commands->DrawIndexed(count, 0, 0, 1, 0);
        }
    }
    else
        commands->Draw(pass.count, 0, 1, 0);
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    return EkOk;
}

int32_t EkGpuEffectVariant(IEkVideoFrame* frame)
{
    return EkIsHalfFloatFrame(frame) ? 1 : 0;
}

// A null texture counts as top-down, so it gets the unflipped quad.
bool EkIsBottomUp(CXraTexture* texture)
{
    return texture && texture->GetOrientation() == XraOrientationBottomUp;
}

CXraBuffer* EkStandardQuad(CEkCommonGpuPrograms* programs, int32_t variant, CXraTexture* source)
{
    if (!programs)
        return nullptr;
    const CEkCommonGpuPrograms::SCopyEntry& entry =
        programs->copyTexture2D(EkCommonProgramVariant(variant));
    return entry
        .quads[EkIsBottomUp(source) ? CEkCommonGpuPrograms::QuadFlippedVertically
                                    : CEkCommonGpuPrograms::QuadAsIs]
        .Get();
}

void EkWriteTwoCoordinateQuad(CXraBuffer* vertices, bool firstBottomUp, bool secondBottomUp)
{
    EkWriteMultiCoordinateQuad(vertices, {firstBottomUp, secondBottomUp});
}

void EkWriteMultiCoordinateQuad(CXraBuffer* vertices, std::initializer_list<bool> bottomUps)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    // The array below has room for four coordinate pairs; with more, nothing is written and the
    // buffer keeps its contents.
    if (!vertices || !context || bottomUps.size() > kEkQuadMaxTextures)
        return;
    // Corners top-left, bottom-left, top-right, bottom-right; v runs down the
    // picture for a top-down texture and up it for a bottom-up one.
    const size_t stride = 2 + 2 * bottomUps.size();
    float data[4 * (2 + 2 * kEkQuadMaxTextures)];
    for (int32_t corner = 0; corner < 4; ++corner) {
        const float* position = context->GetScreenQuadCorner(corner);
        // The corner number holds both sides: 2 and 3 are right, odd ones are bottom.
        const float u = corner >= 2 ? 1.0f : 0.0f;
        const bool bottom = (corner & 1) != 0;
        float* vertex = data + size_t(corner) * stride;
        vertex[0] = position[0];
        vertex[1] = position[1];
        for (bool bottomUp : bottomUps) {
            vertex += 2;
            vertex[0] = u;
            // The bottom corners get v = 1 for a top-down texture and 0 for a bottom-up one; the
            // top corners get the opposite.
            vertex[1] = bottom != bottomUp ? 1.0f : 0.0f;
        }
    }
    vertices->UploadData(0, data, int32_t(4 * stride * sizeof(float)));
}

CXraRef<CXraSampler> EkEffectSampler(uint32_t slot, int32_t filter, int32_t wrap,
                                     int32_t mipmapFilter)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return {};
    return CXraRef<CXraSampler>::Adopt(
        context->GetSampler(slot, filter, filter, mipmapFilter, wrap, wrap, wrap, 0));
}

EkResult EkCopyInputAfterFailure(const char* why, const char* effectName, IEkVideoFrame* input,
                                 IEkVideoFrame* output, IEkVideoEffectResourceManager* manager)
{
    ekCritical("%s video effect=%s", why, effectName);
    // The outcome of the copy does not change the answer, which is an error even when the output
    // was filled.
    EkCopyGpuVideoFrame(input, output, manager);
    return EkErrUnexpected;
}

bool EkMakeSlotSamplers(CXraRef<CXraSampler>* samplers, uint32_t count, int32_t filter)
{
    bool made = true;
    for (uint32_t slot = 0; slot < count; ++slot) {
        samplers[slot] = EkEffectSampler(slot, filter, XraAddressClampToEdge);
        // The loop goes on after a failure, so each slot is assigned anew and none keeps an
        // earlier sampler.
        made = made && samplers[slot];
    }
    return made;
}
