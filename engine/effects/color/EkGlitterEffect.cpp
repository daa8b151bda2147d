/*
 * Finds the small bright spots of a picture and blends a sprite image over them. renderPasses
 * drives the steps in order: findHighlights makes a quarter-size map on the GPU, the input is
 * copied to the output, and drawSprites reads the map back, turns its lit pixels into quads and
 * adds them to that copy. The highlight pass and the sprite draw share one uniform buffer, so the
 * first must be run before the second writes its block. InitRenderer makes that buffer, the
 * samplers and the sprite cache the steps rely on.
 */
#include "engine/effects/color/EkGlitterEffect.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"

#include <algorithm>

void CEkGlitterEffectDesc::defineParameters()
{
    defineFloatParam(ParamQuantity, 0.5, 0.0, 1.0);
    defineStringParam(ParamSourcePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamMinusThresh, 0.15, 0.0, 1.0);
    defineFloatParam(ParamGlitterSize, 0.5, 0.0, 1.0);
}

namespace {

// One 4x4 float matrix for the sprite draw. The highlight pass uses the first 16 bytes of the same
// buffer for its four floats.
constexpr int32_t kGlitterUniformBytes = 64;
constexpr int32_t kHighlightUniformBytes = 16;
constexpr uint64_t kSpriteCacheCapacity = 100;
// The sprite buffers grow in steps, so that their storage is seldom made anew.
constexpr int32_t kVertexBytesStep = 1024;
// Counted in indices, not bytes: 6144 indices are 512 sprites, or 12288 bytes.
constexpr int32_t kIndexStep = 6144;

SEkGpuProgramDesc spriteProgram()
{
    SEkGpuProgramDesc desc = EkGpuProgram("GlitterApply", "GlitterApply");
    // Matches the layout of SEkGlitterVertex (x y, u v, opacity); a change to one needs the same
    // change to the other.
    desc.attributeFloats = {2, 2, 1};
    desc.topology = XraTriangleList;
    // Each sprite adds its colour, weighted by the frame's alpha.
    desc.blend = EkBlendState(XraBlendDstAlpha, XraBlendOne, XraBlendAdd);
    return desc;
}

// For values of 0 and up: with a step of 1024, 1 gives 1024, 1024 stays and 1025 gives 2048, while
// 0 stays 0.
int32_t roundedUp(int32_t value, int32_t step)
{
    return (value + step - 1) / step * step;
}

// Makes `buffer` anew when it holds fewer than `bytes`.
bool ensureBuffer(CXraRef<CXraBuffer>& buffer, int32_t usage, int32_t bytes)
{
    // A larger buffer is kept as it is, so a buffer never shrinks when fewer sprites follow. A new
    // one does not take over the old contents; uploadSprites writes everything again from offset
    // 0.
    if (buffer && buffer->GetSize() >= bytes)
        return true;
    CXraContext* context = CXraContext::GetCurrentContext();
    buffer = context ? CXraRef<CXraBuffer>::Adopt(
                           context->CreateBuffer(usage, XraBufferUpdateDynamic, bytes))
                     : CXraRef<CXraBuffer>();
    return bool(buffer);
}

} // namespace

float CEkGlitterEffect::lumaThreshold(float quantity)
{
    // Falls from 1 at quantity 0 to 0.2 at quantity 1; the default 0.5 gives 0.1 + 0.5 = 0.6.
    return 0.2f * quantity + (1.0f - quantity);
}

// The base is constructed before the members, so it receives the addresses of programs that do not
// exist yet and must not use them in its constructor.
CEkGlitterEffect::CEkGlitterEffect()
    : CEkGpuPatternEffect({&m_lumaProgram, &m_highlightProgram, &m_spriteProgram}),
      m_lumaProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "GlitterLuma")),
      m_highlightProgram(EkGpuProgram("Glitter", "Glitter")), m_spriteProgram(spriteProgram())
{
}

// Defined here because the header only forward-declares the sprite cache, and the unique_ptr needs
// the complete type to delete it.
CEkGlitterEffect::~CEkGlitterEffect() = default;

// Only the quantity can make the effect an identity. A glitter size of 0 still draws sprites, at
// their smallest.
bool CEkGlitterEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                  IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {CEkGlitterEffectDesc::ParamQuantity}, inputIndex);
}

EkResult CEkGlitterEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // Sized for the larger of the two blocks written into it, the matrix.
    m_uniforms = makeUniformBuffer(kGlitterUniformBytes);
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_sprites =
        std::make_unique<CEkEffectImageTextureCache>(resourceManager(), kSpriteCacheCapacity);
    return m_uniforms && m_nearestSampler && m_linearSampler ? EkOk : EkErrGpuResource;
}

// Also works after an InitRenderer that stopped early, when there is no sprite cache yet. The
// cache's release() has to come before the reset that destroys it.
void CEkGlitterEffect::releaseOwnObjects()
{
    m_spriteVertices.Reset();
    m_spriteIndices.Reset();
    m_uniforms.Reset();
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    if (m_sprites)
        m_sprites->release();
    m_sprites.reset();
}

