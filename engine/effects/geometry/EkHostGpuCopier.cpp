#include "engine/effects/geometry/EkHostGpuCopier.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/core/EkString.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglTexture.h"

namespace {

constexpr int32_t kUniformBytes = 76;
constexpr int32_t kVertexBytes = 128;
constexpr int32_t kHolderAlignment = 128;
constexpr size_t kHostBufferGranularity = 65536;

// Texture holders by role.
enum EHolder { HolderRgba, HolderLuma, HolderChromaU, HolderChromaV, HolderChromaUV, HolderCount };

const char* const kShuffleFragments[] = {"ShuffleFromRGBA", "ShuffleFromRGBAPremultiply",
                                         "ShuffleFromBGRA", "ShuffleFromBGRAPremultiply",
                                         "ShuffleFromARGB", "ShuffleFromARGBPremultiply",
                                         "ShuffleFromR"};

struct SUploadShaders {
    const char* vertex;
    const char* fragment;
    int32_t attributeCount; // float2 attributes, position first
};
const SUploadShaders kUploadShaders[] = {{"UploadYuv420P", "UploadYuv420P", 4},
                                         {"HostGpuCopierCommon", "UploadYuy2", 2},
                                         {"UploadNV12", "UploadNV12_rg", 3}};

// YUV-to-RGB factors a, vr, ug, vg, ub by colour type 1 to 6: BT.601, BT.709
// and BT.2020 limited range, then the same full range.
constexpr float kYuvToRgb[6][5] = {
    {1.16438f, 1.59603f, 0.39176f, 0.81297f, 2.01723f},
    {1.16438f, 1.79274f, 0.21325f, 0.53291f, 2.1124f},
    {1.16438f, 1.67867f, 0.18733f, 0.65042f, 2.14177f},
    {1.0f, 1.40752f, 0.34549f, 0.71695f, 1.77898f},
    {1.0f, 1.581f, 0.18806f, 0.46997f, 1.86291f},
    {1.0f, 1.199f, 0.189f, 0.464f, 2.158f},
};

// 1 to 6 as in kYuvToRgb; matrices other than BT.601 and BT.2020 count as BT.709.
int32_t colorTypeOf(IEkVideoFrame* frame)
{
    int32_t matrix = 0;
    bool fullRange = false;
    EkGetVideoFrameYuvColorInfo(frame, &matrix, &fullRange);
    const int32_t base = matrix == 1 ? 1 : matrix == 2 ? 3 : 2;
    return fullRange ? base + 3 : base;
}

int32_t variantOf(IEkVideoFrame* frame)
{
    return EkIsHalfFloatFrame(frame) ? 1 : 0;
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

SXraSize imageSize(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    return {rect.width, rect.height};
}

} // namespace

void CEkHostGPUCopier::getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats)
{
    // The host formats uploads handle so far, and the two GPU formats.
    *formats = {6, 0, 1, 4, 5, 7, 8, 10, 11, 9, 12, 13};
}

EkResult CEkHostGPUCopier::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrUnexpected;
    m_exactPlaneSizes = context->GetConventionFlag(0);
    m_exactTargetSizes = context->GetConventionFlag(1);
    m_uniformBuffer = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kUniformBytes));
    m_vertexBuffer = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kVertexBytes));
    for (uint32_t slot = 0; slot < 3; ++slot)
        m_samplers[slot] = CXraRef<CXraSampler>::Adopt(context->GetSampler(
            slot, XraFilterNearest, XraFilterNearest, XraMipmapNone, XraAddressClampToEdge,
            XraAddressClampToEdge, XraAddressClampToEdge, 0));
    const int32_t one = context->GetPixelFormatCaps(XraFormatR8) ? XraFormatR8 : XraFormatL8;
    const int32_t two = context->GetPixelFormatCaps(XraFormatRG8) ? XraFormatRG8 : XraFormatLA8;
    m_holders.clear();
    m_holders.emplace_back(XraFormatRGBA8, false, kHolderAlignment);
    for (int32_t i = 0; i < 3; ++i)
        m_holders.emplace_back(one, false, kHolderAlignment);
    m_holders.emplace_back(two, false, kHolderAlignment);
    return EkOk;
}

void CEkHostGPUCopier::releaseRenderer()
{
    for (auto& kinds : m_shufflePipelines)
        for (auto& pipeline : kinds)
            pipeline.Reset();
    for (auto& kinds : m_uploadPipelines)
        for (auto& pipeline : kinds)
            pipeline.Reset();
    m_holders.clear();
    releaseCachedResources();
    m_uniformBuffer.Reset();
    m_vertexBuffer.Reset();
    for (auto& sampler : m_samplers)
        sampler.Reset();
}

void CEkHostGPUCopier::releaseCachedResources()
{
    for (CEkRenderTextureHolder& holder : m_holders)
        holder.release();
    m_hostBuffer = {};
}

