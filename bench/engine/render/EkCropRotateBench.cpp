// Turning captured pictures upright on the host beside a plain copy of the
// same frame; the shared main prints the ratio (the aim: within 3x):
//   BM_CropRotateNv12/<quarter turns>: a 1920 x 1080 NV12 picture made into
//     a new frame, turned by the quarter turns and not cropped (_Ek), beside
//     memcpy of the frame's bytes (_Memcpy).
#include "engine/render/frames/EkCropRotateHostFrame.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/image/EkPixelFormat.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

std::vector<uint8_t> nv12Picture(SEkImagePlanes* planes)
{
    std::vector<uint8_t> bytes(EkcImageBufferSize(EK_PIXFMT_NV12, kWidth, kHeight, 64));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + (i >> 11));
    EkcGetImagePlanesLayout(planes, bytes.data(), EK_PIXFMT_NV12, kWidth, kHeight, 64);
    return bytes;
}

void BM_CropRotateNv12_Ek(benchmark::State& state)
{
    SEkImagePlanes planes;
    const std::vector<uint8_t> picture = nv12Picture(&planes);
    IEkVideoFrameAllocator* allocator = nullptr;
    EkCreateHostVideoFrameAllocator(64, &allocator);
    const int32_t quarterTurns = int32_t(state.range(0));
    for (auto _ : state) {
        IEkVideoFrame* frame = nullptr;
        if (EkCropRotateHostFrame(&planes, EK_PIXFMT_NV12, kWidth, kHeight, quarterTurns, false,
                                  false, nullptr, allocator, &frame) != EkOk)
            return state.SkipWithError("no frame");
        benchmark::DoNotOptimize(frame);
        frame->Release();
    }
    allocator->Release();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.size()));
}
BENCHMARK(BM_CropRotateNv12_Ek)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

void BM_CropRotateNv12_Memcpy(benchmark::State& state)
{
    SEkImagePlanes planes;
    const std::vector<uint8_t> picture = nv12Picture(&planes);
    std::vector<uint8_t> copy(picture.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), picture.data(), picture.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.size()));
}
BENCHMARK(BM_CropRotateNv12_Memcpy)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

} // namespace
