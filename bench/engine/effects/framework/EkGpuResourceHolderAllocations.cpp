// 1,000 frames through a texture holder, a buffer holder and a buffer pool,
// counting the heap blocks taken after the first frame: there must be none.
#include "bench/support/EkCountingAllocator.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/effects/framework/EkRenderTextureHolder.h"
#include "engine/effects/framework/EkRenderTexturePool.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDrawsPerFrame = 20;

void BM_HolderFrames_Ek(benchmark::State& state)
{
    EkGpuTestContext context;
    if (!context) {
        state.SkipWithError("no render context");
        return;
    }
    CEkRenderTextureHolder texture(XraFormatRGBA8, true, 16);
    CEkGpuBufferHolder buffer(XraBufferVertex, XraBufferUpdateDynamic);
    CEkRenderTexturePool pool(68, XraBufferUniform, 16);
    const auto frame = [&](int index) {
        // Sizes wobbling below what the first frame allocated.
        texture.ensureSize(1920 - uint32_t(index % 16), 1080 - uint32_t(index % 8), false);
        buffer.ensureSize(256 - index % 32, false);
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
            pool.acquire()->release();
        pool.recycleAll();
    };
    frame(0);
    int64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = EkHeapAllocationCount().load();
        for (int index = 1; index <= 1000; ++index)
            frame(index);
        allocations += int64_t(EkHeapAllocationCount().load() - before);
    }
    state.counters["allocations_per_1000_frames"] =
        double(allocations) / double(state.iterations() ? state.iterations() : 1);
}
BENCHMARK(BM_HolderFrames_Ek);

} // namespace
