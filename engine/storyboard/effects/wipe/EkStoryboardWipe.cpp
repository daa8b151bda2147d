/*
 * Draws a transition between two video inputs whose shape comes from a mask rendered by an inner
 * storyboard effect. renderEffect() prepares the frame state, places each input by its track, has
 * the storyboard draw the mask, mixes the three textures into the output and lets the storyboard
 * draw an overlay on top. InitRenderer() has to succeed first, since it finds the inner storyboard
 * and makes the buffers and samplers that mix() uses. The frame state is filled once per frame and
 * then only read by the drawing steps.
 */
#include "engine/storyboard/effects/wipe/EkStoryboardWipe.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard/effects/chain/EkHeldUnknown.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard/effects/effect/EkStoryboard.h"
#include "engine/storyboard/effects/wipe/EkStoryboardWipeEffectContext.h"
#include "engine/storyboard/effects/wipe/EkStoryboardWipeFrameState.h"

namespace {

constexpr int32_t kWipeVertexBytes = 128;  // four vertices of four float pairs
constexpr int32_t kWipeUniformBytes = 64;  // the matrix
// 16 matrix floats take 64 bytes and the opacity 4 more. drawTrack() has to write exactly this
// layout, in this order.
constexpr int32_t kTrackUniformBytes = 68; // the matrix and the opacity

SEkGpuProgramDesc wipeProgram()
{
    return EkGpuProgram("StoryboardWipe", "StoryboardWipe", 4);
}

// The vertical texture coordinate of a quad's top edge: a texture stored
// bottom row first is read upside down.
float topCoordinate(CXraTexture* texture)
{
    return EkIsBottomUp(texture) ? 1.0f : 0.0f;
}

EkResult clearToTransparent(IEkVideoFrame* frame)
{
    // Needs a current render context and a frame with a texture; callers treat either one missing
    // like a failed clear.
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context || !frame->GetTexture())
        return EkErrNoRenderContext;
    return context->ClearTexture(frame->GetTexture(), SEkColor{0.0f, 0.0f, 0.0f, 0.0f}, 0, 0, 0, 0,
                                 0, 0)
               ? EkOk
               : EkErrGpuResource;
}

} // namespace

CEkStoryboardWipe::CEkStoryboardWipe() : CEkStoryboardWipe(wipeProgram()) {}

// Accepts another mixing program in place of the default one. It has to fit what mix() supplies:
// the 128-byte vertex layout, one matrix uniform and three textures.
CEkStoryboardWipe::CEkStoryboardWipe(const SEkGpuProgramDesc& wipeProgram)
    : m_wipeProgram(wipeProgram)
{
}

CEkStoryboardWipe::~CEkStoryboardWipe() = default;

// Returns the shared program for drawing one texture, or null unless its pipeline and both buffers
// exist, so callers can use all three unchecked. The entry belongs to the resource manager's
// common programs and must not be released here.
const CEkCommonGpuPrograms::SDrawEntry* CEkStoryboardWipe::trackProgram(int32_t variant) const
{
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    if (!programs)
        return nullptr;
    const CEkCommonGpuPrograms::SDrawEntry& entry =
        programs->drawTexture2D(EkCommonProgramVariant(variant));
    return entry.pipeline && entry.uniforms && entry.vertices ? &entry : nullptr;
}

// Builds variant 0 ahead of the first frame. Results are ignored because renderEffect() asks again
// for the variant its output needs and handles failure there.
void CEkStoryboardWipe::buildPipelines()
{
    trackProgram(0);
    m_wipeProgram.build(0);
}

