/*
 * Draws glyph masks into textures as single quads, filled with a colour, a gradient or an image.
 * Each public draw method describes its quad in an SDraw, and draw turns that into uniforms,
 * vertices, bindings and one effect pass. The uniform and vertex buffers are shared by all draws
 * and rewritten from offset 0, and the projection stays in its buffer until the next
 * setProjection. Pipelines are built on first use or ahead of time by buildPipelines. The graphics
 * context is the one current at construction; without it no buffers or samplers are made.
 */
#include "engine/text/glyphs/EkGlyphRenderer.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkGpuPipelineBuilder.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/text/glyphs/EkGlyphMaskGenerator.h"

#include <vector>

namespace {

constexpr int32_t kImageCacheCapacity = 32;
// One 4 x 4 matrix of floats: 16 x 4 bytes.
constexpr int32_t kVertexUniformBytes = 64;
// Room for the largest block: a colour (16) and two ints (8), or a gradient (20) and one int (4).
constexpr int32_t kFragmentUniformBytes = 24;
// Four corners, each with a position and up to three texture coordinates: 4 x (2 + 3 x 2) floats
// of 4 bytes.
constexpr int32_t kVertexBytes = 128;
// Bindings 0 and 1 hold the vertex and fragment uniform blocks.
constexpr int32_t kFirstTextureBinding = 2;

// Indices into kPrograms and m_pipelines, so the values have to follow the order of that table.
// The gaps are the blended variants, found at the plain slot plus one: a blended gradient is 3 + 1
// = 4. The Op slots have no blended variant.
enum Slot : int32_t {
    ColorSlot = 0,
    ColorOpSlot = 2,
    GradientSlot = 3,
    GradientOpSlot = 5,
    ImageSlot = 6,
    ImageOpSlot = 8,
    ColorMaskSlot = 9,
    ColorMaskOpSlot = 11,
    ShadowSlot = 12,
};

struct SProgram {
    const char* vertex;
    const char* fragment;
    // The position plus one texture coordinate for each entry of SDraw::inputs; the gradient ramp
    // has no coordinates of its own and is not counted.
    int32_t attributes;
    bool blend;
};

// By slot, in the order the pipelines are built.
const SProgram kPrograms[CEkGlyphRenderer::kPipelineCount] = {
    {"TextGlyphCommon", "TextColorGlyph", 2, false},
    {"TextGlyphCommon", "TextColorGlyph", 2, true},
    {"TextGlyphOpCommon", "TextColorGlyphOp", 3, false},
    {"TextGlyphCommon", "TextGradientGlyph", 2, false},
    {"TextGlyphCommon", "TextGradientGlyph", 2, true},
    {"TextGlyphOpCommon", "TextGradientGlyphOp", 3, false},
    {"TextGlyphWithImage", "TextImageGlyph", 3, false},
    {"TextGlyphWithImage", "TextImageGlyph", 3, true},
    {"TextGlyphOpWithImage", "TextImageGlyphOp", 4, false},
    {"TextGlyphWithImage", "TextColorMaskGlyph", 3, false},
    {"TextGlyphWithImage", "TextColorMaskGlyph", 3, true},
    {"TextGlyphOpWithImage", "TextColorMaskGlyphOp", 4, false},
    {"TextGlyphCommon", "TextShadow", 2, false},
    {"TextGlyphCommon", "TextShadow", 2, true},
};

// Scales the colour by its alpha, to match masks whose coverage is premultiplied: red 1, green
// 0.5, blue 0 at alpha 0.5 becomes 0.5, 0.25, 0, 0.5.
SEkColor premultiplied(const SEkColor& color)
{
    return {color.red * color.alpha, color.green * color.alpha, color.blue * color.alpha,
            color.alpha};
}

void writeColor(CXraUniformBlockWriter& writer, const SEkColor& color)
{
    const SEkColor p = premultiplied(color);
    writer.WriteVec4(p.red, p.green, p.blue, p.alpha);
}

// The gradient block: start and direction in mask coordinates with u
// stretched by the mask's aspect ratio.
void writeGradient(CXraUniformBlockWriter& writer, const SEkRectF& maskRect, const float start[2],
                   const float end[2])
{
    // A mask of 200 x 100 has aspect 2, so a gradient from (0, 0) to (1, 1) is written as start
    // (0, 0) and direction (2, 1). A mask without height counts as square, which avoids a division
    // by zero. The block takes five floats, 20 bytes.
    const float aspect = maskRect.height != 0.0f ? maskRect.width / maskRect.height : 1.0f;
    writer.WriteVec2(start[0] * aspect, start[1]);
    writer.WriteVec2((end[0] - start[0]) * aspect, end[1] - start[1]);
    writer.WriteFloat(aspect);
}

} // namespace

