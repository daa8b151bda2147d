// The positioner's GPU passes: the positioned draw of a frame with its
// anti-aliasing ring, the wrapped draw over the whole canvas, their
// programs and the multisample buffer kept between frames.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkGpuPipelineBuilder.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkGpuPositioner.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <cmath>

namespace {

using Param = CEkGpuPositionerDesc::Param;

// Bits that are combined into a pipeline key: 11, for instance, is half float, blending and
// multisampling without a region. Bit 4 means a region here but multisampling in the plain
// programs, so a key of one map must not be used with the other.
constexpr int32_t kProgramHalfFloat = 1;
constexpr int32_t kProgramBlend = 2;
constexpr int32_t kProgramRegion = 4;
constexpr int32_t kProgramMultisample = 8;
// Plain programs: the same first two bits, then a multisampled target.
constexpr int32_t kPlainMultisample = 4;
// Below this scale a wrapped picture has no size: the background shows alone.
constexpr float kSmallestWrapScale = 1e-5f;

// Clear colour of a straight-alpha colour, premultiplied.
void premultiplied(const SEkColor& color, float (&clear)[4])
{
    // Half-opaque pure red (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5), the form that the
    // premultiplied source-over blending expects beneath it.
    clear[0] = color.red * color.alpha;
    clear[1] = color.green * color.alpha;
    clear[2] = color.blue * color.alpha;
    clear[3] = color.alpha;
}

// A positioner or plain texture pipeline: float2 attributes in one vertex
// buffer, premultiplied source-over when blending; null when it cannot be
// built.
CXraRef<CXraGraphicsPipelineState> buildPipeline(const char* shaders, int32_t attributes,
                                                 int32_t topology, bool halfFloat, bool blend,
                                                 bool scissor, int32_t sampleCount,
                                                 int32_t targetFlags)
{
    SEkGpuPipelineSpec spec;
    spec.vertexShader = spec.fragmentShader = shaders;
    spec.attributeCount = attributes;
    spec.topology = topology;
    spec.halfFloat = halfFloat;
    spec.blend = blend;
    spec.scissor = scissor;
    spec.sampleCount = sampleCount;
    spec.targetFlags = targetFlags;
    return EkBuildGpuPipeline(CXraContext::GetCurrentContext(), spec);
}

void writeUniforms(CXraBuffer* uniforms, const CEkMatrix4x4& mvp, int32_t width, int32_t height,
                   float opacity)
{
    // The block is 80 bytes: 64 for the matrix, 8 for the pixel size and 4 for each of the two
    // floats. The order of the writes below is the layout, so it has to change together with the
    // shader's block.
    CXraMappedBuffer mapped(uniforms, 0, 80);
    if (!mapped.Data())
        return;
    CXraUniformBlockWriter writer(mapped.Data());
    writer.WriteMat4(mvp);
    // Clip space is 2 units wide, so this is the size of one target pixel in it: 2 / 1920, about
    // 0.00104, for a target 1920 wide.
    writer.WriteVec2(2.0f / float(width), 2.0f / float(height));
    writer.WriteFloat(0.5f);
    writer.WriteFloat(opacity);
}

SEkImagePosition rectOf(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    return rect;
}

} // namespace

CXraGraphicsPipelineState* CEkGpuPositioner::program(int32_t key)
{
    // Indexing creates an empty entry for a new key. The entry stays null after a failed build,
    // and that null is what makes the next call try again.
    auto& slot = m_programs[key];
    if (slot)
        return slot.Get();
    const bool multisample = key & kProgramMultisample;
    // The region bit turns on the scissor test, and the target flags have to agree with those
    // positionedDraw sets on its pass.
    slot = buildPipeline(
        "GpuPositioner", 3, XraTriangleList, key & kProgramHalfFloat, key & kProgramBlend,
        key & kProgramRegion, multisample ? m_sampleCount : 1,
        multisample && m_multisampleToTexture ? XraRenderTargetMultisampledRenderToTexture : 0);
    // Not kept when it failed: a passing fault must not fail every later frame.
    if (!slot && m_loggedProgramFailures.insert(key).second)
        ekCritical("Failed to build the positioner program %d! video effect=%s", key,
                   info().name.constData());
    return slot.Get();
}

