// The FFmpeg file writer encoding raw 1080p frames held in memory, beside
//   ffmpeg -f rawvideo ... -c:v libx264 -preset faster -crf 23 -profile:v high
//     -level 4.2 -g 30 -bf 2 -flags +cgop
// reading the same frames from /dev/shm. Both use x264's own thread count;
// the ffmpeg time includes starting its process. size_MB is the written
// file; compare the two rows' sizes by hand (target: within 5 %).
#include "bench/tools/BenchProcess.h"

#include "engine/export/EkFFMpegFileWriterFactory.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 60;
constexpr int kFps = 30;

// The raw frames in /dev/shm, made once and removed when the program ends.
const std::string& rawFramesPath()
{
    static const struct SFrames {
        SFrames() : folder("/dev/shm/ek-writer-bench-" + std::to_string(getpid()))
        {
            std::filesystem::create_directories(folder);
            BenchRun("ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=30 -frames:v " +
                     std::to_string(kFrames) + " -pix_fmt yuv420p -f rawvideo -y '" + path + "'");
        }
        ~SFrames() { std::filesystem::remove_all(folder); }
        const std::string folder;
        const std::string path = folder + "/1080p.yuv";
    } frames;
    return frames.path;
}

// The same frames as host frames, loaded before timing.
const std::vector<IEkVideoFrame*>& hostFrames()
{
    static const std::vector<IEkVideoFrame*> frames = [] {
        std::vector<IEkVideoFrame*> loaded;
        const size_t bytes = EkcImageBufferSize(EK_PIXFMT_YUV420P, kWidth, kHeight, 1);
        std::vector<uint8_t> buffer(bytes);
        std::ifstream in(rawFramesPath(), std::ios::binary);
        while (in.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(bytes))) {
            SEkImagePlanes packed;
            EkcGetImagePlanesLayout(&packed, buffer.data(), EK_PIXFMT_YUV420P, kWidth, kHeight, 1);
            CEkHostVideoFrame* frame = CEkHostVideoFrame::create(
                EK_PIXFMT_YUV420P, SEkImagePosition{kWidth, kHeight, 0, 0}, 32, {1, 1}, {1, 1}, 0);
            SEkImagePlanes planes;
            frame->GetHostPlanes(&planes);
            EkcCopyImage(&packed, &planes, EK_PIXFMT_YUV420P, kWidth, kHeight);
            loaded.push_back(frame);
        }
        return loaded;
    }();
    return frames;
}

void BM_Encode1080p_Ek(benchmark::State& state)
{
    const std::vector<IEkVideoFrame*>& frames = hostFrames();
    const std::string path = BenchFolder("writer-ek") + "/out.mp4";
    IEkAVFileWriterFactory* factory = nullptr;
    CreateFFmpegFileWriterFactory(&factory);
    SEkVideoResolution resolution;
    resolution.imageWidth = kWidth;
    resolution.imageHeight = kHeight;
    for (auto _ : state) {
        IEkAVFileWriter* writer = nullptr;
        factory->CreateFileWriter(CEkString(path.c_str()), {}, 0, &writer);
        writer->AddVideoStream(resolution, {kFps, 1}, EK_PIXFMT_YUV420P, 0);
        writer->Start();
        for (size_t i = 0; i < frames.size(); ++i)
            writer->WriteVideoFrame(frames[i], int64_t(i) * 1000000 / kFps);
        writer->EndVideoStream();
        if (EkFailed(writer->FlushWriter()))
            state.SkipWithError("the writer failed");
        writer->Release();
    }
    factory->Release();
    state.counters["size_MB"] = double(std::filesystem::file_size(path)) / 1e6;
}

void BM_Encode1080p_FFmpeg(benchmark::State& state)
{
    const std::string input = rawFramesPath();
    const std::string path = BenchFolder("writer-ffmpeg") + "/out.mp4";
    for (auto _ : state)
        BenchRun("ffmpeg -v error -f rawvideo -pix_fmt yuv420p -s 1920x1080 -framerate 30 -i '" +
                 input +
                 "' -c:v libx264 -preset faster -crf 23 -profile:v high -level 4.2 -g 30 -bf 2 "
                 "-flags +cgop -y '" +
                 path + "'");
    state.counters["size_MB"] = double(std::filesystem::file_size(path)) / 1e6;
}

} // namespace

BENCHMARK(BM_Encode1080p_Ek)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Encode1080p_FFmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
