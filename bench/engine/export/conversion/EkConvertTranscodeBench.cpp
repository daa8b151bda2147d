// File conversion beside the ffmpeg command line on the same sources (made
// once per run in the build tree):
//   Transcode720p: 10 s of 1080p H.264 with AAC made 720 lines high /
//     ffmpeg -i s -vf scale=1280:720:flags=fast_bilinear -c:v libx264
//     -preset faster -crf 23 -g 30 -bf 2 -c:a aac -b:a 128k (the writer's
//     own encoder settings). Target: within 1.25x.
//   PcmExtract: 60 s of 48 kHz stereo AAC to raw PCM ("convert_no_video",
//     "convert_pcm_file") / ffmpeg -i s -f s16le. Target: within 1.2x.
//   BackwardPcm: a 256 MiB PCM cache read from its end with the PCM reader,
//     every buffer's samples touched / cat f > /dev/null. MB_per_s of each;
//     target: the reader at least 0.5x of cat.
// The ffmpeg and cat times include starting their process.
#include "bench/engine/export/conversion/EkConvertBenchSupport.h"
#include "bench/tools/BenchProcess.h"
#include "engine/export/EkPCMFileReader.h"
#include "engine/media/audio/EkAudioSamples.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::string makeSource(const std::string& name, const std::string& arguments)
{
    const std::string file = BenchFolder("convert-" + name) + "/" + name;
    BenchRun("ffmpeg -v error " + arguments + " -y '" + file + "'");
    return file;
}

const std::string& videoSource()
{
    static const std::string path = makeSource(
        "1080p.mp4", "-f lavfi -i testsrc2=size=1920x1080:rate=25:duration=10 -f lavfi -i "
                     "sine=frequency=440:sample_rate=48000:duration=10 -ac 2 -c:v libx264 "
                     "-preset veryfast -pix_fmt yuv420p -c:a aac");
    return path;
}

const std::string& audioSource()
{
    static const std::string path = makeSource(
        "60s.m4a", "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=60 -ac 2 -c:a aac");
    return path;
}

void BM_Transcode720p_Ek(benchmark::State& state)
{
    const std::string destination = BenchFolder("transcode-ek") + "/720p.mp4";
    EkVariantMap options;
    options["convert_custom_video_height"] = CEkVariant(720);
    const std::string source = videoSource();
    for (auto _ : state)
        if (EkBenchConvert(source, destination, 0, 0, false, options) != 0)
            state.SkipWithError("conversion failed");
}

void BM_Transcode720p_FFmpeg(benchmark::State& state)
{
    const std::string destination = BenchFolder("transcode-ffmpeg") + "/720p.mp4";
    const std::string source = videoSource();
    for (auto _ : state)
        BenchRun("ffmpeg -v error -i '" + source +
                 "' -vf scale=1280:720:flags=fast_bilinear -c:v libx264 -preset faster -crf 23 "
                 "-g 30 -bf 2 -c:a aac -b:a 128k -y '" +
                 destination + "'");
}

void BM_PcmExtract_Ek(benchmark::State& state)
{
    const std::string destination = BenchFolder("pcm-ek") + "/audio.pcm";
    EkVariantMap options;
    options["convert_no_video"] = CEkVariant(true);
    options["convert_pcm_file"] = CEkVariant(true);
    const std::string source = audioSource();
    for (auto _ : state)
        if (EkBenchConvert(source, destination, 0, 0, false, options) != 0)
            state.SkipWithError("conversion failed");
}

void BM_PcmExtract_FFmpeg(benchmark::State& state)
{
    const std::string destination = BenchFolder("pcm-ffmpeg") + "/audio.pcm";
    const std::string source = audioSource();
    for (auto _ : state)
        BenchRun("ffmpeg -v error -i '" + source + "' -f s16le -y '" + destination + "'");
}

constexpr int64_t kCacheBytes = 256ll << 20;

const std::string& pcmCache()
{
    static const std::string path = [] {
        const std::string file = BenchFolder("backward-pcm") + "/cache.pcm";
        std::vector<char> block(1 << 20, 1);
        std::ofstream out(file, std::ios::binary);
        for (int64_t written = 0; written < kCacheBytes; written += int64_t(block.size()))
            out.write(block.data(), std::streamsize(block.size()));
        return file;
    }();
    return path;
}

void BM_BackwardPcm_Ek(benchmark::State& state)
{
    EkVariantMap configuration;
    configuration["convert_custom_audio_samplerate"] = CEkVariant(48000);
    configuration["convert_custom_audio_channel"] = CEkVariant(2);
    configuration["convert_reverse_cache_audio_stream"] = CEkVariant(true);
    const CEkString path(pcmCache().c_str());
    int64_t checksum = 0;
    for (auto _ : state) {
        IEkAudioFileReader* reader = nullptr;
        CreatePCMFileReader(path, configuration, &reader);
        IEkAudioSamples* samples = nullptr;
        while (reader->ReadSamples(&samples, 0) == EkOk) {
            SEkAudioSampleBuffers planes{};
            samples->GetSampleBuffers(&planes);
            checksum += planes.planes[0][planes.lineSize - 1];
            samples->Release();
        }
        reader->Release();
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["MB_per_s"] = benchmark::Counter(double(kCacheBytes) * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_BackwardPcm_Cat(benchmark::State& state)
{
    const std::string path = pcmCache();
    for (auto _ : state)
        BenchRun("cat '" + path + "' > /dev/null");
    state.counters["MB_per_s"] = benchmark::Counter(double(kCacheBytes) * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Transcode720p_Ek)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Transcode720p_FFmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PcmExtract_Ek)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PcmExtract_FFmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BackwardPcm_Ek)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BackwardPcm_Cat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
