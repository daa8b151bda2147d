// A/V sync of playback on the paced null device: a flash-and-beep clip
// (1280x720, 25 fps, a white frame and a 40 ms 1 kHz beep every second, made
// with ffmpeg in a folder of the bench's own under /tmp) plays in real time.
// For every beep, the distance between the time its first sample was played
// and the presentation of the nearest flash (a frame at a whole second).
// Counters: "median_ms" (target at most 25) and "max_ms" (at most 45), and
// the resident memory at 10 s into the playback and at its end, less what
// the device's recorder holds ("rss_10s_mb", "rss_end_mb"; flat means equal
// within noise).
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
        // The recorder keeps every played byte; that memory is the bench's.
        const auto recordedKilobytes = [&target] {
            size_t bytes = 0;
            for (const SEkPlayedAudioBuffer& buffer : target.recorder->buffers())
                bytes += buffer.bytes.size();
            return long(bytes / 1024);
        };
        std::atomic<long> rssAt10s{0};
        std::thread sampler([&] {
            for (int i = 0; i < 1000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            rssAt10s = EkStatusKilobytes("VmRSS:") - recordedKilobytes();
        });
        const bool ended = rig.play(clip, seconds);
        const long rssEnd = EkStatusKilobytes("VmRSS:") - recordedKilobytes();
        done = true;
        sampler.join();
        if (!ended) {
            state.SkipWithError("the playback did not end");
            return;
        }
        const SEkPlayedRun played = EkPlayedRun(*target.recorder);
        const std::vector<int64_t> beeps = EkBeepOnsets(played.samples, played.rate);
        // Each beep against the nearest flash: a beep cut by a rescheduling
        // gap counts twice, but is never paired with the wrong second.
        std::vector<int64_t> flashes;
        for (const EkPlaybackReports::Presented& frame : rig.reports.frames())
            if (frame.streamTime % 1000000 == 0)
                flashes.push_back(frame.monotonicNs);
        std::vector<double> distances;
        for (const int64_t beep : beeps) {
            const int64_t playedAt = played.playedAtNs(size_t(beep));
            double nearest = -1;
            for (const int64_t flash : flashes) {
                const double distance = std::fabs(double(playedAt - flash)) / 1e6;
                if (nearest < 0 || distance < nearest)
                    nearest = distance;
            }
            if (nearest >= 0)
                distances.push_back(nearest);
        }
        std::sort(distances.begin(), distances.end());
        state.counters["beeps"] = double(beeps.size());
        state.counters["flashes"] = double(flashes.size());
        state.counters["median_ms"] = distances.empty() ? -1 : distances[distances.size() / 2];
        state.counters["max_ms"] = distances.empty() ? -1 : distances.back();
        state.counters["rss_10s_mb"] = double(rssAt10s) / 1024;
        state.counters["rss_end_mb"] = double(rssEnd) / 1024;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(AvSyncPacedNull)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