// One quad drawn into a target: the textures with per-vertex coordinates
// come first, in binding order; `extra` (the gradient ramp) follows them.
struct CEkGlyphRenderer::SDraw {
    int32_t slot = 0;
    CXraTexture* target = nullptr;
    SEkRectF targetRect;
    SEkRectF quad;
    // At most three textures together with `extra`, as there are three clamping samplers and
    // vertex room for three coordinates.
    std::vector<SEkGlyphDrawTexture> inputs;
    // Index into inputs of the repeating image, or -1.
    int32_t imageInput = -1;
    CXraTexture* extra = nullptr;
    // XraLoadKeep draws over what the target holds; clearColor matters with XraLoadClear.
    int32_t loadAction = XraLoadKeep;
    SEkColor clearColor;
    // When false, targetRect is not used and the last projection written applies.
    bool writeProjection = true;
    // Has to equal what `uniforms` writes, as it is the length that gets mapped; 0 skips the
    // upload.
    int32_t uniformBytes = 0;
    // Called inside draw and not kept after it, so the callers may capture their parameters by
    // reference.
    std::function<void(CXraUniformBlockWriter&)> uniforms;
};

CEkGlyphRenderer::CEkGlyphRenderer(IEkVideoEffectResourceManager* manager,
                                   uint32_t maxTextureSize)
    : m_manager(manager), m_maxTextureSize(maxTextureSize),
      m_context(CXraContext::GetCurrentContext())
{
    // Held for the renderer's lifetime and released in the destructor.
    if (m_manager)
        m_manager->AddRef();
    m_maskGenerator.reset(EkCreateGlyphMaskGenerator(int32_t(maxTextureSize)));
    m_imageCache = std::make_unique<CEkEffectImageTextureCache>(manager, kImageCacheCapacity);
    // The buffers stay null from here on, and the methods that need them test for that.
    if (!m_context)
        return;
    m_vertexUniforms = CXraRef<CXraBuffer>::Adopt(
        m_context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kVertexUniformBytes));
    m_fragmentUniforms = CXraRef<CXraBuffer>::Adopt(
        m_context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kFragmentUniformBytes));
    m_vertices = CXraRef<CXraBuffer>::Adopt(
        m_context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kVertexBytes));
    // One clamping sampler for each texture binding from 2 to 4; draw picks it by binding minus
    // kFirstTextureBinding.
    for (uint32_t slot = 0; slot < 3; ++slot)
        m_clampSamplers[slot] = CXraRef<CXraSampler>::Adopt(m_context->GetSampler(
            slot, XraFilterLinear, XraFilterLinear, XraMipmapNone, XraAddressClampToEdge,
            XraAddressClampToEdge, XraAddressClampToEdge, 0));
    m_repeatSampler = CXraRef<CXraSampler>::Adopt(
        m_context->GetSampler(0, XraFilterLinear, XraFilterLinear, XraMipmapNone,
                              XraAddressRepeat, XraAddressRepeat, XraAddressRepeat, 0));
    // Bound by the gradient draws as their `extra` texture, after the masks.
    m_gradientRamp = CXraRef<CXraTexture>::Adopt(
        m_context->CreateTexture(XraFormatRGBA8, SXraSize{256, 1}, 1, 0));
}

CEkGlyphRenderer::~CEkGlyphRenderer()
{
    for (auto& pipeline : m_pipelines)
        pipeline.Reset();
    // The image cache was given the manager, so it goes before the reference to the manager is
    // released.
    m_imageCache.reset();
    m_maskGenerator.reset();
    if (m_manager)
        m_manager->Release();
}

// Run ahead of drawing, this spares the first draw of each kind the cost of building its pipeline.
void CEkGlyphRenderer::buildPipelines()
{
    for (int32_t slot = 0; slot < kPipelineCount; ++slot)
        pipeline(slot);
}

