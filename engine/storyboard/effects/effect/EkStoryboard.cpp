/*
 * Renders a storyboard frame over its background on the GPU and manages the resources this needs.
 * InitRenderer creates the source caches, buffer pools, fixed buffers, samplers and glyph renderer
 * from the current render context; before that and after releaseRenderer those pointers are null,
 * so the methods that may run then test them. A frame goes through renderEffect: settings
 * variables, evaluated frame state, background, drawScene for the tracks and groups, and last the
 * recycling of the pooled buffers. The parse context and the text layout cache exist from
 * construction, so they need no such test.
 */
#include "engine/storyboard/effects/effect/EkStoryboard.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderTexturePool.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"
#include "engine/storyboard/EkStoryboardParseContext.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "engine/storyboard/effects/chain/EkHeldUnknown.h"
#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"
#include "engine/storyboard/effects/effect/EkStoryboardGeometry.h"
#include "engine/storyboard/effects/effect/EkStoryboardSourceGroups.h"
#include "engine/storyboard/effects/text/EkTextLayoutCache.h"
#include "engine/text/glyphs/EkGlyphRenderer.h"

namespace {

constexpr int32_t kPooledBuffers = 16;

// Negative modes are ruled out before the bit test, because -1 has all bits set and would
// otherwise count as in place. Modes 1 and 3 give true, 0, 2 and -1 give false.
bool rendersInPlace(int32_t renderMode)
{
    return renderMode >= 0 && (renderMode & kStoryboardRenderInPlace) != 0;
}

} // namespace

CEkStoryboard::CEkStoryboard()
    : m_parseContext(std::make_shared<CEkStoryboardParseContext>()),
      m_textLayoutCache(std::make_unique<CEkTextLayoutCache>())
{
}

CEkStoryboard::~CEkStoryboard()
{
    // Pipelines and filters are released while the object is still whole, since the filter chain
    // was created with a pointer to it.
    m_pipelines.release();
    if (m_filterChain)
        m_filterChain->releaseFilters();
    releaseSourceCaches();
}

// Can be called at any time and more than once: null caches are skipped, and the resets leave both
// pointers null. InitRenderer relies on this to drop old caches before making new ones.
void CEkStoryboard::releaseSourceCaches()
{
    if (m_sequenceCache)
        m_sequenceCache->release();
    if (m_imageCache)
        m_imageCache->release();
    m_sequenceCache.reset();
    m_imageCache.reset();
}

// Naming a description by file or by text is enough to make the effect render; the description is
// not loaded or checked here. The input index is written just when the answer is true.
bool CEkStoryboard::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                               IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    if (!settings->GetStringVal(CEkStoryboardDesc::ParamDescriptionFile).isEmpty() ||
        !settings->GetStringVal(CEkStoryboardDesc::ParamDescriptionString).isEmpty())
        return false;
    *inputIndex = 0;
    return true;
}

void CEkStoryboard::setCacheSizeHint(uint32_t bytes)
{
    // A hint that comes before InitRenderer is dropped, not remembered: the new cache starts with
    // its frame capacity.
    if (!m_sequenceCache)
        return;
    // The comparison is strict: a hint of exactly 10000000 still selects the limit of 192 frames,
    // 10000001 becomes a budget in bytes.
    if (bytes > kByteBudgetThreshold)
        m_sequenceCache->setMemoryCapacity(bytes);
    else
        m_sequenceCache->setCapacity(kSequenceFrameCapacity);
}

void CEkStoryboard::buildPipelines()
{
    m_pipelines.buildCommon();
    // The chain may not exist yet, as ensureFilterChain creates it once the parse context has
    // effect types.
    if (m_filterChain)
        m_filterChain->buildPipelines();
}

