/*
 * Carries frames between host memory and GPU textures, with the direction chosen in renderEffect
 * from where the two frames live. For an upload, prepareHostPlanes first repacks formats the GPU
 * path cannot take; the planes then go into holder textures, and a quad is drawn whose fragment
 * program converts them into the output. Plain RGBA and, on a software rasterizer, simple YUV skip
 * the draw and are uploaded directly. Pipelines are cached in slots on first use. The draws share
 * one uniform buffer, one vertex buffer and one render target, so each must finish its writes and
 * encoding before the next starts.
 */
#include "engine/effects/geometry/EkHostGpuCopier.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkHostGpuCopierFrames.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/frames/EkVideoFrameHdrInfo.h"
#include "engine/render/image/EkFloatYuvToRgba.h"
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkTenBitRepacking.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglTexture.h"

#include <algorithm>
#include <new>

namespace {

// Room for the largest quad: four corners with four float2 attributes each, 4 * 4 * 8 = 128 bytes.
constexpr int32_t kHostGpuCopierVertexBytes = 128;
constexpr int32_t kHolderAlignment = 128;
constexpr size_t kHostBufferGranularity = 65536;
// Failures to grow the scratch buffer this large or larger are logged.
constexpr size_t kReportedAllocationBytes = 524288;
// The render API's feature of rendering into half-float textures.
constexpr int32_t kHalfFloatRenderingFeature = 3;

// Indexed by EShuffle. Each four-channel order is followed directly by its premultiplying twin,
// because uploadRgb adds 1 to reach it.
const char* const kShuffleFragments[] = {"ShuffleFromRGBA", "ShuffleFromRGBAPremultiply",
                                         "ShuffleFromBGRA", "ShuffleFromBGRAPremultiply",
                                         "ShuffleFromARGB", "ShuffleFromARGBPremultiply",
                                         "ShuffleFromR"};

struct SUploadShaders {
    const char* vertex;
    const char* fragment;
    // One position plus one texture coordinate per plane: 4 for three planes, 3 for luma with
    // paired chroma, 2 for a single plane. It has to agree with the number of planes yuvPlanes
    // returns, since draw derives its vertex stride from that.
    int32_t attributeCount; // float2 attributes, position first
};
// Indexed directly by EUpload, so the rows must keep the order of that enum.
const SUploadShaders kUploadShaders[] = {
    {"UploadYuv420P", "UploadYuv420P", 4},     {"HostGpuCopierCommon", "UploadYuy2", 2},
    {"UploadNV12", "UploadNV12_rg", 3},        {"UploadYuv420P", "UploadYuv420P10", 4},
    {"UploadNV12", "UploadYuvP010_rg", 3},     {"UploadYuv420P", "UploadYuv420PWithHDR", 4},
    {"UploadNV12", "UploadNV12WithHDR_rg", 3}, {"UploadYuv420P", "UploadYuv420P10WithHDR", 4},
    {"UploadNV12", "UploadYuvP010WithHDR", 3},
};

// Packing stages by HDR and target (RGBA8, RGBA16, RGBA16F).
const char* const kPackFragments[2][3] = {
    {"CopyToYuy2", "CopyToYuy2P10", "CopyToYuy2P10"},
    {"CopyToYuy2WithHDR", "CopyToYuy2P10WithHDR", "CopyToYuy2P10WithHDR"}};

// Second index of the shuffle and upload pipeline slots: a pipeline is tied to its target format,
// so RGBA8 and half-float outputs need one each.
int32_t variantOf(IEkVideoFrame* frame)
{
    return EkIsHalfFloatFrame(frame) ? 1 : 0;
}

int32_t variantFormat(int32_t variant)
{
    return variant == 1 ? XraFormatRGBA16F : XraFormatRGBA8;
}

bool isGpuTextureFrame(IEkVideoFrame* frame)
{
    const int32_t format = frame->GetPixelFormat();
    return format == EK_PIXFMT_TEXTURE_RGBA8 || format == EK_PIXFMT_TEXTURE_RGBA16F;
}

// On the OpenGL device a texture's rows default to bottom-up; the copier
// writes them top row first.
void markTopDown(CXraTexture* texture)
{
    if (auto* openGlTexture = dynamic_cast<CXraOglTexture*>(texture))
        openGlTexture->SetOrientation(XraOrientationTopDown);
}

bool isOpenGLES(CXraContext* context)
{
    auto* openGl = dynamic_cast<CXraOglContext*>(context);
    return openGl && openGl->GetGLContext() && openGl->GetGLContext()->isOpenGLES();
}

bool isSoftwareRasterizer(CXraContext* context)
{
    auto* openGl = dynamic_cast<CXraOglContext*>(context);
    return openGl && openGl->IsSoftwareRasterizer();
}

} // namespace

int32_t EkHostGpuCopierColorType(IEkVideoFrame* frame)
{
    int32_t matrix = 0;
    bool fullRange = false;
    EkGetVideoFrameYuvColorInfo(frame, &matrix, &fullRange);
    // Gives 1 to 3 for limited range and 4 to 6 for full range. Matrix 1 maps to 1, matrix 2 to 3
    // and any other value to 2, so matrix 2 in full range yields 6.
    const int32_t base = matrix == 1 ? 1 : matrix == 2 ? 3 : 2;
    return fullRange ? base + 3 : base;
}

