// Frame work of the engine beside a reference of the same shape; the shared
// main prints the ratios:
//   BM_HostNv12Frame: a 1080p NV12 host frame allocated and released
//     (_Ek) beside aligned_alloc and free of the same bytes (_AlignedAlloc);
//   BM_WrapImage: a 3840 x 2160 image wrapped as a frame (_Ek) beside a
//     16 x 16 one (_Small16): wrapping shares the pixels, whatever their size.
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkQImageVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_HostNv12Frame_Ek(benchmark::State& state)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    EkCreateHostVideoFrameAllocator(0, &allocator);
    const SEkImagePosition size = {1920, 1080, 0, 0};
    for (auto _ : state) {
        IEkVideoFrame* frame = nullptr;
        if (allocator->AllocateVideoFrame(EK_PIXFMT_NV12, size, {1, 1}, {1, 1}, 0, &frame) != EkOk)
            return state.SkipWithError("allocation failed");
        benchmark::DoNotOptimize(frame);
        frame->Release();
    }
    allocator->Release();
}
BENCHMARK(BM_HostNv12Frame_Ek);

void BM_HostNv12Frame_AlignedAlloc(benchmark::State& state)
{
    const size_t bytes = (EkcImageBufferSize(EK_PIXFMT_NV12, 1920, 1080, 4) + 63) & ~size_t(63);
    for (auto _ : state) {
        void* block = std::aligned_alloc(64, bytes);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}
BENCHMARK(BM_HostNv12Frame_AlignedAlloc);

void wrap(benchmark::State& state, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::gray);
    for (auto _ : state) {
        IEkVideoFrame* frame = nullptr;
        EkCreateQImageVideoFrame(image, 0, &frame);
        if (!frame)
            return state.SkipWithError("no frame");
        frame->Release();
    }
}

void BM_WrapImage_Ek(benchmark::State& state)
{
    wrap(state, 3840, 2160);
}
BENCHMARK(BM_WrapImage_Ek);

void BM_WrapImage_Small16(benchmark::State& state)
{
    wrap(state, 16, 16);
}
BENCHMARK(BM_WrapImage_Small16);

} // namespace
