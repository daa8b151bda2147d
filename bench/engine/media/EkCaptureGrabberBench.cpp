// Capture preview delivery while the frame grabber's callback is slow: the
// capture thread hands every frame to the grabber and goes on (_Ek), beside
// the frame interval of 25 frames a second (_FrameInterval); a ratio below
// 1 means the preview keeps above 25 frames a second.
//   BM_PreviewWithSleepingGrabber: 1920 x 1080 BGRA frames turned a quarter
//     and cut square by the grabber, whose callback sleeps 100 ms each.
#include "engine/media/capture/EkVideoCaptureFrameGrabber.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/media/capture/EkGrabbedFrameCallback.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

constexpr auto kFrameInterval = std::chrono::milliseconds(40);

class CSleepingCallback : public CEkGrabbedFrameCallback {
public:
    void onCapturedFrameGrabbed(IEkVideoFrame*, int64_t) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
};

void BM_PreviewWithSleepingGrabber_Ek(benchmark::State& state)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    EkCreateHostVideoFrameAllocator(64, &allocator);
    IEkVideoFrame* frame = nullptr;
    if (allocator->AllocateVideoFrame(EK_PIXFMT_BGRA, {1920, 1080, 0, 0}, {1, 1}, {1, 1}, 0,
                                      &frame) != EkOk)
        return state.SkipWithError("no frame");
    SEkCapturedFrameDesc desc;
    desc.width = 1920;
    desc.height = 1080;
    desc.pixelFormat = EK_PIXFMT_BGRA;
    desc.displayRotation = 1;
    desc.aspectRatioNum = desc.aspectRatioDen = 1;
    CSleepingCallback callback;
    {
        CEkVideoCaptureFrameGrabber grabber(allocator, &callback, false);
        for (auto _ : state) {
            grabber.submit(frame, desc);
            desc.timestamp += 40000;
        }
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    frame->Release();
    allocator->Release();
}
BENCHMARK(BM_PreviewWithSleepingGrabber_Ek)->UseRealTime();

void BM_PreviewWithSleepingGrabber_FrameInterval(benchmark::State& state)
{
    for (auto _ : state)
        std::this_thread::sleep_for(kFrameInterval);
}
BENCHMARK(BM_PreviewWithSleepingGrabber_FrameInterval)->UseRealTime();

} // namespace
