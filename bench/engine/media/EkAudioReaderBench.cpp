// The FFmpeg audio reader beside ffmpeg on the same file: 10 minutes of
// 48 kHz stereo AAC in M4A (made once per run; --ek_audio=<path> for another).
//   AudioDecode: ReadSamples through the file / ffmpeg -i f -f null -
// The ffmpeg time includes starting its process.
#include "bench/support/EkBenchOptions.h"
#include "bench/tools/BenchProcess.h"

#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"

#include <benchmark/benchmark.h>

namespace {

const std::string& audioFile()
{
    static const std::string path = [] {
        const std::string given = EkBenchOption("audio", "");
        if (!given.empty())
            return given;
        const std::string file = BenchFolder("media") + "/10min.m4a";
        BenchRun("ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=48000:duration=600 "
                 "-ac 2 -c:a aac -b:a 128k -y '" +
                 file + "'");
        return file;
    }();
    return path;
}

void BM_AudioDecode_Ek(benchmark::State& state)
{
    const CEkString path = CEkString::fromUtf8(audioFile().c_str());
    IEkAudioFileReaderFactory* factory = nullptr;
    CreateFFmpegAudioReaderFactory(nullptr, &factory);
    for (auto _ : state) {
        IEkAudioFileReader* reader = nullptr;
        if (factory->CreateReader(path, nullptr, -1, &reader) != EkOk) {
            state.SkipWithError("open failed");
            break;
        }
        for (IEkAudioSamples* samples = nullptr; reader->ReadSamples(&samples, 0) == EkOk;)
            samples->Release();
        reader->Release();
    }
    factory->Release();
}

void BM_AudioDecode_FFmpeg(benchmark::State& state)
{
    const std::string path = audioFile();
    for (auto _ : state)
        BenchRun("ffmpeg -v error -threads 1 -i '" + path + "' -f null -");
}

BENCHMARK(BM_AudioDecode_Ek)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AudioDecode_FFmpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
