// A/V sync of playback: a flash-and-beep clip (1280x720, 25 fps, a white
// frame and a 40 ms 1 kHz beep every second, made with ffmpeg in a folder of
// the bench's own under /tmp) plays in real time. For every beep, the
// distance between the time its first sample was played and the presentation
// of the nearest flash (a frame at a whole second).
// Counters: "median_ms" (target at most 25) and "max_ms" (at most 45), and
// "median_signed_ms" (positive: the sound comes after the picture).
// --ek_av_seconds=N sets the clip's length (default 60; 600 for the
// 10-minute memory run).
//
// AvSyncPacedNull plays to the paced null device, whose recorder tells when
// each buffer began. It also reports the resident memory at 10 s into the
// playback and at its end, less what the recorder holds ("rss_10s_mb",
// "rss_end_mb"; flat means equal within noise).
//
// AvSyncAlsaPulseNullSink plays through ALSA into a null sink of a private
// PulseAudio server and records the sink's monitor with parec. The monitor
// has no clock of its own to read, so a recorded frame's time comes from
// when the reads arrived: the null sink takes its samples at its rate on the
// monotonic clock, so frame k was taken at t0 + k / rate, and no read can
// arrive before its last frame was taken; t0 is the earliest that the reads
// within two seconds of the frame allow. "monitor_lag_ms" is the median time
// a read arrived after that line (what the monitor path adds); "t0_min_ms"
// and "t0_max_ms" how far the beeps' t0 lie from the recording's start's
// (a spread: the rate or the sink's blocks were not steady),
// "sink_latency_ms" and "sink_configured_ms" the sink's own latency as the
// server reports it during the playback (medians of one reading a second).
// The sink takes its samples in blocks of up to its configured latency ahead
// of its clock, and the earliest line meets the start of a block: the times
// are of the samples leaving the sink's queue, up to the configured latency
// before the sink's clock counts them as played.
#include "bench/support/EkBenchOptions.h"
#include "bench/support/EkPeakMemory.h"
#include "tests/engine/media/audio_output/EkPrivatePulseAudio.h"
#include "tests/engine/streaming/EkPlaybackEndToEndRig.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

// parec's reads of the monitor, short so that each arrives soon after the
// sink took its samples.
constexpr int kMonitorReadMs = 5;

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Sets the sync counters from when each beep was played: each beep against
// the nearest flash. A beep cut by a rescheduling gap counts twice, but is
// never paired with the wrong second.
void reportSync(benchmark::State& state, const std::vector<int64_t>& beepsPlayedNs,
                const EkPlaybackReports& reports)
{
    std::vector<int64_t> flashes;
    for (const EkPlaybackReports::Presented& frame : reports.frames())
        if (frame.streamTime % 1000000 == 0)
            flashes.push_back(frame.monotonicNs);
    std::vector<double> distances, signedDistances;
    for (const int64_t playedAt : beepsPlayedNs) {
        if (flashes.empty())
            break;
        double nearest = double(playedAt - flashes.front()) / 1e6;
        for (const int64_t flash : flashes) {
            const double distance = double(playedAt - flash) / 1e6;
            if (std::fabs(distance) < std::fabs(nearest))
                nearest = distance;
        }
        distances.push_back(std::fabs(nearest));
        signedDistances.push_back(nearest);
    }
    state.counters["beeps"] = double(beepsPlayedNs.size());
    state.counters["flashes"] = double(flashes.size());
    state.counters["median_ms"] = median(distances);
    state.counters["median_signed_ms"] = median(signedDistances);
    state.counters["max_ms"] =
        distances.empty() ? -1 : *std::max_element(distances.begin(), distances.end());
}

// A folder of the bench's own with the clip in it; empty when ffmpeg failed.
std::string makeClipFolder(benchmark::State& state, const char* name, int seconds)
{
    const std::string folder = "/tmp/" + std::string(name) + "_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    if (!EkMakeFlashAndBeepClip(folder + "/flash_and_beep.mov", seconds)) {
        state.SkipWithError("ffmpeg could not make the clip");
        std::filesystem::remove_all(folder);
        return {};
    }
    return folder;
}

