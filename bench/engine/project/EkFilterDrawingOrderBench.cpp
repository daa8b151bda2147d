// The drawing order of 2,000 filters (_Ek) beside that of 1,000 (_HalfFilters):
// both sorts run over every filter of a track or timeline, so about 2 (n log n)
// is expected.
#include "engine/project/EkFilterDrawingOrder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

EkFilterOrder entries(int count)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> z(0, 40);
    EkFilterOrder all;
    for (int i = 0; i < count; ++i)
        all.push_back({float(z(random)) * 0.25f + (i % 3) * 0.00002f, int64_t(count - i), i});
    return all;
}

void drawingOrder(benchmark::State& state, int count)
{
    const EkFilterOrder source = entries(count);
    std::vector<int64_t> ids;
    for (auto _ : state) {
        EkFilterOrder near = source;
        EkSortFiltersByNearZ(&near);
        EkFilterOrder exact = source;
        EkSortFiltersByZ(&exact);
        ids.clear();
        EkAppendFilterIds(near, &ids);
        EkAppendFilterIds(exact, &ids);
        benchmark::DoNotOptimize(ids.data());
    }
}

void DrawingOrder_Ek(benchmark::State& state)
{
    drawingOrder(state, 2000);
}

void DrawingOrder_HalfFilters(benchmark::State& state)
{
    drawingOrder(state, 1000);
}

} // namespace

BENCHMARK(DrawingOrder_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawingOrder_HalfFilters)->Unit(benchmark::kMicrosecond);
