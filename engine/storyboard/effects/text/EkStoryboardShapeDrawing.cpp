// The storyboard's shape programs: textured quads of glyph layers, text
// layers and glyph images, rounded boxes, and the layer frames text tracks
// render into.
#include "engine/storyboard/effects/effect/EkStoryboard.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkRenderTexturePool.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard/effects/text/EkRoundedBox.h"
#include "engine/storyboard/effects/text/EkShapeDraw.h"

#include <algorithm>
#include <cmath>

namespace {

using Programs = CEkStoryboardPipelines;

// Upper bound for a layer frame's side in pixels, used together with the device's own texture
// limit.
constexpr int32_t kMaxLayerFrameSize = 8192;

// The masked karaoke program counts as masked and as karaoke, so the two tests together tell four
// uniform layouts apart.
bool isMasked(Programs::Program program)
{
    return program == Programs::MaskedShape || program == Programs::MaskedKaraokeShape;
}

bool isKaraoke(Programs::Program program)
{
    return program == Programs::KaraokeShape || program == Programs::MaskedKaraokeShape;
}

// The std140 block of the shape programs, in the order the programs declare.
int32_t writeShapeUniforms(CXraBuffer* buffer, const SEkShapeDraw& draw)
{
    const bool masked = isMasked(draw.program), karaoke = isKaraoke(draw.program);
    // The matrix, colour and first flag take 84 bytes, and the gain makes 88. The three mask
    // floats bring that to 100. The karaoke vec3 has to start at a multiple of 16: after the mask
    // floats it lands on 96 and the block ends at 116, while without them 12 bytes of padding
    // follow the flag and the block ends at 120 with the extra karaoke flag.
    const int32_t bytes = masked ? (karaoke ? 116 : 100) : (karaoke ? 120 : 88);
    return EkWriteUniforms(buffer, 0, bytes, [&](CXraUniformBlockWriter& writer) {
        writer.WriteMat4(draw.mvp);
        const SEkColor& c = draw.shapeColor;
        writer.WriteVec4(c.red, c.green, c.blue, c.alpha);
        writer.WriteFloat(draw.useShapeColor ? 1.0f : 0.0f);
        if (masked) {
            writer.WriteFloat(draw.useAlphaMask ? 1.0f : 0.0f);
            writer.WriteFloat(draw.lowProgressEdge);
            writer.WriteFloat(draw.highProgressEdge);
        }
        if (karaoke) {
            writer.WriteVec3(draw.karaokeColorDiff[0], draw.karaokeColorDiff[1],
                             draw.karaokeColorDiff[2]);
            writer.WriteFloat(draw.karaokeFactor);
            // Only the unmasked karaoke block has this flag. Writing it for the masked one would
            // shift the gain and overrun the 116 bytes.
            if (!masked)
                writer.WriteFloat(draw.onlyDrawKaraoke ? 1.0f : 0.0f);
        }
        writer.WriteFloat(draw.rgbGain);
    });
}

// Four strip vertices (top-left, bottom-left, top-right, bottom-right):
// position, texture coordinate flipped for a bottom-up texture, and the
// mask coordinate for masked programs. Answers the bytes written.
int32_t writeShapeVertices(float* out, const SEkShapeDraw& draw)
{
    // With a bottom-up texture the top corners sample v = 1 and the bottom ones v = 0; otherwise
    // it is the other way round.
    const float f = EkIsBottomUp(draw.texture) ? 1.0f : 0.0f;
    const SEkRect& q = draw.quad;
    const float corners[4][4] = {{q.left, q.top, 0.0f, f},
                                 {q.left, q.bottom, 0.0f, 1.0f - f},
                                 {q.right, q.top, 1.0f, f},
                                 {q.right, q.bottom, 1.0f, 1.0f - f}};
    const bool masked = isMasked(draw.program);
    float* cursor = out;
    for (int i = 0; i < 4; ++i) {
        cursor = std::copy(corners[i], corners[i] + 4, cursor);
        if (masked) {
            *cursor++ = draw.maskCorners[size_t(i)].x;
            *cursor++ = draw.maskCorners[size_t(i)].y;
        }
    }
    // Gives 64 bytes for a plain quad and 96 for a masked one.
    return int32_t((cursor - out) * int32_t(sizeof(float)));
}

} // namespace

