/*
 * Blends the current frame with earlier ones kept in a per-effect history. For each frame
 * renderEffect first copies the input into the history and trims it, then lets composite choose
 * the layers and plan the passes, which drawPass draws one at a time. When the layers need more
 * than one pass, intermediate frames carry the partial result to the next. The history lives in
 * the effect context rather than in the renderer, so it is not touched by releaseRenderer.
 * Failures while rendering end in a copy of the input to the output.
 */
#include "engine/effects/color/EkVideoEcho.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFxValueArray.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkVideoEchoContext.h"
#include "engine/effects/color/EkVideoEchoLayers.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>

void CEkVideoEchoDesc::defineParameters()
{
    defineIntParam(ParamEchoFrameCount, 15, 2, 22);
    defineIntParam(ParamEchoFrameInterval, 1, 1, 5);
    defineObjectParam(ParamOpacityArray, nullptr);
    defineObjectParam(ParamColorArray, nullptr);
}

// Creates an empty array object of the class that arrayValues later casts to, so the two must
// agree for each id. The new object belongs to the caller. Ids without an object yield null, and a
// null data pointer is ignored.
void CEkVideoEchoDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    if (!data)
        return;
    switch (id) {
    case ParamOpacityArray:
        *data = new CEkFloatArray();
        break;
    case ParamColorArray:
        *data = new CEkColorArray();
        break;
    default:
        *data = nullptr;
    }
}

// renderEffect casts its context to CEkVideoEchoContext without a check, so this has to create
// exactly that class or one derived from it.
EkResult CEkVideoEchoDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkVideoEchoContext(this);
    return EkOk;
}

namespace {

// vec3 channelGain[8] and float opacity[8], each element in a 16-byte slot.
constexpr int32_t kVideoEchoUniformBytes = 256;
// The layers' range, whatever the settings hold.
constexpr int32_t kMaxFrameCount = 22;
// Together with the frame count this bounds the history: at most 22 x 5 = 110 frames.
constexpr int32_t kMaxInterval = 5;

// The values of an array parameter of the class, or none.
template <typename Array, typename Value>
std::vector<Value> arrayValues(IEkEffectSettings* settings, int32_t id)
{
    CEkFxArbitraryData* data = nullptr;
    settings->GetArbDataVal(id, &data);
    std::vector<Value> values;
    // An object of another class, or none at all, fails the cast and leaves the result empty. The
    // values are copied out because the reference is given back right after.
    if (const auto* array = dynamic_cast<Array*>(data))
        values = array->values();
    if (data)
        data->release();
    return values;
}

} // namespace

CEkVideoEcho::CEkVideoEcho() : m_program(EkGpuProgram("DrawIdentityTexture2DCommon", "VideoEcho"))
{
}

// Makes one sampler per texture slot and the uniform buffer. A sampler that fails does not stop
// the loop; the result is reported once at the end.
EkResult CEkVideoEcho::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    bool made = true;
    for (uint32_t slot = 0; slot < uint32_t(kEkVideoEchoSlots); ++slot) {
        m_samplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
        made = made && m_samplers[slot];
    }
    CXraContext* context = CXraContext::GetCurrentContext();
    m_uniforms = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kVideoEchoUniformBytes));
    return made && m_uniforms ? EkOk : EkErrGpuResource;
}

// Only variant 0 is prepared ahead; renderEffect builds the variant its output needs.
void CEkVideoEcho::buildPipelines()
{
    m_program.build(0);
}

void CEkVideoEcho::releaseRenderer()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
    m_uniforms.Reset();
    m_program.release();
}

EkResult CEkVideoEcho::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                    IEkEffectSettings* settings, IEkEffectContext* context, int32_t)
{
    IEkVideoFrame* input = inputs[0];
    const char* name = info().name.constData();
    auto* history = static_cast<CEkVideoEchoContext*>(context);
    if (!history)
        return EkCopyInputAfterFailure("Video echo has no effect context!", name, input, output,
                                       resourceManager());
    // The lower limit is 1, below the parameter's own minimum of 2, so any stored value leads to
    // at least one layer and a nonzero history limit.
    const int32_t frameCount =
        std::clamp(settings->GetIntVal(CEkVideoEchoDesc::ParamEchoFrameCount), 1, kMaxFrameCount);
    const int32_t interval =
        std::clamp(settings->GetIntVal(CEkVideoEchoDesc::ParamEchoFrameInterval), 1, kMaxInterval);
    // Without a copy of the current frame the echo would show an older
    // frame in its place.
    const bool recorded = recordInput(history, input);
    // Trimming comes after recording so that the new frame counts toward the limit: 15 frames at
    // interval 2 give a limit of 30. It also runs when recording failed, so a lowered setting
    // still frees old frames.
    history->trim(size_t(frameCount) * size_t(interval));
    if (!recorded)
        return EkCopyInputAfterFailure("Video echo could not keep the frame!", name, input, output,
                                       resourceManager());

    const int32_t variant = EkGpuEffectVariant(output);
    // By now the frame is already in the history, so later frames can echo it even if this one
    // fails to build or draw.
    if (!m_program.build(variant))
        return EkCopyInputAfterFailure("Failed to build the program!", name, input, output,
                                       resourceManager());
    const EkResult drawn = composite(history, settings, output, frameCount, interval, variant);
    if (EkFailed(drawn))
        return EkCopyInputAfterFailure("Video echo could not draw!", name, input, output,
                                       resourceManager());
    return EkOk;
}

