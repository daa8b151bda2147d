// Render of a 32-input effect, its frame checks included, counting the heap
// blocks it takes: the checks must take none.
#include "bench/support/EkCountingAllocator.h"
#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"

#include <benchmark/benchmark.h>

namespace {

// A host effect of 32 inputs that checks rectangles, aspect ratios and proxy
// scales and needs settings (flags 0xE2).
class EkBenchWideDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    // The extra flag goes with the null resource manager that the benchmark passes when it creates
    // the effect.
    int32_t getFlags() override { return 0xE2 | EkVideoEffectNoResourceManager; }
    int32_t getMaxInputCount() override { return 32; }
};

class EkBenchWideEffect : public CEkBaseVideoEffect {
protected:
    // The list is the same whichever input is asked about, so all 32 inputs and the output can
    // share one format. The benchmark allocates its frames in format 10, which has to stay in this
    // list.
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats) override
    {
        *formats = {0, 10};
    }
    EkResult renderEffect(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                          IEkEffectContext*, int32_t) override
    {
        // No pixel is touched here, so what the benchmark counts comes from the code around this
        // call.
        return EkOk;
    }
};

void BM_Validate32Inputs_Ek(benchmark::State& state)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    EkCreateHostVideoFrameAllocator(0, &allocator);
    const SEkImagePosition size = {64, 64, 0, 0};
    // Slots 0 to 31 are the inputs and slot 32 is the output, all of one size, aspect ratio and
    // proxy scale.
    IEkVideoFrame* frames[33] = {};
    for (IEkVideoFrame*& frame : frames)
        allocator->AllocateVideoFrame(10, size, {1, 1}, {1, 1}, 0, &frame);
    IEkVideoEffect* effect = nullptr;
    EkCreateBuiltinVideoEffect<EkBenchWideEffect, EkBenchWideDesc>("bench wide", nullptr, true,
                                                                   &effect);
    IEkEffectSettings* settings = nullptr;
    effect->CreateSettings(&settings);
    // This render has to come before the counter is read, or its one-time setup would be counted
    // as a cost of the checks.
    effect->Render(frames, 32, frames[32], settings, nullptr, 0); // brings the renderer up

    const uint64_t before = EkHeapAllocationCount().load();
    long renders = 0;
    for (auto _ : state) {
        if (effect->Render(frames, 32, frames[32], settings, nullptr, 0) != EkOk)
            state.SkipWithError("render failed");
        ++renders;
    }
    // The blocks are averaged over the renders: one block in every render gives 1.0, while a
    // single block in 1,000 renders gives 0.001. With no renders the divisor is 1, which avoids
    // dividing by zero.
    state.counters["allocations_per_render"] =
        double(EkHeapAllocationCount().load() - before) / double(renders ? renders : 1);
    settings->Release();
    effect->Release();
    for (IEkVideoFrame* frame : frames)
        frame->Release();
    allocator->Release();
}
BENCHMARK(BM_Validate32Inputs_Ek);

} // namespace
