// A reverse conversion of 30 s of 1080p at 25 frames per second with its
// audio reversed through the PCM cache, beside
//   ffmpeg -i source -vf reverse -af areverse -c:v libx264 -preset faster
//     -crf 23 -c:a aac
// Both encode with x264's own thread count. peak_MB is the largest resident
// memory the work added (the engine's in a child process of its own, the
// ffmpeg process as the kernel counted it); compare the rows by hand
// (target: the engine within 2x the time and 0.25x the memory).
#include "bench/engine/export/conversion/EkConvertBenchSupport.h"
#include "bench/support/EkPeakMemory.h"
#include "bench/tools/BenchProcess.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The source, made once by ffmpeg.
const std::string& sourcePath()
{
    static const std::string path = [] {
        const std::string file = BenchFolder("reverse-source") + "/source.mp4";
        BenchRun("ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=30 -f "
                 "lavfi -i sine=frequency=440:sample_rate=48000:duration=30 -ac 2 -c:v libx264 "
                 "-preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -y '" +
                 file + "'");
        return file;
    }();
    return path;
}

void BM_Reverse1080p_Ek(benchmark::State& state)
{
    const std::string source = sourcePath();
    const std::string destination = BenchFolder("reverse-ek") + "/reversed.mp4";
    double peak = 0;
    for (auto _ : state) {
        peak = EkPeakBytesAdded([&] {
            EkVariantMap options;
            options["convert_reverse_cache_audio_stream"] = CEkVariant(true);
            if (EkBenchConvert(source, destination, 0, 0, true, options) != 0)
                state.SkipWithError("the reversal failed");
        });
    }
    state.counters["peak_MB"] = peak / 1e6;
}

void BM_Reverse1080p_FFmpeg(benchmark::State& state)
{
    const std::string source = sourcePath();
    const std::string destination = BenchFolder("reverse-ffmpeg") + "/reversed.mp4";
    long peakKiB = 0;
    for (auto _ : state)
        BenchRun(
            "ffmpeg -v error -i '" + source +
                "' -vf reverse -af areverse -c:v libx264 -preset faster -crf 23 -c:a aac -y '" +
                destination + "'",
            &peakKiB);
    state.counters["peak_MB"] = double(peakKiB) * 1024 / 1e6;
}

} // namespace

BENCHMARK(BM_Reverse1080p_Ek)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Reverse1080p_FFmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
