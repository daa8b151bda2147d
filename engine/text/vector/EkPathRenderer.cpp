/*
 * Sets up the GPU resources that path fills share and takes one fill from its arguments to
 * finished passes. drawPath gathers the choices of a draw in an SDraw: first the mode, then the
 * render buffers, the pipelines and, for explicit multisampling, the resolve texture. This comes
 * before command encoding, so a step that fails there ends the draw with the target unchanged. The
 * passes then read the SDraw and the uniform buffers filled for them. Render buffers, pooled
 * buffers and resolve textures stay for later draws until releaseResources or destroy drops them.
 */
#include "engine/text/vector/EkPathRenderer.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/text/vector/EkGraphicsPath.h"
#include "engine/text/vector/EkPathGeometry.h"

#include <algorithm>

namespace {

// Render-buffer slots: single- and multisampled stencil, then the
// multisampled colour buffers of the two target formats.
constexpr uint32_t kStencilSlot = 0;
constexpr uint32_t kMultisampledStencilSlot = 1;
// The index from targetFormat is added to this, so RGBA8 uses slot 2 and RGBA16F slot 3; with the
// two stencil slots that makes the four slots the constructor asks for.
constexpr uint32_t kColorSlot = 2;
constexpr int32_t kRenderBufferAlignment = 128;
constexpr int32_t kResolveTextureAlignment = 256;
// Size of the largest block writeUniforms fills, the gradient one: a 64-byte matrix, two 2-float
// vectors and a float, 64 + 8 + 8 + 4 = 84. A solid colour takes 64 + 16 = 80. A longer block
// needs this and the length mapped in writeUniforms raised together.
constexpr int32_t kUniformBlockBytes = 84;
// Four corners of four floats, two for position and two for texture coordinates: 4 * 4 * 4 = 64
// bytes, the size of the quad prepareResolve uploads.
constexpr int32_t kQuadVertexBytes = 64;

// Render API features.
constexpr int32_t kFeatureGrowBuffersOnly = 0;
constexpr int32_t kFeatureMultisampledBuffers = 6;
constexpr int32_t kFeatureImplicitMultisample = XraFeatureMultisampledRenderToTexture;
constexpr int32_t kMaxSampleCount = 4;

// 0 for RGBA8, 1 for RGBA16F, -1 for any other format.
int32_t targetFormat(const CXraTexture* target)
{
    // The result doubles as an index: it is added to kColorSlot and selects the entry of
    // m_composeBindings, so a drawable format must map to 0 or 1. drawPath returns on -1 before
    // any such use.
    switch (target->GetFormat()) {
    case XraFormatRGBA8:
        return 0;
    case XraFormatRGBA16F:
        return 1;
    default:
        return -1;
    }
}

// Less than half of the buffer is used: only that part is cleared.
bool usesLessThanHalf(const CXraRenderBuffer* buffer, int32_t width, int32_t height)
{
    // A 300 x 200 target in a 1024 x 512 buffer covers 60000 / 524288, about 0.11, which gives
    // true; 1000 x 500 in the same buffer gives 0.95 and false. Multiplying as double keeps large
    // sizes from overflowing 32 bits.
    const SXraSize size = buffer->GetSize();
    return double(width) * double(height) / (double(size.width) * double(size.height)) < 0.5;
}

// Depth-stencil callers pass -1 as format and colour callers pass -1 as stencilFormat, for the
// half of the description that does not apply.
CXraRenderBuffer* renderBuffer(CXraContext* context, int32_t kind, int32_t format,
                               int32_t stencilFormat, uint32_t width, uint32_t height,
                               int32_t samples)
{
    SXraRenderBufferDesc desc;
    desc.kind = kind;
    desc.format = format;
    desc.stencilFormat = stencilFormat;
    desc.size = SXraSize{int32_t(width), int32_t(height)};
    desc.sampleCount = samples;
    return context->CreateRenderBuffer(desc);
}

// Intersects the viewport with the target. With x = -20, width = 100 and a target 64 wide, left is
// 0 and right is min(80, 64) = 64, so the visible part is x = 0, width = 64.
SEkPathViewport visiblePart(const SEkPathViewport& viewport, const SXraSize& size)
{
    // The sums of origin and extent are taken in 64 bits, since x + width can exceed the 32-bit
    // range.
    const int64_t left = std::max<int64_t>(viewport.x, 0);
    const int64_t top = std::max<int64_t>(viewport.y, 0);
    const int64_t right = std::min<int64_t>(int64_t(viewport.x) + viewport.width, size.width);
    const int64_t bottom = std::min<int64_t>(int64_t(viewport.y) + viewport.height, size.height);
    SEkPathViewport visible;
    visible.x = int32_t(left);
    visible.y = int32_t(top);
    // A viewport entirely beside the target would give a negative extent; it becomes 0, which
    // drawPath tests to skip the draw.
    visible.width = int32_t(std::max<int64_t>(right - left, 0));
    visible.height = int32_t(std::max<int64_t>(bottom - top, 0));
    return visible;
}

// Gives the tessellation's buffers back to the pools however the draw ends.
class CRecycleOnExit {
public:
    // Holds a reference, so the geometry must outlive this object. drawPath declares it right
    // after the geometry, and locals are destroyed in reverse order.
    explicit CRecycleOnExit(CEkPathGeometry& geometry) : m_geometry(geometry) {}
    // After a completed draw this runs once EndCommandEncoding has returned, so the batches keep
    // their buffers through both passes that draw them.
    ~CRecycleOnExit() { m_geometry.releaseBatches(); }
    CRecycleOnExit(const CRecycleOnExit&) = delete;
    CRecycleOnExit& operator=(const CRecycleOnExit&) = delete;

private:
    CEkPathGeometry& m_geometry;
};

} // namespace