uint8_t* CEkHostGPUCopier::expandRgb24(const SEkImagePlanes& host, int32_t format, uint32_t width,
                                       uint32_t height)
{
    uint8_t* buffer = hostBuffer(size_t(width) * height * 4);
    const bool bgr = format == EK_PIXFMT_BGR24;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* source = host.planes[0] + size_t(y) * size_t(host.lineSizes[0]);
        uint8_t* destination = buffer + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, source += 3, destination += 4) {
            destination[0] = source[bgr ? 2 : 0];
            destination[1] = source[1];
            destination[2] = source[bgr ? 0 : 2];
            destination[3] = 255;
        }
    }
    return buffer;
}

uint8_t* CEkHostGPUCopier::hostBuffer(size_t bytes)
{
    if (m_hostBuffer.size() < bytes)
        m_hostBuffer.resize((bytes + kHostBufferGranularity - 1) / kHostBufferGranularity *
                            kHostBufferGranularity);
    return m_hostBuffer.data();
}

EkResult CEkHostGPUCopier::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                        IEkEffectSettings*, IEkEffectContext*, int32_t)
{
    IEkVideoFrame* input = inputs[0];
    const int32_t location = input->GetMemoryLocation();
    if (location == output->GetMemoryLocation()) {
        ekCritical("Both input and output frames are %s!",
                   location == EkMemoryLocationGpu ? "GPU frame" : "host frame");
        return EkErrInvalidArg;
    }
    if (output->GetMemoryLocation() != EkMemoryLocationGpu)
        return downloadGpuFrame(input, output);
    return uploadHostFrame(input, output, 1.0f);
}

EkResult CEkHostGPUCopier::uploadHostFrame(IEkVideoFrame* input, IEkVideoFrame* output, float gain)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const uint32_t w = uint32_t(rect.width), h = uint32_t(rect.height);
    const uint32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    SEkImagePlanes host;
    input->GetHostPlanes(&host);
    int32_t format = input->GetPixelFormat();
    if (format == EK_PIXFMT_RGB24 || format == EK_PIXFMT_BGR24) {
        host.planes[0] = expandRgb24(host, format, w, h);
        host.lineSizes[0] = int32_t(w * 4);
        format = EK_PIXFMT_RGBA;
    }
    const auto plane = [&](EHolder holder, int32_t index, uint32_t width, uint32_t height,
                           float extentWidth, float extentHeight) {
        return SPlane{&m_holders[holder], host.planes[index], host.lineSizes[index], width, height,
                      extentWidth,        extentHeight};
    };
    const SPlane luma = plane(HolderLuma, 0, w, h, float(w), float(h));
    const bool packedRgb =
        format == EK_PIXFMT_RGBA || format == EK_PIXFMT_BGRA || format == EK_PIXFMT_ARGB;
    if (isGpuTextureFrame(output) && packedRgb) {
        const bool straight = input->GetAttribute("non-premul").toBool();
        const SPlane rgba = plane(HolderRgba, 0, w, h, float(w), float(h));
        if (format == EK_PIXFMT_RGBA && !straight && variantOf(output) == 0) {
            // Already what an RGBA8 target holds: no draw.
            CXraContext* context = CXraContext::GetCurrentContext();
            return context && context->UploadTexture(output->GetTexture(), rgba.data,
                                                     uint32_t(rgba.lineSize), 0, 0, w, h, 0, 0)
                       ? EkOk
                       : EkErrUnexpected;
        }
        const int32_t first = format == EK_PIXFMT_RGBA   ? ShuffleRgba
                              : format == EK_PIXFMT_BGRA ? ShuffleBgra
                                                         : ShuffleArgb;
        return drawShuffle(rgba, output, EShuffle(first + (straight ? 1 : 0)), gain);
    }
    if (isGpuTextureFrame(output) && format == EK_PIXFMT_GRAY8)
        return drawShuffle(luma, output, ShuffleR, gain);
    switch (format) {
    case EK_PIXFMT_YUV420P:
        return drawYuv(input, output, UploadYuv420P,
                       {luma, plane(HolderChromaU, 1, cw, ch, w / 2.0f, h / 2.0f),
                        plane(HolderChromaV, 2, cw, ch, w / 2.0f, h / 2.0f)},
                       gain);
    case EK_PIXFMT_YUYV422:
        return drawYuv(input, output, UploadYuy2, {plane(HolderRgba, 0, cw, h, w / 2.0f, float(h))},
                       gain);
    case EK_PIXFMT_NV12:
    case EK_PIXFMT_NV21:
        return drawYuv(input, output, UploadNV12,
                       {luma, plane(HolderChromaUV, 1, cw, ch, w / 2.0f, h / 2.0f)}, gain);
    default:
        break;
    }
    ekCritical("Can't upload host frame(pixfmt=%d) to gpu frame(pixfmt=%d)!", format,
               output->GetPixelFormat());
    return EkErrInvalidArg;
}