EkResult CEkStoryboard::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    // The limit query and the fixed buffers below go through the current context, so nothing is
    // created without one.
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    m_maxTextureSize = context->GetLimit(0);

    releaseSourceCaches();
    m_imageCache =
        std::make_unique<CEkEffectImageTextureCache>(resourceManager(), kImageCacheCapacity);
    m_sequenceCache =
        std::make_unique<CEkEffectSequenceTextureCache>(resourceManager(), kSequenceFrameCapacity);
    m_uniformPool = std::make_unique<CEkRenderTexturePool>(kPooledUniformBytes, XraBufferUniform,
                                                           kPooledBuffers);
    m_vertexPool =
        std::make_unique<CEkRenderTexturePool>(kPooledVertexBytes, XraBufferVertex, kPooledBuffers);
    m_batchVertexPool =
        std::make_unique<CEkRenderTexturePool>(kBatchedVertexBytes, XraBufferVertex, 0);
    // On failure the caches and pools made above stay in their members until releaseRenderer
    // resets them or another InitRenderer replaces them.
    if (!createFixedBuffers(context)) {
        ekCritical("Failed to create the storyboard's index buffers!");
        return EkErrGpuResource;
    }
    // Both filters get a sampler for each of the three slots, so the slot passed to linearSampler
    // or nearestSampler has to be 0 to 2.
    for (uint32_t slot = 0; slot < 3; ++slot) {
        m_nearestSamplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
        m_linearSamplers[slot] = EkEffectSampler(slot, XraFilterLinear, XraAddressClampToEdge);
    }
    ensureFilterChain(resourceManager());
    // The limit is raised to at least 1 before the cast, because a negative one would turn into a
    // huge unsigned size.
    m_glyphRenderer =
        std::make_unique<CEkGlyphRenderer>(resourceManager(), uint32_t(std::max(m_maxTextureSize, 1)));
    return EkOk;
}

// Returns true once all three buffers exist and both index buffers are filled. The disc's vertex
// buffer is dynamic and gets no data here; the index buffers are static and are written this once.
bool CEkStoryboard::createFixedBuffers(CXraContext* context)
{
    const auto& quad = EkStoryboardQuadIndices();
    m_quadIndexBuffer = CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(
        XraBufferIndex, XraBufferUpdateStatic, int32_t(quad.size() * sizeof(uint16_t))));
    m_discVertexBuffer = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic,
                              kEkStoryboardDiscVertexCount * kEkStoryboardDiscVertexBytes));
    const int32_t discIndexBytes = kEkStoryboardDiscIndexCount * int32_t(sizeof(uint16_t));
    m_discIndexBuffer = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferIndex, XraBufferUpdateStatic, discIndexBytes));
    // One test after the three creations covers them all; buffers that did succeed stay in their
    // members.
    if (!m_quadIndexBuffer || !m_discVertexBuffer || !m_discIndexBuffer)
        return false;
    m_quadIndexBuffer->UploadData(0, quad.data(), int32_t(quad.size() * sizeof(uint16_t)));
    void* disc = context->MapBuffer(m_discIndexBuffer.Get(), 0, discIndexBytes);
    if (!disc)
        return false;
    EkWriteStoryboardDiscIndices(static_cast<uint16_t*>(disc));
    context->UnmapBuffer(disc);
    // The commit comes after both the quad upload and the disc unmapping, so that one call covers
    // the two index buffers.
    context->CommitBufferUploads();
    return true;
}

void CEkStoryboard::ensureFilterChain(IEkVideoEffectResourceManager* manager)
{
    // Repeated calls keep the existing chain. Without effect types nothing is created and a later
    // call can try again, so users of the chain have to allow for null.
    if (m_filterChain || !m_parseContext->effectTypes)
        return;
    m_filterChain.reset(EkCreateStoryboardFilterChain(this, *m_parseContext->effectTypes, manager));
}

// Undoes InitRenderer, which can then build everything anew. The text layout cache is emptied but
// kept, since the constructor alone creates it and textLayoutCache() dereferences it unchecked.
void CEkStoryboard::releaseRenderer()
{
    m_pipelines.release();
    m_glyphRenderer.reset();
    m_textLayoutCache->clear();
    m_uniformPool.reset();
    m_vertexPool.reset();
    m_batchVertexPool.reset();
    m_quadIndexBuffer.Reset();
    m_discVertexBuffer.Reset();
    m_discIndexBuffer.Reset();
    for (uint32_t slot = 0; slot < 3; ++slot) {
        m_nearestSamplers[slot].Reset();
        m_linearSamplers[slot].Reset();
    }
    // The filters let go of their resources before the chain that holds them is destroyed.
    if (m_filterChain)
        m_filterChain->releaseFilters();
    m_filterChain.reset();
    releaseSourceCaches();
}

// Frees cached memory but keeps the caches, pools and chain themselves, so rendering can go on
// without another InitRenderer.
void CEkStoryboard::releaseCachedResources()
{
    m_textLayoutCache->clear();
    for (CEkRenderTexturePool* pool :
         {m_uniformPool.get(), m_vertexPool.get(), m_batchVertexPool.get()})
        if (pool)
            pool->trim();
    trimTextureCaches();
    if (m_filterChain)
        m_filterChain->trimCaches();
}

