// The FFmpeg video reader and media probing beside ffmpeg and ffprobe on the
// same file: 10 s of 1080p25 H.264 with a key frame every 50 frames (made once
// per run; --ek_media=<path> for another file).
//   SequentialDecode: GetNextFrame through the file / ffmpeg -threads N -i f -f null -
//   PositionedRead:   one exact GetFrameAtTime at a random time / decoding one
//                     group of pictures and 2 frames from its key frame
//   Probe:            EkGetAVFileInfo / ffprobe -show_streams
//   KeyframeInterval: DetectVideoFileKeyframeInterval / ffprobe -show_packets
//   IdleOpenMemory:   peak resident size an open reader adds / what a bare
//                     open of the same file (demuxer, stream analysis,
//                     decoder) adds; the "time" of this pair is megabytes, so
//                     that the ratio prints.
// The ffmpeg and ffprobe times include starting their process.
#include "bench/support/EkBenchOptions.h"
#include "bench/support/EkPeakMemory.h"
#include "bench/tools/BenchProcess.h"

#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/render/frames/EkVideoFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Measures the engine's video reader and probing functions against command-line tools or direct
// libav calls, mostly on one shared test video. That video is made or chosen on first use, and its
// path is then kept for the whole run. Readers come from a common helper that hands ownership to
// the benchmark, and every frame obtained must be released before the next is requested. The
// memory pair passes megabytes through the manual timer instead of seconds. The constants here
// describe the generated video, and the seek positions are computed from them.
constexpr int kGop = 50;
// In microseconds, matching duration=10 in the ffmpeg command; the two must change together.
constexpr int64_t kDuration = 10000000;

const std::string& mediaFile()
{
    static const std::string path = [] {
        const std::string given = EkBenchOption("media", "");
        // A given file is used as it is, while the positioned reads still draw times from
        // kDuration, so it needs to last at least 10 seconds.
        if (!given.empty())
            return given;
        const std::string file = BenchFolder("media") + "/1080p25.mp4";
        BenchRun("ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=10 "
                 "-c:v libx264 -preset veryfast -g " +
                 std::to_string(kGop) + " -y '" + file + "'");
        return file;
    }();
    return path;
}

int threads()
{
    // A positive setting is used unchanged; zero or less falls back to the ideal count. The ffmpeg
    // command and the bare decoder both take their thread count from here.
    const int setting = EkGetDecoderThreadCountSetting();
    return setting > 0 ? setting : EkGetIdealThreadCount();
}

// Adds nothing to IUnknown; it exists only to be passed as the manager when the reader factory is
// created.
class ResourceManager : public CEkLightUnknown, public IUnknown {
public:
    EK_DECLARE_IUNKNOWN
};

// Returns a reader that the caller owns and must Release. The local references to the manager and
// the factory are dropped before it returns, so the reader has to live without them.
IEkVideoFileReader* openReader()
{
    auto* manager = new ResourceManager;
    IEkVideoFileReaderFactory* factory = nullptr;
    CreateFFmpegVideoReaderFactory(manager, 0, nullptr, nullptr, &factory);
    manager->Release();
    IEkVideoFileReader* reader = nullptr;
    factory->CreateReader(CEkString(mediaFile().c_str()), {}, nullptr, nullptr, &reader);
    factory->Release();
    return reader;
}

void BM_SequentialDecode_Ek(benchmark::State& state)
{
    for (auto _ : state) {
        IEkVideoFileReader* reader = openReader();
        IEkVideoFrame* frame = nullptr;
        int frames = 0;
        // Any result other than EkOk ends the loop, whether end of file or an error, so the frames
        // counter tells if the file was read through: 25 frames a second for 10 seconds should
        // give 250.
        while (reader->GetNextFrame(nullptr, 0, nullptr, &frame) == EkOk) {
            frame->Release();
            ++frames;
        }
        reader->Release();
        state.counters["frames"] = frames;
    }
}

void BM_SequentialDecode_FFmpeg(benchmark::State& state)
{
    for (auto _ : state)
        BenchRun("ffmpeg -v error -threads " + std::to_string(threads()) + " -i '" + mediaFile() +
                 "' -f null -");
}

void BM_PositionedRead_Ek(benchmark::State& state)
{
    IEkVideoFileReader* reader = openReader();
    // The fixed seed gives the same series of positions in every run, which keeps results
    // comparable.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> pick(0, kDuration - 1);
    for (auto _ : state) {
        state.PauseTiming();
        // A far jump first, so that every measured read seeks.
        IEkVideoFrame* frame = nullptr;
        const int64_t time = pick(random);
        // Jumps half the duration away, wrapping at the end: for a time of 7200000 it reads at
        // 2200000. Five seconds is more than the 2 seconds between key frames, so the measured
        // read never starts in the group it needs.
        reader->GetFrameAtTime((time + kDuration / 2) % kDuration, 0, nullptr, 0, nullptr, &frame);
        frame->Release();
        state.ResumeTiming();
        reader->GetFrameAtTime(time, 0, nullptr, 0, nullptr, &frame);
        frame->Release();
    }
    reader->Release();
}