EkResult CEkGlitterEffect::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                        IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // Integer division, kept to at least one pixel: 1920x1080 gives 480x270, and 3x2 gives 1x1
    // instead of an empty frame.
    const SEkImagePosition quarter{std::max(rect.width / 4, 1), std::max(rect.height / 4, 1), 0, 0};
    SEkCountedHolder<IEkVideoFrame> map;
    EkResult result = EkAllocateWorkFrame(
        resourceManager(), output, variant ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8,
        quarter, &map.object);
    if (EkSucceeded(result))
        result = findHighlights(input, map.object, settings, variant);
    // An unfinished map would light sprites from an old picture: none are drawn.
    if (EkFailed(result)) {
        // The result of the fallback copy is dropped, so the caller gets the error of the step
        // that failed.
        copyInputAfterFailure("Glitter could not find the highlights!", input, output);
        return result;
    }
    // Has to precede drawSprites, which keeps what the target holds and weights each sprite by the
    // alpha already there.
    result = EkCopyGpuVideoFrame(input, output, resourceManager());
    if (EkFailed(result))
        return result;
    return drawSprites(map.object, output, settings, variant);
}

// The picture goes from input to shrunk, then to luma, then to map. The two work frames take after
// the map, so these passes read and write pixels one to one.
EkResult CEkGlitterEffect::findHighlights(IEkVideoFrame* input, IEkVideoFrame* map,
                                          IEkEffectSettings* settings, int32_t variant)
{
    SEkCountedHolder<IEkVideoFrame> shrunk, luma;
    EkResult result = EkAllocateWorkFrameLike(resourceManager(), map, &shrunk.object);
    if (EkSucceeded(result))
        result = shrink(input, shrunk.object);
    if (EkSucceeded(result))
        result = EkAllocateWorkFrameLike(resourceManager(), map, &luma.object);
    if (EkFailed(result))
        return result;
    SEkGpuEffectPass lumaPass =
        EkFullFramePass(commonPrograms(), variant, m_lumaProgram.pipeline(variant), nullptr, 0,
                        shrunk.object, m_nearestSampler.Get(), luma.object);
    // This pass has no uniform block, so its bindings are set to the single source texture at slot
    // 0.
    lumaPass.bindings = {SXraShaderResourceBinding::MakeTexture(
        0, XraStageFragmentBit, shrunk.object->GetTexture(), m_nearestSampler.Get())};
    result = EkRunGpuEffectPass(lumaPass);
    if (EkFailed(result))
        return result;
    SEkImagePosition quarter;
    map->GetImagePosition(&quarter);
    const float quantity = floatValue(settings, CEkGlitterEffectDesc::ParamQuantity);
    EkWriteUniforms(
        m_uniforms.Get(), 0, kHighlightUniformBytes, [&](CXraUniformBlockWriter& writer) {
            // The size of one texel of the map, the step from a pixel to its neighbour: 1/480 and
            // 1/270 for a 1920x1080 output. With the two floats below it fills the 16 bytes, in an
            // order the program depends on.
            writer.WriteVec2(1.0f / float(quarter.width), 1.0f / float(quarter.height));
            writer.WriteFloat(lumaThreshold(quantity));
            writer.WriteFloat(floatValue(settings, CEkGlitterEffectDesc::ParamMinusThresh));
        });
    return EkRunGpuEffectPass(EkFullFramePass(
        commonPrograms(), variant, m_highlightProgram.pipeline(variant), m_uniforms.Get(),
        XraStageVertexBit | XraStageFragmentBit, luma.object, m_nearestSampler.Get(), map));
}

// Through the bilateral filter twice: to half the size, then to the quarter.
EkResult CEkGlitterEffect::shrink(IEkVideoFrame* input, IEkVideoFrame* shrunk)
{
    SEkCountedHolder<IEkVideoEffect> filter;
    SEkCountedHolder<IEkEffectSettings> values;
    // The name has to be one the descriptor lists as a dependent effect.
    GetDependentEffect(CEkByteArray("bilateral filter"), &filter.object);
    if (!filter.object || EkFailed(filter.object->CreateSettings(&values.object)) || !values.object)
        return EkErrNullPointer;
    // Fixed values used for both filter runs; none of the glitter settings reach the filter.
    values.object->SetFloatVal(CEkBilateralFilterDesc::ParamIntensity, 1.0);
    values.object->SetFloatVal(CEkBilateralFilterDesc::ParamNormFactor, 8.0);
    values.object->SetIntVal(CEkBilateralFilterDesc::ParamSampleCount, 3);
    SEkImagePosition quarter;
    shrunk->GetImagePosition(&quarter);
    // Derived from the quarter and not from the input, so the second run halves exactly: an output
    // width of 1918 gives a quarter of 479 and a half of 958, not 959.
    const SEkImagePosition half{quarter.width * 2, quarter.height * 2, 0, 0};
    SEkCountedHolder<IEkVideoFrame> halved;
    // The half-size frame follows the input's pixel format, while the quarter-size one follows the
    // variant.
    EkResult result = EkAllocateWorkFrame(resourceManager(), shrunk,
                                          EkIsHalfFloatFrame(input) ? EK_PIXFMT_TEXTURE_RGBA16F
                                                                    : EK_PIXFMT_TEXTURE_RGBA8,
                                          half, &halved.object);
    if (EkSucceeded(result))
        result = filter.object->Render(&input, 1, halved.object, values.object, nullptr, 0);
    if (EkSucceeded(result))
        result = filter.object->Render(&halved.object, 1, shrunk, values.object, nullptr, 0);
    return result;
}