// Works like program(), with two attributes and a triangle strip, but logs nothing on failure, so
// the caller has to check for null.
CXraGraphicsPipelineState* CEkGpuPositioner::plainProgram(int32_t key)
{
    auto& slot = m_plainPrograms[key];
    if (!slot)
        slot = buildPipeline("DrawTexture2DCommon", 2, XraTriangleStrip, key & kProgramHalfFloat,
                             key & kProgramBlend, false,
                             key & kPlainMultisample ? m_sampleCount : 1, 0);
    return slot.Get();
}

// Falls back to clamping when textures of any size cannot be repeated, and for every menu value
// other than mirror or repeat. The two repeating samplers are made on first use and stay owned by
// m_samplers.
CXraSampler* CEkGpuPositioner::wrapSampler(uint32_t wrap)
{
    if (!m_npotSupported ||
        (wrap != CEkGpuPositionerDesc::WrapMirror && wrap != CEkGpuPositionerDesc::WrapRepeat))
        return m_samplers[LinearClamp].Get();
    const bool mirror = wrap == CEkGpuPositionerDesc::WrapMirror;
    CXraRef<CXraSampler>& sampler = m_samplers[mirror ? LinearMirror : LinearRepeat];
    if (!sampler)
        sampler = EkEffectSampler(0, XraFilterLinear,
                                  mirror ? XraAddressMirroredRepeat : XraAddressRepeat);
    return sampler.Get();
}

// Fills the vertex buffer with 12 vertices of three float2 attributes: position, outward offset
// and texture coordinate. The first four are the picture itself with zero offset. The other eight
// repeat a corner's position and texture coordinate and differ only in the offset, so the ring
// takes its colour from the picture's edge. The index buffer refers to vertices by number, so
// their order must not change.
void CEkGpuPositioner::writeMesh(const SEkRect& corners, const CEkPointF (&texCoords)[4],
                                 const float (&offsets)[2])
{
    // Corners top-left, bottom-left, top-right, bottom-right; then each
    // corner again per edge it closes, with the outward direction.
    const float x[4] = {corners.left, corners.left, corners.right, corners.right};
    const float y[4] = {corners.top, corners.bottom, corners.top, corners.bottom};
    const struct {
        int corner;
        float dx, dy;
    } ring[8] = {{0, 0, 1}, {0, -1, 0}, {1, -1, 0}, {1, 0, -1},
                 {2, 0, 1}, {2, 1, 0},  {3, 1, 0},  {3, 0, -1}};
    float mesh[12][6];
    for (int i = 0; i < 12; ++i) {
        const int corner = i < 4 ? i : ring[i - 4].corner;
        const float dx = i < 4 ? 0.0f : ring[i - 4].dx, dy = i < 4 ? 0.0f : ring[i - 4].dy;
        const float vertex[6] = {x[corner],       y[corner],           dx * offsets[0],
                                 dy * offsets[1], texCoords[corner].x, texCoords[corner].y};
        std::copy(vertex, vertex + 6, mesh[i]);
    }
    m_meshVertices->UploadData(0, mesh, int32_t(sizeof(mesh)));
}

// Returns the one buffer kept between frames, replacing it when format, sample count or size no
// longer suit the target. The pointer is borrowed and lasts only until a later call replaces the
// buffer. Null means that it could not be created.
CXraRenderBuffer* CEkGpuPositioner::multisampleBuffer(IEkVideoFrame* target)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    const SEkImagePosition rect = rectOf(target);
    const int32_t format = EkIsHalfFloatFrame(target) ? XraFormatRGBA16F : XraFormatRGBA8;
    if (m_multisampleBuffer) {
        const SXraSize size = m_multisampleBuffer->GetSize();
        // Where a resolve may read part of a larger buffer, a 1920 x 1080 buffer also serves a
        // 1280 x 720 target; otherwise the size must match exactly.
        const bool sizeFits = m_resolveFromLarger
                                  ? size.width >= rect.width && size.height >= rect.height
                                  : size.width == rect.width && size.height == rect.height;
        if (m_multisampleBuffer->GetFormat() == format &&
            m_multisampleBuffer->GetSampleCount() == m_sampleCount && sizeFits)
            return m_multisampleBuffer.Get();
    }
    SXraRenderBufferDesc desc;
    desc.kind = XraRenderBufferColor;
    desc.format = format;
    // The new buffer takes this target's size, not the larger of old and new, so alternating
    // between 1920 x 1080 and 1080 x 1920 replaces it every time.
    desc.size = SXraSize{rect.width, rect.height};
    desc.sampleCount = m_sampleCount;
    m_multisampleBuffer =
        CXraRef<CXraRenderBuffer>::Adopt(context ? context->CreateRenderBuffer(desc) : nullptr);
    return m_multisampleBuffer.Get();
}

