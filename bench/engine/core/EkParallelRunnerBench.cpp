// The parallel runner's own cost per pass: every member (the caller one of
// them) works a fixed time by the clock, so what a pass takes beyond that
// time is hand-over, wake-up and the wait for the last member. With polling
// (as face fitting's team polls) back-to-back passes find the team awake;
// without, every pass wakes sleeping threads, as passes a frame apart do.
// A team larger than the pass (8 threads, 2 or 5 members) shows what the
// idle threads cost it. Run pinned to at least as many cores as members:
// more members than cores measures time slicing.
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
    const int threads = int(state.range(0));
    const int members = int(state.range(1));
    std::chrono::microseconds work(state.range(2));
    CEkParallelRunner runner;
    runner.startup(threads - 1, 131072, EkInheritPriority);
    runner.setSpinMicroseconds(int(state.range(3)));
    for (auto _ : state)
        runner.runWithCaller(&workFor, &work, members);
}
void teamsAndPasses(benchmark::internal::Benchmark* bench)
{
    const int teams[][2] = {{2, 2}, {5, 5}, {8, 8}, {8, 5}, {8, 2}};
    for (const auto& team : teams)
        for (const int work : {0, 50})
            for (const int spin : {0, 100})
                bench->Args({team[0], team[1], work, spin});
}
BENCHMARK(BM_ParallelRunnerPass)->ArgNames({"threads", "members", "work_us", "spin_us"})
    ->Apply(teamsAndPasses)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
