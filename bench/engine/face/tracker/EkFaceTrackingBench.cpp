// Per-frame cost of a video-mode face tracker at 640 x 360 (RGBA), on the
// test networks of the tracker tests (1.0.3 stretched, 1.2.2 letterboxed with
// correlation trackers, 1.2.2 with the box refiner):
// - _TrackingFrame: a steady tracking frame (two faces, no forced
//   detection); target at most 0.5 times _DetectionFrame of the same package;
// - _DetectionFrame: every frame a full detection (the rotation flips
//   between 0 and 180 degrees, which forces one, on a frame turned to match,
//   so that the detector finds the same faces every time and never leaves
//   idle frames between detections);
// - _VideoFrame: frames as the default schedule runs them, beside OpenCV's
//   Haar cascade search of the same frame (ek_face_tracking_haar.py prints
//   the ratio; target at most 0.5).
// The CPU column is the whole process's time, the detection worker's
// included, so that a loaded machine's waits do not hide in it.
#include "bench/engine/face/tracker/EkFaceTrackingBench.h"

#include <benchmark/benchmark.h>

namespace {

void trackingFrame(benchmark::State& state, const char* package)
{
    CEkFaceBenchTracker tracker(package);
    tracker.handle()->setRedetectionInterval(0);
    if (!tracker.ready())
        return state.SkipWithError("the tracker did not find the faces");
    for (auto _ : state)
        if (tracker.run(0) != 0 || !tracker.ready())
            return state.SkipWithError("a frame failed or lost a face");
}

void detectionFrame(benchmark::State& state, const char* package)
{
    CEkFaceBenchTracker tracker(package);
    if (!tracker.ready())
        return state.SkipWithError("the tracker did not find the faces");
    int32_t rotation = 0;
    for (auto _ : state) {
        rotation ^= 2;
        if (tracker.run(rotation) != 0 || !tracker.ready())
            return state.SkipWithError("a frame failed or lost a face");
        tracker.handle()->waitForWorkerIdle();
    }
}

void videoFrame(benchmark::State& state, const char* package)
{
    CEkFaceBenchTracker tracker(package);
    if (!tracker.ready())
        return state.SkipWithError("the tracker did not find the faces");
    for (auto _ : state)
        if (tracker.run(0) != 0)
            return state.SkipWithError("a frame failed");
}

BENCHMARK_CAPTURE(trackingFrame, Stretched, "video103")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(detectionFrame, Stretched, "video103")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(trackingFrame, Letterboxed, "video122")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(detectionFrame, Letterboxed, "video122")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(trackingFrame, Refiner, "refiner122")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(detectionFrame, Refiner, "refiner122")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(videoFrame, Letterboxed, "video122")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
