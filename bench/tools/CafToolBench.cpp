// caftool (_Ek) beside ffmpeg (_FFmpeg) turning the same animated GIF into
// PNG frames at 15 frames a second: 480x270, 100 frames of 100 ms by default
// (--ek_gif_frames=N for another count). Both times include starting the
// process. BM_CafToolPeakMemory runs caftool on 100 and on 400 frames and
// reports its peak resident size for each: it must not grow with the count.
#include "bench/support/EkBenchOptions.h"
#include "bench/tools/BenchProcess.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

namespace {

// A moving test pattern with noise, as GIF frames of 100 ms.
std::string gifOf(int frames)
{
    static std::map<int, std::string> made;
    std::string& gif = made[frames];
    if (gif.empty()) {
        const std::string folder = BenchFolder("gif-" + std::to_string(frames));
        gif = folder + "/in.gif";
        BenchRun("ffmpeg -v error -f lavfi -i testsrc2=size=480x270:rate=10 -frames:v " +
                 std::to_string(frames) + " -y '" + gif + "'");
    }
    return gif;
}

int frameCount()
{
    return std::atoi(EkBenchOption("gif_frames", "100"));
}

void BM_GifToCaf_Ek(benchmark::State& state)
{
    const std::string gif = gifOf(frameCount());
    const std::string out = BenchFolder("caf-out");
    for (auto _ : state) {
        if (!BenchRun(std::string(EkBuildPath("EK_CAFTOOL")) + " '" + gif + "' '" + out +
                      "' 2>/dev/null"))
            state.SkipWithError("caftool failed");
    }
}
BENCHMARK(BM_GifToCaf_Ek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GifToCaf_FFmpeg(benchmark::State& state)
{
    const std::string gif = gifOf(frameCount());
    const std::string out = BenchFolder("ffmpeg-out");
    for (auto _ : state) {
        if (!BenchRun("ffmpeg -v error -y -i '" + gif + "' -r 15 '" + out + "/out%03d.png'"))
            state.SkipWithError("ffmpeg failed");
    }
}
BENCHMARK(BM_GifToCaf_FFmpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CafToolPeakMemory(benchmark::State& state)
{
    const std::string gif = gifOf(int(state.range(0)));
    const std::string out = BenchFolder("caf-memory");
    long peakKiB = 0;
    for (auto _ : state) {
        if (!BenchRun(std::string(EkBuildPath("EK_CAFTOOL")) + " '" + gif + "' '" + out + "'",
                      &peakKiB))
            state.SkipWithError("caftool failed");
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}
BENCHMARK(BM_CafToolPeakMemory)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