// Tells whether a slot is built without building it; any slot number may be asked, in range or
// not.
bool CEkGlyphRenderer::hasPipeline(int32_t slot) const
{
    return slot >= 0 && slot < kPipelineCount && m_pipelines[slot];
}

// Builds the slot's pipeline on first request and keeps it. A build that gave null is tried again
// at the next request. The slot is used as an index unchecked, so it has to lie from 0 to
// kPipelineCount - 1.
CXraGraphicsPipelineState* CEkGlyphRenderer::pipeline(int32_t slot)
{
    if (!m_pipelines[slot]) {
        SEkGpuPipelineSpec spec;
        spec.vertexShader = kPrograms[slot].vertex;
        spec.fragmentShader = kPrograms[slot].fragment;
        spec.attributeCount = kPrograms[slot].attributes;
        spec.blend = kPrograms[slot].blend;
        m_pipelines[slot] = EkBuildGpuPipeline(m_context, spec);
    }
    return m_pipelines[slot].Get();
}

void CEkGlyphRenderer::setProjection(const SEkRectF& rect)
{
    if (!m_context || !m_vertexUniforms)
        return;
    CEkMatrix4x4 projection;
    // The rectangle's lower edge is passed before its upper one because y grows downwards in
    // layout units.
    projection.ortho(rect.x, rect.right(), rect.bottom(), rect.y, -1.0f, 1.0f);
    void* data = m_context->MapBuffer(m_vertexUniforms.Get(), 0, kVertexUniformBytes);
    // When mapping fails the buffer keeps the projection it had.
    if (!data)
        return;
    {
        // The inner scope ends the writer before the memory it writes to is unmapped.
        CXraUniformBlockWriter writer(data);
        // The correction stands on the left, so it acts on the result of the projection and adapts
        // it to the graphics interface's clip space.
        writer.WriteMat4(m_context->GetClipSpaceCorrectionMatrix() * projection);
    }
    m_context->UnmapBuffer(data);
}

bool CEkGlyphRenderer::supportsNpotTextures() const
{
    return m_context && m_context->IsFeatureSupported(XraFeatureNpotMipmaps);
}

// Repeats the image where the context supports such textures and clamps it otherwise. The image
// draws send the same answer to the fragment shader as an int, so sampler and shader have to be
// decided by the same test.
CXraSampler* CEkGlyphRenderer::imageSampler(int32_t binding) const
{
    return supportsNpotTextures() ? m_repeatSampler.Get()
                                  : m_clampSamplers[binding - kFirstTextureBinding].Get();
}