void AvSyncPacedNull(benchmark::State& state)
{
    const int seconds = std::atoi(EkBenchOption("av_seconds", "60"));
    const std::string folder = makeClipFolder(state, "ek_av_sync_bench", seconds);
    if (folder.empty())
        return;
    const std::string clip = folder + "/flash_and_beep.mov";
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
        std::vector<int64_t> beepsPlayedNs;
        for (const int64_t beep : EkBeepOnsets(played.samples, played.rate))
            beepsPlayedNs.push_back(played.playedAtNs(size_t(beep)));
        reportSync(state, beepsPlayedNs, rig.reports);
        state.counters["rss_10s_mb"] = double(rssAt10s) / 1024;
        state.counters["rss_end_mb"] = double(rssEnd) / 1024;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(AvSyncPacedNull)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The earliest t0 (see the top) that the reads of frames within two seconds
// of the frame allow.
int64_t monitorStartNs(const std::vector<SEkMonitorArrival>& arrivals, int64_t frame)
{
    const int64_t rate = CEkPrivatePulseAudio::kRecordingRate;
    int64_t start = INT64_MAX;
    for (const SEkMonitorArrival& arrival : arrivals)
        if (std::llabs(arrival.frames - frame) <= 2 * rate)
            start = std::min(start, arrival.monotonicNs - arrival.frames * 1000000000 / rate);
    return start;
}

// When each beep in a monitor recording (s16 stereo) was taken by the sink,
// and its t0 less the recording's start's, in ascending order.
struct MonitorBeeps {
    std::vector<int64_t> playedNs;
    std::vector<double> startsMs;
};
MonitorBeeps monitorBeeps(const std::vector<int16_t>& stereo,
                          const std::vector<SEkMonitorArrival>& arrivals)
{
    const int64_t rate = CEkPrivatePulseAudio::kRecordingRate;
    std::vector<float> left;
    for (size_t i = 0; i < stereo.size(); i += 2)
        left.push_back(stereo[i] / 32768.0f);
    MonitorBeeps beeps;
    for (const int64_t beep : EkBeepOnsets(left, int(rate))) {
        const int64_t startNs = monitorStartNs(arrivals, beep);
        beeps.playedNs.push_back(startNs + beep * 1000000000 / rate);
        beeps.startsMs.push_back(double(startNs - monitorStartNs(arrivals, 0)) / 1e6);
    }
    std::sort(beeps.startsMs.begin(), beeps.startsMs.end());
    return beeps;
}

SEkAudioOutputTarget alsaTarget(const CEkPrivatePulseAudio& server)
{
    SEkAudioOutputTarget target;
    target.backend = EkAudioOutputAlsa;
    target.alsaConfigPath = server.alsaConfigPath();
    return target;
}

void AvSyncAlsaPulseNullSink(benchmark::State& state)
{
    const int seconds = std::atoi(EkBenchOption("av_seconds", "60"));
    const std::string folder = makeClipFolder(state, "ek_av_sync_pulse_bench", seconds);
    if (folder.empty())
        return;
    const std::string clip = folder + "/flash_and_beep.mov";
    for (auto _ : state) {
        CEkPrivatePulseAudio server(folder + "/pulse");
        if (!server.start() || !server.startRecording(kMonitorReadMs)) {
            state.SkipWithError("the private PulseAudio server or its recorder did not start");
            break;
        }
        EkPlaybackEndToEndRig rig(alsaTarget(server));
        std::atomic<bool> done{false};
        std::vector<double> sinkLatencies, sinkConfigured;
        std::thread sampler([&] {
            while (!done) {
                const SEkSinkLatency latency = server.sinkLatency();
                if (latency.currentUs >= 0) {
                    sinkLatencies.push_back(double(latency.currentUs) / 1000);
                    sinkConfigured.push_back(double(latency.configuredUs) / 1000);
                }
                for (int i = 0; i < 100 && !done; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const bool ended = rig.play(clip, seconds);
        done = true;
        sampler.join();
        const std::vector<int16_t> stereo = server.stopRecording();
        const std::vector<SEkMonitorArrival> arrivals = server.arrivals();
        if (!ended || arrivals.size() < 2) {
            state.SkipWithError("the playback or its recording did not end");
            break;
        }
        const MonitorBeeps beeps = monitorBeeps(stereo, arrivals);
        reportSync(state, beeps.playedNs, rig.reports);
        const int64_t rate = CEkPrivatePulseAudio::kRecordingRate;
        std::vector<double> lags;
        for (const SEkMonitorArrival& arrival : arrivals)
            lags.push_back(double(arrival.monotonicNs - monitorStartNs(arrivals, arrival.frames) -
                                  arrival.frames * 1000000000 / rate) /
                           1e6);
        state.counters["monitor_lag_ms"] = median(lags);
        state.counters["t0_min_ms"] = beeps.startsMs.empty() ? 0 : beeps.startsMs.front();
        state.counters["t0_max_ms"] = beeps.startsMs.empty() ? 0 : beeps.startsMs.back();
        state.counters["sink_latency_ms"] = median(sinkLatencies);
        state.counters["sink_configured_ms"] = median(sinkConfigured);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(AvSyncAlsaPulseNullSink)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A known write to check the monitor's timing against: through the same ALSA
// device kept fed with silence, a 40 ms beep is written once a second; the
// device reported `delay` queued just before, so the beep is due to sound at
// that moment plus the delay, on the clock the engine follows. Counters:
// "monitor_less_due_ms" (median; min and max too), the monitor's time of each
// beep less its due time: what to add to the playback figures to read them
// on that clock; "written", "onsets" and "paired" (within 200 ms) counts.
void AvSyncMonitorAgainstAlsaDelay(benchmark::State& state)
{
    const std::string folder = "/tmp/ek_av_monitor_bench_" + std::to_string(getpid());
    for (auto _ : state) {
        CEkPrivatePulseAudio server(folder);
        if (!server.start() || !server.startRecording(kMonitorReadMs)) {
            state.SkipWithError("the private PulseAudio server or its recorder did not start");
            break;
        }
        CEkAbstractAudioOutputDeviceInfo* info = CreateAudioOutputDeviceInfo(alsaTarget(server));
        const SEkAudioDeviceFormat format = info->preferredFormat();
        IEkAudioOutputFactory* factory = nullptr;
        CreateAudioOutputFactory(info, &factory);
        info->release();
        IEkAudioOutput* device = nullptr;
        factory->CreateAudioOutput(format, &device);
        factory->Release();
        if (!device || format.sampleSize != 16 || !device->Start()) {
            state.SkipWithError("the ALSA device did not start with 16-bit samples");
            if (device)
                device->Release();
            break;
        }
        const int64_t period = device->GetPeriodSize();
        const int64_t bytesPerSecond = int64_t(format.sampleRate) * format.channelCount * 2;
        const std::vector<int16_t> silence(size_t(period / 2));
        std::vector<int16_t> beep(silence.size());
        for (size_t i = 0; i < beep.size(); ++i)
            beep[i] =
                int16_t(8000 * std::sin(2 * M_PI * 1000 * double(i / size_t(format.channelCount)) /
                                        format.sampleRate));
        std::vector<int64_t> dueNs;
        const int64_t firstNs = EkMonotonicNanoseconds() + 1000000000;
        while (dueNs.size() < 20) {
            // A beep only when a whole period fits, so it goes in at once.
            const int64_t queued = device->GetBufferedSize();
            const int64_t now = EkMonotonicNanoseconds();
            const bool beepNow = now >= firstNs + int64_t(dueNs.size()) * 1000000000 &&
                                 queued <= period * (EkAudioOutputPeriodCount - 1);
            const int64_t taken = device->Write(beepNow ? beep.data() : silence.data(), period);
            if (beepNow && taken == period)
                dueNs.push_back(now + queued * 1000000000 / bytesPerSecond);
            if (taken == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        device->Stop();
        device->Release();
        const std::vector<int16_t> stereo = server.stopRecording();
        const MonitorBeeps beeps = monitorBeeps(stereo, server.arrivals());
        // Each written beep against the nearest onset recorded: a beep that
        // an underrun cut in two has a second onset, never nearer.
        std::vector<double> differences;
        for (const int64_t due : dueNs) {
            double nearest = 1e9;
            for (const int64_t played : beeps.playedNs)
                if (std::fabs(double(played - due)) < std::fabs(nearest))
                    nearest = double(played - due);
            if (std::fabs(nearest) < 2e8)
                differences.push_back(nearest / 1e6);
        }
        state.counters["written"] = double(dueNs.size());
        state.counters["onsets"] = double(beeps.playedNs.size());
        state.counters["paired"] = double(differences.size());
        if (differences.empty()) {
            state.SkipWithError("no recorded beep lies within 200 ms of a written one");
            break;
        }
        state.counters["monitor_less_due_ms"] = median(differences);
        state.counters["min_ms"] = *std::min_element(differences.begin(), differences.end());
        state.counters["max_ms"] = *std::max_element(differences.begin(), differences.end());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(AvSyncMonitorAgainstAlsaDelay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