CXraTexture* CEkGlitterEffect::spriteTexture(const CEkString& path)
{
    CXraTexture* texture = nullptr;
    if (!m_sprites || m_sprites->findTexture(path, &texture, nullptr, nullptr))
        return texture;
    // Clearing before the load drops the image of an earlier path. Done after it, it would drop
    // the new image as well.
    m_sprites->clear();
    return m_sprites->getImageTexture(path, &texture, nullptr) ? texture : nullptr;
}

// Sizes both buffers from the arrays EkBuildGlitterSprites filled. For 300 sprites, 30000 vertex
// bytes round up to 30720 and 3600 indices to 6144, which is 12288 bytes. The index buffer stops
// growing at 13107 sprites, because the array holds no more than one draw's indices.
bool CEkGlitterEffect::uploadSprites()
{
    const auto vertexBytes = int32_t(m_vertices.size() * sizeof(SEkGlitterVertex));
    const auto indexCount = int32_t(m_indices.size());
    if (!ensureBuffer(m_spriteVertices, XraBufferVertex,
                      roundedUp(vertexBytes, kVertexBytesStep)) ||
        !ensureBuffer(m_spriteIndices, XraBufferIndex,
                      roundedUp(indexCount, kIndexStep) * int32_t(sizeof(uint16_t))))
        return false;
    CXraUploadQueue& uploads = CXraContext::GetCurrentContext()->GetUploadQueue();
    return uploads.UploadData(m_spriteVertices.Get(), 0, m_vertices.data(), vertexBytes) &&
           uploads.UploadData(m_spriteIndices.Get(), 0, m_indices.data(),
                              indexCount * int32_t(sizeof(uint16_t)));
}

EkResult CEkGlitterEffect::drawSprites(IEkVideoFrame* map, IEkVideoFrame* output,
                                       IEkEffectSettings* settings, int32_t variant)
{
    SEkCountedHolder<IEkVideoFrame> host;
    SEkImagePlanes planes;
    // Brings the map into host memory as four bytes a pixel, the layout EkBuildGlitterSprites
    // reads, whichever format the variant gave it.
    if (EkFailed(EkConvertVideoFrame(map, resourceManager(), EK_PIXFMT_RGBA, &host.object)) ||
        !host.object || EkFailed(host.object->GetHostPlanes(&planes)) || !planes.planes[0])
        return EkOk; // the copied input stands
    // Adopt takes over the reference spriteTexture hands out, so the texture is released when this
    // method returns.
    const auto sprite = CXraRef<CXraTexture>::Adopt(
        spriteTexture(settings->GetStringVal(CEkGlitterEffectDesc::ParamSourcePath)));
    if (!sprite)
        return EkOk;
    SEkImagePosition quarter;
    map->GetImagePosition(&quarter);
    const int32_t sprites = EkBuildGlitterSprites(
        planes.planes[0], planes.lineSizes[0], quarter.width, quarter.height,
        floatValue(settings, CEkGlitterEffectDesc::ParamGlitterSize), &m_vertices, &m_indices);
    // Leaving here also keeps uploadSprites from asking for buffers of zero bytes.
    if (!sprites)
        return EkOk;
    // Unlike the exits above, this one reports an error, though the output already holds the
    // copied input.
    if (!uploadSprites())
        return EkErrGpuResource;
    // Overwrites the highlight block at offset 0, which is why findHighlights must have run its
    // last pass by now.
    EkWriteUniforms(m_uniforms.Get(), 0, kGlitterUniformBytes, [](CXraUniformBlockWriter& writer) {
        writer.WriteMat4(CXraContext::GetCurrentContext()->GetClipSpaceCorrectionMatrix());
    });
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_spriteProgram.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, sprite.Get(),
                                               m_linearSampler.Get())};
    pass.vertices = m_spriteVertices.Get();
    pass.indices = m_spriteIndices.Get();
    // Counts the indices of all sprites, although the index buffer holds those of one draw. With
    // 20000 sprites the count is 240000, drawn as 157284 and then 82716 indices, the second draw
    // starting 1310700 bytes into the vertices.
    pass.count = sprites * kEkGlitterIndicesPerSprite;
    // 16-bit indices: every draw of at most 13107 sprites starts at its own first vertex.
    pass.indicesPerDraw = kEkGlitterSpritesPerDraw * kEkGlitterIndicesPerSprite;
    pass.vertexBytesPerDraw =
        kEkGlitterSpritesPerDraw * kEkGlitterVerticesPerSprite * int32_t(sizeof(SEkGlitterVertex));
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // Without this the copied input under the sprites could be lost.
    pass.loadAction = XraLoadKeep;
    return EkRunGpuEffectPass(pass);
}
