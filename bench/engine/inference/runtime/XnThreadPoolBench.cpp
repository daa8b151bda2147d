// Dispatching a 4-part empty task on the runtime's pool (_Ek) beside an
// OpenMP parallel loop over 4 iterations with as many threads (_OpenMP).
// libgomp reads its wait policy once at start-up, so each pair runs in a
// process of its own:
//   OMP_WAIT_POLICY=active  bench_ek_inference_runtime --benchmark_filter=Spinning
//   OMP_WAIT_POLICY=passive bench_ek_inference_runtime --benchmark_filter=Sleeping
#include "engine/inference/runtime/XnThreadPool.h"

#include <benchmark/benchmark.h>

#include <omp.h>

namespace {

constexpr int kThreads = 4;

void Dispatch(benchmark::State& state, uint32_t flags)
{
    CXnThreadPool pool(kThreads, flags);
    pool.Activate();
    const XnThreadTask task{[](int32_t part) { benchmark::DoNotOptimize(part); }, kThreads};
    for (auto _ : state)
        pool.Enqueue(task);
    pool.Deactivate();
}

void DispatchOpenMP(benchmark::State& state)
{
    for (auto _ : state) {
#pragma omp parallel for num_threads(kThreads) schedule(static)
        for (int part = 0; part < kThreads; ++part)
            benchmark::DoNotOptimize(part);
    }
}

void BM_DispatchSpinning_Ek(benchmark::State& state)
{
    Dispatch(state, 0);
}
void BM_DispatchSpinning_OpenMP(benchmark::State& state)
{
    DispatchOpenMP(state);
}
void BM_DispatchSleeping_Ek(benchmark::State& state)
{
    Dispatch(state, CXnThreadPool::SleepingWorkers);
}
void BM_DispatchSleeping_OpenMP(benchmark::State& state)
{
    DispatchOpenMP(state);
}

} // namespace

BENCHMARK(BM_DispatchSpinning_Ek)->UseRealTime();
BENCHMARK(BM_DispatchSpinning_OpenMP)->UseRealTime();
BENCHMARK(BM_DispatchSleeping_Ek)->UseRealTime();
BENCHMARK(BM_DispatchSleeping_OpenMP)->UseRealTime();