// Keeps a copy, not the input itself, in a work frame allocated to match it. If the copy fails,
// the history is left as it was.
bool CEkVideoEcho::recordInput(CEkVideoEchoContext* history, IEkVideoFrame* input)
{
    SEkCountedHolder<IEkVideoFrame> copy;
    if (EkFailed(EkAllocateWorkFrameLike(resourceManager(), input, &copy.object)) ||
        EkFailed(EkCopyGpuVideoFrame(input, copy.object, resourceManager())))
        return false;
    // take hands the holder's reference over to the history, which owns the frame from here on.
    history->pushNewest(copy.take());
    return true;
}

// Returns at the first failure and may leave the output undrawn; renderEffect then covers it with
// the input.
EkResult CEkVideoEcho::composite(CEkVideoEchoContext* history, IEkEffectSettings* settings,
                                 IEkVideoFrame* output, int32_t frameCount, int32_t interval,
                                 int32_t variant)
{
    // These pointers are borrowed from the history, so it must not be trimmed or added to until
    // the last pass is drawn.
    std::vector<IEkVideoFrame*> layers;
    for (size_t entry : EkVideoEchoLayerEntries(frameCount, interval, history->size()))
        layers.push_back(history->entry(entry));
    // Missing colour or opacity arrays arrive here as empty vectors.
    const auto passes = EkVideoEchoPasses(
        EkVideoEchoGains(frameCount, arrayValues<CEkColorArray, SEkColor>(
                                         settings, CEkVideoEchoDesc::ParamColorArray)),
        arrayValues<CEkFloatArray, float>(settings, CEkVideoEchoDesc::ParamOpacityArray));
    // Holds the result of the latest intermediate pass. It lives outside the loop because the next
    // pass samples it after the frame's own holder has gone out of scope.
    SEkCountedHolder<IEkVideoFrame> previous;
    for (const SEkVideoEchoPass& pass : passes) {
        SEkCountedHolder<IEkVideoFrame> intermediate;
        if (pass.intermediate) {
            const EkResult made =
                EkAllocateWorkFrameLike(resourceManager(), output, &intermediate.object);
            if (EkFailed(made))
                return made;
        }
        // A pass not marked as intermediate draws straight into the output.
        IEkVideoFrame* target = pass.intermediate ? intermediate.object : output;
        const EkResult drawn = drawPass(pass, layers, previous.object, target, output, variant);
        if (EkFailed(drawn))
            return drawn;
        // Done only after a successful draw, so the pass above still read the older result and
        // never its own target.
        if (pass.intermediate)
            EkAssignCounted(&previous.object, intermediate.object);
    }
    return EkOk;
}

// The target is an intermediate or the output itself. Intermediates are allocated like the output,
// so the output's rectangle gives the size for both.
EkResult CEkVideoEcho::drawPass(const SEkVideoEchoPass& pass,
                                const std::vector<IEkVideoFrame*>& layers, IEkVideoFrame* previous,
                                IEkVideoFrame* target, IEkVideoFrame* output, int32_t variant)
{
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    if (!programs)
        return EkErrNullPointer;
    float gains[kEkVideoEchoSlots * 3];
    float opacities[kEkVideoEchoSlots];
    SEkGpuEffectPass draw;
    draw.bindings.push_back(
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()));
    // All eight slots are bound on every pass: the uniforms take binding 0 and slot k takes
    // binding 1 + k, so the textures occupy 1 to 8.
    for (int32_t k = 0; k < kEkVideoEchoSlots; ++k) {
        const SEkVideoEchoSlot& slot = pass.slots[size_t(k)];
        // Packs three floats per slot, so slot 2 fills gains[6] to gains[8]. The 16-byte spacing
        // of the uniform block is left to the array writers.
        std::copy(slot.gain.begin(), slot.gain.end(), gains + k * 3);
        opacities[k] = slot.opacity;
        // previous is null until an intermediate pass has been drawn, so the first pass must not
        // contain a kPreviousPass slot. Other values index the layers vector, not the history.
        IEkVideoFrame* frame =
            slot.layer == SEkVideoEchoPass::kPreviousPass ? previous : layers[size_t(slot.layer)];
        draw.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            1 + k, XraStageFragmentBit, frame->GetTexture(), m_samplers[k].Get()));
    }
    // The passes share this buffer, so it is rewritten before each draw.
    EkWriteUniforms(m_uniforms.Get(), 0, kVideoEchoUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec3Array(gains, kEkVideoEchoSlots);
                        writer.WriteFloatArray(opacities, kEkVideoEchoSlots);
                    });
    // Every layer is a rendered (bottom-up) frame.
    draw.vertices = programs->copyTexture2D(EkCommonProgramVariant(variant))
                        .quads[CEkCommonGpuPrograms::QuadFlippedVertically]
                        .Get();
    draw.pipeline = m_program.pipeline(variant);
    draw.target = target->GetTexture();
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    draw.width = rect.width;
    draw.height = rect.height;
    return EkRunGpuEffectPass(draw);
}