CXraGraphicsPipelineState* CEkHostGPUCopier::pipeline(CXraRef<CXraGraphicsPipelineState>& slot,
                                                      const char* vertex, const char* fragment,
                                                      int32_t attributeCount, int32_t variant)
{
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
        SXraRenderTargetFormat::Make(variant == 1 ? XraFormatRGBA16F : XraFormatRGBA8, -1, -1, 0));
    desc.SetShaderStage(stage(vertex, ".vert.xsc", XraStageVertex));
    desc.SetShaderStage(stage(fragment, ".frag.xsc", XraStageFragment));
    if (!desc.stages[XraStageVertex].shader || !desc.stages[XraStageFragment].shader)
        return nullptr;
    SXraVertexLayout layout;
    layout.SetBufferLayouts({SXraVertexBufferLayout{8 * attributeCount, XraStepPerVertex, 1}});
    std::vector<SXraVertexAttribute> attributes;
    for (int32_t location = 0; location < attributeCount; ++location)
        attributes.push_back({XraVertexFloat2, 8 * location, 0, location, 0});
    layout.SetAttributes(attributes);
    desc.SetVertexLayout(layout);
    desc.primitiveTopology = XraTriangleStrip;
    slot = CXraRef<CXraGraphicsPipelineState>::Adopt(context->CreateGraphicsPipelineState(desc));
    if (slot && !slot->IsValid())
        slot.Reset();
    return slot.Get();
}

void CEkHostGPUCopier::writeYuvToRgbUniforms(int32_t colorType, bool swapChroma, float gain)
{
    if (!m_uniformBuffer || m_uniformBuffer->GetSize() < kUniformBytes)
        return;
    const float* f = kYuvToRgb[colorType - 1];
    const float lumaOffset = colorType >= 4 ? 0.0f : 16.0f / 255.0f;
    // Columns multiply Y, U and V: R = a Y + vr V, G = a Y - ug U - vg V, B = a Y + ub U.
    float columns[9] = {f[0], f[0], f[0], 0.0f, -f[2], f[4], f[1], -f[3], 0.0f};
    if (swapChroma)
        for (int32_t row = 0; row < 3; ++row)
            std::swap(columns[3 + row], columns[6 + row]);
    CXraMappedBuffer mapped(m_uniformBuffer.Get(), 0, kUniformBytes);
    if (!mapped.Data())
        return;
    CXraUniformBlockWriter writer(mapped.Data());
    writer.WriteVec3(lumaOffset, 128.0f / 255.0f, 128.0f / 255.0f);
    writer.WriteMat3(columns);
    writer.WriteFloat(gain);
}

EkResult CEkHostGPUCopier::uploadPlanes(const std::vector<SPlane>& planes)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    for (const SPlane& plane : planes) {
        if (!plane.holder->ensureSize(plane.width, plane.height, m_exactPlaneSizes))
            return EkErrGpuResource;
        if (!context->UploadTexture(plane.holder->texture(), plane.data, uint32_t(plane.lineSize),
                                    0, 0, plane.width, plane.height, 0, 0))
            return EkErrUnexpected;
    }
    return EkOk;
}

EkResult CEkHostGPUCopier::drawYuv(IEkVideoFrame* input, IEkVideoFrame* output, EUpload kind,
                                   const std::vector<SPlane>& planes, float gain)
{
    const SUploadShaders& shaders = kUploadShaders[kind];
    const int32_t variant = variantOf(output);
    CXraGraphicsPipelineState* state = pipeline(m_uploadPipelines[kind][variant], shaders.vertex,
                                                shaders.fragment, shaders.attributeCount, variant);
    if (!state)
        return EkErrUnexpected;
    const EkResult uploaded = uploadPlanes(planes);
    if (EkFailed(uploaded))
        return uploaded;
    writeYuvToRgbUniforms(colorTypeOf(input), input->GetPixelFormat() == EK_PIXFMT_NV21, gain);
    const SXraSize size = imageSize(output);
    return draw(state, quadSources(planes), output->GetTexture(), uint32_t(size.width),
                uint32_t(size.height));
}

