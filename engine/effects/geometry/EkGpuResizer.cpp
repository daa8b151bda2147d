/*
 * Draws one GPU frame into another as a single textured quad. renderEffect checks the display
 * rotations and passes on to draw, which takes the matrix and corners from
 * EkComputeGpuResizerGeometry, picks a program variant and a sampler, fills the program's buffers
 * and encodes one pass. If mipmaps are asked for and the geometry differs, the source is first
 * replaced by a copy whose levels are generated in the same command buffer. The samplers are made
 * in InitRenderer and must exist before the first draw.
 */
#include "engine/effects/geometry/EkGpuResizer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkXraTextureVideoFrameWrapper.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <algorithm>
#include <iterator>

namespace {

// A 4x4 float matrix (64 bytes), then opacity and gain at 4 bytes each; it must match what
// writeUniforms writes.
constexpr int32_t kGpuResizerUniformBytes = 72;
// Four corners of x, y, u and v: 16 floats of 4 bytes.
constexpr int32_t kGpuResizerVertexBytes = 64;

// One filter serves for both shrinking and enlarging. Clamping to the edge keeps linear filtering
// from pulling in texels from the opposite border.
CXraRef<CXraSampler> sampler(CXraContext* context, int32_t filter, int32_t mipmap)
{
    return CXraRef<CXraSampler>::Adopt(
        context->GetSampler(0, filter, filter, mipmap, XraAddressClampToEdge, XraAddressClampToEdge,
                            XraAddressClampToEdge, 0));
}

// Null settings are allowed and give the default placement.
SEkGpuResizerPlacement placementOf(IEkEffectSettings* settings)
{
    SEkGpuResizerPlacement placement;
    if (!settings)
        return placement;
    placement.scale = float(settings->GetFloatVal(EkGpuResizerParamScale));
    placement.pan = float(settings->GetFloatVal(EkGpuResizerParamPan));
    placement.scan = float(settings->GetFloatVal(EkGpuResizerParamScan));
    placement.mirror = settings->GetBooleanVal(EkGpuResizerParamMirror);
    return placement;
}

// True only if rotation, rectangle, proxy scale and pixel aspect ratio all agree; at scale 1 the
// picture then covers the output exactly.
bool sameFrameGeometry(const SEkGpuResizerFrame& a, const SEkGpuResizerFrame& b)
{
    return a.displayRotation == b.displayRotation && EkIsSameVideoFrameRect(a.rect, b.rect) &&
           a.proxyScale == b.proxyScale && a.pixelAspectRatio == b.pixelAspectRatio;
}

} // namespace

void CEkGPUResizerDesc::defineParameters()
{
    // A negative scale flips both axes, so -1 turns the picture by half a turn at its normal size.
    defineFloatParam(EkGpuResizerParamScale, 1.0, -1000.0, 1000.0);
    defineFloatParam(EkGpuResizerParamPan, 0.0, -1.0, 1.0);
    defineFloatParam(EkGpuResizerParamScan, 1.0, 0.0, 1.0);
    defineColorParam(EkGpuResizerParamBackground, SEkColor());
    defineFloatParam(EkGpuResizerParamOpacity, 1.0, 0.0, 1.0);
    defineBooleanParam(EkGpuResizerParamMirror, false);
}

// Everything one draw decides before it encodes.
struct CEkGPUResizer::SDraw {
    SEkGpuResizerGeometry geometry;
    SEkColor background;
    // Set when the source lands on the output texel for texel. It selects nearest sampling, rules
    // out mipmaps and, without a background, makes the clear needless.
    bool identity = false;
    bool blend = false;
    // Multiplies colour, not opacity; it stays 1 unless the output is half float and the source
    // has no transfer characteristic.
    float gain = 1.0f;
    float opacity = 1.0f;
};

// Requests the two variants for outputs that are not half float, just for the sake of having them
// built; the returned entries are not used. Variants 2 and 3 are first requested by draw.
void CEkGPUResizer::buildPipelines()
{
    if (CEkCommonGpuPrograms* programs = resourceManager()->GetCommonGpuPrograms())
        for (int32_t variant : {0, 1})
            programs->drawTexture2DWithRGBGain(variant);
}

EkResult CEkGPUResizer::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    m_nearestSampler = sampler(context, XraFilterNearest, XraMipmapNone);
    m_linearSampler = sampler(context, XraFilterLinear, XraMipmapNone);
    // Blends between mipmap levels too, so it is used only with a texture from mipmappedCopy.
    m_mipmapSampler = sampler(context, XraFilterLinear, XraMipmapLinear);
    return EkOk;
}