// Draws the target's present picture into the multisample buffer as one textured quad, so that the
// following draw can blend over it. A current context is required, which positionedDraw has
// checked before calling. The key leaves blending off, so the copy replaces what the buffer held.
EkResult CEkGpuPositioner::copyIntoMultisampleBuffer(IEkVideoFrame* target,
                                                     CXraRenderBuffer* buffer)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    const int32_t key = (EkIsHalfFloatFrame(target) ? kProgramHalfFloat : 0) | kPlainMultisample;
    CXraGraphicsPipelineState* pipeline = plainProgram(key);
    if (!pipeline || !m_plainVertices || !m_plainUniforms)
        return EkErrUnexpected;
    const SEkRect bounds = EkVideoFrameScaledBounds(target);
    CEkMatrix4x4 projection;
    // The projection maps the target's own bounds to the full clip space, so the quad built from
    // the same bounds fills the viewport exactly.
    projection.ortho(bounds.left, bounds.right, bounds.bottom, bounds.top, -1.0f, 1.0f);
    const CEkMatrix4x4& correction = context->GetClipSpaceCorrectionMatrix();
    {
        CXraMappedBuffer mapped(m_plainUniforms.Get(), 0, 68);
        if (mapped.Data()) {
            CXraUniformBlockWriter writer(mapped.Data());
            // The correction for the graphics API's clip space has to act after the projection,
            // hence its place on the left.
            writer.WriteMat4(correction.isIdentity() ? projection : correction * projection);
            writer.WriteFloat(1.0f);
        }
    }
    const bool bottomUp = EkIsBottomUp(target->GetTexture());
    // A bottom-up texture has its top row at v = 1, so v is swapped to keep the copy upright.
    const float top = bottomUp ? 1.0f : 0.0f, bottom = 1.0f - top;
    const float vertices[16] = {
        bounds.left,  bounds.top, 0.0f, top, bounds.left,  bounds.bottom, 0.0f, bottom,
        bounds.right, bounds.top, 1.0f, top, bounds.right, bounds.bottom, 1.0f, bottom};
    m_plainVertices->UploadData(0, vertices, int32_t(sizeof(vertices)));
    const SEkImagePosition rect = rectOf(target);
    const SXraColorAttachment attachment = SXraColorAttachment::FromRenderBuffer(buffer);
    SEkGpuEffectPass pass;
    pass.pipeline = pipeline;
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit | XraStageFragmentBit,
                                                     m_plainUniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, target->GetTexture(),
                                               m_samplers[NearestClamp].Get())};
    pass.vertices = m_plainVertices.Get();
    pass.attachment = &attachment;
    // The viewport is the target's size even when the buffer is larger; the resolve later reads
    // the same area.
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

