// The parallel runner's own cost per pass: every member (the caller one of
// them) works a fixed time by the clock, so what a pass takes beyond that
// time is hand-over, wake-up and the wait for the last member. With polling
// (as face fitting's team polls) back-to-back passes find the team awake;
// without, every pass wakes sleeping threads, as passes a frame apart do.
// Run pinned to at least as many cores as members: more members than cores
// measures time slicing.
#include "engine/core/thread/EkParallelRunner.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void workFor(void* user, int64_t, int64_t)
{
    const auto duration = *static_cast<const std::chrono::microseconds*>(user);
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
    }
}

void BM_ParallelRunnerPass(benchmark::State& state)
{
    const int members = int(state.range(0));
    std::chrono::microseconds work(state.range(1));
    CEkParallelRunner runner;
    runner.startup(members - 1, 131072, EkInheritPriority);
    runner.setSpinMicroseconds(int(state.range(2)));
    for (auto _ : state)
        runner.runWithCaller(&workFor, &work, members);
}
BENCHMARK(BM_ParallelRunnerPass)->ArgNames({"members", "work_us", "spin_us"})
    ->ArgsProduct({{2, 5, 8}, {0, 50}, {0, 100}})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