SEkPathDrawMode EkChoosePathDrawMode(int32_t flags, bool multisampledBuffers,
                                     bool implicitMultisample, bool growBuffersOnly)
{
    SEkPathDrawMode mode;
    // A multisample request falls back to single sampling when multisampled buffers are
    // unsupported, and implicit resolve counts only if multisampling survived that test. With
    // flags 5, buffers supported and no implicit resolve, the draw is explicitly multisampled and
    // keeps the border.
    mode.multisample = (flags & EkPathDrawMultisample) && multisampledBuffers;
    mode.implicitMultisample = mode.multisample && implicitMultisample;
    mode.clear = flags & EkPathDrawClear;
    mode.keepBorder = flags & EkPathDrawKeepBorder;
    // Grow-only sizing comes first and so also decides for explicitly multisampled draws.
    if (growBuffersOnly)
        mode.sizingMode = CEkRenderTextureArray::AtLeast;
    else if (mode.explicitMultisample())
        // The stencil and colour buffers of one pass must agree in size.
        mode.sizingMode = CEkRenderTextureArray::SharedSize;
    else
        mode.sizingMode = CEkRenderTextureArray::Exact;
    return mode;
}

CEkPathRenderer::CEkPathRenderer()
    : m_context(CXraContext::GetCurrentContext()),
      m_renderBuffers(
          4,
          [this](uint32_t slot, uint32_t width, uint32_t height) {
              return createRenderBuffer(slot, width, height);
          },
          kRenderBufferAlignment),
      m_resolveTexture8(XraFormatRGBA8, true, kResolveTextureAlignment),
      m_resolveTexture16F(XraFormatRGBA16F, true, kResolveTextureAlignment)
{
    // Without a current context no resource is made, and drawPath returns at its first test.
    if (!m_context)
        return;
    // Clamped to 1..4: a limit of 8 gives 4 and a limit of 0 gives 1. createRenderBuffer uses the
    // result for the multisampled stencil and colour slots, which have to match within a pass.
    m_sampleCount = std::max(1, std::min(m_context->GetLimit(XraLimitMaxSamples), kMaxSampleCount));
    m_growBuffersOnly = m_context->IsFeatureSupported(kFeatureGrowBuffersOnly);
    m_implicitMultisample = m_context->IsFeatureSupported(kFeatureImplicitMultisample);
    m_gradientRamp = CXraRef<CXraTexture>::Adopt(
        m_context->CreateTexture(XraFormatRGBA8, {kEkGradientRampTexels, 1}, 1, 0));
    // One block per use: 0 for the stencil pass, 1 for the cover pass, 2 for composing. Separate
    // buffers let all of them be filled before encoding without one overwriting another.
    for (CXraRef<CXraBuffer>& uniforms : m_uniformBuffers)
        uniforms = CXraRef<CXraBuffer>::Adopt(
            m_context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kUniformBlockBytes));
    m_quadVertexBuffer = CXraRef<CXraBuffer>::Adopt(
        m_context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kQuadVertexBytes));
    m_nearestSampler = CXraRef<CXraSampler>::Adopt(m_context->GetSampler(
        0, XraFilterNearest, XraFilterNearest, XraMipmapNone, XraAddressClampToEdge,
        XraAddressClampToEdge, XraAddressClampToEdge, 0));
    m_linearSampler = CXraRef<CXraSampler>::Adopt(m_context->GetSampler(
        0, XraFilterLinear, XraFilterLinear, XraMipmapNone, XraAddressClampToEdge,
        XraAddressClampToEdge, XraAddressClampToEdge, 0));

    // The bindings name the buffers, ramp texture and sampler created above, so they have to be
    // made last.
    constexpr uint32_t kBothStages = XraStageVertexBit | XraStageFragmentBit;
    auto bindings = [this](std::vector<SXraShaderResourceBinding> list) {
        return CXraRef<CXraShaderResourceBindings>::Adopt(
            m_context->CreateShaderResourceBindings(list));
    };
    m_stencilBindings = bindings(
        {SXraShaderResourceBinding::MakeUniformBuffer(0, kBothStages, m_uniformBuffers[0].Get())});
    m_colorBindings = bindings(
        {SXraShaderResourceBinding::MakeUniformBuffer(0, kBothStages, m_uniformBuffers[1].Get())});
    // Shares uniform buffer 1 with the solid bindings; a draw is either solid or gradient, and
    // writeUniforms lays the block out to suit.
    m_gradientBindings = bindings(
        {SXraShaderResourceBinding::MakeUniformBuffer(0, kBothStages, m_uniformBuffers[1].Get()),
         SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, m_gradientRamp.Get(),
                                                m_linearSampler.Get())});
}