// Draws one frame with its transform: the key is chosen first, then the multisample buffer is
// readied, then uniforms and mesh are uploaded, and a single pass draws them. The uniform and mesh
// buffers are shared with wrappedDraw and overwritten by each draw.
EkResult CEkGpuPositioner::positionedDraw(const SPositionedDraw& draw)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context || !m_meshVertices)
        return EkErrUnexpected;
    float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (draw.drawColor)
        premultiplied(draw.color, clear);
    // A background colour needs blending too: the clear puts it down, and translucent parts of the
    // frame must mix with it instead of replacing it.
    const bool blendOver = draw.blendOver || draw.drawColor;
    const bool region = EkPositionerHasRegion(draw.transform.region);
    // A request for multisampling is quietly dropped where it is not supported, and the draw goes
    // on with one sample.
    const bool multisample = draw.multisample && m_multisampleSupported;
    const int32_t key = (EkIsHalfFloatFrame(draw.target) ? kProgramHalfFloat : 0) |
                        (blendOver ? kProgramBlend : 0) | (region ? kProgramRegion : 0) |
                        (multisample ? kProgramMultisample : 0);
    CXraGraphicsPipelineState* pipeline = program(key);
    if (!pipeline)
        return EkErrUnexpected;
    // The target's picture survives only when drawing over it without a colour; with a colour, the
    // clear wins even if blendOver is set.
    const bool keepContents = draw.blendOver && !draw.drawColor;
    CXraRenderBuffer* buffer = nullptr;
    // Rendering multisampled straight to the texture needs no separate buffer, so `buffer` stays
    // null and the target itself is attached.
    if (multisample && !m_multisampleToTexture) {
        if (!(buffer = multisampleBuffer(draw.target)))
            return EkErrUnexpected;
        // The resolve overwrites the target with the buffer's content, so without this copy the
        // picture already there would be lost.
        if (keepContents && EkFailed(copyIntoMultisampleBuffer(draw.target, buffer)))
            return EkErrUnexpected;
    }
    if (!resourceManager()->GetCommonGpuPrograms())
        return EkOk;

    const SEkImagePosition rect = rectOf(draw.target);
    // The matrix works in the target's scaled bounds, while the size passed next to it is in real
    // pixels.
    writeUniforms(m_uniforms.Get(),
                  EkPositionerMvp(EkVideoFrameScaledBounds(draw.target), draw.transform,
                                  context->GetClipSpaceCorrectionMatrix()),
                  rect.width, rect.height, draw.transform.opacity);
    CXraTexture* texture = draw.frame->GetTexture();
    const float top = EkIsBottomUp(texture) ? 1.0f : 0.0f, bottom = 1.0f - top;
    const CEkPointF texCoords[4] = {{0, top}, {0, bottom}, {1, top}, {1, bottom}};
    // The mesh has the frame's bounds, but the offsets come from the target's pixel size, so the
    // ring follows the output's resolution and not the clip's.
    writeMesh(EkVideoFrameScaledBounds(draw.frame), texCoords,
              {1.0f / float(rect.width), 1.0f / float(rect.height)});

    SXraColorAttachment attachment = SXraColorAttachment::FromTexture(draw.target->GetTexture());
    if (buffer) {
        attachment = SXraColorAttachment::FromRenderBuffer(buffer);
        attachment.SetResolveTexture(draw.target->GetTexture());
        // The buffer may be larger than the target, so the resolve is limited to the area that was
        // drawn.
        attachment.SetResolveRegion(0, 0, rect.width, rect.height);
    }
    const SXraScissorRect scissor = EkPositionerScissor(rect, draw.transform.region);
    SEkGpuEffectPass pass;
    pass.pipeline = pipeline;
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, m_uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                            m_samplers[LinearClamp].Get())};
    pass.vertices = m_meshVertices.Get();
    pass.indices = m_meshIndices.Get();
    pass.count = 42;
    pass.attachment = &attachment;
    // These flags repeat the ones the pipeline was built with in program(); both depend on the
    // same two conditions and have to be changed together.
    pass.targetFlags =
        multisample && m_multisampleToTexture ? XraRenderTargetMultisampledRenderToTexture : 0;
    pass.width = rect.width;
    pass.height = rect.height;
    // Keeping applies to whatever is attached: the copy made above when there is a buffer,
    // otherwise the target's own picture.
    pass.loadAction = keepContents ? XraLoadKeep : XraLoadClear;
    std::copy(clear, clear + 4, pass.clearColor);
    // The pass holds only a pointer, so `scissor` has to live until the pass has run. It is set
    // only with the region bit, which built the pipeline with scissoring.
    pass.scissor = region ? &scissor : nullptr;
    return EkRunGpuEffectPass(pass);
}

