// The download direction of "host_gpu_copier": a GPU frame read back as
// RGBA, or packed on the GPU into 4:2:2 texels (8 or 10 bits, with the host
// frame's matrix, range and transfer) and repacked on the host.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/geometry/EkHostGpuCopier.h"
#include "engine/effects/geometry/EkHostGpuCopierFrames.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameHdrInfo.h"
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkTenBitRepacking.h"

#include <algorithm>

namespace {

// The peak, relative to SDR white, that half-float frames are tone-mapped
// from when read back as RGBA.
constexpr float kRgbaReadBackPeak = 10.0f;
// Raw bits of the half float 2^-14, which is how the packing stores zero: x becomes (1 + x) 2^-14,
// so x = 0.5 is read back as the word 1536.
constexpr uint16_t kHalfBias = 1024;
constexpr uint16_t kLargestCode = 1023;

bool isBottomUp(CXraTexture* texture)
{
    return texture->GetOrientation() == XraOrientationBottomUp;
}

// Keeps every packed 10-bit word a code: a half-float target's white reads
// 1024 after its bias, and values outside 0..1 of a half-float source go
// beyond the codes of a normalised one.
void clampTenBitWords(uint16_t* words, size_t count, bool biased)
{
    // The bias stays in the words: biased ones are held to 1024..2047, plain ones to 0..1023. A
    // biased white of 2048 becomes 2047, which is code 1023 above the bias.
    const uint16_t low = biased ? kHalfBias : 0;
    const uint16_t high = uint16_t(low + kLargestCode);
    for (size_t i = 0; i < count; ++i)
        words[i] = std::clamp(words[i], low, high);
}

} // namespace

// Needs a current context and an input that has a texture. The size comes from the input's image
// rectangle, while the output's pixel format picks the path.
EkResult CEkHostGPUCopier::downloadGpuFrame(IEkVideoFrame* input, IEkVideoFrame* output)
{
    if (!CXraContext::GetCurrentContext() || !input->GetTexture())
        return EkErrUnexpected;
    SEkImagePosition rect;
    input->GetImagePosition(&rect);
    const uint32_t w = uint32_t(rect.width), h = uint32_t(rect.height);
    SEkImagePlanes host;
    output->GetHostPlanes(&host);
    const int32_t format = output->GetPixelFormat();
    switch (format) {
    case EK_PIXFMT_RGBA: {
        const EkResult result = downloadRgba(input, host, w, h);
        // Set only after a successful read, so a failed download leaves the attribute as it was.
        if (EkSucceeded(result))
            output->SetAttribute("non-premul", CEkVariant(false));
        return result;
    }
    case EK_PIXFMT_YUV420P:
    case EK_PIXFMT_YUYV422:
    case EK_PIXFMT_YUV420P10:
    case EK_PIXFMT_YUV422P10:
    case EK_PIXFMT_P010:
        return downloadYuv(input, output, host, w, h);
    default:
        ekCritical("Can't upload host frame(pixfmt=%d)!", format);
        return EkErrInvalidArg;
    }
}

// Half-float sources pass through the 8-bit target first; other sources are read directly from the
// input's own texture. Either way the host rows end up top row first.
EkResult CEkHostGPUCopier::downloadRgba(IEkVideoFrame* input, const SEkImagePlanes& host,
                                        uint32_t w, uint32_t h)
{
    CXraTexture* source = input->GetTexture();
    bool flip = isBottomUp(source);
    if (source->GetFormat() == XraFormatRGBA16F) {
        const EkResult mapped = toneMapToRgba8(input, kRgbaReadBackPeak, w, h);
        if (EkFailed(mapped))
            return mapped;
        source = m_holders[HolderRgbaTarget].texture();
        // The tone-mapping draw has already turned bottom-up rows over, so a second flip would put
        // the image upside down.
        flip = false;
    }
    if (!CXraContext::GetCurrentContext()->DownloadTexture(
            source, host.planes[0], uint32_t(host.lineSizes[0]), 0, 0, w, h, 0, 0))
        return EkErrUnexpected;
    if (flip)
        EkcFlipImageVerticallyInPlace(&host, EK_PIXFMT_RGBA, w, h);
    return EkOk;
}

