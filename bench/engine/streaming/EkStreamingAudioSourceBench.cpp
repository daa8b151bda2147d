// The audio source mixing four 60 s tracks (48 kHz stereo AAC made with
// ffmpeg in a folder of the bench's own under /tmp):
// - AudioSourceExportMix: an export-mode mix of the four tracks (_Ek)
//   against `ffmpeg -i a -i b -i c -i d -filter_complex amix=inputs=4 -f null -`
//   (_Ffmpeg). Target: ratio at most 1.5.
// - AudioSourcePlayback: a playback-mode mix (blocks converted to the
//   output format) with the consumer returning credits at once.
//   "core_share" is the process's CPU seconds per second of audio, the share
//   of one core that real-time playback takes (target at most 0.10);
//   "max_in_flight" (blocks between source and consumer, from the engine's
//   credits) stays at most 14.
#include "tests/engine/streaming/source/EkAudioSourceTestRig.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

namespace {

constexpr int64_t kSeconds = 60;

const std::vector<std::string>& tracks()
{
    static const std::vector<std::string> paths = [] {
        const std::string folder = "/tmp/ek_audio_source_bench_" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        std::vector<std::string> made;
        for (int i = 0; i < 4; ++i) {
            made.push_back(folder + "/track" + std::to_string(i) + ".m4a");
            EkRunFfmpeg("-f lavfi -i 'sine=frequency=" + std::to_string(220 * (i + 1)) +
                        ":sample_rate=48000:duration=" + std::to_string(kSeconds) +
                        "' -ac 2 -c:a aac -b:a 128k '" + made.back() + "'");
        }
        return made;
    }();
    return paths;
}

uint32_t fourTrackTimeline(EkAudioSourceRig& rig)
{
    std::vector<SEkAudioTestClip> clips;
    for (uint32_t i = 0; i < 4; ++i)
        clips.push_back({i, tracks()[i], 0, kSeconds * kEkSecond});
    return rig.addTimeline(clips);
}

double cpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void AudioSourceExportMix_Ek(benchmark::State& state)
{
    EkAudioSourceRig rig;
    rig.sink.keepSamples(false);
    const uint32_t timeline = fourTrackTimeline(rig);
    for (auto _ : state) {
        rig.start(timeline, 0, kSeconds * kEkSecond, EkStreamingEngineCompiling);
        if (!rig.waitForEnd())
            state.SkipWithError("the export did not end");
    }
    state.counters["blocks"] = double(rig.sink.count());
}
BENCHMARK(AudioSourceExportMix_Ek)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void AudioSourceExportMix_Ffmpeg(benchmark::State& state)
{
    std::string inputs;
    for (const std::string& track : tracks())
        inputs += " -i '" + track + "'";
    for (auto _ : state)
        EkRunFfmpeg(inputs + " -filter_complex amix=inputs=4 -f null -");
}
BENCHMARK(AudioSourceExportMix_Ffmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void AudioSourcePlayback(benchmark::State& state)
{
    EkAudioSourceRig rig;
    rig.sink.keepSamples(false);
    const uint32_t timeline = fourTrackTimeline(rig);
    int maxInFlight = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        rig.start(timeline, 0, kSeconds * kEkSecond, EkStreamingEnginePlayback);
        // Playback has no end report: the last block's count tells.
        EkWaitUntil([&] {
            maxInFlight = std::max(maxInFlight, 14 - rig.engine->audioCredits());
            return rig.sink.count() >= size_t(kSeconds * 44100 / 1024);
        });
        cpu += cpuSeconds() - before;
    }
    state.counters["core_share"] = cpu / double(state.iterations()) / double(kSeconds);
    state.counters["max_in_flight"] = maxInFlight;
}
BENCHMARK(AudioSourcePlayback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