int32_t EkHostGpuCopierTransfer(IEkVideoFrame* frame)
{
    // uploadHostFrame takes zero as SDR and any other value as a reason to use an HDR program.
    return frame->GetAttribute("color-transfer-characteristic").toInt();
}

void CEkHostGPUCopier::getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats)
{
    *formats = {6, 0, 1, 4, 5, 7, 8, 10, 11, 9, 14, 15, 16, 12, 13};
}

EkResult CEkHostGPUCopier::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrUnexpected;
    // Both flags and the capabilities below are read once here and steer later choices, so they
    // belong to the context that is current during this call.
    m_exactPlaneSizes = context->GetConventionFlag(0);
    m_exactTargetSizes = context->GetConventionFlag(1);
    m_softwareRasterizer = isSoftwareRasterizer(context);
    m_halfFloatRendering = context->IsFeatureSupported(kHalfFloatRenderingFeature);
    m_uniformBuffer = CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(
        XraBufferUniform, XraBufferUpdateDynamic, kHostGpuCopierUniformBytes));
    m_vertexBuffer = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kHostGpuCopierVertexBytes));
    // One sampler per plane slot; draw pairs source i with m_samplers[i].
    for (uint32_t slot = 0; slot < 3; ++slot)
        m_samplers[slot] = CXraRef<CXraSampler>::Adopt(context->GetSampler(
            slot, XraFilterNearest, XraFilterNearest, XraMipmapNone, XraAddressClampToEdge,
            XraAddressClampToEdge, XraAddressClampToEdge, 0));
    const auto supports = [context](int32_t format) { return context->GetPixelFormatCaps(format); };
    // Where the red formats are missing, luminance formats stand in. A chroma pair then has its
    // second value in alpha instead of green, which m_chromaPairsInAlpha records for
    // uploadPipeline.
    const int32_t one = supports(XraFormatR8) ? XraFormatR8 : XraFormatL8;
    m_chromaPairsInAlpha = !supports(XraFormatRG8);
    const int32_t two = m_chromaPairsInAlpha ? XraFormatLA8 : XraFormatRG8;
    // A context with only one of the 16-bit normalised plane formats counts
    // as having neither, so that every 10-bit plane is scaled alike.
    m_deepNormalized = supports(XraFormatR16) && supports(XraFormatRG16);
    // If neither the normalised nor the half-float pair is available, prepareHostPlanes turns down
    // every ten-bit input.
    m_hasDeepPlanes = m_deepNormalized || (supports(XraFormatR16F) && supports(XraFormatRG16F));
    const int32_t deepOne = m_deepNormalized ? XraFormatR16 : XraFormatR16F;
    const int32_t deepTwo = m_deepNormalized ? XraFormatRG16 : XraFormatRG16F;
    // OpenGL ES takes the half-float target whatever else it reports; other contexts take it only
    // when RGBA16 is missing and RGBA16F is present.
    const bool halfTarget =
        isOpenGLES(context) || (!supports(XraFormatRGBA16) && supports(XraFormatRGBA16F));
    m_deepTarget = halfTarget ? PackDeepHalf : PackDeepNormalized;
    // The list is rebuilt from empty, because a second initialisation would otherwise append
    // holders behind the old ones and shift nothing into their place.
    m_holders.clear();
    // Holders in the order of their roles.
    const auto add = [this](std::initializer_list<int32_t> formats, bool renderTarget) {
        for (int32_t format : formats)
            m_holders.emplace_back(format, renderTarget, kHolderAlignment);
    };
    // A holder's position is its EHolder value, so a reordered entry would send a plane into a
    // texture of the wrong format. Five 8-bit plane textures come first, then four deep ones, then
    // the two render targets.
    add({XraFormatRGBA8, one, one, one, two}, false);
    add({deepOne, deepOne, deepOne, deepTwo}, false);
    add({XraFormatRGBA8, halfTarget ? XraFormatRGBA16F : XraFormatRGBA16}, true);
    return EkOk;
}

void CEkHostGPUCopier::buildPipelines()
{
    // Builds the RGBA8 variants ahead of time so that the first frame need not wait for them.
    // Results are ignored: a pipeline that fails here leaves its slot empty and is tried again
    // when a draw asks for it. Half-float variants are left to their first use.
    for (int32_t kind = 0; kind < ShuffleCount; ++kind)
        shufflePipeline(EShuffle(kind), 0);
    uploadPipeline(UploadYuv420P, 0);
    uploadPipeline(UploadNV12, 0);
    packPipeline(PackRgba8, false);
    // Walks the enum from UploadYuv420P10 to its end, so a kind added after that one is built here
    // too.
    for (int32_t kind = UploadYuv420P10; kind < UploadCount; ++kind)
        uploadPipeline(EUpload(kind), 0);
    toneMapPipeline();
}