// Packs on the GPU, reads the texels back, then repacks them on the host. Matrix, range, transfer
// and luminances are taken from the output frame, as it is the one that receives the YUV.
EkResult CEkHostGPUCopier::downloadYuv(IEkVideoFrame* input, IEkVideoFrame* output,
                                       const SEkImagePlanes& host, uint32_t w, uint32_t h)
{
    const int32_t format = output->GetPixelFormat();
    const int32_t transfer = EkHostGpuCopierTransfer(output);
    SHdrInfo info{};
    info.present = EkGetVideoFrameHdrInfo(output, info.luminances);
    const bool eightBit = format == EK_PIXFMT_YUV420P || format == EK_PIXFMT_YUYV422;
    // Must agree with the holder read below and with the texel size. A 10-bit output with transfer
    // 0 takes the plain packing even when the input is half float.
    const EPackTarget target = eightBit ? PackRgba8 : m_deepTarget;
    // 8-bit outputs of half-float frames are tone-mapped when there is no transfer.
    const bool hdr =
        eightBit ? input->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F : transfer != 0;
    const EkResult packed =
        packToYuy2(input, EkHostGpuCopierColorType(output), target, hdr, transfer, info, w, h);
    if (EkFailed(packed))
        return packed;
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraTexture* texels = m_holders[eightBit ? HolderRgbaTarget : HolderDeepTarget].texture();
    // One texel carries two pixels, rounded up for odd widths: 5 pixels need 3 texels.
    const uint32_t pairs = (w + 1) / 2;
    // The packed bytes already have this format's layout, so they go straight into the host plane
    // without the scratch buffer. Each row writes 4 bytes per pair, 12 for a width of 5.
    if (format == EK_PIXFMT_YUYV422)
        return context->DownloadTexture(texels, host.planes[0], uint32_t(host.lineSizes[0]), 0, 0,
                                        pairs, h, 0, 0)
                   ? EkOk
                   : EkErrUnexpected;
    // Four components of 8 or 16 bits. At 1920x1080 in 10 bits a row is 960 * 8 = 7680 bytes.
    const uint32_t texelBytes = eightBit ? 4 : 8;
    SEkImagePlanes read;
    read.planes[0] = hostBuffer(size_t(pairs) * texelBytes * h);
    read.lineSizes[0] = int32_t(pairs * texelBytes);
    if (!read.planes[0])
        return EkErrOutOfMemory;
    if (!context->DownloadTexture(texels, read.planes[0], uint32_t(read.lineSizes[0]), 0, 0, pairs,
                                  h, 0, 0))
        return EkErrUnexpected;
    if (eightBit) {
        EkcYuyvToYuv420P(&read, &host, w, h);
        return EkOk;
    }
    const bool biased = target == PackDeepHalf;
    // Runs before the repacking, which expects valid codes. The rows were read without padding, so
    // one pass over pairs * 4 * h words covers them all.
    clampTenBitWords(reinterpret_cast<uint16_t*>(read.planes[0]), size_t(pairs) * 4 * h, biased);
    if (format == EK_PIXFMT_YUV420P10)
        EkcYuyv16ToYuv420P10(&read, &host, w, h, biased);
    else if (format == EK_PIXFMT_YUV422P10)
        EkcYuyv16ToYuv422P10(&read, &host, w, h, biased);
    else
        EkcYuyv16ToP010(&read, &host, w, h, biased);
    return EkOk;
}

// Leaves its result in the holder of the target's kind, where the caller reads it before another
// draw reuses that holder.
EkResult CEkHostGPUCopier::packToYuy2(IEkVideoFrame* input, int32_t colorType, EPackTarget target,
                                      bool hdr, int32_t transfer, const SHdrInfo& info, uint32_t w,
                                      uint32_t h)
{
    CXraGraphicsPipelineState* state = packPipeline(target, hdr);
    if (!state)
        return EkErrUnexpected;
    CEkRenderTextureHolder& holder =
        m_holders[target == PackRgba8 ? HolderRgbaTarget : HolderDeepTarget];
    const uint32_t pairs = (w + 1) / 2;
    if (!holder.ensureSize(pairs, h, m_exactTargetSizes))
        return EkErrGpuResource;
    CXraTexture* source = input->GetTexture();
    // The uniform buffer is shared by the copier's passes, so it is filled anew before this draw.
    writeRgbToYuvUniforms(colorType, target, source);
    CXraBuffer* hdrParams = hdr ? hdrBlock(transfer, info, false) : nullptr;
    if (hdr && !hdrParams)
        return EkErrUnexpected;
    // An odd width reaches one pixel beyond the image for the last pair's Y1.
    const float extent = float(pairs * 2);
    // With a width of 5 the quad spans 6 source pixels over 3 texels. The first texel's centre
    // falls at x = 1, between two pixels, and half a pixel to either side lie their centres, 0.5
    // and 1.5.
    const SQuadSource packed{source, extent, float(h), isBottomUp(source)};
    return draw(state, &packed, 1, hdrParams, holder.texture(), pairs, h);
}

// Draws into the same holder that 8-bit packing uses, so the result lasts only until the next such
// pass.
EkResult CEkHostGPUCopier::toneMapToRgba8(IEkVideoFrame* input, float peak, uint32_t w, uint32_t h)
{
    CXraGraphicsPipelineState* state = toneMapPipeline();
    if (!state)
        return EkErrUnexpected;
    CEkRenderTextureHolder& holder = m_holders[HolderRgbaTarget];
    if (!holder.ensureSize(w, h, m_exactTargetSizes))
        return EkErrGpuResource;
    // The peak takes the first 4 bytes of the block, over whatever the previous pass wrote there.
    if (m_uniformBuffer) {
        CXraMappedBuffer mapped(m_uniformBuffer.Get(), 0, 4);
        if (mapped.Data())
            CXraUniformBlockWriter(mapped.Data()).WriteFloat(peak);
    }
    CXraTexture* source = input->GetTexture();
    // The image's extent, not the whole texture: pooled textures are larger.
    const SQuadSource image{source, float(w), float(h), isBottomUp(source)};
    return draw(state, &image, 1, nullptr, holder.texture(), w, h);
}