EkResult CEkHostGPUCopier::drawShuffle(const SPlane& plane, IEkVideoFrame* output, EShuffle kind,
                                       float gain)
{
    const int32_t variant = variantOf(output);
    CXraGraphicsPipelineState* state =
        pipeline(m_shufflePipelines[kind][variant], "HostGpuCopierCommon", kShuffleFragments[kind],
                 2, variant);
    if (!state)
        return EkErrUnexpected;
    const EkResult uploaded = uploadPlanes({plane});
    if (EkFailed(uploaded))
        return uploaded;
    if (m_uniformBuffer) {
        CXraMappedBuffer mapped(m_uniformBuffer.Get(), 0, 4);
        if (mapped.Data())
            CXraUniformBlockWriter(mapped.Data()).WriteFloat(gain);
    }
    const SXraSize size = imageSize(output);
    return draw(state, quadSources({plane}), output->GetTexture(), uint32_t(size.width),
                uint32_t(size.height));
}

std::vector<CEkHostGPUCopier::SQuadSource>
CEkHostGPUCopier::quadSources(const std::vector<SPlane>& planes)
{
    std::vector<SQuadSource> sources;
    for (const SPlane& plane : planes)
        sources.push_back({plane.holder->texture(), plane.extentWidth, plane.extentHeight, false});
    return sources;
}

EkResult CEkHostGPUCopier::draw(CXraGraphicsPipelineState* state,
                                const std::vector<SQuadSource>& sources, CXraTexture* target,
                                uint32_t width, uint32_t height)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context || !target || !m_vertexBuffer)
        return EkErrUnexpected;
    // Positions with the top and bottom corners exchanged, so that the first
    // texture row of the target receives the top image row.
    const int32_t stride = 2 + 2 * int32_t(sources.size());
    std::vector<float> vertices(size_t(4 * stride));
    std::vector<SXraShaderResourceBinding> bindings{SXraShaderResourceBinding::MakeUniformBuffer(
        0, XraStageFragmentBit, m_uniformBuffer.Get())};
    for (int32_t corner = 0; corner < 4; ++corner) {
        const float* position = context->GetScreenQuadCorner(corner ^ 1);
        float* vertex = &vertices[size_t(corner * stride)];
        vertex[0] = position[0];
        vertex[1] = position[1];
        for (size_t i = 0; i < sources.size(); ++i) {
            const SXraSize size = sources[i].texture->GetSize();
            const bool bottomRow = (corner & 1) != sources[i].bottomUp;
            vertex[2 + 2 * i] = corner >= 2 ? sources[i].extentWidth / float(size.width) : 0.0f;
            vertex[3 + 2 * i] = bottomRow ? sources[i].extentHeight / float(size.height) : 0.0f;
        }
    }
    for (size_t i = 0; i < sources.size(); ++i)
        bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            int32_t(i + 1), XraStageFragmentBit, sources[i].texture, m_samplers[i].Get()));
    m_vertexBuffer->UploadData(0, vertices.data(), int32_t(vertices.size() * sizeof(float)));
    auto renderTarget = CXraRef<CXraGraphicsRenderTarget>::Adopt(
        CXraGraphicsRenderTarget::Create(SXraColorAttachment::FromTexture(target), nullptr, 0));
    auto resources =
        CXraRef<CXraShaderResourceBindings>::Adopt(context->CreateShaderResourceBindings(bindings));
    if (!renderTarget || !resources)
        return EkErrUnexpected;
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return EkErrUnexpected;
    commands->BeginGraphicsPass(renderTarget.Get(), 0);
    commands->SetGraphicsPipelineState(state);
    commands->SetViewport({0, 0, float(width), float(height), 0, 1});
    const SXraVertexBufferBinding binding{m_vertexBuffer.Get(), 0};
    commands->SetVertexBuffers(&binding, 1, nullptr, 0, false);
    commands->SetShaderResourceBindings(resources.Get());
    commands->Draw(4, 0, 1, 0);
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    markTopDown(target);
    return EkOk;
}

EkResult CEkHostGPUCopier::downloadGpuFrame(IEkVideoFrame* input, IEkVideoFrame* output)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraTexture* source = input->GetTexture();
    if (!context || !source)
        return EkErrUnexpected;
    const SXraSize size = imageSize(input);
    const uint32_t w = uint32_t(size.width), h = uint32_t(size.height);
    SEkImagePlanes host;
    output->GetHostPlanes(&host);
    const int32_t format = output->GetPixelFormat();
    // Only RGBA8 frames are read back so far: half-float ones need tone mapping
    // first and YUV outputs a packing pass.
    const bool sdrSource = !EkIsHalfFloatFrame(input);
    if (format == EK_PIXFMT_RGBA && sdrSource) {
        if (!context->DownloadTexture(source, host.planes[0], uint32_t(host.lineSizes[0]), 0, 0, w,
                                      h, 0, 0))
            return EkErrUnexpected;
        if (source->GetOrientation() == XraOrientationBottomUp)
            EkcFlipImageVerticallyInPlace(&host, format, w, h);
        output->SetAttribute("non-premul", CEkVariant(false));
        return EkOk;
    }
    ekCritical("Can't upload host frame(pixfmt=%d)!", format);
    return EkErrInvalidArg;
}