// Checks everything the draw needs before it touches a buffer, so a request with a missing
// texture, target or pipeline leaves the target and the shared buffers as they were. After that
// the order is projection, fragment uniforms, vertices and then the pass that reads them.
void CEkGlyphRenderer::draw(const SDraw& request)
{
    CXraGraphicsPipelineState* state = pipeline(request.slot);
    if (!state || !request.target || !m_vertices || !m_fragmentUniforms)
        return;
    for (const SEkGlyphDrawTexture& input : request.inputs)
        if (!input.texture)
            return;
    if (request.writeProjection)
        setProjection(request.targetRect);
    if (request.uniformBytes > 0) {
        void* data = m_context->MapBuffer(m_fragmentUniforms.Get(), 0, request.uniformBytes);
        if (!data)
            return;
        {
            CXraUniformBlockWriter writer(data);
            request.uniforms(writer);
        }
        m_context->UnmapBuffer(data);
    }

    // Corners (x, y), (x, y + h), (x + w, y), (x + w, y + h); each texture's
    // coordinate is the corner inside its own rectangle, flipped for
    // textures stored bottom-up.
    std::vector<float> vertices;
    const SEkRectF& q = request.quad;
    const float corners[4][2] = {
        {q.x, q.y}, {q.x, q.bottom()}, {q.right(), q.y}, {q.right(), q.bottom()}};
    for (const auto& corner : corners) {
        vertices.push_back(corner[0]);
        vertices.push_back(corner[1]);
        for (const SEkGlyphDrawTexture& input : request.inputs) {
            const SEkRectF& r = input.rect;
            // With the quad's corner at (50, 30) and a texture rectangle at (0, 20) of 100 x 40, u
            // is 0.5 and v is 0.25, or 0.75 for a bottom-up texture. Coordinates outside 0 to 1
            // are left to the sampler. A rectangle without width or height gives 0 instead of a
            // division by zero.
            const float u = r.width != 0.0f ? (corner[0] - r.x) / r.width : 0.0f;
            float v = r.height != 0.0f ? (corner[1] - r.y) / r.height : 0.0f;
            if (EkIsBottomUp(input.texture))
                v = 1.0f - v;
            vertices.push_back(u);
            vertices.push_back(v);
        }
    }
    // 64 bytes for one input, 96 for two and 128 for three, which fills the buffer.
    m_vertices->UploadData(0, vertices.data(), int32_t(vertices.size() * sizeof(float)));

    SEkGpuEffectPass pass;
    pass.pipeline = state;
    pass.bindings.push_back(
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, m_vertexUniforms.Get()));
    pass.bindings.push_back(SXraShaderResourceBinding::MakeUniformBuffer(
        1, XraStageFragmentBit, m_fragmentUniforms.Get()));
    int32_t binding = kFirstTextureBinding;
    // The binding number runs on past the loop, so `extra` lands right after the inputs: at 3
    // behind one mask, at 4 behind two.
    for (size_t i = 0; i < request.inputs.size(); ++i, ++binding)
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            binding, XraStageFragmentBit, request.inputs[i].texture,
            int32_t(i) == request.imageInput
                ? imageSampler(binding)
                : m_clampSamplers[binding - kFirstTextureBinding].Get()));
    if (request.extra)
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            binding, XraStageFragmentBit, request.extra,
            m_clampSamplers[binding - kFirstTextureBinding].Get()));
    pass.vertices = m_vertices.Get();
    pass.target = request.target;
    // The pass spans the whole target in pixels; the projection alone decides where the quad falls
    // in it.
    const SXraSize size = request.target->GetSize();
    pass.width = size.width;
    pass.height = size.height;
    pass.loadAction = request.loadAction;
    pass.clearColor[0] = request.clearColor.red;
    pass.clearColor[1] = request.clearColor.green;
    pass.clearColor[2] = request.clearColor.blue;
    pass.clearColor[3] = request.clearColor.alpha;
    EkRunGpuEffectPass(pass);
}

namespace {

// The load action of a single-mask draw and its clear colour.
void setSingleMaskLoad(const SEkColor* clearColor, int32_t& loadAction, SEkColor& clear)
{
    // A null colour means the target's content is kept; a colour, even a transparent one, means it
    // is cleared first.
    loadAction = clearColor ? XraLoadClear : XraLoadKeep;
    if (clearColor)
        clear = *clearColor;
}

} // namespace

void CEkGlyphRenderer::drawTextColorGlyph(CXraTexture* target, const SEkRectF& targetRect,
                                          const SEkColor* clearColor, bool blended,
                                          const SEkGlyphDrawTexture& mask, const SEkColor& color)
{
    SDraw request;
    // The blended pipeline sits one slot after the plain one, as in the other single-mask draws.
    request.slot = ColorSlot + (blended ? 1 : 0);
    request.target = target;
    request.targetRect = targetRect;
    request.quad = mask.rect;
    request.inputs = {mask};
    setSingleMaskLoad(clearColor, request.loadAction, request.clearColor);
    request.uniformBytes = 16;
    request.uniforms = [&](CXraUniformBlockWriter& writer) { writeColor(writer, color); };
    draw(request);
}

void CEkGlyphRenderer::drawTextColorGlyphOp(CXraTexture* target, const SEkRectF& targetRect,
                                            bool clear, const SEkGlyphDrawTexture& mask1,
                                            const SEkGlyphDrawTexture& mask2,
                                            const SEkColor& color, int32_t op)
{
    SDraw request;
    request.slot = ColorOpSlot;
    request.target = target;
    request.targetRect = targetRect;
    // The quad is the second mask's rectangle, so nothing is drawn outside it. Where it reaches
    // past the first mask, that mask's coordinates leave 0 to 1 and the clamping sampler repeats
    // its edge texels.
    request.quad = mask2.rect;
    request.inputs = {mask1, mask2};
    request.loadAction = clear ? XraLoadClear : XraLoadKeep;
    // Four floats of colour and the int `op`, 16 + 4 bytes.
    request.uniformBytes = 20;
    request.uniforms = [&](CXraUniformBlockWriter& writer) {
        writeColor(writer, color);
        writer.WriteInt(op);
    };
    draw(request);
}