// Mask coordinates run upwards, 0 at the bottom and 1 at the top. In a mask 200 wide starting at
// 0, a quad whose left edge is at 50 samples from 0.25. Nothing is clamped, so a quad reaching
// beyond the mask gets values outside 0 to 1, and a mask of no width or height gives 0 on that
// axis.
SEkStoryboardCorners EkShapeMaskCorners(const SEkRect& quad, const SEkRect& maskRect,
                                        bool shapeIsMask)
{
    if (shapeIsMask)
        return {CEkPointF(0.0f, 1.0f), CEkPointF(0.0f, 0.0f), CEkPointF(1.0f, 1.0f),
                CEkPointF(1.0f, 0.0f)};
    const float width = maskRect.right - maskRect.left;
    const float height = maskRect.top - maskRect.bottom;
    const auto at = [&](float x, float y) {
        return CEkPointF(width != 0.0f ? (x - maskRect.left) / width : 0.0f,
                         height != 0.0f ? (y - maskRect.bottom) / height : 0.0f);
    };
    return {at(quad.left, quad.top), at(quad.left, quad.bottom), at(quad.right, quad.top),
            at(quad.right, quad.bottom)};
}

bool CEkStoryboard::drawShape(const SEkShapeTarget& target, const SEkShapeDraw& draw)
{
    return drawShapes(target, {draw});
}