void CEkHostGPUCopier::releaseRenderer()
{
    for (auto& kinds : m_shufflePipelines)
        for (auto& pipeline : kinds)
            pipeline.Reset();
    for (auto& kinds : m_uploadPipelines)
        for (auto& pipeline : kinds)
            pipeline.Reset();
    for (auto& kinds : m_packPipelines)
        for (auto& pipeline : kinds)
            pipeline.Reset();
    m_toneMapPipeline.Reset();
    // Clearing the holders first means releaseCachedResources finds none left to release and only
    // drops the host buffer, the bindings and the render target.
    m_holders.clear();
    releaseCachedResources();
    m_uniformBuffer.Reset();
    m_vertexBuffer.Reset();
    for (auto& sampler : m_samplers)
        sampler.Reset();
}

void CEkHostGPUCopier::releaseCachedResources()
{
    // Releases the holders' contents but keeps the holders, because their positions must stay
    // valid; uploadPlanes calls ensureSize before it uses one again.
    for (CEkRenderTextureHolder& holder : m_holders)
        holder.release();
    m_hostBuffer = {};
    // The cached bindings hold references to plane textures, so those textures would live on if
    // only the holders let go of them.
    m_reusedBindings.Reset();
    m_reusedBindingList = {};
    m_renderTarget.Reset();
}

uint8_t* CEkHostGPUCopier::hostBuffer(size_t bytes)
{
    // The buffer grows but does not shrink between frames. The pointer returned is good only until
    // a later call has to grow the buffer, and all callers share the same bytes.
    if (m_hostBuffer.size() >= bytes)
        return m_hostBuffer.data();
    // Rounds up to whole 64 KiB blocks so that small size changes do not reallocate. A 1920 x 1080
    // RGBA image needs 8294400 bytes, or 126.6 blocks, and gets 127 blocks, 8323072 bytes.
    const size_t rounded =
        (bytes + kHostBufferGranularity - 1) / kHostBufferGranularity * kHostBufferGranularity;
    try {
        m_hostBuffer.resize(rounded);
    }
    catch (const std::bad_alloc&) {
        // The old contents are given up as well, so size() is 0 and the next call tries a fresh
        // allocation. Callers turn the null result into EkErrOutOfMemory.
        m_hostBuffer = {};
        if (rounded >= kReportedAllocationBytes)
            ekCritical("Failed to allocate %zu bytes", rounded);
        return nullptr;
    }
    return m_hostBuffer.data();
}

EkResult CEkHostGPUCopier::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                        IEkEffectSettings* settings, IEkEffectContext*, int32_t)
{
    IEkVideoFrame* input = inputs[0];
    const int32_t location = input->GetMemoryLocation();
    // Exactly one of the frames must be on the GPU; a copy within the same kind of memory is
    // refused.
    if (location == output->GetMemoryLocation()) {
        ekCritical("Both input and output frames are %s!",
                   location == EkMemoryLocationGpu ? "GPU frame" : "host frame");
        return EkErrInvalidArg;
    }
    if (output->GetMemoryLocation() != EkMemoryLocationGpu)
        return downloadGpuFrame(input, output);
    // Without settings the gain is 1.
    return uploadHostFrame(input, output, settings ? settings->GetSdrToHdrGain() : 1.0f);
}

EkResult CEkHostGPUCopier::prepareHostPlanes(IEkVideoFrame* input, uint32_t w, uint32_t h,
                                             SHostPlanes* prepared)
{
    // The result starts as a view of the input's own planes and is replaced only if a conversion
    // below is needed.
    input->GetHostPlanes(&prepared->planes);
    const int32_t format = input->GetPixelFormat();
    prepared->format = format;
    const bool tenBit =
        format == EK_PIXFMT_YUV420P10 || format == EK_PIXFMT_YUV422P10 || format == EK_PIXFMT_P010;
    if (tenBit && !m_hasDeepPlanes)
        return EkErrUnexpected;
    if (format == EK_PIXFMT_P010 && !m_halfFloatRendering)
        return EkErrUnexpected;
    // Without half-float rendering, planar ten-bit input falls back to 8-bit 4:2:0, and 4:2:2
    // loses half of its chroma rows as well. P010 has no such fallback and was refused above.
    const bool reduce =
        (format == EK_PIXFMT_YUV420P10 || format == EK_PIXFMT_YUV422P10) && !m_halfFloatRendering;
    const bool rgb24 = format == EK_PIXFMT_RGB24 || format == EK_PIXFMT_BGR24;
    // P010 words into half-float plane textures: 1024 + code reads as
    // 2^-14 (1 + code / 1024), which the upload's scale and offset undo.
    const bool rebias = format == EK_PIXFMT_P010 && !m_deepNormalized &&
                        !input->GetAttribute("low_bit_valid_in_component").toBool();
    // Formats that need no repacking leave with the input's pointers and no copy. As an example of
    // the rebias, code 512 becomes 1536, whose half-float exponent field is 1 and mantissa 512, so
    // it reads as 1.5 * 2^-14.
    if (!reduce && !rgb24 && !rebias)
        return EkOk;
    // Rebiasing changes sample values but not the layout, so P010 keeps its format. The other two
    // cases report the new format, which is what uploadHostFrame switches on.
    const int32_t converted = reduce ? EK_PIXFMT_YUV420P : rgb24 ? EK_PIXFMT_RGBA : format;
    uint8_t* buffer = hostBuffer(EkcImageBufferSize(converted, w, h, 4));
    if (!buffer)
        return EkErrOutOfMemory;
    // The row alignment of 4 must be the same as in the size computed above, or the planes would
    // not fit the buffer.
    SEkImagePlanes destination;
    EkcGetImagePlanesLayout(&destination, buffer, converted, w, h, 4);
    const SEkImagePlanes& source = prepared->planes;
    if (format == EK_PIXFMT_YUV420P10 && reduce)
        EkcYuv420P10ToYuv420P(&source, &destination, w, h);
    else if (reduce)
        EkcYuv422P10ToYuv420P(&source, &destination, w, h);
    else if (rebias)
        EkcP010ToBiasedSamples(&source, &destination, w, h, 1024);
    else
        for (uint32_t y = 0; y < h; ++y) {
            // Rows are located through the line sizes, since padding can make them longer than the
            // pixels: five RGB24 pixels take 15 bytes but may occupy 16.
            const uint8_t* in = source.planes[0] + ptrdiff_t(y) * source.lineSizes[0];
            uint8_t* out = destination.planes[0] + ptrdiff_t(y) * destination.lineSizes[0];
            const bool bgr = format == EK_PIXFMT_BGR24;
            for (uint32_t x = 0; x < w; ++x, in += 3, out += 4) {
                // For BGR input bytes 0 and 2 change places, so the result is RGBA in both cases,
                // with an opaque alpha.
                out[0] = in[bgr ? 2 : 0];
                out[1] = in[1];
                out[2] = in[bgr ? 0 : 2];
                out[3] = 255;
            }
        }
    // From here the planes point into m_hostBuffer, so nothing may ask for that buffer again until
    // they have been uploaded.
    prepared->planes = destination;
    prepared->format = converted;
    return EkOk;
}

