// The icon and waveform engines beside ffmpeg on the same files (made once
// per run in the build tree):
//   Icons20: 20 icons at distinct times of a 10 s 1080p H.264 file, a fresh
//     engine each time / twenty `ffmpeg -ss T -i f -frames:v 1 -vf
//     scale=284:160 -f rawvideo -` runs.
//   IconHit: an icon answered from the cache / one decoded at a new time of
//     a file whose reader is open (Miss).
//   Waveform: a whole-file waveform of 10 minutes of 48 kHz stereo AAC /
//     `ffmpeg -i f -vn -f null -`; rss_growth_MiB is the engine's peak
//     resident growth.
// The ffmpeg times include starting its process.
#include "bench/tools/BenchProcess.h"

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/effects/audio/EkBuiltinAudioEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/export/thumbnails/EkIconEngine.h"
#include "engine/export/thumbnails/EkWaveformEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The toolkit application, the bridge and the audio effects, once.
void prepare()
{
    static const bool ready = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_ek_export_thumbnails";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        EkRegisterBuiltinAudioEffects({EkBuiltinAudioEffectRows()});
        return EkEnsureQtEventHandler();
    }();
    (void)ready;
}

void spinUntil(const std::function<bool()>& condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

const std::string& videoFile()
{
    static const std::string path = [] {
        const std::string file = BenchFolder("thumbnails-video") + "/1080p.mp4";
        BenchRun("ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=10 "
                 "-c:v libx264 -preset veryfast -pix_fmt yuv420p -y '" +
                 file + "'");
        return file;
    }();
    return path;
}

const std::string& audioFile()
{
    static const std::string path = [] {
        const std::string file = BenchFolder("thumbnails-audio") + "/10min.m4a";
        BenchRun("ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=48000:duration=600 "
                 "-ac 2 -c:a aac -b:a 128k -y '" +
                 file + "'");
        return file;
    }();
    return path;
}

int64_t iconTime(int i)
{
    return 250000 + int64_t(i) * 480000;
}

class CountingIconGetter : public CEkIconGetter {
public:
    int delivered = 0;
    void onTaskIconReady(CEkIconImage*, int64_t) override { ++delivered; }
};

class CountingWaveformGetter : public CEkWaveformGetter {
public:
    int delivered = 0;
    void onWaveformReady(int64_t, int64_t, int64_t, const std::vector<float>*,
                         const std::vector<float>*) override
    {
        ++delivered;
    }
    void onWaveformFailed(int64_t, int64_t) override { ++delivered; }
};

void BM_Icons20_Ek(benchmark::State& state)
{
    prepare();
    const CEkString path(videoFile().c_str());
    auto* getter = new CountingIconGetter;
    for (auto _ : state) {
        CEkIconEngine engine(160);
        const int before = getter->delivered;
        for (int i = 0; i < 20; ++i)
            engine.getIcon(getter, path, iconTime(i), 0);
        spinUntil([&] { return getter->delivered == before + 20; });
    }
    getter->release();
}

void BM_Icons20_FFmpeg(benchmark::State& state)
{
    const std::string path = videoFile();
    for (auto _ : state)
        for (int i = 0; i < 20; ++i)
            BenchRun("ffmpeg -v error -ss " + std::to_string(double(iconTime(i)) / 1e6) + " -i '" +
                     path + "' -frames:v 1 -vf scale=284:160 -f rawvideo - > /dev/null");
}

void BM_IconHit_Ek(benchmark::State& state)
{
    prepare();
    const CEkString path(videoFile().c_str());
    auto* getter = new CountingIconGetter;
    CEkIconEngine engine(160);
    engine.getIcon(getter, path, iconTime(0), 0);
    spinUntil([&] { return getter->delivered == 1; });
    for (auto _ : state)
        engine.getIcon(getter, path, iconTime(0), 0);
    getter->release();
}

void BM_IconHit_Miss(benchmark::State& state)
{
    prepare();
    const CEkString path(videoFile().c_str());
    auto* getter = new CountingIconGetter;
    CEkIconEngine engine(160);
    engine.getIcon(getter, path, 0, 0);
    spinUntil([&] { return getter->delivered == 1; });
    int64_t time = 0;
    for (auto _ : state) {
        // Past the reader's reuse tolerance and the cache's.
        time = (time + 150000) % 9000000;
        const int before = getter->delivered;
        engine.getIcon(getter, path, time, 0);
        spinUntil([&] { return getter->delivered > before; });
    }
    getter->release();
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_Waveform_Ek(benchmark::State& state)
{
    prepare();
    const CEkString path(audioFile().c_str());
    auto* getter = new CountingWaveformGetter;
    const long before = peakResidentKiB();
    for (auto _ : state) {
        CEkWaveformEngine engine;
        const int delivered = getter->delivered;
        engine.getWaveform(getter, path, 1000, 0, 0);
        spinUntil([&] { return getter->delivered > delivered; });
    }
    state.counters["rss_growth_MiB"] = double(peakResidentKiB() - before) / 1024.0;
    getter->release();
}

void BM_Waveform_FFmpeg(benchmark::State& state)
{
    const std::string path = audioFile();
    for (auto _ : state)
        BenchRun("ffmpeg -v error -i '" + path + "' -vn -f null -");
}

BENCHMARK(BM_Icons20_Ek)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Icons20_FFmpeg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IconHit_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IconHit_Miss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Waveform_Ek)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Waveform_FFmpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
