// Heap allocations per frame of a segmentation handle over our person
// network, 1280 x 720 RGBA, after the first frame, with and without the mask
// at the source size: target 0.
#include "bench/support/EkCountingAllocator.h"
#include "engine/face/segmenter/XSSegmentHandle.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Loads the person package into one handle, runs a single frame outside the count, then lets the
// benchmark loop repeat the same call on the same picture. The result is the growth of the
// process-wide heap counter over the loop divided by the frames run. Both registered cases share
// this body and differ only in the mask size they ask for.
void allocationsPerFrame(benchmark::State& state, bool resizeToSource)
{
    // A file that cannot be opened gives an empty vector, not an exception, so the create call
    // then receives size 0.
    std::ifstream file(std::string(EkBuildPath("EK_SEGMENT_MODELS_DIR")) + "/person.xsseg",
                       std::ios::binary);
    const std::vector<uint8_t> package(std::istreambuf_iterator<char>(file), {});
    CEkXSSegmenter* handle = nullptr;
    if (XSSegmentHandleCreate(&handle, package.data(), int32_t(package.size()), 1) != 0)
        return state.SkipWithError("the person package did not load");
    std::vector<uint8_t> pixels(1280 * 720 * 4, 100);
    SEkImagePlanes planes;
    planes.planes[0] = pixels.data();
    planes.lineSizes[0] = 1280 * 4;
    XSSegmentResult result;
    XSSegmentHandleProcess(&handle, &planes, 1280, 720, 10, 0, &result, resizeToSource, false);
    // Read last before the loop: the package, the pixels and the warm frame's buffers are already
    // in this number and cancel out.
    const uint64_t before = EkHeapAllocationCount().load();
    long frames = 0;
    for (auto _ : state) {
        if (XSSegmentHandleProcess(&handle, &planes, 1280, 720, 10, 0, &result, resizeToSource,
                                   false) != 0)
            return state.SkipWithError("a frame failed");
        ++frames;
    }
    // The divisor falls back to 1, so a run without frames does not divide by zero.
    state.counters["allocations_per_frame"] =
        double(EkHeapAllocationCount().load() - before) / double(frames ? frames : 1);
    XSSegmentHandleDestroy(&handle);
}

BENCHMARK_CAPTURE(allocationsPerFrame, NetworkScale, false);
BENCHMARK_CAPTURE(allocationsPerFrame, SourceSize, true);

} // namespace