EkResult CEkHostGPUCopier::uploadHostFrame(IEkVideoFrame* input, IEkVideoFrame* output, float gain)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SHostPlanes host;
    const EkResult prepared =
        prepareHostPlanes(input, uint32_t(rect.width), uint32_t(rect.height), &host);
    if (EkFailed(prepared))
        return prepared;
    const bool hdr = EkHostGpuCopierTransfer(input) != 0;
    // Picks between a kind's SDR and HDR programs, so each case below only has to name the pair.
    const auto yuv = [&](EUpload sdr, EUpload withHdr) {
        return drawYuv(input, output, host, hdr ? withHdr : sdr, gain);
    };
    switch (host.format) {
    case EK_PIXFMT_YUV420P:
        return yuv(UploadYuv420P, UploadYuv420PHdr);
    case EK_PIXFMT_YUYV422:
        // Packed 4:2:2 has no HDR program: its transfer is not applied.
        return yuv(UploadYuy2, UploadYuy2);
    // Both chroma orders share one program; host.format is passed on so that the colour matrix can
    // tell them apart.
    case EK_PIXFMT_NV12:
    case EK_PIXFMT_NV21:
        return yuv(UploadNV12, UploadNV12Hdr);
    case EK_PIXFMT_YUV420P10:
    case EK_PIXFMT_YUV422P10:
        return yuv(UploadYuv420P10, UploadYuv420P10Hdr);
    case EK_PIXFMT_P010:
        return yuv(UploadP010, UploadP010Hdr);
    // 24-bit input arrives here as RGBA. An output that is not a texture frame falls through to
    // the error below.
    case EK_PIXFMT_GRAY8:
    case EK_PIXFMT_ARGB:
    case EK_PIXFMT_RGBA:
    case EK_PIXFMT_BGRA:
        if (isGpuTextureFrame(output))
            return uploadRgb(input, output, host, gain);
        break;
    default:
        break;
    }
    // The input format logged is the one after repacking, which can differ from the frame's own.
    ekCritical("Can't upload host frame(pixfmt=%d) to gpu frame(pixfmt=%d)!", host.format,
               output->GetPixelFormat());
    return EkErrInvalidArg;
}

EkResult CEkHostGPUCopier::uploadRgb(IEkVideoFrame* input, IEkVideoFrame* output,
                                     const SHostPlanes& host, float gain)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const uint32_t w = uint32_t(rect.width), h = uint32_t(rect.height);
    const bool grey = host.format == EK_PIXFMT_GRAY8;
    const EHolder holder = grey ? HolderLuma : HolderRgba;
    const uint8_t* pixels = host.planes.planes[0];
    // The extents equal the size in texels, because an RGB or grey plane is sampled in full.
    const SPlane plane{holder, pixels, host.planes.lineSizes[0], w, h, float(w), float(h)};
    if (grey)
        return drawShuffle(plane, output, ShuffleR, gain);
    const bool straight = input->GetAttribute("non-premul").toBool();
    if (host.format == EK_PIXFMT_RGBA && !straight && variantOf(output) == 0) {
        // Already what an RGBA8 target holds: no draw. Half-float targets
        // take their texels (and any gain) through a draw.
        CXraContext* context = CXraContext::GetCurrentContext();
        return context && context->UploadTexture(output->GetTexture(), plane.data,
                                                 uint32_t(plane.lineSize), 0, 0, w, h, 0, 0)
                   ? EkOk
                   : EkErrUnexpected;
    }
    // Straight alpha selects the entry after the plain one, the program that premultiplies: BGRA
    // with "non-premul" set gives ShuffleBgra + 1.
    const int32_t first = host.format == EK_PIXFMT_RGBA   ? ShuffleRgba
                          : host.format == EK_PIXFMT_BGRA ? ShuffleBgra
                                                          : ShuffleArgb;
    return drawShuffle(plane, output, EShuffle(first + (straight ? 1 : 0)), gain);
}