// Covers the whole canvas with one quad and puts the transform into the texture coordinates
// instead of the vertices. Coordinates outside 0 to 1 then let the sampler repeat, mirror or clamp
// the picture. The target is always cleared first, to the background colour or to transparent.
EkResult CEkGpuPositioner::wrappedDraw(IEkVideoFrame* frame, IEkVideoFrame* target,
                                       IEkEffectSettings* settings, bool drawColor)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context || !m_meshVertices)
        return EkErrUnexpected;
    float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (drawColor) {
        SEkColor color;
        settings->GetColorVal(Param::ParamBackgroundColor, &color);
        if (EkIsHalfFloatFrame(target)) {
            // A half-float target takes the colour at the HDR level, so the gain is applied to
            // red, green and blue but not to alpha. In positionedDraw the colour arrives with the
            // gain already in it.
            const float gain = settings->GetSdrToHdrGain();
            color.red *= gain;
            color.green *= gain;
            color.blue *= gain;
        }
        premultiplied(color, clear);
    }
    SEkPositionerTransform transform;
    transform.translateX = float(settings->GetFloatVal(Param::ParamTransX));
    transform.translateY = float(settings->GetFloatVal(Param::ParamTransY));
    transform.anchorX = float(settings->GetFloatVal(Param::ParamAnchorX));
    transform.anchorY = float(settings->GetFloatVal(Param::ParamAnchorY));
    transform.scaleX = float(settings->GetFloatVal(Param::ParamScaleX));
    transform.scaleY = float(settings->GetFloatVal(Param::ParamScaleY));
    transform.rotation = float(settings->GetFloatVal(Param::ParamRotation));
    const SEkRect output = EkVideoFrameScaledBounds(target);
    SEkImagePosition frameRect;
    SEkRational ratio;
    frame->GetImagePosition(&frameRect);
    frame->GetPixelAspectRatio(&ratio);
    // The displayed aspect includes the pixel shape: 1440 x 1080 with 4:3 pixels gives 4 / 3 *
    // 1440 / 1080, about 1.78. The product runs in float from the start, so no integer division
    // cuts it.
    const float aspect =
        float(ratio.num) / float(ratio.den) * float(frameRect.width) / float(frameRect.height);
    std::array<CEkPointF, 4> coordinates;
    // A picture scaled to nothing would invert to the identity and show
    // full size: the background alone is drawn instead.
    const bool visible = std::fabs(transform.scaleX) >= kSmallestWrapScale &&
                         std::fabs(transform.scaleY) >= kSmallestWrapScale &&
                         EkPositionerWrapTexCoords(transform, aspect, output.right - output.left,
                                                   output.top - output.bottom,
                                                   EkIsBottomUp(frame->GetTexture()), &coordinates);
    if (!visible) {
        // `clear` is already premultiplied, so this SEkColor holds premultiplied values, unlike
        // the straight-alpha `color` above.
        const SEkColor background{clear[0], clear[1], clear[2], clear[3]};
        return context->ClearTexture(target->GetTexture(), background, 0, 0, 0, 0, 0, 0)
                   ? EkOk
                   : EkErrUnexpected;
    }
    // Blending is always on, so translucent parts of the picture mix with the cleared colour.
    // Neither the region nor the multisample bit is ever set on this path.
    const int32_t key = (EkIsHalfFloatFrame(target) ? kProgramHalfFloat : 0) | kProgramBlend;
    CXraGraphicsPipelineState* pipeline = program(key);
    if (!pipeline)
        return EkErrUnexpected;
    const SEkImagePosition rect = rectOf(target);
    // The quad is given directly in clip space, so the API's correction matrix alone serves as the
    // transform.
    writeUniforms(m_uniforms.Get(), context->GetClipSpaceCorrectionMatrix(), rect.width,
                  rect.height, float(settings->GetFloatVal(Param::ParamOpacity)));
    const CEkPointF texCoords[4] = {coordinates[0], coordinates[1], coordinates[2], coordinates[3]};
    // The corners span the full clip space from -1 to 1 with the top at +1, matching the upward y
    // direction writeMesh uses for its offsets.
    writeMesh(SEkRect{-1.0f, 1.0f, 1.0f, -1.0f}, texCoords,
              {1.0f / float(rect.width), 1.0f / float(rect.height)});
    SEkGpuEffectPass pass;
    pass.pipeline = pipeline;
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, m_uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(
                         1, XraStageFragmentBit, frame->GetTexture(),
                         wrapSampler(settings->GetMenuVal(Param::ParamWrapMode)))};
    pass.vertices = m_meshVertices.Get();
    pass.indices = m_meshIndices.Get();
    pass.count = 42;
    // Without multisampling there is nothing to resolve, so the texture is set as the target
    // directly and no attachment is built.
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    pass.loadAction = XraLoadClear;
    std::copy(clear, clear + 4, pass.clearColor);
    return EkRunGpuEffectPass(pass);
}
