// A host effect over a 1080p RGBA frame in bands on every processor beside
// the same render on one thread; the ratio is the time on all over the time
// on one (at T threads it should be at most 2 / T).
#include "engine/core/EkParallelRunner.h"
#include "engine/effects/framework/EkBaseHostVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class EkBenchHostDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0; }
};

// A per-byte curve over its band of rows.
class EkBenchHostEffect : public CEkBaseHostVideoEffect {
public:
    void renderOnOneThread(IEkVideoFrame* input, IEkVideoFrame* output)
    {
        RenderEffectInThread(&input, 1, output, nullptr, nullptr, 0, 0, 1);
    }

protected:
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
                out[x] = uint8_t(std::sqrt(float(in[x]) * 255.0f));
        }
        return EkOk;
    }
};

struct SHostScene {
    IEkVideoFrameAllocator* allocator = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    IEkVideoEffect* effect = nullptr;
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;

    SHostScene()
    {
        EkCreateHostVideoFrameAllocator(0, &allocator);
        CreateVideoEffectResourceManager(allocator, nullptr, true, &manager);
        EkCreateBuiltinVideoEffect<EkBenchHostEffect, EkBenchHostDesc>("bench host", manager, true,
                                                                       &effect);
        for (IEkVideoFrame** frame : {&input, &output})
            allocator->AllocateVideoFrame(10, {1920, 1080, 0, 0}, {1, 1}, {1, 1}, 0, frame);
    }
    ~SHostScene()
    {
        input->Release();
        output->Release();
        effect->Release();
        manager->Shutdown();
        manager->Release();
        allocator->Release();
    }
};

void BM_HostEffect1080p_Ek(benchmark::State& state)
{
    SHostScene scene;
    for (auto _ : state)
        if (scene.effect->Render(&scene.input, 1, scene.output, nullptr, nullptr, 0) != EkOk)
            state.SkipWithError("render failed");
    state.counters["threads"] = scene.manager->GetParallelRunner()->threadCount();
}
BENCHMARK(BM_HostEffect1080p_Ek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HostEffect1080p_OneThread(benchmark::State& state)
{
    SHostScene scene;
    auto* effect = static_cast<EkBenchHostEffect*>(scene.effect);
    for (auto _ : state)
        effect->renderOnOneThread(scene.input, scene.output);
}
BENCHMARK(BM_HostEffect1080p_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