void BM_PositionedRead_GopDecode(benchmark::State& state)
{
    IEkVideoFileReader* reader = openReader();
    std::mt19937_64 random(7);
    // Key frames lie 50 frames, or 2000000 microseconds, apart, so the index runs from 0 to 4 and
    // an index of 3 seeks to 6000000. The 2000000 here and in the seek must follow kGop and the
    // frame rate.
    std::uniform_int_distribution<int> pick(0, int(kDuration / 2000000) - 1);
    for (auto _ : state) {
        state.PauseTiming();
        reader->Seek(int64_t(pick(random)) * 2000000, 0);
        state.ResumeTiming();
        IEkVideoFrame* frame = nullptr;
        // The result check also covers the last group: from 8 seconds on only 50 frames are left,
        // so the loop stops before reaching 52.
        for (int i = 0; i < kGop + 2 && reader->GetNextFrame(nullptr, 0, nullptr, &frame) == EkOk;
             ++i)
            frame->Release();
    }
    reader->Release();
}

void BM_Probe_Ek(benchmark::State& state)
{
    for (auto _ : state) {
        SEkAVFileInfo info;
        EkGetAVFileInfo(CEkString(mediaFile().c_str()), &info, false, 0, nullptr);
    }
}

void BM_Probe_FFprobe(benchmark::State& state)
{
    for (auto _ : state)
        BenchRun("ffprobe -v error -show_streams '" + mediaFile() + "' > /dev/null");
}

void BM_KeyframeInterval_Ek(benchmark::State& state)
{
    for (auto _ : state) {
        IEkAVFileExtraInfo* info = nullptr;
        // The call hands back an object that is released in each iteration.
        DetectVideoFileKeyframeInterval(CEkString(mediaFile().c_str()), true, &info);
        info->Release();
    }
}

void BM_KeyframeInterval_FFprobe(benchmark::State& state)
{
    // With -show_packets ffprobe goes through the packets of the whole file without printing
    // decoded frames.
    for (auto _ : state)
        BenchRun("ffprobe -v error -show_packets '" + mediaFile() + "' > /dev/null");
}

void reportMegabytes(benchmark::State& state, double bytes)
{
    // The library takes this value as seconds, so 52428800 bytes are recorded as 50 seconds. It
    // works only for benchmarks registered with UseManualTime, and is called once per iteration.
    state.SetIterationTime(bytes / 1048576.0);
    state.counters["MiB"] = bytes / 1048576.0;
}

void BM_IdleOpenMemory_Ek(benchmark::State& state)
{
    // Makes the file beforehand, so that generating it does not fall inside the measured work.
    mediaFile();
    for (auto _ : state)
        reportMegabytes(state, EkPeakBytesAdded([] {
                            IEkVideoFileReader* reader = openReader();
                            IEkVideoFrame* frame = nullptr;
                            // Reading one frame makes the reader decode, so its decoder's memory
                            // is part of the peak.
                            reader->GetFrameAtTime(0, 0, nullptr, 0, nullptr, &frame);
                            frame->Release();
                            reader->Release();
                        }));
}

void BM_IdleOpenMemory_BareOpen(benchmark::State& state)
{
    mediaFile();
    for (auto _ : state)
        reportMegabytes(state, EkPeakBytesAdded([] {
                            // Must be null, so that avformat_open_input allocates the context
                            // itself.
                            AVFormatContext* context = nullptr;
                            avformat_open_input(&context, mediaFile().c_str(), nullptr, nullptr);
                            avformat_find_stream_info(context, nullptr);
                            // Takes the first stream as the video, which holds for the generated
                            // file, as it has no other. The parameters belong to the context, so
                            // they are valid only until it is closed.
                            const AVCodecParameters* parameters = context->streams[0]->codecpar;
                            const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
                            AVCodecContext* decoder = avcodec_alloc_context3(codec);
                            avcodec_parameters_to_context(decoder, parameters);
                            // Has to be set before avcodec_open2, which creates the decoding
                            // threads.
                            decoder->thread_count = threads();
                            avcodec_open2(decoder, codec, nullptr);
                            // One decoded picture, as the reader holds one.
                            AVPacket* packet = av_packet_alloc();
                            AVFrame* frame = av_frame_alloc();
                            // A decoder, above all one with several threads, may take a number of
                            // packets before it returns its first picture, so packets are fed
                            // until one arrives or the file ends.
                            while (av_read_frame(context, packet) >= 0) {
                                avcodec_send_packet(decoder, packet);
                                // av_read_frame gives a new reference each time, so the packet is
                                // unreferenced before it is reused.
                                av_packet_unref(packet);
                                if (avcodec_receive_frame(decoder, frame) == 0)
                                    break;
                            }
                            av_frame_free(&frame);
                            av_packet_free(&packet);
                            avcodec_free_context(&decoder);
                            avformat_close_input(&context);
                        }));
}

} // namespace

// The iteration counts are fixed, so the library does not search for one by repeating these long
// runs.
BENCHMARK(BM_SequentialDecode_Ek)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SequentialDecode_FFmpeg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PositionedRead_Ek)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PositionedRead_GopDecode)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Probe_Ek)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Probe_FFprobe)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KeyframeInterval_Ek)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KeyframeInterval_FFprobe)->Unit(benchmark::kMillisecond)->Iterations(10);
// The unit is seconds so that the megabytes print unscaled: 50 MiB shows as 50, where milliseconds
// would show 50000.
BENCHMARK(BM_IdleOpenMemory_Ek)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_IdleOpenMemory_BareOpen)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