CEkHostGPUCopier::SPlaneList CEkHostGPUCopier::yuvPlanes(const SHostPlanes& host, EUpload kind,
                                                         uint32_t w, uint32_t h) const
{
    // Odd sizes round the texel count up while the sampled extent stays exact. A 5 x 3 frame in
    // 4:2:0 has 3 x 2 chroma texels but extents of 2.5 x 1.5, so chroma stays aligned with luma
    // instead of being stretched over the padded half texel.
    const uint32_t cw = (w + 1) / 2;
    // 4:2:2 chroma keeps every row.
    const bool fullHeight = host.format == EK_PIXFMT_YUV422P10;
    const uint32_t ch = fullHeight ? h : (h + 1) / 2;
    const float chromaHeight = fullHeight ? float(h) : h / 2.0f;
    const auto plane = [&](EHolder holder, int32_t index, uint32_t width, uint32_t height,
                           float extentWidth, float extentHeight) {
        return SPlane{holder,
                      host.planes.planes[index],
                      host.planes.lineSizes[index],
                      width,
                      height,
                      extentWidth,
                      extentHeight};
    };
    const bool deep = isTenBitKind(kind);
    const SPlane luma = plane(deep ? HolderDeepLuma : HolderLuma, 0, w, h, float(w), float(h));
    switch (kind) {
    // One RGBA texel carries the four bytes of two neighbouring pixels, hence half the width at
    // full height.
    case UploadYuy2:
        return {{plane(HolderRgba, 0, cw, h, w / 2.0f, float(h))}, 1};
    case UploadNV12:
    case UploadNV12Hdr:
    case UploadP010:
    case UploadP010Hdr:
        return {{luma, plane(deep ? HolderDeepChromaUV : HolderChromaUV, 1, cw, ch, w / 2.0f,
                             chromaHeight)},
                2};
    default:
        return {
            {luma,
             plane(deep ? HolderDeepChromaU : HolderChromaU, 1, cw, ch, w / 2.0f, chromaHeight),
             plane(deep ? HolderDeepChromaV : HolderChromaV, 2, cw, ch, w / 2.0f, chromaHeight)},
            3};
    }
}

CXraGraphicsPipelineState* CEkHostGPUCopier::pipeline(CXraRef<CXraGraphicsPipelineState>& slot,
                                                      const char* vertex, const char* fragment,
                                                      int32_t attributeCount, int32_t targetFormat)
{
    // A filled slot is returned as it is, whatever the other arguments say, so each slot must
    // always be used with the same programs and target format.
    if (slot)
        return slot.Get();
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return nullptr;
    const auto stage = [](const char* name, const char* suffix, int32_t kind) {
        return XraLoadShaderStage(CEkString(":/shaders/") + CEkString(name) + CEkString(suffix),
                                  kind, 0);
    };
    SXraGraphicsPipelineDesc desc(
        SXraRenderTargetFormat::Make(EXraTextureFormat(targetFormat), -1, -1, 0));
    desc.SetShaderStage(stage(vertex, ".vert.xsc", XraStageVertex));
    desc.SetShaderStage(stage(fragment, ".frag.xsc", XraStageFragment));
    // A shader that does not load leaves the slot empty, and the next request tries again.
    if (!desc.stages[XraStageVertex].shader || !desc.stages[XraStageFragment].shader)
        return nullptr;
    SXraVertexLayout layout;
    // Attributes are interleaved float2 values of 8 bytes. Three of them give a stride of 24 and
    // offsets 0, 8 and 16, the layout in which draw writes its vertices.
    layout.SetBufferLayouts({SXraVertexBufferLayout{8 * attributeCount, XraStepPerVertex, 1}});
    std::vector<SXraVertexAttribute> attributes;
    for (int32_t location = 0; location < attributeCount; ++location)
        attributes.push_back({XraVertexFloat2, 8 * location, 0, location, 0});
    layout.SetAttributes(attributes);
    desc.SetVertexLayout(layout);
    desc.primitiveTopology = XraTriangleStrip;
    slot = CXraRef<CXraGraphicsPipelineState>::Adopt(context->CreateGraphicsPipelineState(desc));
    // An invalid state is dropped at once, so callers have only null to test for.
    if (slot && !slot->IsValid())
        slot.Reset();
    return slot.Get();
}