void CEkGlyphRenderer::drawTextGradientGlyph(CXraTexture* target, const SEkRectF& targetRect,
                                             const SEkColor* clearColor, bool blended,
                                             const SEkGlyphDrawTexture& mask,
                                             const float start[2], const float end[2])
{
    SDraw request;
    request.slot = GradientSlot + (blended ? 1 : 0);
    request.target = target;
    request.targetRect = targetRect;
    request.quad = mask.rect;
    request.inputs = {mask};
    // The ramp goes in as `extra`, since it gets no per-vertex coordinates from the quad.
    request.extra = m_gradientRamp.Get();
    setSingleMaskLoad(clearColor, request.loadAction, request.clearColor);
    request.uniformBytes = 20;
    request.uniforms = [&](CXraUniformBlockWriter& writer) {
        writeGradient(writer, mask.rect, start, end);
    };
    draw(request);
}

void CEkGlyphRenderer::drawTextGradientGlyphOp(CXraTexture* target, const SEkRectF& targetRect,
                                               bool clear, const SEkGlyphDrawTexture& mask1,
                                               const SEkGlyphDrawTexture& mask2,
                                               const float start[2], const float end[2],
                                               int32_t op)
{
    SDraw request;
    request.slot = GradientOpSlot;
    request.target = target;
    request.targetRect = targetRect;
    request.quad = mask2.rect;
    request.inputs = {mask1, mask2};
    request.extra = m_gradientRamp.Get();
    request.loadAction = clear ? XraLoadClear : XraLoadKeep;
    request.uniformBytes = 24;
    request.uniforms = [&](CXraUniformBlockWriter& writer) {
        // The gradient is laid out over the first mask's rectangle although the quad is the
        // second's, so the size of mask2 does not change the colours.
        writeGradient(writer, mask1.rect, start, end);
        writer.WriteInt(op);
    };
    draw(request);
}

void CEkGlyphRenderer::drawTextImageGlyph(CXraTexture* target, const SEkRectF& targetRect,
                                          const SEkColor* clearColor, bool blended,
                                          const SEkGlyphDrawTexture& mask,
                                          const SEkGlyphDrawTexture& image)
{
    SDraw request;
    request.slot = ImageSlot + (blended ? 1 : 0);
    request.target = target;
    request.targetRect = targetRect;
    request.quad = mask.rect;
    request.inputs = {mask, image};
    // Marks the image, not the mask, for the repeating sampler, so an image rectangle smaller than
    // the mask tiles across it where repeating is supported.
    request.imageInput = 1;
    setSingleMaskLoad(clearColor, request.loadAction, request.clearColor);
    const int32_t npot = supportsNpotTextures() ? 1 : 0;
    request.uniformBytes = 4;
    request.uniforms = [npot](CXraUniformBlockWriter& writer) { writer.WriteInt(npot); };
    draw(request);
}

void CEkGlyphRenderer::drawTextImageGlyphOp(CXraTexture* target, const SEkRectF& targetRect,
                                            bool clear, const SEkGlyphDrawTexture& mask1,
                                            const SEkGlyphDrawTexture& mask2,
                                            const SEkGlyphDrawTexture& image, int32_t op)
{
    SDraw request;
    request.slot = ImageOpSlot;
    request.target = target;
    request.targetRect = targetRect;
    request.quad = mask2.rect;
    request.inputs = {mask1, mask2, image};
    // The image follows both masks, so it is input 2 here and input 1 in the single-mask draw.
    request.imageInput = 2;
    request.loadAction = clear ? XraLoadClear : XraLoadKeep;
    const int32_t npot = supportsNpotTextures() ? 1 : 0;
    request.uniformBytes = 8;
    // The order of the writes is the layout of the block: npot at byte 0, op at byte 4.
    request.uniforms = [npot, op](CXraUniformBlockWriter& writer) {
        writer.WriteInt(npot);
        writer.WriteInt(op);
    };
    draw(request);
}

