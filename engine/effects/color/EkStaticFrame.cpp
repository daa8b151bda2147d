/*
 * Shows a picture held from an earlier frame in place of the moving input. A render compares the
 * effect time with the start time and the last refresh, copies the input into the held frame when
 * a refresh is due, and then draws the held frame to the output. The held frame and the refresh
 * time live in the per-use context, so the effect object itself keeps only its two samplers.
 * Without a context, or before the start time, the input is copied straight through.
 */
#include "engine/effects/color/EkStaticFrame.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkStaticFrameContext.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <cstdlib>

// renderEffect casts the context back to CEkStaticFrameContext without a check, so the type made
// here and that cast must change together.
EkResult CEkStaticFrameDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkStaticFrameContext(this);
    return EkOk;
}

void CEkStaticFrameDesc::defineParameters()
{
    defineIntParam(ParamStartTime, 0, 0, 1000000000);
    // The interval defaults to 0, for which isIdentity passes the input on, so the effect changes
    // nothing until an interval is set.
    defineIntParam(ParamInterval, 0, 0, 1000000000);
}

bool CEkStaticFrame::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    *inputIndex = 0;
    return settings->GetIntVal(CEkStaticFrameDesc::ParamInterval) == 0;
}

EkResult CEkStaticFrame::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    return m_nearestSampler && m_linearSampler ? EkOk : EkErrGpuResource;
}

void CEkStaticFrame::buildPipelines()
{
    // The shared copy program exists before the first frame.
    if (resourceManager() && resourceManager()->GetCommonGpuPrograms())
        resourceManager()->GetCommonGpuPrograms()->copyTexture2D(0);
}

void CEkStaticFrame::releaseRenderer()
{
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
}

EkResult CEkStaticFrame::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                      IEkEffectSettings* settings, IEkEffectContext* context,
                                      int32_t)
{
    IEkVideoFrame* input = inputs[0];
    auto* state = static_cast<CEkStaticFrameContext*>(context);
    if (!state) {
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return EkOk;
    }
    IEkVideoFrame* held = ensureHeldFrame(state, output);
    if (!held)
        return EkCopyInputAfterFailure("Static frame has no frame to hold!",
                                       info().name.constData(), input, output, resourceManager());

    const int64_t startTime = settings->GetIntVal(CEkStaticFrameDesc::ParamStartTime);
    const int64_t interval = settings->GetIntVal(CEkStaticFrameDesc::ParamInterval);
    if (startTime != state->startTime() || interval != state->interval())
        state->setTiming(startTime, interval);

    int64_t timeUs = 0, start = 0, end = 0;
    settings->GetTimes(&timeUs, &start, &end);
    // The time arrives in microseconds while the parameters are in milliseconds; the division
    // drops the fraction, so 33366 becomes 33.
    const int64_t time = timeUs / 1000;
    const int64_t sinceStart = time - startTime;
    if (sinceStart < 0) {
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return EkOk;
    }
    // With start 1000, interval 500 and a frame every 40 ms, 1000 and 1040 are taken but 1080 is
    // not, as 80 is no longer below the limit. The next refresh comes at 1560, the first frame
    // more than 500 after 1040. The negative check covers a first render that lands past the
    // follow period, when the held frame has no picture yet.
    if (state->lastRefresh() < 0 || sinceStart < kFollowMilliseconds ||
        std::abs(time - state->lastRefresh()) > interval) {
        copyFrame(input, held);
        state->setLastRefresh(time);
    }
    copyFrame(held, output);
    return EkOk;
}

IEkVideoFrame* CEkStaticFrame::ensureHeldFrame(CEkStaticFrameContext* context,
                                               IEkVideoFrame* output)
{
    // An existing frame is reused even if the output has since changed size; copyFrame then scales
    // with the linear sampler.
    if (context->heldFrame())
        return context->heldFrame();
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // A half-float output is held in half float to keep its precision and range; for other output
    // formats 8 bits per channel are used.
    const int32_t format = output->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F
                               ? EK_PIXFMT_TEXTURE_RGBA16F
                               : EK_PIXFMT_TEXTURE_RGBA8;
    IEkVideoFrame* frame = nullptr;
    if (EkSucceeded(EkAllocateWorkFrame(resourceManager(), output, format, rect, &frame)))
        context->adoptHeldFrame(frame);
    return context->heldFrame();
}

void CEkStaticFrame::copyFrame(IEkVideoFrame* source, IEkVideoFrame* destination)
{
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    if (!programs)
        return;
    // The variant follows the destination, so filling the held frame and drawing the output may
    // use different pipelines.
    const int32_t variant = EkGpuEffectVariant(destination);
    const CEkCommonGpuPrograms::SCopyEntry& copy =
        programs->copyTexture2D(EkCommonProgramVariant(variant));
    CXraSampler* sampler =
        EkSameFrameSize(source, destination) ? m_nearestSampler.Get() : m_linearSampler.Get();
    SEkImagePosition rect;
    destination->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = copy.pipeline.Get();
    // The copy program reads its texture at binding 0 and has no uniforms.
    pass.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit,
                                                            source->GetTexture(), sampler)};
    pass.vertices = EkStandardQuad(programs, variant, source->GetTexture());
    pass.target = destination->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    EkRunGpuEffectPass(pass);
}