void CEkGPUResizer::releaseRenderer()
{
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    m_mipmapSampler.Reset();
}

// Only inputs[0] is read, so there must be at least one input. A rotated source may go to an
// upright output (1 to 0 is one quarter turn), but an upright source to a rotated output (0 to 1)
// is refused.
EkResult CEkGPUResizer::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, IEkEffectContext*, int32_t flags)
{
    IEkVideoFrame* source = inputs[0];
    if (source->GetDisplayRotation() == 0 && output->GetDisplayRotation() != 0) {
        ekCritical("You can't change image's display rotaton to a from zero to a non-zero value!");
        return EkErrInvalidArg;
    }
    return draw(source, output, settings, flags);
}

// Copies the source into a texture of the same size and format that has room for mipmaps. The copy
// does not generate the smaller levels; draw does that before it samples. On success the caller
// owns the frame, and if the copying fails it is released and the pointer set back to null.
EkResult CEkGPUResizer::mipmappedCopy(IEkVideoFrame* source, IEkVideoFrame** copy)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraTexture* texture = source->GetTexture();
    auto made = CXraRef<CXraTexture>::Adopt(context->CreateTexture(
        texture->GetFormat(), texture->GetSize(), 1, XraTextureRenderTarget | XraTextureMipmapped));
    if (!made || !made->IsValid())
        return EkErrUnexpected;
    SEkRational ratio;
    source->GetPixelAspectRatio(&ratio);
    *copy = new CEkXraTextureVideoFrameWrapper(made.Get(), source->GetPixelFormat(), ratio, {1, 1},
                                               source->GetDisplayRotation());
    const EkResult copied = EkCopyGpuVideoFrame(source, *copy, resourceManager());
    if (EkFailed(copied)) {
        (*copy)->Release();
        *copy = nullptr;
    }
    return copied;
}

void CEkGPUResizer::writeUniforms(const SDraw& draw, CXraBuffer* uniforms)
{
    CXraMappedBuffer mapped(uniforms, 0, kGpuResizerUniformBytes);
    if (!mapped.Data())
        return;
    const CEkMatrix4x4& correction =
        CXraContext::GetCurrentContext()->GetClipSpaceCorrectionMatrix();
    CXraUniformBlockWriter writer(mapped.Data());
    // The correction stands on the left, so it acts last, on coordinates that the model matrix has
    // already taken to clip space. The order of the three writes is the layout of the uniform
    // block.
    writer.WriteMat4(correction.isIdentity() ? draw.geometry.model
                                             : correction * draw.geometry.model);
    writer.WriteFloat(draw.opacity);
    writer.WriteFloat(draw.gain);
}

void CEkGPUResizer::writeVertices(const SDraw& draw, CXraTexture* texture, CXraBuffer* vertices)
{
    // Rows stored bottom-up are sampled with flipped coordinates.
    const float f = texture->GetOrientation() == XraOrientationBottomUp ? 1.0f : 0.0f;
    const SEkGpuResizerGeometry& g = draw.geometry;
    // The corners run top left, bottom left, top right, bottom right, the zigzag order of a
    // triangle strip. With f = 0 the top corners get v = 0 and the bottom ones 1; with f = 1 they
    // swap.
    const float corners[16] = {g.left,  g.top, 0.0f, f, g.left,  g.bottom, 0.0f, 1.0f - f,
                               g.right, g.top, 1.0f, f, g.right, g.bottom, 1.0f, 1.0f - f};
    vertices->UploadData(0, corners, kGpuResizerVertexBytes);
}

