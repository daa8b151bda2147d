// Heap allocations per steady tracking frame of a video-mode face tracker
// (two faces, 640 x 360 RGBA, correlation trackers and the box refiner):
// target 0.
#include "bench/engine/face/tracker/EkFaceTrackingBench.h"
#include "bench/support/EkCountingAllocator.h"

#include <benchmark/benchmark.h>

namespace {

void allocationsPerTrackingFrame(benchmark::State& state, const char* package)
{
    CEkFaceBenchTracker tracker(package);
    tracker.handle()->setRedetectionInterval(0);
    if (!tracker.ready())
        return state.SkipWithError("the tracker did not find the faces");
    // Warm: the records' array and the trackers' buffers reach their size,
    // and no detection job of the warm frames is still running.
    for (int i = 0; i < 3; ++i)
        tracker.run(0);
    tracker.handle()->waitForWorkerIdle();
    const uint64_t before = EkHeapAllocationCount().load();
    long frameCount = 0;
    for (auto _ : state) {
        if (tracker.run(0) != 0)
            return state.SkipWithError("a frame failed");
        ++frameCount;
    }
    state.counters["allocations_per_frame"] =
        double(EkHeapAllocationCount().load() - before) / double(frameCount ? frameCount : 1);
}

BENCHMARK_CAPTURE(allocationsPerTrackingFrame, Correlation103, "video103");
BENCHMARK_CAPTURE(allocationsPerTrackingFrame, Correlation122, "video122");
BENCHMARK_CAPTURE(allocationsPerTrackingFrame, Refiner122, "refiner122");

} // namespace
