#pragma once

// One host effect between two 1080p host frames, on a resource manager of
// its own, for benchmarks that run the effect on every processor beside one.
#include "engine/core/thread/EkParallelRunner.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"

#include <benchmark/benchmark.h>

template <typename Effect, typename Descriptor>
struct SEkHostEffectBenchScene {
    IEkVideoFrameAllocator* allocator = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    IEkVideoEffect* effect = nullptr;
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;

    SEkHostEffectBenchScene(const char* name, int32_t inputFormat, int32_t outputFormat)
    {
        EkCreateHostVideoFrameAllocator(0, &allocator);
        CreateVideoEffectResourceManager(allocator, nullptr, true, &manager);
        EkCreateBuiltinVideoEffect<Effect, Descriptor>(name, manager, true, &effect);
        allocator->AllocateVideoFrame(inputFormat, {1920, 1080, 0, 0}, {1, 1}, {1, 1}, 0, &input);
        allocator->AllocateVideoFrame(outputFormat, {1920, 1080, 0, 0}, {1, 1}, {1, 1}, 0, &output);
    }
    ~SEkHostEffectBenchScene()
    {
        input->Release();
        output->Release();
        effect->Release();
        manager->Shutdown();
        manager->Release();
        allocator->Release();
    }

    Effect* typedEffect() const { return static_cast<Effect*>(effect); }

    // Renders through the parallel runner while the benchmark runs.
    void renderOnAllThreads(benchmark::State& state)
    {
        for (auto _ : state)
            if (effect->Render(&input, 1, output, nullptr, nullptr, 0) != EkOk)
                state.SkipWithError("render failed");
        state.counters["threads"] = manager->GetParallelRunner()->threadCount();
    }
};
