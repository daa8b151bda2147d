/*
 * Copies one frame's texture onto another's by drawing a single textured quad, with no blending,
 * into the destination. The short overload forwards to the long one with no mirroring and no
 * inversion. The long one checks its arguments, takes the pipeline, quad and sampler from the
 * manager's shared programs, and builds its own render target and bindings before it records the
 * pass.
 */
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"

#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

EkResult EkCopyGpuVideoFrame(IEkVideoFrame* source, IEkVideoFrame* destination,
                             IEkVideoEffectResourceManager* manager)
{
    return EkCopyGpuVideoFrame(source, destination, manager, 0, false);
}

EkResult EkCopyGpuVideoFrame(IEkVideoFrame* source, IEkVideoFrame* destination,
                             IEkVideoEffectResourceManager* manager, int32_t mirror, bool invert)
{
    if (!source || !destination || !manager || !manager->GetCommonGpuPrograms())
        return EkErrNullPointer;
    CXraTexture* sourceTexture = source->GetTexture();
    CXraTexture* targetTexture = destination->GetTexture();
    if (!sourceTexture || !targetTexture)
        return EkErrNullPointer;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;

    // Variant 0 writes RGBA8, 2 RGBA16F.
    const int32_t variant = destination->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA8 ? 0 : 2;
    // The even variants do not blend, so a transparent source texel replaces what the destination
    // held.
    const CEkCommonGpuPrograms::SCopyEntry& entry =
        manager->GetCommonGpuPrograms()->copyTexture2D(variant);
    if (!entry.pipeline)
        return EkErrGpuResource;
    // Rendered (bottom-up) sources keep their way up with the flipped quad.
    const bool flipRows = (sourceTexture->GetOrientation() == XraOrientationBottomUp) != invert;
    // The sum is an index in QuadOrientation order: mirror 1 with a bottom-up source and no invert
    // gives 2 + 1 = 3, flipped both ways. A mirror value other than 1 adds nothing.
    const int32_t quad = (mirror == 1 ? 2 : 0) + (flipRows ? 1 : 0);

    auto renderTarget = CXraRef<CXraGraphicsRenderTarget>::Adopt(CXraGraphicsRenderTarget::Create(
        SXraColorAttachment::FromTexture(targetTexture), nullptr, 0));
    auto bindings = CXraRef<CXraShaderResourceBindings>::Adopt(
        context->CreateShaderResourceBindings({SXraShaderResourceBinding::MakeTexture(
            0, XraStageFragmentBit, sourceTexture, entry.sampler.Get())}));
    // Checked before encoding begins, so a failure here leaves no command encoding open.
    if (!renderTarget || !bindings)
        return EkErrGpuResource;
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return EkErrNoRenderContext;
    commands->BeginGraphicsPass(renderTarget.Get(), 0);
    commands->SetGraphicsPipelineState(entry.pipeline.Get());
    const SXraSize size = targetTexture->GetSize();
    // The viewport spans the whole destination, so a source of another size is stretched or shrunk
    // to fit.
    commands->SetViewport({0, 0, float(size.width), float(size.height), 0, 1});
    const SXraVertexBufferBinding vertices{entry.quads[quad].Get(), 0};
    commands->SetVertexBuffers(&vertices, 1, nullptr, 0, false);
    commands->SetShaderResourceBindings(bindings.Get());
    commands->Draw(4, 0, 1, 0);
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    return EkOk;
}