void CEkStoryboard::trimTextureCaches()
{
    if (m_sequenceCache) {
        m_sequenceCache->clear();
        // Clearing alone would leave a byte budget from setCacheSizeHint in force; this puts the
        // frame limit back until the next hint.
        m_sequenceCache->setCapacity(kSequenceFrameCapacity);
    }
    if (m_imageCache)
        m_imageCache->clear();
}

// A file path wins over the text, which is not even read then. With neither set, the empty text
// still goes to the context.
void CEkStoryboard::loadDescription(CEkStoryboardEffectContext* context,
                                    IEkEffectSettings* settings)
{
    const CEkString path = settings->GetStringVal(CEkStoryboardDesc::ParamDescriptionFile);
    if (!path.isEmpty())
        context->loadDescriptionFile(m_parseContext, path);
    else
        context->loadDescriptionString(
            m_parseContext,
            settings->GetStringVal(CEkStoryboardDesc::ParamDescriptionString));
}

EkResult CEkStoryboard::drawInput(IEkVideoFrame* input, IEkVideoFrame* output, int32_t blendIndex)
{
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    CXraTexture* source = input ? input->GetTexture() : nullptr;
    // Catches a missing input, an input without a texture and a call outside the renderer's
    // lifetime, when the pool is null. The output is not tested and must not be null.
    if (!programs || !source || !m_uniformPool)
        return EkErrNullPointer;
    // The variant selects both the pipeline and the quad below, which have to match the same
    // output.
    const int32_t target = EkGpuEffectVariant(output);
    SEkGpuEffectPass pass;
    pass.pipeline = m_pipelines.get(CEkStoryboardPipelines::Texture, blendIndex, target);
    if (!pass.pipeline)
        return EkErrGpuResource;
    // This reference stays in scope until the pass has run, as the binding below is given the bare
    // pointer. The block holds an identity matrix and the factor 1, so the input is drawn unmoved
    // and unfaded.
    const auto uniforms = CXraRef<CXraBuffer>::Adopt(m_uniformPool->acquire());
    if (!uniforms || !EkWriteUniforms(uniforms.Get(), 0, kPooledUniformBytes,
                                      [](CXraUniformBlockWriter& writer) {
                                          writer.WriteMat4(CEkMatrix4x4());
                                          writer.WriteFloat(1.0f);
                                      })) {
        ekCritical("Can't map the storyboard's uniform buffer!");
        return EkErrGpuResource;
    }
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, source,
                                                            m_linearSamplers[0].Get())};
    pass.vertices = EkStandardQuad(programs, target, source);
    pass.target = output->GetTexture();
    const SXraSize size = pass.target ? pass.target->GetSize() : SXraSize{};
    pass.width = int32_t(size.width);
    pass.height = int32_t(size.height);
    return EkRunGpuEffectPass(pass);
}

namespace {

// The background colour premultiplied by its alpha and scaled by the gain.
SEkColor premultipliedBackground(IEkEffectSettings* settings, float gain)
{
    SEkColor color;
    settings->GetColorVal(CEkStoryboardDesc::ParamBackgroundColor, &color);
    // The gain scales the colour but not the alpha: red 0.8 with alpha 0.5 and gain 0.5 gives red
    // 0.2 and alpha still 0.5.
    const float scale = color.alpha * gain;
    return SEkColor{color.red * scale, color.green * scale, color.blue * scale, color.alpha};
}

EkResult clearTexture(IEkVideoFrame* output, const SEkColor& color)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraTexture* texture = output->GetTexture();
    if (!context || !texture)
        return EkErrNoRenderContext;
    return context->ClearTexture(texture, color, 0, 0, 0, 0, 0, 0) ? EkOk : EkErrGpuResource;
}

} // namespace

EkResult CEkStoryboard::drawInputOverColor(IEkVideoFrame* input, IEkVideoFrame* output,
                                           IEkEffectSettings* settings, float gain)
{
    // The colour has to be in place first, because the input is then blended over it and lets it
    // show where the input is transparent.
    const EkResult cleared = clearTexture(output, premultipliedBackground(settings, gain));
    if (EkFailed(cleared))
        return cleared;
    return drawInput(input, output, EkStoryboardBlendIndex(0));
}