EkResult CEkStoryboardWipe::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrUnexpected;
    CEkHeldUnknown<IEkVideoEffect> inner;
    GetDependentEffect(CEkByteArray("storyboard"), inner.out());
    // m_inner is a plain pointer and holds no reference of its own, so the dependent effect has to
    // stay alive elsewhere until releaseRenderer(). The cast also rejects a dependent effect of
    // another class.
    m_inner = dynamic_cast<CEkStoryboard*>(inner.get());
    if (!m_inner) {
        ekCritical("The storyboard wipe has no storyboard effect to draw its mask with!");
        return EkErrUnexpected;
    }
    // One sampler per texture of mix(), in the order source, destination, mask. Clamping keeps
    // linear filtering at the frame edge from picking up the opposite side.
    for (uint32_t slot = 0; slot < 3; ++slot)
        m_samplers[slot] = EkEffectSampler(slot, XraFilterLinear, XraAddressClampToEdge);
    m_trackSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_vertices = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kWipeVertexBytes));
    m_uniforms = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kWipeUniformBytes));
    // Checked together, so a single missing object fails initialisation and mix() can use them all
    // without testing.
    if (!m_samplers[0] || !m_samplers[1] || !m_samplers[2] || !m_trackSampler || !m_vertices ||
        !m_uniforms) {
        ekCritical("Failed to create the storyboard wipe's samplers or buffers!");
        return EkErrGpuResource;
    }
    return EkOk;
}

void CEkStoryboardWipe::releaseRenderer()
{
    m_wipeProgram.release();
    for (CXraRef<CXraSampler>& sampler : m_samplers)
        sampler.Reset();
    m_trackSampler.Reset();
    m_vertices.Reset();
    m_uniforms.Reset();
    // A null inner effect makes preloadResources() return early and renderEffect() report an
    // invalid argument until InitRenderer() runs again.
    m_inner = nullptr;
}

void CEkStoryboardWipe::preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                         const SEkEffectOutputSpec* sizeHint, bool option)
{
    auto* wipeContext = dynamic_cast<CEkStoryboardWipeEffectContext*>(context);
    if (!wipeContext || !settings || !m_inner)
        return;
    // The description is loaded into the wipe's context first, using the inner storyboard's parse
    // context; the inner settings and sub-contexts are made after it.
    EkLoadStoryboardWipeDescription(settings, wipeContext, m_inner->parseContext());
    CEkHeldUnknown<IEkEffectDescriptor> innerDescriptor;
    m_inner->GetDescriptor(innerDescriptor.out());
    // Has to come before the loop, which reads the mask and overlay contexts that this call
    // provides.
    wipeContext->ensureSubContexts(innerDescriptor.get());
    // false selects the mask and true the overlay, the same flag drawMask() and drawOverlay()
    // pass. Each has its own context, and one that is missing is skipped without stopping the
    // other.
    for (const bool overlay : {false, true}) {
        IEkEffectContext* innerContext =
            overlay ? wipeContext->overlayContext() : wipeContext->maskContext();
        CEkHeldUnknown<IEkEffectSettings> innerSettings;
        innerSettings.reset(EkCreateStoryboardWipeInnerSettings(m_inner, settings, overlay));
        if (innerContext && innerSettings)
            m_inner->PreloadResources(innerContext, innerSettings.get(), sizeHint, option);
    }
}

void CEkStoryboardWipe::notify(Stage stage, const SEkStoryboardWipeFrameState& state)
{
    // The observer is optional. The state it receives is a local of renderEffect(), so it must not
    // keep the reference after the call.
    if (m_stageObserver)
        m_stageObserver(stage, state);
}

