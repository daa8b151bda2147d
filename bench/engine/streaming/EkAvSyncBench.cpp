// A/V sync of playback on the paced null device: a flash-and-beep clip
// (1280x720, 25 fps, a white frame and a 40 ms 1 kHz beep every second, made
// with ffmpeg in a folder of the bench's own under /tmp) plays in real time.
// For every beep, the distance between the time its first sample was played
// and the time its flash (the frame at the same whole second) was presented.
// Counters: "median_ms" (target at most 25) and "max_ms" (at most 45), and
// the resident memory at 10 s into the playback and at its end
// ("rss_10s_mb", "rss_end_mb"; flat means equal within noise).
// --ek_av_seconds=N sets the clip's length (default 60; 600 for the
// 10-minute memory run).
#include "bench/support/EkBenchOptions.h"
#include "bench/support/EkPeakMemory.h"
#include "tests/engine/streaming/EkPlaybackEndToEndRig.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

void AvSyncPacedNull(benchmark::State& state)
{
    const int seconds = std::atoi(EkBenchOption("av_seconds", "60"));
    const std::string folder = "/tmp/ek_av_sync_bench_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string clip = folder + "/flash_and_beep.mov";
    if (!EkMakeFlashAndBeepClip(clip, seconds)) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    for (auto _ : state) {
        SEkAudioOutputTarget target;
        target.backend = EkAudioOutputPacedNull;
        target.recorder = std::make_shared<CEkPlayedAudioRecorder>();
        EkPlaybackEndToEndRig rig(target);
        std::atomic<bool> done{false};
        std::atomic<long> rssAt10s{0};
        std::thread sampler([&] {
            for (int i = 0; i < 1000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            rssAt10s = EkStatusKilobytes("VmRSS:");
        });
        const bool ended = rig.play(clip, seconds);
        const long rssEnd = EkStatusKilobytes("VmRSS:");
        done = true;
        sampler.join();
        if (!ended) {
            state.SkipWithError("the playback did not end");
            return;
        }
        const SEkPlayedRun played = EkPlayedRun(*target.recorder);
        const std::vector<int64_t> beeps = EkBeepOnsets(played.samples, played.rate);
        std::vector<double> distances;
        const std::vector<EkPlaybackReports::Presented> frames = rig.reports.frames();
        for (size_t k = 0; k < beeps.size(); ++k) {
            const int64_t flashTime = int64_t(k) * 1000000;
            const auto flash = std::find_if(
                frames.begin(), frames.end(),
                [&](const EkPlaybackReports::Presented& f) { return f.streamTime == flashTime; });
            if (flash == frames.end())
                continue;
            distances.push_back(
                std::fabs(double(played.playedAtNs(size_t(beeps[k])) - flash->monotonicNs)) / 1e6);
        }
        std::sort(distances.begin(), distances.end());
        state.counters["beeps"] = double(beeps.size());
        state.counters["flashes_matched"] = double(distances.size());
        state.counters["median_ms"] = distances.empty() ? -1 : distances[distances.size() / 2];
        state.counters["max_ms"] = distances.empty() ? -1 : distances.back();
        state.counters["rss_10s_mb"] = double(rssAt10s) / 1024;
        state.counters["rss_end_mb"] = double(rssEnd) / 1024;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(AvSyncPacedNull)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