CXraGraphicsPipelineState* CEkHostGPUCopier::uploadPipeline(EUpload kind, int32_t variant)
{
    const SUploadShaders& shaders = kUploadShaders[kind];
    const char* fragment = shaders.fragment;
    // Without two-channel textures chroma pairs sit in luminance and alpha;
    // only the 8-bit SDR program reads them there.
    if (m_chromaPairsInAlpha && kind == UploadNV12)
        fragment = "UploadNV12_ra";
    else if (m_chromaPairsInAlpha && kind == UploadNV12Hdr)
        return nullptr;
    // The alpha-reading program shares the slot of the normal one, as the context decides which of
    // the two is used.
    return pipeline(m_uploadPipelines[kind][variant], shaders.vertex, fragment,
                    shaders.attributeCount, variantFormat(variant));
}

CXraGraphicsPipelineState* CEkHostGPUCopier::shufflePipeline(EShuffle kind, int32_t variant)
{
    return pipeline(m_shufflePipelines[kind][variant], "HostGpuCopierCommon",
                    kShuffleFragments[kind], 2, variantFormat(variant));
}

CXraGraphicsPipelineState* CEkHostGPUCopier::packPipeline(EPackTarget target, bool hdr)
{
    // The order must match both EPackTarget and the columns of kPackFragments.
    const int32_t formats[PackTargetCount] = {XraFormatRGBA8, XraFormatRGBA16, XraFormatRGBA16F};
    return pipeline(m_packPipelines[target][hdr ? 1 : 0], "HostGpuCopierCommon",
                    kPackFragments[hdr ? 1 : 0][target], 2, formats[target]);
}

CXraGraphicsPipelineState* CEkHostGPUCopier::toneMapPipeline()
{
    return pipeline(m_toneMapPipeline, "HostGpuCopierCommon", "CopyHDRToSDR", 2, XraFormatRGBA8);
}

CXraBuffer* CEkHostGPUCopier::hdrBlock(int32_t transfer, const SHdrInfo& info, bool toneMap)
{
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    // Frames without HDR information pass null luminances. The result is null when there is no
    // resource manager or no common programs, and drawYuv then fails.
    return programs
               ? programs->hdrParams(transfer, info.present ? info.luminances : nullptr, toneMap)
               : nullptr;
}

EkResult CEkHostGPUCopier::uploadPlanes(const SPlane* planes, uint32_t count)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    for (const SPlane* plane = planes; plane != planes + count; ++plane) {
        // ensureSize comes before texture(), as it may have to provide a new one. The texture can
        // be larger than the plane; the plane fills its top left part, and draw limits the
        // coordinates to that part.
        CEkRenderTextureHolder& holder = m_holders[plane->holder];
        if (!holder.ensureSize(plane->width, plane->height, m_exactPlaneSizes))
            return EkErrGpuResource;
        if (!context->UploadTexture(holder.texture(), plane->data, uint32_t(plane->lineSize), 0, 0,
                                    plane->width, plane->height, 0, 0))
            return EkErrUnexpected;
    }
    return EkOk;
}

// On a software rasterizer the conversion is done on the CPU for 8-bit SDR 4:2:0 into an RGBA8
// target. The format comparison detects repacked input: YUV420P10 reduced to YUV420P no longer
// equals the frame's format, and uploadConvertedYuv would overwrite those planes with its own
// output.
bool CEkHostGPUCopier::convertsOnHost(IEkVideoFrame* input, IEkVideoFrame* output,
                                      const SHostPlanes& host, EUpload kind) const
{
    // Planes already repacked into the scratch buffer stay on the GPU path,
    // which leaves that buffer to them.
    return m_softwareRasterizer && (kind == UploadNV12 || kind == UploadYuv420P) &&
           variantOf(output) == 0 && host.format == input->GetPixelFormat();
}

EkResult CEkHostGPUCopier::uploadConvertedYuv(IEkVideoFrame* input, IEkVideoFrame* output,
                                              const SHostPlanes& host, EUpload kind, float gain)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraTexture* target = output->GetTexture();
    if (!context || !target)
        return EkErrUnexpected;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const uint32_t w = uint32_t(rect.width), h = uint32_t(rect.height);
    // Widening w first makes the product a size_t computation, so large frames do not wrap at 32
    // bits.
    uint8_t* rgba = hostBuffer(size_t(w) * h * 4);
    if (!rgba)
        return EkErrOutOfMemory;
    // Chroma pairs are read in memory order, as the program's texture holds
    // them; its matrix exchanges the columns of V-first pairs.
    SEkImagePlanes source = host.planes;
    const bool semiPlanar = kind == UploadNV12;
    if (semiPlanar) {
        // Interleaved chroma is presented as two planes that start one byte apart; the step of 2
        // passed below makes each of them skip the other's samples.
        source.planes[2] = source.planes[1] + 1;
        source.lineSizes[2] = source.lineSizes[1];
    }
    EkcFloatYuv420ToRgba(source, semiPlanar ? 2 : 1, rgba, int32_t(w * 4), w, h,
                         yuvToRgb(EkHostGpuCopierColorType(input), host.format, kind, gain));
    // The upload stores the top row first, as the program's draw does.
    return context->UploadTexture(target, rgba, w * 4, 0, 0, w, h, 0, 0) ? EkOk : EkErrUnexpected;
}