CEkPathRenderer::~CEkPathRenderer()
{
    destroy();
}

void CEkPathRenderer::destroy()
{
    for (auto* pipelines : {m_colorPipelines, m_gradientPipelines})
        for (int32_t i = 0; i < kPathPipelineCount; ++i)
            pipelines[i].Reset();
    for (CXraRef<CXraGraphicsPipelineState>& pipeline : m_texturePipelines)
        pipeline.Reset();
    for (int32_t format = 0; format < 2; ++format) {
        m_composeBindings[format].Reset();
        m_composeBindingsTexture[format] = nullptr;
    }
    m_stencilBindings.Reset();
    m_colorBindings.Reset();
    m_gradientBindings.Reset();
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    for (CXraRef<CXraBuffer>& uniforms : m_uniformBuffers)
        uniforms.Reset();
    m_quadVertexBuffer.Reset();
    m_gradientRamp.Reset();
    releaseResources();
    // Cleared last. From here on drawPath and createRenderBuffer see a null context and return at
    // once.
    m_context = nullptr;
}

void CEkPathRenderer::releaseResources()
{
    m_renderBuffers.releaseAll();
    m_vertexBufferPool.clear();
    m_indexBufferPool.clear();
    // Swapping with an empty temporary frees the capacity; clear() would keep the memory
    // allocated.
    std::vector<float>().swap(m_scratchVertices);
    std::vector<uint16_t>().swap(m_scratchIndices);
    for (int32_t format = 0; format < 2; ++format) {
        // The bindings hold the resolve texture they name, so they are dropped with it. The
        // remembered pointer goes too: a later texture could get the same address and be taken for
        // the old one.
        m_composeBindings[format].Reset();
        m_composeBindingsTexture[format] = nullptr;
    }
    m_resolveTexture8.release();
    m_resolveTexture16F.release();
}

