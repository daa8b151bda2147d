#pragma once

#include "engine/effects/framework/EkBaseHostVideoEffect.h"

// A host effect over one RGBA frame (format 10) that maps every byte of its
// band of rows; for the tests and benchmarks of the host base.
class EkRowMapHostEffect : public CEkBaseHostVideoEffect {
public:
    // The render's bands run in turn on the calling thread as one band.
    EkResult renderOnOneThread(IEkVideoFrame* input, IEkVideoFrame* output)
    {
        EkResult result = PrepareRender(&input, 1, output, nullptr, nullptr, 0, 1);
        if (EkSucceeded(result))
            result = RenderEffectInThread(&input, 1, output, nullptr, nullptr, 0, 0, 1);
        finishRender(&input, 1, output, nullptr, nullptr, 0);
        return result;
    }

protected:
    virtual uint8_t mapByte(uint8_t value, uint32_t row) const = 0;

    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats) override
    {
        *formats = {10};
    }
    EkResult RenderEffectInThread(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                  IEkEffectSettings*, IEkEffectContext*, int32_t,
                                  int32_t threadIndex, int32_t threadCount) override
    {
        SEkImagePosition rect;
        output->GetImagePosition(&rect);
        SEkImagePlanes source, target;
        inputs[0]->GetHostPlanes(&source);
        output->GetHostPlanes(&target);
        uint32_t first = 0, end = 0;
        EkSplitRowsForThread(uint32_t(rect.height), uint32_t(threadIndex), uint32_t(threadCount),
                             &first, &end);
        for (uint32_t y = first; y < end; ++y) {
            const uint8_t* in = source.planes[0] + size_t(y) * size_t(source.lineSizes[0]);
            uint8_t* out = target.planes[0] + size_t(y) * size_t(target.lineSizes[0]);
            for (int32_t x = 0; x < rect.width * 4; ++x)
                out[x] = mapByte(in[x], y);
        }
        return EkOk;
    }
};