EkResult CEkHostGPUCopier::drawYuv(IEkVideoFrame* input, IEkVideoFrame* output,
                                   const SHostPlanes& host, EUpload kind, float gain)
{
    if (convertsOnHost(input, output, host, kind))
        return uploadConvertedYuv(input, output, host, kind, gain);
    // The pipeline is fetched before any plane is uploaded, so a kind the context cannot draw
    // fails without that work.
    CXraGraphicsPipelineState* state = uploadPipeline(kind, variantOf(output));
    if (!state)
        return EkErrUnexpected;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const uint32_t w = uint32_t(rect.width), h = uint32_t(rect.height);
    const SPlaneList planes = yuvPlanes(host, kind, w, h);
    const EkResult uploaded = uploadPlanes(planes.planes, planes.count);
    if (EkFailed(uploaded))
        return uploaded;
    // The colour type comes from the input, since its samples are what gets decoded. host.format
    // is the format after repacking and so describes the planes actually uploaded.
    writeYuvToRgbUniforms(EkHostGpuCopierColorType(input), host.format, kind, gain);
    CXraBuffer* hdr = nullptr;
    if (isHdrKind(kind)) {
        // Tone mapping is requested for every target except a half-float texture.
        SHdrInfo info{};
        info.present = EkGetVideoFrameHdrInfo(input, info.luminances);
        hdr = hdrBlock(EkHostGpuCopierTransfer(input), info,
                       output->GetPixelFormat() != EK_PIXFMT_TEXTURE_RGBA16F);
        if (!hdr)
            return EkErrUnexpected;
    }
    return drawIntoFrame(state, planes.planes, planes.count, hdr, output, w, h);
}

EkResult CEkHostGPUCopier::drawShuffle(const SPlane& plane, IEkVideoFrame* output, EShuffle kind,
                                       float gain)
{
    CXraGraphicsPipelineState* state = shufflePipeline(kind, variantOf(output));
    if (!state)
        return EkErrUnexpected;
    const EkResult uploaded = uploadPlanes(&plane, 1);
    if (EkFailed(uploaded))
        return uploaded;
    // The gain takes the first four bytes of the same buffer that holds the YUV uniforms, so it
    // has to be rewritten before each shuffle draw.
    if (m_uniformBuffer) {
        CXraMappedBuffer mapped(m_uniformBuffer.Get(), 0, 4);
        if (mapped.Data())
            CXraUniformBlockWriter(mapped.Data()).WriteFloat(gain);
    }
    return drawIntoFrame(state, &plane, 1, nullptr, output, plane.width, plane.height);
}

EkResult CEkHostGPUCopier::drawIntoFrame(CXraGraphicsPipelineState* state, const SPlane* planes,
                                         uint32_t planeCount, CXraBuffer* hdrBlock,
                                         IEkVideoFrame* output, uint32_t width, uint32_t height)
{
    // Textures are looked up after uploadPlanes, because ensureSize may have changed them. None is
    // marked bottom-up, as the planes were uploaded top row first.
    SQuadSource sources[SPlaneList::kCapacity];
    for (uint32_t i = 0; i < planeCount; ++i)
        sources[i] = {m_holders[planes[i].holder].texture(), planes[i].extentWidth,
                      planes[i].extentHeight, false};
    CXraTexture* target = output->GetTexture();
    const EkResult drawn = draw(state, sources, planeCount, hdrBlock, target, width, height);
    // A frame's image fills its texture: its first texture row now holds the
    // top image row.
    if (EkSucceeded(drawn))
        markTopDown(target);
    return drawn;
}

bool CEkHostGPUCopier::ownsTexture(const CXraTexture* texture) const
{
    // Compares pointers only. draw uses the answer to decide whether bindings may be cached.
    for (const CEkRenderTextureHolder& holder : m_holders)
        if (holder.texture() == texture)
            return true;
    return false;
}

CXraRef<CXraShaderResourceBindings>
CEkHostGPUCopier::bindingsFor(const SXraShaderResourceBinding* bindings, uint32_t count,
                              bool reusable)
{
    // Every field counts, so a changed HDR block, sampler or plane texture leads to new bindings.
    // Changed buffer contents do not, and need not, as the bindings refer to the buffer itself.
    const auto same = [](const SXraShaderResourceBinding& a, const SXraShaderResourceBinding& b) {
        return a.binding == b.binding && a.stages == b.stages && a.kind == b.kind &&
               a.resource == b.resource && a.sampler == b.sampler && a.offset == b.offset &&
               a.size == b.size;
    };
    // The reused bindings hold their resources, so an equal pointer is the
    // same, still living, resource.
    if (reusable && m_reusedBindings && m_reusedBindingList.size() == count &&
        std::equal(bindings, bindings + count, m_reusedBindingList.begin(), same))
        return m_reusedBindings;
    CXraContext* context = CXraContext::GetCurrentContext();
    auto made = CXraRef<CXraShaderResourceBindings>::Adopt(
        context->CreateShaderResourceBindings(bindings, bindings + count));
    // One set is remembered, the latest reusable one. Sets made for other textures serve their
    // draw and leave the remembered one alone.
    if (reusable && made) {
        m_reusedBindingList.assign(bindings, bindings + count);
        m_reusedBindings = made;
    }
    return made;
}