CXraRenderBuffer* CEkPathRenderer::createRenderBuffer(uint32_t slot, uint32_t width,
                                                      uint32_t height) const
{
    if (!m_context)
        return nullptr;
    switch (slot) {
    case kStencilSlot:
        return renderBuffer(m_context, XraRenderBufferDepthStencil, -1, XraFormatS8, width, height,
                            1);
    case kMultisampledStencilSlot:
        return renderBuffer(m_context, XraRenderBufferDepthStencil, -1, XraFormatS8, width, height,
                            m_sampleCount);
    // Slots 2 and 3, the colour buffers. They exist for explicit multisampling, hence the full
    // sample count.
    default:
        return renderBuffer(m_context, XraRenderBufferColor,
                            slot == kColorSlot ? XraFormatRGBA8 : XraFormatRGBA16F, -1, width,
                            height, m_sampleCount);
    }
}

// Any kind other than EkPathVertexBuffer goes to the index pool; recycleBuffer must be given the
// same kind, or the buffer ends up in the wrong pool.
CXraRef<CXraBuffer> CEkPathRenderer::acquireBuffer(int32_t minBytes, EEkPathBufferKind kind)
{
    return (kind == EkPathVertexBuffer ? m_vertexBufferPool : m_indexBufferPool)
        .acquire(m_context, minBytes);
}

void CEkPathRenderer::recycleBuffer(CXraRef<CXraBuffer> buffer, EEkPathBufferKind kind)
{
    (kind == EkPathVertexBuffer ? m_vertexBufferPool : m_indexBufferPool)
        .recycle(std::move(buffer));
}

size_t CEkPathRenderer::pooledBufferCount(EEkPathBufferKind kind) const
{
    return (kind == EkPathVertexBuffer ? m_vertexBufferPool : m_indexBufferPool).size();
}

bool CEkPathRenderer::uploadGradientRamp(const SEkPathFill& fill)
{
    if (!m_gradientRamp)
        return false;
    // There is one ramp texture for all gradients, rewritten for each gradient draw before its
    // encoding starts. A row is 4 bytes per texel, as RGBA8 needs.
    const CEkGradientRamp ramp = EkBuildGradientRamp(fill.stops, true);
    return m_context->UploadTexture(m_gradientRamp.Get(), ramp.data(), 4 * kEkGradientRampTexels, 0,
                                    0, kEkGradientRampTexels, 1, 0, 0);
}

bool CEkPathRenderer::prepareRenderBuffers(SDraw& draw)
{
    const SXraSize size = draw.target->GetSize();
    const uint32_t width = uint32_t(size.width), height = uint32_t(size.height);
    const int32_t sizing = draw.mode.sizingMode;
    // Implicit multisampling also takes the multisampled stencil, though it needs no colour buffer
    // of its own.
    const uint32_t stencilSlot = draw.mode.multisample ? kMultisampledStencilSlot : kStencilSlot;
    if (!m_renderBuffers.ensureTexture(stencilSlot, width, height, sizing))
        return false;
    const uint32_t colorSlot = kColorSlot + uint32_t(draw.format);
    if (draw.mode.explicitMultisample() &&
        !m_renderBuffers.ensureTexture(colorSlot, width, height, sizing))
        return false;
    // Read after both: in the shared size, making one slot may remake the others.
    draw.stencil = m_renderBuffers.textureAt(stencilSlot);
    draw.colorBuffer =
        draw.mode.explicitMultisample() ? m_renderBuffers.textureAt(colorSlot) : nullptr;
    if (!draw.stencil || (draw.mode.explicitMultisample() && !draw.colorBuffer))
        return false;
    const SEkColor zero{0, 0, 0, 0};
    draw.stencilPartial = usesLessThanHalf(draw.stencil, size.width, size.height);
    // Clearing a part happens here, outside the passes, and the flag makes the pass load the
    // stencil instead of clearing it. If the flag is false the pass's load action clears the whole
    // buffer.
    if (draw.stencilPartial)
        m_context->ClearRenderBuffer(draw.stencil, zero, 0, 0, width, height);
    if (draw.colorBuffer) {
        draw.colorPartial = usesLessThanHalf(draw.colorBuffer, size.width, size.height);
        if (draw.colorPartial)
            m_context->ClearRenderBuffer(draw.colorBuffer, zero, 0, 0, width, height);
    }
    return true;
}

