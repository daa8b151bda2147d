// A host effect over a 1080p RGBA frame in bands on every processor beside
// the same render on one thread; the ratio is the time on all over the time
// on one (at T threads it should be at most 2 / T).
#include "engine/core/EkParallelRunner.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "tests/engine/effects/framework/EkRowMapHostEffect.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class EkBenchHostDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0; }
};

// A per-byte curve over its band of rows.
class EkBenchHostEffect : public EkRowMapHostEffect {
protected:
    uint8_t mapByte(uint8_t value, uint32_t) const override
    {
        return uint8_t(std::sqrt(float(value) * 255.0f));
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
