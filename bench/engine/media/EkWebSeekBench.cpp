// The first frame after a seek into a web video: a 10 s 1280x720 H.264 HLS
// asset in 2 s slices, served by our loopback test server.
//   WebSeekFirstFrame: a web video reader (on a fresh manager, so nothing
//                      is held) asked for the first frame of the slice in
//                      the middle of the asset /
//                      curl of that segment to a file plus a local decode of
//                      its first frame
#include "bench/engine/media/EkWebBenchSupport.h"

#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "engine/media/web/EkWebVideoReader.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "tests/support/EkBuildPaths.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times are in microseconds. With 2 s slices, 4000000 is the start of clip2.ts, and at 25 frames a
// second it is exactly the time of frame 100. Changing it means changing the segment named in
// webAsset() as well.
constexpr int64_t kSeekTime = 4000000; // the start of slice 2 of 5

// The reader opens `playlist` as a path on disk, while `segmentUrl` is the loopback address that
// curl fetches.
struct SWebAsset {
    std::string folder;
    std::string playlist;
    std::string segmentUrl;
};

// Built on the first call and shared afterwards. The server process is static too, so it keeps
// running for both benchmarks.
const SWebAsset& webAsset()
{
    static QProcess server;
    static const SWebAsset asset = [] {
        SWebAsset made;
        made.folder = BenchFolder("webseek");
        // The server has to be up first: its port is known only then, and the host goes into the
        // tagger's command below.
        const std::string host = EkBenchStartWebServer(made.folder, server) + "/ok";
        made.playlist = made.folder + "/clip.m3u8";
        // A keyframe every 50 frames at 25 frames a second is one every 2 s, and scene-cut
        // keyframes are off, so each slice opens with a keyframe and decodes without its
        // neighbours.
        BenchRun(
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1280x720:rate=25:duration=10 "
            "-c:v libx264 -g 50 -sc_threshold 0 -pix_fmt yuv420p -f hls -hls_time 2 "
            "-hls_list_size 0 '" +
            made.playlist + "'");
        BenchRun(std::string("/usr/bin/python3 ") + EkBuildPath("EK_WEB_PLAYLIST_TAGGER") + " '" +
                 made.playlist + "' --host " + host +
                 " --uuid bench-1 --type video --duration 10000 --width 1280 --height 720 "
                 "--framerate 25/1 --gopsize 50");
        // ffmpeg numbers the segments from 0, so clip2.ts covers 4 s to 6 s.
        made.segmentUrl = host + "/clip2.ts";
        return made;
    }();
    return asset;
}

// The stream facts the reader is given, written by hand. They must agree with the ffmpeg and
// tagger commands in webAsset(); 10000000 is the 10 s in microseconds.
SEkAVFileInfo assetInfo()
{
    SEkAVFileInfo info = SEkAVFileInfo();
    info.videoStreamCount = 1;
    info.videoStreamInfo.width = 1280;
    info.videoStreamInfo.height = 720;
    info.videoStreamInfo.frameRate = {25, 1};
    info.videoStreamInfo.pixelAspectRatio = {1, 1};
    info.videoStreamInfo.duration = info.duration = 10000000;
    return info;
}

// The resource manager the factory holds and never uses.
class BenchResourceManager : public CEkLightUnknown, public IUnknown {
public:
    EK_DECLARE_IUNKNOWN
};

void BM_WebSeekFirstFrame_Ek(benchmark::State& state)
{
    const SWebAsset& asset = webAsset();
    const SEkAVFileInfo info = assetInfo();
    for (auto _ : state) {
        // Building the manager, factory and reader stays outside the measured time.
        state.PauseTiming();
        auto manager = std::make_unique<CEkWebReaderManager>();
        auto* resources = new BenchResourceManager;
        IEkVideoFileReaderFactory* factory = nullptr;
        EkCreateWebVideoReaderFactory(manager.get(), resources, false, &factory);
        resources->Release();
        IEkVideoFileReader* reader = nullptr;
        factory->CreateReader(CEkString(asset.playlist.c_str()), {}, nullptr, &info, &reader);
        state.ResumeTiming();
        IEkVideoFrame* frame = nullptr;
        // The read runs on a second thread while this one serves the event loop that the manager's
        // HTTP needs. A reader that was not created leaves `frame` null, which counts as a failure
        // below.
        EkBenchRunOffGuiThread([&] {
            if (reader)
                reader->GetFrameAtTime(kSeekTime, 0, nullptr, 0, nullptr, &frame);
        });
        state.PauseTiming();
        // Checked before the frame is released; a frame from any other time does not count.
        const bool ok = frame && frame->GetTimestamp() == kSeekTime;
        if (frame)
            frame->Release();
        if (reader)
            reader->Release();
        factory->Release();
        // The factory was given a bare pointer to the manager, so the manager goes last.
        manager.reset();
        state.ResumeTiming();
        // The timer is resumed before this, because the library does not allow resuming after
        // SkipWithError.
        if (!ok) {
            state.SkipWithError("no frame at the seek time");
            break;
        }
    }
}

// The first picture of a local file, decoded.
bool decodeFirstFrame(const std::string& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    // Stays null when there is no video stream; the decoding is then skipped and the cleanup below
    // accepts the null.
    AVCodecContext* decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool decoded = false;
    if (decoder && avcodec_parameters_to_context(decoder, context->streams[index]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        while (!decoded && av_read_frame(context, packet) >= 0) {
            // A decoder may take a packet and give no picture yet; the loop then reads on.
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                decoded = avcodec_receive_frame(decoder, frame) >= 0;
            av_packet_unref(packet);
        }
        // The file can end with the picture still held in the decoder. The null packet starts
        // draining, which brings it out.
        if (!decoded && avcodec_send_packet(decoder, nullptr) >= 0)
            decoded = avcodec_receive_frame(decoder, frame) >= 0;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&context);
    return decoded;
}

void BM_WebSeekFirstFrame_CurlAndDecode(benchmark::State& state)
{
    const SWebAsset& asset = webAsset();
    const std::string local = asset.folder + "/fetched.ts";
    for (auto _ : state) {
        // Each iteration fetches the segment again over the same local file, and a failed curl
        // skips the decode.
        if (!BenchRun("curl -s -o '" + local + "' '" + asset.segmentUrl + "'") ||
            !decodeFirstFrame(local)) {
            state.SkipWithError("curl or decode failed");
            break;
        }
    }
}

} // namespace

// Wall time is used because much of the work happens in other threads and processes, which this
// thread's CPU time would miss.
BENCHMARK(BM_WebSeekFirstFrame_Ek)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebSeekFirstFrame_CurlAndDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