// inputs[0] is the source and inputs[1] the destination. If the programs, the mask clear or the
// mix fail, the source is copied to the output, so the frame still shows a picture; other early
// failures return their error code.
EkResult CEkStoryboardWipe::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                         IEkEffectSettings* settings, IEkEffectContext* context,
                                         int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    // Both programs are made ready for the output's variant before anything is drawn. mix() later
    // fetches its pipeline without building it.
    if (!trackProgram(variant) || !m_wipeProgram.build(variant))
        return EkCopyInputAfterFailure("Failed to build the wipe's programs!",
                                       info().name.constData(), inputs[0], output,
                                       resourceManager());
    if (!CXraContext::GetCurrentContext())
        return EkErrUnexpected;
    auto* wipeContext = dynamic_cast<CEkStoryboardWipeEffectContext*>(context);
    if (!wipeContext || !m_inner) {
        ekCritical("The storyboard wipe needs its own effect context!");
        return EkErrInvalidArg;
    }
    // Set before the frame is prepared, because preparation works from this same context.
    wipeContext->setExpressionVars(settings->GetExpressionVarContext());
    SEkStoryboardWipeFrameState state;
    EkPrepareStoryboardWipeFrame(output, settings, wipeContext, m_inner->parseContext(), state);
    notify(Stage::Prepared, state);

    CEkHeldUnknown<IEkVideoFrame> source, destination, mask;
    // placeInput() hands back one owned reference each time, even when the result is the input
    // itself, so reset() can take it without a further addRef.
    source.reset(placeInput(inputs[0], output, state.source.get(), state, wipeContext));
    destination.reset(placeInput(inputs[1], output, state.destination.get(), state, wipeContext));
    const EkResult masked = drawMask(inputs[0], output, settings, wipeContext, state, mask.out());
    // Only a failed mask allocation arrives here as an error. A mask that could not be cleared
    // comes back as success with a null frame and takes the copy path below.
    if (EkFailed(masked))
        return masked;
    notify(Stage::MaskDrawn, state);
    if (!mask || EkFailed(mix(source.get(), destination.get(), mask.get(), state, output)))
        return EkCopyInputAfterFailure("The wipe could not draw!", info().name.constData(),
                                       inputs[0], output, resourceManager());
    // Runs after the mix because it draws over the output in place; before it, the mix would cover
    // it. Its failure is only logged, and the frame still counts as drawn.
    drawOverlay(settings, wipeContext, state, output);
    notify(Stage::OverlayDrawn, state);
    return EkOk;
}

// Gives the input as its track shows it: filtered, then drawn with the track's transform and
// opacity into a transparent frame of output size. Without a track the input passes through. Each
// failure falls back to the last good frame, so the caller gets a usable picture and one reference
// to release.
IEkVideoFrame* CEkStoryboardWipe::placeInput(IEkVideoFrame* input, IEkVideoFrame* output,
                                             SEkStoryboardTrackInstance* track,
                                             const SEkStoryboardWipeFrameState& state,
                                             CEkStoryboardWipeEffectContext* context)
{
    CEkHeldUnknown<IEkVideoFrame> frame;
    // Adds a reference to the borrowed input, so that each take() below hands the caller something
    // it may release.
    CEkHeldUnknown<IEkVideoFrame>::share(input, frame);
    if (!track)
        return frame.take();
    m_inner->ensureFilterChain(resourceManager());
    if (m_inner->filterChain() && !track->filters.empty()) {
        CEkHeldUnknown<IEkVideoFrame> filtered;
        EkApplyStoryboardFilterChain(
            m_inner->filterChain(), track->filters, context->instanceContexts(), track->localTime,
            state.rgbGain, context->folder() + CEkString("/"), input, SEkRect{}, filtered.out());
        // An empty result means the chain produced nothing, and the unfiltered input is used
        // instead.
        if (filtered)
            frame.reset(filtered.take());
    }
    CEkHeldUnknown<IEkVideoFrame> placed;
    SEkImagePosition rect = state.outputRect;
    if (EkFailed(EkAllocateWorkFrame(resourceManager(), output, frame.get()->GetPixelFormat(), rect,
                                     placed.out())))
        return frame.take();
    // The clear has to precede the draw: a moved or shrunken track leaves parts of the work frame
    // uncovered, and those would show old contents.
    if (EkFailed(clearToTransparent(placed.get())) ||
        EkFailed(drawTrack(frame.get(), *track, state, placed.get()))) {
        ekCritical("The wipe could not place its input; it is used as it is.");
        return frame.take();
    }
    return placed.take();
}