EkResult CEkStoryboard::drawBackground(IEkVideoFrame* input, IEkVideoFrame* output,
                                       IEkEffectSettings* settings, float gain)
{
    // This setting comes before the background kind: with it on, the output is cleared to full
    // transparency whatever kind is chosen.
    if (settings->GetBooleanVal(CEkStoryboardDesc::ParamNoBackground))
        return clearTexture(output, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    // Kind 0 needs an input. Without one drawInput returns EkErrNullPointer, and renderEffect then
    // skips the scene as well.
    if (settings->GetMenuVal(CEkStoryboardDesc::ParamBackgroundKind) == 0)
        return drawInput(input, output, 0);
    return clearTexture(output, premultipliedBackground(settings, gain));
}

EkResult CEkStoryboard::renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, IEkEffectContext* context,
                                     int32_t renderMode)
{
    auto* storyboardContext = dynamic_cast<CEkStoryboardEffectContext*>(context);
    if (!storyboardContext) {
        ekCritical("The storyboard effect needs its own effect context!");
        return EkErrInvalidArg;
    }
    // Null with no inputs, which is no error in itself: a colour or transparent background does
    // not need the input.
    IEkVideoFrame* input = count > 0 ? inputs[0] : nullptr;
    // The variables are applied before the frame state is prepared, so that the tracks are
    // evaluated with this frame's values.
    storyboardContext->applySettingsVariables(settings->GetExpressionVarContext());
    const bool inPlace = rendersInPlace(renderMode);
    SEkStoryboardFrameState frame;
    // The result is not tested: when nothing could be evaluated, the item list is empty and the
    // scene is skipped below, while the background is still drawn with the state's gain.
    prepareFrameState(input, output, settings, storyboardContext, inPlace, frame);

    EkResult result = EkOk;
    // Without a description an in-place render draws nothing and succeeds, leaving the output as
    // it is.
    if (!storyboardContext->description()) {
        if (!inPlace)
            result = drawInputOverColor(input, output, settings, frame.gain);
    }
    else {
        if (!inPlace)
            result = drawBackground(input, output, settings, frame.gain);
        if (EkSucceeded(result) && !frame.items.empty())
            result = drawScene(input, count > 1 ? inputs[1] : nullptr, output, settings,
                               storyboardContext, frame);
    }
    // Every per-draw buffer is free again for the next frame.
    recyclePooledBuffers();
    return result;
}

// Must follow the last draw of a frame: buffers handed out earlier may be handed out again
// afterwards and overwritten.
void CEkStoryboard::recyclePooledBuffers()
{
    for (CEkRenderTexturePool* pool :
         {m_uniformPool.get(), m_vertexPool.get(), m_batchVertexPool.get()})
        if (pool)
            pool->recycleAll();
}

EkResult CEkStoryboard::drawScene(IEkVideoFrame* input, IEkVideoFrame* second,
                                  IEkVideoFrame* output, IEkEffectSettings* settings,
                                  CEkStoryboardEffectContext* context,
                                  SEkStoryboardFrameState& frame)
{
    // The source groups and the pass live on the stack and the pass holds plain pointers, so
    // nothing drawn from it may keep them beyond this call.
    CEkStoryboardSourceGroups sourceGroups;
    SRenderPass pass;
    pass.input = input;
    pass.second = second;
    pass.output = output;
    pass.settings = settings;
    pass.context = context;
    pass.frame = &frame;
    pass.sourceGroups = &sourceGroups;
    CEkHeldUnknown<IEkVideoFrame> current;
    // The picture starts out as the output itself, with a reference of its own, so that drawItems
    // can swap in another frame without releasing the caller's.
    CEkHeldUnknown<IEkVideoFrame>::share(output, current);
    CEkStoryboardTextLayouts& texts = context->textLayouts();
    // Opens the frame for the text layouts before any track is drawn, so that pruneUnused below
    // can tell the entries used in this frame from the others.
    texts.beginFrame();
    drawItems(pass, frame.items, current);
    // Entries of text tracks that did not show stay while the description
    // has room for them, so that captions coming back are not laid out again.
    if (!context->description() || texts.size() > context->description()->textTracks.size())
        texts.pruneUnused();
    // The pointers tell whether a blending pass replaced the frame; if not, the tracks are already
    // in the output and no copy is needed.
    if (current.get() == output)
        return EkOk;
    // A separate blending pass left the picture in a frame of its own.
    return EkCopyGpuVideoFrame(current.get(), output, resourceManager());
}