// Works in two passes: it prepares buffers and bindings for each draw, then encodes those that
// succeeded into one graphics pass. A draw that cannot be prepared is skipped and the others still
// go out, so a false answer does not mean that nothing was drawn.
bool CEkStoryboard::drawShapes(const SEkShapeTarget& target,
                               const std::vector<SEkShapeDraw>& draws)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context || !target.texture || !m_uniformPool || !m_vertexPool)
        return false;
    // Everything a quad binds is made before the pass is encoded.
    struct SPrepared {
        CXraGraphicsPipelineState* pipeline;
        CXraRef<CXraBuffer> vertices;
        CXraRef<CXraShaderResourceBindings> bindings;
        int32_t vertexCount;
    };
    // Holds the references to vertices and bindings until the pass has been encoded.
    std::vector<SPrepared> prepared;
    prepared.reserve(draws.size());
    for (const SEkShapeDraw& draw : draws) {
        CXraGraphicsPipelineState* pipeline =
            m_pipelines.get(draw.program, draw.blendIndex, target.variant);
        if (!pipeline || !draw.texture || (isMasked(draw.program) && !draw.mask))
            continue;
        const bool batched = !draw.strip.empty();
        const int32_t stripBytes = int32_t(draw.strip.size() * sizeof(float));
        // Strip vertices carry no mask coordinates, so masked programs cannot use them. A strip
        // also has to fit the batch pool's buffers, which is why it is checked before one is
        // acquired.
        if (batched &&
            (isMasked(draw.program) || stripBytes > kBatchedVertexBytes || !m_batchVertexPool))
            continue;
        const auto uniforms = CXraRef<CXraBuffer>::Adopt(m_uniformPool->acquire());
        auto vertices =
            CXraRef<CXraBuffer>::Adopt((batched ? m_batchVertexPool : m_vertexPool)->acquire());
        if (!uniforms || !vertices)
            continue;
        // An unmapped block or vertex list is left unwritten; the draw goes on.
        writeShapeUniforms(uniforms.Get(), draw);
        // Room for four vertices of six floats, the masked case; a plain quad fills only 16.
        float quad[24];
        const int32_t bytes = batched ? stripBytes : writeShapeVertices(quad, draw);
        const float* data = batched ? draw.strip.data() : quad;
        {
            // The mapping lives only inside this block, so it has ended before the buffer is bound
            // and drawn.
            CXraMappedBuffer mapped(vertices.Get(), 0, bytes);
            if (mapped.Data())
                std::copy(data, data + bytes / int32_t(sizeof(float)),
                          static_cast<float*>(mapped.Data()));
        }
        std::vector<SXraShaderResourceBinding> bindings = {
            SXraShaderResourceBinding::MakeUniformBuffer(
                0, XraStageVertexBit | XraStageFragmentBit, uniforms.Get()),
            SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, draw.texture,
                                                   m_linearSamplers[0].Get())};
        // Masked programs read the mask from slot 2 with its own sampler, next to the shape in
        // slot 1.
        if (isMasked(draw.program))
            bindings.push_back(SXraShaderResourceBinding::MakeTexture(
                2, XraStageFragmentBit, draw.mask, m_linearSamplers[1].Get()));
        auto made = CXraRef<CXraShaderResourceBindings>::Adopt(
            context->CreateShaderResourceBindings(bindings));
        // A strip vertex has four floats: two joined quads are 40 floats and draw as 10 vertices.
        if (made)
            prepared.push_back({pipeline, std::move(vertices), std::move(made),
                                batched ? int32_t(draw.strip.size() / 4) : 4});
    }
    // With nothing prepared no pass is opened, and the answer is true only if there was nothing to
    // draw.
    if (prepared.empty())
        return draws.empty();
    auto renderTarget = CXraRef<CXraGraphicsRenderTarget>::Adopt(
        CXraGraphicsRenderTarget::Create(SXraColorAttachment::FromTexture(target.texture), nullptr,
                                         0));
    if (!renderTarget)
        return false;
    // Set before the pass begins, so that the new shapes go over what the texture already holds
    // instead of replacing it.
    renderTarget->colorLoadAction = XraLoadKeep;
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return false;
    commands->BeginGraphicsPass(renderTarget.Get(), 0);
    commands->SetViewport({0, 0, float(target.width), float(target.height), 0, 1});
    // Encoded in the order of the draws, since blended quads that overlap depend on it.
    for (const SPrepared& quad : prepared) {
        commands->SetGraphicsPipelineState(quad.pipeline);
        const SXraVertexBufferBinding vertices{quad.vertices.Get(), 0};
        commands->SetVertexBuffers(&vertices, 1, nullptr, 0, false);
        commands->SetShaderResourceBindings(quad.bindings.Get());
        commands->Draw(quad.vertexCount, 0, 1, 0);
    }
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    return prepared.size() == draws.size();
}

// Borrows the disc's vertex and index buffers. The vertices are written anew on each call, while
// the indices are used as they are, because the box has the same ring structure.
bool CEkStoryboard::drawRoundedBox(const SEkShapeTarget& target, const SEkRect& rect,
                                   const SEkColor& color, float radius, const CEkMatrix4x4& mvp,
                                   float opacity, float rgbGain, int32_t blendIndex)
{
    CXraGraphicsPipelineState* pipeline =
        m_pipelines.get(CEkStoryboardPipelines::SmoothColor, blendIndex, target.variant);
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!pipeline || !context || !target.texture || !m_uniformPool || !m_discVertexBuffer ||
        !m_discIndexBuffer || target.width <= 0 || target.height <= 0)
        return false;
    const auto uniforms = CXraRef<CXraBuffer>::Adopt(m_uniformPool->acquire());
    if (!uniforms)
        return false;
    // The colour is sent premultiplied: red 1 with opacity 0.5, alpha 0.5 and gain 2 gives red 0.5
    // and alpha 0.25. The gain brightens the colour but leaves the alpha alone.
    const float k = opacity * color.alpha;
    EkWriteUniforms(uniforms.Get(), 0, 96, [&](CXraUniformBlockWriter& writer) {
        writer.WriteMat4(mvp);
        // The size of one target pixel in clip space, which spans 2 units: 0.01 for a target 200
        // wide. The vec4 below starts at byte 80, so the block comes to 96 bytes.
        writer.WriteVec2(2.0f / float(target.width), 2.0f / float(target.height));
        writer.WriteFloat(0.5f);
        writer.WriteVec4(color.red * k * rgbGain, color.green * k * rgbGain,
                         color.blue * k * rgbGain, k);
    });
    // 169 vertices of 16 bytes, 2704 in all, which the disc's vertex buffer has to hold.
    constexpr int32_t vertexBytes = EkRoundedBoxVertexCount() * 4 * int32_t(sizeof(float));
    void* mesh = context->MapBuffer(m_discVertexBuffer.Get(), 0, vertexBytes);
    if (!mesh)
        return false;
    EkFillRoundedBoxVertices(rect, radius, static_cast<float*>(mesh));
    // Unmapped before the pass below draws from the buffer.
    context->UnmapBuffer(mesh);

    SEkGpuEffectPass pass;
    pass.pipeline = pipeline;
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
        0, XraStageVertexBit | XraStageFragmentBit, uniforms.Get())};
    pass.vertices = m_discVertexBuffer.Get();
    pass.indices = m_discIndexBuffer.Get();
    pass.count = EkRoundedBoxIndexCount();
    pass.target = target.texture;
    pass.width = target.width;
    pass.height = target.height;
    pass.loadAction = XraLoadKeep;
    return EkSucceeded(EkRunGpuEffectPass(pass));
}

