// One 5 ms emitter step over a fixed number of live particles (_Ek) beside
// a plain loop doing the same per-particle test on an array of the same
// records (_PlainLoop), at 10000 and 100000 particles; a backward seek's
// replayed steps ("steps") against two maximum lives. Every benchmark
// reports its heap allocations per iteration ("allocs").
#include "bench/support/EkCountingAllocator.h"
#include "engine/storyboard3d/particles/EkParticleEmitter.h"
#include "engine/storyboard3d/particles/EkParticleSystemContext.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// One emitter that fills up to count live particles in its first step and
// then only ages them: its particles live far longer than the run.
CEkParticleSystemContext::Ref fullSystem(int64_t count)
{
    auto context = CEkParticleSystemContext::Ref(new CEkParticleSystemContext(nullptr));
    const std::string xml =
        "<particleSystem sceneWidth=\"640\" sceneHeight=\"360\"><emitter width=\"100\" "
        "height=\"100\" emitRate=\"" +
        std::to_string(count * 200) + "\" lifeSpan=\"100000000\" maximumEmitted=\"" +
        std::to_string(count) +
        "\" source=\"a.png\"><velocity type=\"angle\" angleVariation=\"180\" "
        "magnitude=\"50\"/></emitter></particleSystem>";
    context->snapshotControls();
    context->loadDescriptionString(nullptr, CEkString(xml.c_str()));
    context->advance(0);
    context->advance(5);
    return context;
}

void BM_ParticleStep_Ek(benchmark::State& state)
{
    auto context = fullSystem(state.range(0));
    int32_t t = 5;
    const uint64_t allocations = EkHeapAllocationCount();
    for (auto _ : state) {
        t += 5;
        context->advance(t);
    }
    state.counters["allocs"] = benchmark::Counter(double(EkHeapAllocationCount() - allocations),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["live"] = double(context->emitters().front()->particles().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The step's per-particle work written out by hand: the life test on each
// record and the (empty) sub-emitter check, over a contiguous array.
void BM_ParticleStep_PlainLoop(benchmark::State& state)
{
    auto context = fullSystem(state.range(0));
    std::vector<SEkParticle> records;
    for (const auto& particle : context->emitters().front()->particles()) {
        SEkParticle copy;
        copy.birth = particle->birth;
        copy.life = particle->life;
        records.push_back(std::move(copy));
    }
    int32_t t = 5;
    bool hasSubEmitters = false;
    benchmark::DoNotOptimize(hasSubEmitters);
    const uint64_t allocations = EkHeapAllocationCount();
    for (auto _ : state) {
        t += 5;
        const float now = float(t) / 1000.0f;
        int64_t alive = 0;
        for (const SEkParticle& p : records) {
            if (now < p.birth + p.life - 0.001f) {
                if (hasSubEmitters && !p.spawned)
                    benchmark::DoNotOptimize(p);
                ++alive;
            }
        }
        benchmark::DoNotOptimize(alive);
    }
    state.counters["allocs"] = benchmark::Counter(double(EkHeapAllocationCount() - allocations),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Seeks 10 s back and forth over a 2 s maximum life: the replay must stay
// within two lives (800 steps).
void BM_ParticleBackwardSeek(benchmark::State& state)
{
    auto context = CEkParticleSystemContext::Ref(new CEkParticleSystemContext(nullptr));
    context->snapshotControls();
    context->loadDescriptionString(
        nullptr, CEkString("<particleSystem sceneWidth=\"640\" sceneHeight=\"360\"><emitter "
                           "emitRate=\"500\" lifeSpan=\"1500\" lifeSpanVariation=\"500\" "
                           "source=\"a.png\"/></particleSystem>"));
    const CEkParticleEmitter& emitter = *context->emitters().front();
    context->advance(0);
    int64_t most = 0;
    for (auto _ : state) {
        context->advance(20000);
        const int64_t before = emitter.stepCount();
        context->advance(19000 - 1);
        most = std::max(most, emitter.stepCount() - before);
    }
    state.counters["steps"] = double(most);
}

BENCHMARK(BM_ParticleStep_Ek)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleStep_PlainLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleBackwardSeek)->Unit(benchmark::kMillisecond);

} // namespace