void CEkGlyphRenderer::drawTextColorMaskGlyph(CXraTexture* target, const SEkRectF& targetRect,
                                              const SEkColor* clearColor, bool blended,
                                              const SEkGlyphDrawTexture& mask,
                                              const SEkGlyphDrawTexture& maskImage,
                                              const SEkColor& color)
{
    SDraw request;
    request.slot = ColorMaskSlot + (blended ? 1 : 0);
    request.target = target;
    request.targetRect = targetRect;
    request.quad = mask.rect;
    request.inputs = {mask, maskImage};
    // The mask image is sampled like the fill of an image glyph, repeating where the context
    // allows it.
    request.imageInput = 1;
    setSingleMaskLoad(clearColor, request.loadAction, request.clearColor);
    const int32_t npot = supportsNpotTextures() ? 1 : 0;
    request.uniformBytes = 20;
    // `npot` is captured by value and the colour by reference; both hold until draw returns. The
    // colour fills 16 bytes and the int the last 4.
    request.uniforms = [&, npot](CXraUniformBlockWriter& writer) {
        writeColor(writer, color);
        writer.WriteInt(npot);
    };
    draw(request);
}

void CEkGlyphRenderer::drawTextColorMaskGlyphOp(CXraTexture* target, const SEkRectF& targetRect,
                                                bool clear, const SEkGlyphDrawTexture& mask1,
                                                const SEkGlyphDrawTexture& mask2,
                                                const SEkGlyphDrawTexture& maskImage,
                                                const SEkColor& color, int32_t op)
{
    SDraw request;
    request.slot = ColorMaskOpSlot;
    request.target = target;
    request.targetRect = targetRect;
    request.quad = mask2.rect;
    request.inputs = {mask1, mask2, maskImage};
    request.imageInput = 2;
    request.loadAction = clear ? XraLoadClear : XraLoadKeep;
    const int32_t npot = supportsNpotTextures() ? 1 : 0;
    // The full fragment buffer: colour 16, npot 4, op 4. A further field here needs a larger
    // kFragmentUniformBytes.
    request.uniformBytes = 24;
    request.uniforms = [&, npot](CXraUniformBlockWriter& writer) {
        writeColor(writer, color);
        writer.WriteInt(npot);
        writer.WriteInt(op);
    };
    draw(request);
}

// Draws one layer at the given opacity. The first layer clears the target and is written
// unblended; later ones keep the content and blend over it, so the first has to be drawn before
// the others.
void CEkGlyphRenderer::compositeLayerAlpha(CXraTexture* target, const SEkRectF& targetRect,
                                           const SEkGlyphDrawTexture& layer, float opacity,
                                           bool firstLayer)
{
    SDraw request;
    request.slot = ShadowSlot + (firstLayer ? 0 : 1);
    request.target = target;
    request.targetRect = targetRect;
    request.quad = layer.rect;
    request.inputs = {layer};
    request.loadAction = firstLayer ? XraLoadClear : XraLoadKeep;
    // The projection is not written here: setProjection has to be called with the target's
    // rectangle beforehand, and again if another draw came between, since those overwrite it.
    request.writeProjection = false;
    request.uniformBytes = 4;
    request.uniforms = [opacity](CXraUniformBlockWriter& writer) { writer.WriteFloat(opacity); };
    draw(request);
}

// Makes an RGBA8 texture that can be drawn into, and gives null without a context, below 1 x 1 or
// when creation fails.
CXraRef<CXraTexture> CEkGlyphRenderer::createLayerTexture(int32_t width, int32_t height) const
{
    if (!m_context || width < 1 || height < 1)
        return {};
    auto texture = CXraRef<CXraTexture>::Adopt(m_context->CreateTexture(
        XraFormatRGBA8, SXraSize{width, height}, 1, XraTextureRenderTarget));
    if (!texture || !texture->IsValid())
        return {};
    // A new texture's content is not defined, so it is made transparent; draws that keep the
    // content can then start on it at once.
    m_context->ClearTexture(texture.Get(), SEkColor{0.0f, 0.0f, 0.0f, 0.0f}, 0, 0, 0, 0, 0, 0);
    return texture;
}

void CEkGlyphRenderer::clearImageCache()
{
    m_imageCache->clear();
}

CEkString EkJoinAssetPath(const CEkString& folder, const CEkString& name)
{
    // The separator is added whatever the parts hold: "fonts" and "a.png" give "fonts/a.png", so
    // the folder is passed without a closing slash.
    CEkString path = folder;
    path.append('/');
    path.append(name);
    return path;
}