// Null settings are allowed: background, gain and opacity then keep their defaults. Everything
// that depends on the source frame's own properties is read before the source may be swapped for
// its mipmapped copy.
EkResult CEkGPUResizer::draw(IEkVideoFrame* source, IEkVideoFrame* output,
                             IEkEffectSettings* settings, int32_t flags)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CEkCommonGpuPrograms* programs = resourceManager()->GetCommonGpuPrograms();
    if (!context || !programs || !source->GetTexture() || !output->GetTexture())
        return EkErrUnexpected;

    SDraw draw;
    if (settings)
        settings->GetColorVal(EkGpuResizerParamBackground, &draw.background);
    const SEkColor& bg = draw.background;
    // Any non-zero channel counts as a background, so opaque black (0, 0, 0, 1) is one and only
    // the all-zero colour means none.
    draw.blend = bg.red != 0.0f || bg.green != 0.0f || bg.blue != 0.0f || bg.alpha != 0.0f;
    const SEkGpuResizerPlacement placement = placementOf(settings);
    const SEkGpuResizerFrame sourceFrame = EkGpuResizerFrameOf(source);
    const SEkGpuResizerFrame outputFrame = EkGpuResizerFrameOf(output);
    draw.identity = placement.scale == 1.0f && sameFrameGeometry(sourceFrame, outputFrame);
    draw.geometry = EkComputeGpuResizerGeometry(sourceFrame, outputFrame, placement, flags);
    // Sources carrying a transfer characteristic are drawn as they are,
    // without the SDR gain.
    const bool hdr = source->GetAttribute(EkFrameAttrColorTransfer).toInt() != 0;
    const bool halfFloat = EkIsHalfFloatFrame(output);
    if (settings && halfFloat && !hdr)
        draw.gain = settings->GetSdrToHdrGain();
    if (settings)
        draw.opacity = float(settings->GetFloatVal(EkGpuResizerParamOpacity));

    // Bit 1 of the variant stands for a half float output and bit 0 for a background: half float
    // with a background gives 2 + 1 = 3.
    const CEkCommonGpuPrograms::SDrawEntry& entry =
        programs->drawTexture2DWithRGBGain((halfFloat ? 2 : 0) + (draw.blend ? 1 : 0));
    if (!entry.pipeline || !entry.uniforms || !entry.vertices)
        return EkErrUnexpected;

    SEkCountedHolder<IEkVideoFrame> mipmapped;
    // With identical geometry nothing is shrunk, so the copy and its levels would be wasted work.
    const bool useMipmaps = (flags & EkGpuResizerMipmapped) && !draw.identity;
    if (useMipmaps) {
        const EkResult copied = mipmappedCopy(source, &mipmapped.object);
        if (EkFailed(copied))
            return copied;
        source = mipmapped.object;
    }
    // Read after the swap, so that the vertices, the binding and the mipmap generation all refer
    // to the copy when there is one.
    CXraTexture* texture = source->GetTexture();
    CXraSampler* chosen = useMipmaps      ? m_mipmapSampler.Get()
                          : draw.identity ? m_nearestSampler.Get()
                                          : m_linearSampler.Get();
    // The buffers belong to the program entry and not to this object, so each draw has to fill
    // them anew.
    writeUniforms(draw, entry.uniforms.Get());
    writeVertices(draw, texture, entry.vertices.Get());

    auto renderTarget = CXraRef<CXraGraphicsRenderTarget>::Adopt(CXraGraphicsRenderTarget::Create(
        SXraColorAttachment::FromTexture(output->GetTexture()), nullptr, 0));
    auto bindings =
        CXraRef<CXraShaderResourceBindings>::Adopt(context->CreateShaderResourceBindings(
            {SXraShaderResourceBinding::MakeUniformBuffer(
                 0, XraStageVertexBit | XraStageFragmentBit, entry.uniforms.Get()),
             SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, chosen)}));
    if (!renderTarget || !bindings)
        return EkErrUnexpected;
    // The quad may leave part of the output uncovered, or be blended over the background; both
    // need a cleared target. An identity draw without a background covers every pixel itself.
    if (!draw.identity || draw.blend) {
        // The background, premultiplied, at the output's brightness.
        renderTarget->colorLoadAction = XraLoadClear;
        // Alpha is not multiplied by the gain: red 0.5 with alpha 0.5 and gain 2 clears to red 0.5
        // * 2 * 0.5 = 0.5 and alpha 0.5.
        const float scale = draw.gain * bg.alpha;
        const float clear[4] = {bg.red * scale, bg.green * scale, bg.blue * scale, bg.alpha};
        std::copy(std::begin(clear), std::end(clear), renderTarget->clearColor);
    }

    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return EkErrUnexpected;
    // The levels must be filled before the graphics pass samples them, and the blit pass has to be
    // closed before that pass begins.
    if (useMipmaps) {
        commands->BeginBlitPass();
        commands->GenerateMipmap(texture);
        commands->EndBlitPass();
    }
    commands->BeginGraphicsPass(renderTarget.Get(), 0);
    commands->SetGraphicsPipelineState(entry.pipeline.Get());
    // The viewport is the whole texture, so the placement comes from the matrix alone.
    const SXraSize size = output->GetTexture()->GetSize();
    commands->SetViewport({0, 0, float(size.width), float(size.height), 0, 1});
    const SXraVertexBufferBinding vertexBinding{entry.vertices.Get(), 0};
    commands->SetVertexBuffers(&vertexBinding, 1, nullptr, 0, false);
    commands->SetShaderResourceBindings(bindings.Get());
    commands->Draw(4, 0, 1, 0);
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    return EkOk;
}
