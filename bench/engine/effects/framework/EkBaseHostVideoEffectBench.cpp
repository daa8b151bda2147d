// A host effect over a 1080p RGBA frame in bands on every processor beside
// the same render on one thread; the ratio is the time on all over the time
// on one (at T threads it should be at most 2 / T).
#include "bench/engine/effects/framework/EkHostEffectBenchScene.h"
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

using SHostScene = SEkHostEffectBenchScene<EkBenchHostEffect, EkBenchHostDesc>;

void BM_HostEffect1080p_Ek(benchmark::State& state)
{
    SHostScene scene("bench host", 10, 10);
    scene.renderOnAllThreads(state);
}
BENCHMARK(BM_HostEffect1080p_Ek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HostEffect1080p_OneThread(benchmark::State& state)
{
    SHostScene scene("bench host", 10, 10);
    for (auto _ : state)
        scene.typedEffect()->renderOnOneThread(scene.input, scene.output);
}
BENCHMARK(BM_HostEffect1080p_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
