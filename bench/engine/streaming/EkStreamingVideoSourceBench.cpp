// The video source through the real engine on a 1080p25 H.264 clip of 10 s
// (made with ffmpeg in a folder of the bench's own in the build tree):
// - VideoSourcePlayback: unpaced playback into a 1280x720 timeline, every
//   frame to the host (_Ek), against ffmpeg decoding and scaling the same
//   clip with two threads (_Ffmpeg). Targets: "fps" at least 25, ratio at
//   most 2. "max_in_flight" (frames between source and host, from the
//   engine's credits) stays at most "depth".
// - VideoSourceSeek: seeks to spread-out times, each waited for;
//   "median_seek_ms" against "gop_decode_ms" (25 frames of the playback's
//   per-frame cost) plus two frame periods (80 ms).
// - VideoSourceSeekStormMemory: storms of 100 seeks without waiting, the
//   last one waited for, for "--ek_seek_storm_seconds" (60; 600 for the
//   ten minutes of the target) after 20 storms of warm-up. Target:
//   "rss_growth_pct" at most 5.
// The host frames are recorded without their pixels: copying them is the
// bench's work, not the engine's.
// Run pinned to two cores: bench/engine/streaming/video_source_speed.sh.
#include "bench/support/EkBenchOptions.h"
#include "bench/support/EkPeakMemory.h"
#include "bench/tools/BenchProcess.h"
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int kFrames = 250;

const std::string& clip()
{
    static const std::string path = [] {
        const std::string made = BenchFolder("video_source") + "/hd.mp4";
        EkRunFfmpeg("-f lavfi -i testsrc2=size=1920x1080:rate=25 -t 10 -c:v libx264 -g 25 "
                    "-pix_fmt yuv420p '" +
                    made + "'");
        return made;
    }();
    return path;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The per-frame cost of the last playback, for the seek target.
double g_secondsPerFrame = 0.0;

void VideoSourcePlayback_Ek(benchmark::State& state)
{
    EkVideoSourceRig rig;
    rig.grabber.keepPixels = false;
    const uint32_t timeline = rig.addTimeline({{0, clip(), 0, 10 * kEkSecond}});
    int maxInFlight = 0;
    for (auto _ : state) {
        rig.grabber.clear();
        rig.engine->playbackTimeline(timeline, 0, 10 * kEkSecond, 0, rig.resolution(), 0, nullptr,
                                     0x1 | 0x4);
        const auto start = std::chrono::steady_clock::now();
        EkWaitUntil([&] {
            maxInFlight =
                std::max(maxInFlight, rig.engine->pipelineDepth() - rig.engine->videoCredits());
            return rig.grabber.count() >= size_t(kFrames);
        });
        g_secondsPerFrame = secondsSince(start) / kFrames;
        state.SetIterationTime(secondsSince(start));
        rig.engine->stop(0);
    }
    state.counters["fps"] = 1.0 / g_secondsPerFrame;
    state.counters["max_in_flight"] = maxInFlight;
    state.counters["depth"] = rig.engine->pipelineDepth();
}
BENCHMARK(VideoSourcePlayback_Ek)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void VideoSourcePlayback_Ffmpeg(benchmark::State& state)
{
    const std::string command = "-threads 2 -i '" + clip() + "' -vf scale=1280:720 -f null -";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        EkRunFfmpeg(command);
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(VideoSourcePlayback_Ffmpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void VideoSourceSeek(benchmark::State& state)
{
    EkVideoSourceRig rig;
    rig.grabber.keepPixels = false;
    const uint32_t timeline = rig.addTimeline({{0, clip(), 0, 10 * kEkSecond}});
    std::vector<double> latencies;
    int64_t time = 0;
    for (auto _ : state) {
        // Steps of 3.72 s land on ever different frames and groups.
        time = (time + 3720000) % (10 * kEkSecond);
        const auto start = std::chrono::steady_clock::now();
        rig.seekAndWait(timeline, time, rig.resolution());
        latencies.push_back(secondsSince(start));
        state.SetIterationTime(latencies.back());
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_seek_ms"] = latencies[latencies.size() / 2] * 1000.0;
    state.counters["gop_decode_ms"] = g_secondsPerFrame * 25 * 1000.0;
}
BENCHMARK(VideoSourceSeek)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void VideoSourceSeekStormMemory(benchmark::State& state)
{
    EkVideoSourceRig rig;
    rig.grabber.keepPixels = false;
    const uint32_t timeline = rig.addTimeline({{0, clip(), 0, 10 * kEkSecond}});
    const double seconds = std::atof(EkBenchOption("seek_storm_seconds", "60"));
    int64_t time = 0;
    int storms = 0;
    auto storm = [&] {
        rig.grabber.clear();
        for (int seek = 1; seek < 100; ++seek) {
            time = (time + 370000) % (10 * kEkSecond);
            rig.engine->seekTimeline(timeline, time, 0, rig.resolution(), 0x1 | 0x8);
        }
        time = (time + 370000) % (10 * kEkSecond);
        rig.seekAndWait(timeline, time, rig.resolution());
        ++storms;
    };
    for (int warmUp = 0; warmUp < 20; ++warmUp)
        storm();
    const long before = EkStatusKilobytes("VmRSS:");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        while (secondsSince(start) < seconds)
            storm();
        state.SetIterationTime(secondsSince(start));
    }
    const long after = EkStatusKilobytes("VmRSS:");
    state.counters["rss_mb"] = double(after) / 1024.0;
    state.counters["rss_growth_pct"] = 100.0 * double(after - before) / double(before);
    state.counters["storms"] = storms;
}
BENCHMARK(VideoSourceSeekStormMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
