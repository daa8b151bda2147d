/*
 * Spreads one render over row bands and gathers their results. renderEffect calls PrepareRender,
 * lets the runner call renderBand for the bands, checks the result of each, and calls finishRender
 * last. The bands share one SRenderCall, which they only read apart from their own slot in the
 * results. An override of RenderEffectInThread can get its rows from EkSplitRowsForThread.
 */
#include "engine/effects/framework/EkBaseHostVideoEffect.h"

#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkParallelRunner.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"

#include <vector>

// One render's arguments and each band's result.
struct CEkBaseHostVideoEffect::SRenderCall {
    // Borrowed pointers, valid only during the render that filled them in.
    CEkBaseHostVideoEffect* effect;
    IEkVideoFrame** inputs;
    uint32_t count;
    IEkVideoFrame* output;
    IEkEffectSettings* settings;
    IEkEffectContext* context;
    int32_t renderMode;
    // One per band, kept by the effect between renders.
    std::vector<EkResult>& results;
};

// Neighbouring bands round the same boundary down to even, so they meet without gap or overlap: 10
// rows over 4 threads give [0,2), [2,4), [4,6), [6,10). The product is taken in 64 bits because
// rows times index could overflow 32.
void EkSplitRowsForThread(uint32_t rows, uint32_t index, uint32_t count, uint32_t* first,
                          uint32_t* end)
{
    if (rows == 0 || count == 0) {
        *first = *end = 0;
        return;
    }
    *first = uint32_t(uint64_t(rows) * index / count) & ~1u;
    const uint32_t bandEnd = uint32_t(uint64_t(rows) * (index + 1) / count);
    *end = index == count - 1 ? bandEnd : bandEnd & ~1u;
}

bool CEkBaseHostVideoEffect::hasSeveralProcessors()
{
    static const bool several = EkGetIdealThreadCount() > 1;
    return several;
}

EkResult CEkBaseHostVideoEffect::PrepareRender(IEkVideoFrame**, uint32_t, IEkVideoFrame*,
                                               IEkEffectSettings*, IEkEffectContext*, int32_t,
                                               int32_t)
{
    return EkOk;
}

void CEkBaseHostVideoEffect::finishRender(IEkVideoFrame**, uint32_t, IEkVideoFrame*,
                                          IEkEffectSettings*, IEkEffectContext*, int32_t)
{
}

void CEkBaseHostVideoEffect::renderBand(void* user, int64_t index, int64_t count)
{
    SRenderCall& call = *static_cast<SRenderCall*>(user);
    // Each band writes a different element, so no lock is needed.
    call.results[size_t(index)] = call.effect->RenderEffectInThread(
        call.inputs, call.count, call.output, call.settings, call.context, call.renderMode,
        int32_t(index), int32_t(count));
}

EkResult CEkBaseHostVideoEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                              IEkVideoFrame* output, IEkEffectSettings* settings,
                                              IEkEffectContext* context, int32_t renderMode)
{
    const char* name = info().name.constData();
    CEkParallelRunner* runner = nullptr;
    if (hasSeveralProcessors()) {
        // With several processors a missing runner is an error; there is no fallback to a single
        // band.
        runner = resourceManager() ? resourceManager()->GetParallelRunner() : nullptr;
        if (!runner) {
            ekCritical("Failed to get parallel runner object for video effect %s", name);
            return EkErrOutOfMemory;
        }
    }
    const int32_t threadCount = runner ? runner->threadCount() : 1;
    // Gets the band count in advance, so that an override can set up data per band. After a
    // failure neither the bands nor finishRender run.
    EkResult result =
        PrepareRender(inputs, count, output, settings, context, renderMode, threadCount);
    if (EkFailed(result)) {
        ekCritical("PrepareRender() failed for video effect %s", name);
        return result;
    }

    // Resetting every slot keeps a failure of the previous render from showing up in this one.
    m_bandResults.assign(size_t(threadCount), EkOk);
    // The call lives on this stack and its results are read right after run, so run must not
    // return before the last band is done.
    SRenderCall call{this, inputs, count, output, settings, context, renderMode, m_bandResults};
    if (runner)
        runner->run(&CEkBaseHostVideoEffect::renderBand, &call);
    else
        renderBand(&call, 0, 1);
    // Every band must succeed: a failed band leaves its rows unwritten.
    for (EkResult bandResult : call.results) {
        if (EkFailed(bandResult)) {
            ekCritical("RenderEffectInThread() failed for video effect %s", name);
            return bandResult;
        }
    }
    // Reached only when all bands succeeded, so an override cannot rely on it to undo
    // PrepareRender after a failure.
    finishRender(inputs, count, output, settings, context, renderMode);
    return EkOk;
}
