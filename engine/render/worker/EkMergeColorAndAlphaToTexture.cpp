/*
 * Combines a colour frame and a separate matte frame into a single texture. Both host frames are
 * uploaded, then drawn as one quad over a new render target with the manager's set-alpha program,
 * which samples the two textures side by side. On OpenGL the quad is flipped and the result is
 * marked top-down, and these two steps belong together. Failures give null, and the references
 * taken on the way are dropped by their holders.
 */
#include "engine/render/worker/EkMergeColorAndAlphaToTexture.h"

#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglTexture.h"

#include <cstring>

namespace {

// Both textures are sampled with the same 0 to 1 coordinates, so the matte only lines up if size
// and rotation agree. The offsets of the image rectangles are not compared.
bool sameGeometry(IEkVideoFrame* color, IEkVideoFrame* alpha)
{
    SEkImagePosition colorRect, alphaRect;
    color->GetImagePosition(&colorRect);
    alpha->GetImagePosition(&alphaRect);
    return color->GetDisplayRotation() == alpha->GetDisplayRotation() &&
           colorRect.width == alphaRect.width && colorRect.height == alphaRect.height;
}

// Four strip vertices (position, colour and matte coordinates, two floats
// each). The GL device fills the target bottom row first, so its quad is
// turned upside down to keep the uploaded rows' order.
void writeQuad(CXraContext* context, CXraBuffer* vertices)
{
    constexpr float kTexCoords[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    // The device type is asked at run time, as only OpenGL needs the flipped quad.
    const bool openGl = context->GetDeviceType() == XraDeviceOpenGL;
    float data[4][6];
    for (int corner = 0; corner < 4; ++corner) {
        const float* position = context->GetScreenQuadCorner(corner);
        // Flipping the lowest bit pairs corners 0 with 1 and 2 with 3, which share a horizontal
        // texture coordinate and differ in the vertical one. On OpenGL corner 0 therefore keeps
        // its own x and takes the y of corner 1, and the reverse.
        const float* partner = context->GetScreenQuadCorner(corner ^ 1);
        data[corner][0] = position[0];
        data[corner][1] = openGl ? partner[1] : position[1];
        // Colour and matte get identical coordinates: corner 2 carries 1, 0 in floats 2 and 3 and
        // again in floats 4 and 5.
        std::memcpy(&data[corner][2], kTexCoords[corner], sizeof kTexCoords[corner]);
        std::memcpy(&data[corner][4], kTexCoords[corner], sizeof kTexCoords[corner]);
    }
    // Four corners of six floats, 96 bytes in all, written from the start of the program's vertex
    // buffer.
    CXraMappedBuffer mapped(vertices, 0, int32_t(sizeof data));
    if (mapped.Data())
        std::memcpy(mapped.Data(), data, sizeof data);
}

bool drawMerged(CXraContext* context, const CEkCommonGpuPrograms::SSetAlphaEntry& program,
                CXraTexture* color, CXraTexture* alpha, CXraTexture* target)
{
    auto renderTarget = CXraRef<CXraGraphicsRenderTarget>::Adopt(
        CXraGraphicsRenderTarget::Create(SXraColorAttachment::FromTexture(target), nullptr, 0));
    auto bindings =
        CXraRef<CXraShaderResourceBindings>::Adopt(context->CreateShaderResourceBindings({
            SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, color,
                                                   program.colorSampler.Get()),
            SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, alpha,
                                                   program.alphaSampler.Get()),
        }));
    // Checked before encoding begins, so that this early return leaves no command encoding or pass
    // open.
    if (!renderTarget || !bindings)
        return false;
    // The vertex buffer belongs to the shared program and not to this draw, so it is filled each
    // time before the pass that reads it.
    writeQuad(context, program.vertices.Get());
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return false;
    commands->BeginGraphicsPass(renderTarget.Get(), 0);
    commands->SetGraphicsPipelineState(program.pipeline.Get());
    const SXraSize size = target->GetSize();
    // The viewport covers the whole target, which has the colour texture's size, so the picture is
    // drawn without scaling.
    commands->SetViewport({0, 0, float(size.width), float(size.height), 0, 1});
    const SXraVertexBufferBinding vertices{program.vertices.Get(), 0};
    commands->SetVertexBuffers(&vertices, 1, nullptr, 0, false);
    commands->SetShaderResourceBindings(bindings.Get());
    // Four vertices drawn once; as a strip they form the two triangles of the quad.
    commands->Draw(4, 0, 1, 0);
    // The pass is ended before the encoding that contains it.
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    return true;
}

} // namespace

// Needs a render context current on the calling thread. A non-null result carries one reference,
// which the caller has to release.
CXraTexture* EkMergeColorAndAlphaToTexture(IEkVideoFrame* color, IEkVideoFrame* alpha,
                                           IEkVideoEffectResourceManager* manager)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    // The null tests stand first because the later conditions call into the frames and the
    // manager. Frames that are not in host memory are refused, as both are uploaded below.
    if (!color || !alpha || !manager || !context || !manager->GetCommonGpuPrograms() ||
        color->GetMemoryLocation() != EkMemoryLocationHost ||
        alpha->GetMemoryLocation() != EkMemoryLocationHost || !sameGeometry(color, alpha))
        return nullptr;
    // These references keep the uploaded textures alive through the draw; the pointers taken from
    // them below are borrowed.
    CEkVideoFrameRef colorOnGpu, alphaOnGpu;
    if (EkFailed(EkUploadVideoFrameToGpu(color, manager, colorOnGpu.receive())) ||
        EkFailed(EkUploadVideoFrameToGpu(alpha, manager, alphaOnGpu.receive())))
        return nullptr;
    // The uploaded colour frame alone chooses the precision: RGBA8 pairs program 0 with an RGBA8
    // target, and any other format pairs program 2 with an RGBA16F target. The two choices must
    // stay in step.
    const bool eightBit = colorOnGpu->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA8;
    const CEkCommonGpuPrograms::SSetAlphaEntry& program =
        manager->GetCommonGpuPrograms()->setAlpha(eightBit ? 0 : 2);
    CXraTexture* colorTexture = colorOnGpu->GetTexture();
    auto merged = CXraRef<CXraTexture>::Adopt(
        context->CreateTexture(eightBit ? XraFormatRGBA8 : XraFormatRGBA16F,
                               colorTexture->GetSize(), 1, XraTextureRenderTarget));
    // The target and the pipeline are tested before drawMerged uses them. If the draw fails, the
    // target is released when its holder goes out of scope.
    if (!merged || !program.pipeline ||
        !drawMerged(context, program, colorTexture, alphaOnGpu->GetTexture(), merged.Get()))
        return nullptr;
    // The flipped quad left the rows in upload order.
    if (auto* openGlTexture = dynamic_cast<CXraOglTexture*>(merged.Get()))
        openGlTexture->SetOrientation(XraOrientationTopDown);
    // Gives the holder's reference to the caller, so the texture outlives this function while the
    // uploaded frames are let go.
    return merged.Take();
}