// Allocates a frame covering `rect` at `resolution` pixels per unit, lowering the resolution when
// the frame would be too large. On success the resolution and `rectOut` describe what was really
// allocated, and callers should go on with those. On failure the frame is null and the other two
// are untouched.
bool CEkStoryboard::allocateLayerFrame(int32_t pixelFormat, const SEkRect& rect,
                                       float* resolution, bool border, IEkVideoFrame** frame,
                                       SEkRect* rectOut)
{
    *frame = nullptr;
    IEkVideoFrameAllocator* allocator = nullptr;
    if (!resourceManager() ||
        EkFailed(resourceManager()->GetGpuVideoFrameAllocator(&allocator)) || !allocator)
        return false;
    float r = *resolution;
    // Rounded up so that a partly covered pixel is still included, and at least 1 so that an empty
    // rectangle gets a valid size.
    double w = std::max(1.0, std::ceil(double(r) * (rect.right - rect.left)));
    double h = std::max(1.0, std::ceil(double(r) * (rect.top - rect.bottom)));
    // The border's two pixels come off the limit here, so the size with the border added still
    // fits.
    const int32_t limit = std::min(m_maxTextureSize, kMaxLayerFrameSize) - (border ? 2 : 0);
    if (w > limit || h > limit) {
        // One factor for both sides keeps the proportions: with a limit of 8192, 16384 by 4096
        // becomes 8192 by 2048 and the resolution halves.
        const double f = std::min(limit / w, limit / h);
        w = std::max(1.0, std::trunc(w * f + 0.5));
        h = std::max(1.0, std::trunc(h * f + 0.5));
        r = float(r * f);
    }
    const int32_t margin = border ? 2 : 0;
    SEkImagePosition size;
    size.width = int32_t(w) + margin;
    size.height = int32_t(h) + margin;
    allocator->AllocateVideoFrame(pixelFormat, size, SEkRational{1, 1}, SEkRational{1, 1}, 0,
                                  frame);
    // Released before the frame is tested, so both ways out give the allocator back.
    allocator->Release();
    if (!*frame)
        return false;
    *resolution = r;
    // One pixel of border on each side, in the rectangle's units.
    const float inset = border ? 1.0f / r : 0.0f;
    rectOut->left = rect.left - inset;
    rectOut->bottom = rect.bottom - inset;
    // Taken from the whole pixel size, not from `rect`, so that one pixel is exactly 1/r units.
    // For a width of 10.3 from 0 at resolution 2 with a border, 21 + 2 pixels reach from -0.5 to
    // 11. The excess from rounding falls on the right and the top.
    rectOut->right = rectOut->left + float(size.width) / r;
    rectOut->top = rectOut->bottom + float(size.height) / r;
    return true;
}