EkResult CEkStoryboardWipe::drawTrack(IEkVideoFrame* frame, const SEkStoryboardTrackInstance& track,
                                      const SEkStoryboardWipeFrameState& state,
                                      IEkVideoFrame* target)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    const CEkCommonGpuPrograms::SDrawEntry* entry = trackProgram(EkGpuEffectVariant(target));
    CXraTexture* texture = frame->GetTexture();
    if (!context || !entry || !texture)
        return EkErrNullPointer;
    // The quad covers the whole scene window, and the track's transform then moves it. Each vertex
    // is a position and a texture coordinate; for a bottom-up texture top is 1 and bottom 0.
    const SEkRect& w = state.sceneWindow;
    const float top = topCoordinate(texture), bottom = 1.0f - top;
    const float vertices[16] = {w.left,  w.top, 0.0f, top, w.left,  w.bottom, 0.0f, bottom,
                                w.right, w.top, 1.0f, top, w.right, w.bottom, 1.0f, bottom};
    entry->vertices->UploadData(0, vertices, int32_t(sizeof(vertices)));
    // Read from right to left: the track transform places the quad in the scene, the projection
    // takes it to clip space, and the correction adapts that to the graphics backend.
    const CEkMatrix4x4 mvp =
        context->GetClipSpaceCorrectionMatrix() * state.projection * CEkMatrix4x4(track.transform);
    if (!EkWriteUniforms(entry->uniforms.Get(), 0, kTrackUniformBytes,
                         [&](CXraUniformBlockWriter& writer) {
                             writer.WriteMat4(mvp);
                             writer.WriteFloat(float(track.opacity));
                         }))
        return EkErrGpuResource;
    // Vertex and uniform buffers come from the shared program entry, so both are rewritten above
    // for each track before its pass is run.
    SEkGpuEffectPass pass;
    pass.pipeline = entry->pipeline.Get();
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, entry->uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                            m_trackSampler.Get())};
    pass.vertices = entry->vertices.Get();
    pass.target = target->GetTexture();
    pass.width = state.outputRect.width;
    pass.height = state.outputRect.height;
    return EkRunGpuEffectPass(pass);
}

// Makes the frame that decides, per pixel, which input mix() shows. Its size follows the output
// rectangle and its pixel format the source. On success *mask holds a reference for the caller or,
// if clearing failed, is left untouched.
EkResult CEkStoryboardWipe::drawMask(IEkVideoFrame* source, IEkVideoFrame* output,
                                     IEkEffectSettings* settings,
                                     CEkStoryboardWipeEffectContext* context,
                                     const SEkStoryboardWipeFrameState& state, IEkVideoFrame** mask)
{
    CEkHeldUnknown<IEkVideoFrame> made;
    SEkImagePosition rect = state.outputRect;
    const EkResult allocated =
        EkAllocateWorkFrame(resourceManager(), output, source->GetPixelFormat(), rect, made.out());
    if (EkFailed(allocated))
        return allocated;
    // A pooled frame holds whatever it last showed: a mask that is not drawn
    // is transparent black, which keeps the source. A mask that cannot be
    // cleared is no mask at all.
    if (EkFailed(clearToTransparent(made.get()))) {
        ekCritical("The wipe could not clear its mask!");
        return EkOk;
    }
    CEkHeldUnknown<IEkEffectDescriptor> innerDescriptor;
    m_inner->GetDescriptor(innerDescriptor.out());
    // Repeated here so that the mask context does not depend on preloadResources() having run.
    context->ensureSubContexts(innerDescriptor.get());
    CEkHeldUnknown<IEkEffectSettings> maskSettings;
    maskSettings.reset(EkCreateStoryboardWipeInnerSettings(m_inner, settings, false));
    if (maskSettings && context->maskContext()) {
        IEkVideoFrame* frame = made.get();
        // The cleared frame is both input and output, so the storyboard draws its shapes straight
        // onto transparent black. A failure is only logged, and the mask is still handed on.
        const EkResult drawn = m_inner->Render(&frame, 1, frame, maskSettings.get(),
                                               context->maskContext(), kStoryboardRenderInPlace);
        if (EkFailed(drawn))
            ekWarning("The wipe's mask was not drawn (%d)", int(drawn));
    }
    *mask = made.take();
    return EkOk;
}