bool CEkPathRenderer::choosePipelines(SDraw& draw, int32_t blendMode, bool gradient)
{
    const SEkPathDrawMode& mode = draw.mode;
    // A resolved fill is clipped to the border when it is composed.
    const bool coverScissor = mode.keepBorder && !mode.explicitMultisample();
    // The stencil pass writes no colour: any program does.
    draw.stencilPipeline =
        colorPipeline(StencilPass, mode.multisample, false, blendMode, draw.format);
    draw.coverPipeline =
        gradient
            ? gradientPipeline(CoverPass, mode.multisample, coverScissor, blendMode, draw.format)
            : colorPipeline(CoverPass, mode.multisample, coverScissor, blendMode, draw.format);
    draw.coverBindings = gradient ? m_gradientBindings.Get() : m_colorBindings.Get();
    if (mode.explicitMultisample())
        draw.composePipeline = texturePipeline(blendMode, draw.format, mode.keepBorder);
    // Any missing pipeline or binding stops the draw; the compose pipeline counts only when there
    // is a resolved image to compose.
    return draw.stencilPipeline && draw.coverPipeline && draw.coverBindings && m_stencilBindings &&
           (!mode.explicitMultisample() || draw.composePipeline);
}

void CEkPathRenderer::drawPath(CXraTexture* target, const SEkPathViewport& viewport,
                               const CEkMatrix4x4& mvp, int32_t blendMode, int32_t flags,
                               const CEkGraphicsPath* path, const CEkTransform& transform,
                               const SEkPathFill& fill)
{
    if (!target || !m_context)
        return;
    SDraw draw;
    draw.format = targetFormat(target);
    if (draw.format < 0)
        return;
    draw.target = target;
    draw.viewport = viewport;
    draw.mode =
        EkChoosePathDrawMode(flags, m_context->IsFeatureSupported(kFeatureMultisampledBuffers),
                             m_implicitMultisample, m_growBuffersOnly);
    const SXraSize size = target->GetSize();
    draw.visible = visiblePart(viewport, size);
    // Nothing of the path can land in the target.
    if (!path || path->isEmpty() || draw.visible.width <= 0 || draw.visible.height <= 0) {
        if (draw.mode.clear)
            m_context->ClearTexture(target, SEkColor{0, 0, 0, 0}, 0, 0, 0, 0, 0, 0);
        return;
    }
    // Modes beyond the known ones blend as mode 0 does: not at all.
    if (blendMode < 0 || blendMode >= kBlendModeCount)
        blendMode = 0;

    CEkPathGeometry geometry(*this, viewport.width, viewport.height, mvp, *path);
    CRecycleOnExit recycle(geometry);
    const bool gradient = fill.kind != EkPathFillSolid;
    // The order matters: prepareResolve wraps the colour buffer that prepareRenderBuffers stores
    // in the draw, and each step runs only if those before it succeeded.
    if ((gradient && !uploadGradientRamp(fill)) || !prepareRenderBuffers(draw) ||
        !choosePipelines(draw, blendMode, gradient) ||
        (draw.mode.explicitMultisample() && !prepareResolve(draw)))
        return;

    // Points go through the transform first and mvp second; without a transform the product is
    // skipped.
    const CEkMatrix4x4 matrix =
        transform.type() != CEkTransform::TypeNone ? mvp * CEkMatrix4x4(transform) : mvp;
    writeUniforms(0, matrix, fill, false);
    writeUniforms(1, matrix, fill, true);

    CXraCommandBuffer* commands = m_context->BeginCommandEncoding(0);
    if (!commands)
        return;
    // The cover pass tests the counts the stencil pass leaves, and composing reads the image the
    // cover pass resolves, so the three cannot be reordered.
    stencilPass(commands, draw, geometry);
    coverPass(commands, draw, geometry);
    if (draw.mode.explicitMultisample())
        composeResolved(commands, draw);
    m_context->EndCommandEncoding();
}