EkResult CEkHostGPUCopier::draw(CXraGraphicsPipelineState* state, const SQuadSource* sources,
                                uint32_t sourceCount, CXraBuffer* hdrBlock, CXraTexture* target,
                                uint32_t width, uint32_t height)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    // The arrays below have a fixed size, so the source count is checked before anything is
    // written into them.
    if (!context || !target || !m_vertexBuffer || sourceCount > SPlaneList::kCapacity)
        return EkErrUnexpected;
    // Positions with the top and bottom corners exchanged: the image lands
    // upside down in render-target rows, so that its top row comes first in
    // texture memory (and first in a read-back of a target larger than it).
    const uint32_t stride = 2 + 2 * sourceCount;
    // With three sources the stride is 2 + 2 * 3 = 8 floats, which makes 4 * 8 * 4 = 128 bytes and
    // just fills the vertex buffer.
    float vertices[4 * (2 + 2 * SPlaneList::kCapacity)];
    // The uniform block, the HDR block and one texture per source.
    SXraShaderResourceBinding bindings[2 + SPlaneList::kCapacity];
    uint32_t bindingCount = 0;
    bindings[bindingCount++] =
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniformBuffer.Get());
    if (hdrBlock)
        bindings[bindingCount++] =
            SXraShaderResourceBinding::MakeUniformBuffer(1, XraStageFragmentBit, hdrBlock);
    // Textures start at binding 1 without an HDR block and at 2 with one, and the fragment
    // programs have to number theirs accordingly.
    const int32_t firstTexture = int32_t(bindingCount);
    for (uint32_t corner = 0; corner < 4; ++corner) {
        // The exclusive or swaps corners 0 with 1 and 2 with 3, while the texture coordinates
        // below keep the unswapped corner number.
        const float* position = context->GetScreenQuadCorner(int32_t(corner ^ 1));
        float* vertex = &vertices[corner * stride];
        vertex[0] = position[0];
        vertex[1] = position[1];
        for (uint32_t i = 0; i < sourceCount; ++i) {
            const SXraSize size = sources[i].texture->GetSize();
            // Odd corners take the bottom of the source, unless it is stored bottom-up, which
            // inverts the choice. The extents keep sampling inside the used part: a plane 1000
            // wide in a texture 1024 wide ends at 0.977.
            const bool bottomRow = (corner & 1) != sources[i].bottomUp;
            vertex[2 + 2 * i] = corner >= 2 ? sources[i].extentWidth / float(size.width) : 0.0f;
            vertex[3 + 2 * i] = bottomRow ? sources[i].extentHeight / float(size.height) : 0.0f;
        }
    }
    bool reusable = true;
    for (uint32_t i = 0; i < sourceCount; ++i) {
        bindings[bindingCount++] =
            SXraShaderResourceBinding::MakeTexture(firstTexture + int32_t(i), XraStageFragmentBit,
                                                   sources[i].texture, m_samplers[i].Get());
        // A single texture from outside the holders rules out caching, because cached bindings
        // would keep that texture alive after its frame is gone.
        reusable = reusable && ownsTexture(sources[i].texture);
    }
    // Uploads only the corners in use: 64 bytes for one source, 96 for two.
    m_vertexBuffer->UploadData(0, vertices, int32_t(4 * stride * sizeof(float)));
    // The render target is created once without a texture and kept; each draw attaches its own
    // target to it.
    if (!m_renderTarget)
        m_renderTarget = CXraRef<CXraGraphicsRenderTarget>::Adopt(CXraGraphicsRenderTarget::Create(
            SXraColorAttachment::FromTexture(nullptr), nullptr, 0));
    const CXraRef<CXraShaderResourceBindings> resources =
        bindingsFor(bindings, bindingCount, reusable);
    if (!m_renderTarget || !resources)
        return EkErrUnexpected;
    // The attachment must be in place before the pass begins. It is cleared again after encoding,
    // so the cached render target holds no reference to the caller's texture between draws.
    m_renderTarget->colorAttachments[0] = SXraColorAttachment::FromTexture(target);
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (commands) {
        commands->BeginGraphicsPass(m_renderTarget.Get(), 0);
        commands->SetGraphicsPipelineState(state);
        // The viewport is the image size, not the texture size, so a larger target is drawn only
        // in part.
        commands->SetViewport({0, 0, float(width), float(height), 0, 1});
        const SXraVertexBufferBinding binding{m_vertexBuffer.Get(), 0};
        commands->SetVertexBuffers(&binding, 1, nullptr, 0, false);
        commands->SetShaderResourceBindings(resources.Get());
        // Four vertices as a triangle strip, matching the topology set in pipeline().
        commands->Draw(4, 0, 1, 0);
        commands->EndGraphicsPass();
        context->EndCommandEncoding();
    }
    // The encoding ran the draw: the target is the caller's again.
    m_renderTarget->colorAttachments[0].texture.Reset();
    // Without a command buffer nothing was drawn, which is reported as an error, though the target
    // has been detached in that case too.
    return commands ? EkOk : EkErrUnexpected;
}