EkResult CEkStoryboardWipe::mix(IEkVideoFrame* source, IEkVideoFrame* destination,
                                IEkVideoFrame* mask, const SEkStoryboardWipeFrameState& state,
                                IEkVideoFrame* output)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraTexture* textures[3] = {source->GetTexture(), destination->GetTexture(),
                                mask->GetTexture()};
    if (!context || !textures[0] || !textures[1] || !textures[2])
        return EkErrNullPointer;
    const SEkRect& b = state.bounds;
    // Orientation is looked up per texture because the three can differ. With only the source
    // stored bottom row first, top is {1, 0, 0}, and the upper left corner reads (0, 1) from the
    // source but (0, 0) from the other two.
    float top[3];
    for (int i = 0; i < 3; ++i)
        top[i] = topCoordinate(textures[i]);
    // Per corner: position, then the source, destination and mask
    // coordinates, each upright for its own texture.
    const float vertices[32] = {
        b.left,  b.top,    0.0f, top[0],        0.0f, top[1],        0.0f, top[2],
        b.left,  b.bottom, 0.0f, 1.0f - top[0], 0.0f, 1.0f - top[1], 0.0f, 1.0f - top[2],
        b.right, b.top,    1.0f, top[0],        1.0f, top[1],        1.0f, top[2],
        b.right, b.bottom, 1.0f, 1.0f - top[0], 1.0f, 1.0f - top[1], 1.0f, 1.0f - top[2]};
    m_vertices->UploadData(0, vertices, int32_t(sizeof(vertices)));
    CEkMatrix4x4 ortho;
    // Projects the same bounds the quad was built from, so left and right land on -1 and 1 and the
    // quad fills the target whatever the units of the bounds.
    ortho.ortho(b.left, b.right, b.bottom, b.top, -1.0f, 1.0f);
    const CEkMatrix4x4 mvp = context->GetClipSpaceCorrectionMatrix() * ortho;
    if (!EkWriteUniforms(m_uniforms.Get(), 0, kWipeUniformBytes,
                         [&](CXraUniformBlockWriter& writer) { writer.WriteMat4(mvp); })) {
        ekCritical("Can't map the storyboard wipe's uniform buffer!");
        return EkErrGpuResource;
    }
    SEkGpuEffectPass pass;
    pass.pipeline = m_wipeProgram.pipeline(EkGpuEffectVariant(output));
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, m_uniforms.Get())};
    // Binding 0 is taken by the matrix, so source, destination and mask go to bindings 1, 2 and 3.
    // Changing the order of textures[] would swap their roles in the shader.
    for (uint32_t i = 0; i < 3; ++i)
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            i + 1, XraStageFragmentBit, textures[i], m_samplers[i].Get()));
    pass.vertices = m_vertices.Get();
    pass.target = output->GetTexture();
    pass.width = state.outputRect.width;
    pass.height = state.outputRect.height;
    return EkRunGpuEffectPass(pass);
}

// Draws the storyboard's overlay part onto the finished mix. Having no overlay settings or context
// is a normal case and leaves the output as mixed.
void CEkStoryboardWipe::drawOverlay(IEkEffectSettings* settings,
                                    CEkStoryboardWipeEffectContext* context,
                                    const SEkStoryboardWipeFrameState& state, IEkVideoFrame* output)
{
    CEkHeldUnknown<IEkEffectSettings> overlaySettings;
    overlaySettings.reset(EkCreateStoryboardWipeInnerSettings(m_inner, settings, true));
    if (!overlaySettings || !context->overlayContext())
        return;
    // The gain goes to the overlay because it is drawn as visible colour into the output;
    // drawMask() sets none on its settings.
    overlaySettings.get()->SetSdrToHdrGain(state.rgbGain);
    const EkResult drawn = m_inner->Render(&output, 1, output, overlaySettings.get(),
                                           context->overlayContext(), kStoryboardRenderInPlace);
    if (EkFailed(drawn))
        ekWarning("The wipe's overlay was not drawn (%d)", int(drawn));
}
