#pragma once

#include "engine/effects/framework/EkBaseVideoEffect.h"

#include <cstdint>
#include <vector>

// The base of the effects that compute in host memory. A render is split into
// row bands, one per thread of the resource manager's parallel runner (or one
// band on a single processor): PrepareRender and finishRender run on the
// render thread before and after the bands, RenderEffectInThread once per
// band concurrently, reading shared state and writing only its own band.
class CEkBaseHostVideoEffect : public CEkBaseVideoEffect {
protected:
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

    virtual EkResult PrepareRender(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                   IEkEffectSettings* settings, IEkEffectContext* context,
                                   int32_t renderMode, int32_t threadCount);
    virtual EkResult RenderEffectInThread(IEkVideoFrame** inputs, uint32_t count,
                                          IEkVideoFrame* output, IEkEffectSettings* settings,
                                          IEkEffectContext* context, int32_t renderMode,
                                          int32_t threadIndex, int32_t threadCount) = 0;
    virtual void finishRender(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                              IEkEffectSettings* settings, IEkEffectContext* context,
                              int32_t renderMode);

private:
    struct SRenderCall;
    // Each band's result of the current render.
    std::vector<EkResult> m_bandResults;
    static void renderBand(void* call, int64_t index, int64_t count);
    // Whether the render spreads over the parallel runner; read once.
    static bool hasSeveralProcessors();
};

// The band of rows [first, end) of thread `index` of `count`: bands start on
// even rows (4:2:0 chroma rows stay whole) and the last one keeps the odd
// last row, so that together they cover every row once. An empty band
// (first >= end) has nothing to do.
void EkSplitRowsForThread(uint32_t rows, uint32_t index, uint32_t count, uint32_t* first,
                          uint32_t* end);
