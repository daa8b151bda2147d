// Heap allocations per steady-state render of each audio effect: its output
// buffer (the buffer object; the samples come from aligned_alloc, not
// counted) should be all.
#include "bench/engine/effects/audio/EkAudioBenchRig.h"
#include "bench/support/EkCountingAllocator.h"

#include "engine/media/audio/EkAudioSamples.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Divides the growth of the heap allocation count over the timed loop by the number of renders:
// 500 allocations in 500 renders give 1.0.
void allocationsPerRender(benchmark::State& state, const char* name, int32_t format, int inputs)
{
    EkAudioBenchRig rig(name);
    for (int i = 0; i < inputs; ++i)
        rig.addInput(format, 1024, 48000);
    // These comparisons build temporary strings, which may allocate, so they have to stay ahead of
    // the first reading of the counter.
    if (std::string(name) == "audio_fading")
        rig.settings->SetFloatVal(100, 0.5);
    if (std::string(name) == "audio_equalizer")
        rig.settings->SetFloatVal(800, 6);
    rig.render(); // builds contexts and caches
    // Read after the warm-up render, so one-time set-up does not count towards the steady state.
    const uint64_t before = EkHeapAllocationCount().load();
    long renders = 0;
    for (auto _ : state) {
        if (!rig.render())
            state.SkipWithError("render failed");
        ++renders;
    }
    // The fallback to 1 avoids dividing by zero when the loop made no render.
    state.counters["allocations_per_render"] =
        double(EkHeapAllocationCount().load() - before) / double(renders ? renders : 1);
}

// The copier is fed planar floats and the other effects packed ones. The last argument is the
// number of inputs added to the rig.
BENCHMARK_CAPTURE(allocationsPerRender, copier, "audio_copier", EK_SAMPLE_FMT_FLTP, 1);
BENCHMARK_CAPTURE(allocationsPerRender, mixer, "audio_mixer", EK_SAMPLE_FMT_FLT, 8);
BENCHMARK_CAPTURE(allocationsPerRender, fading, "audio_fading", EK_SAMPLE_FMT_FLT, 2);
BENCHMARK_CAPTURE(allocationsPerRender, echo, "audio_echo", EK_SAMPLE_FMT_FLT, 1);
BENCHMARK_CAPTURE(allocationsPerRender, reverb, "audio_reverb", EK_SAMPLE_FMT_FLT, 1);
BENCHMARK_CAPTURE(allocationsPerRender, wahwah, "audio_wahwah", EK_SAMPLE_FMT_FLT, 1);
BENCHMARK_CAPTURE(allocationsPerRender, equalizer, "audio_equalizer", EK_SAMPLE_FMT_FLT, 1);

} // namespace
