// Network input preparation of the face networks. Converters at 256 x 256
// (_Rgba, _Argb, _Bgra, _Bytes) beside a memcpy of their output (_Memcpy3,
// the three-channel floats; _Memcpy1, the one-channel floats): target at
// most 2 times the copy. Argument 0 runs the widest steps the processor has,
// 1 the SSE2 baseline. Letterboxing 1280 x 720 RGBA into 256 x 256
// (_Letterbox) beside libswscale's bilinear scale to the same 256 x 144
// (_Sws): target at most 1 times.
#include "engine/face/tracker/EkTensorConverters.h"
#include "engine/face/tracker/ResizeHelper.h"

#include "bench/engine/face/EkLetterboxReference.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 256;
const float kMean[3] = {127.0f, 127.0f, 127.0f};
const float kScale[3] = {0.0078125f, 0.0078125f, 0.0078125f};


template <void (*Convert)(const uint8_t*, int32_t, int32_t, int32_t, float*, const float*,
                          const float*)>
void BM_Converter(benchmark::State& state)
{
    const std::vector<uint8_t> pixels = EkBenchPixels(kSide * kSide * 4);
    std::vector<float> tensor(kSide * kSide * 3);
    EkForceBaselineTensorConverters(state.range(0) != 0);
    for (auto _ : state) {
        Convert(pixels.data(), kSide * 4, kSide, kSide, tensor.data(), kMean, kScale);
        benchmark::DoNotOptimize(tensor.data());
        benchmark::ClobberMemory();
    }
    EkForceBaselineTensorConverters(false);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tensor.size() * 4));
}

void BM_Converter_Bytes(benchmark::State& state)
{
    const std::vector<uint8_t> pixels = EkBenchPixels(kSide * kSide);
    std::vector<float> tensor(kSide * kSide);
    EkForceBaselineTensorConverters(state.range(0) != 0);
    for (auto _ : state) {
        EkBytesToTensor(pixels.data(), kSide, kSide, kSide, tensor.data(), 127.5f, 0.0078125f);
        benchmark::DoNotOptimize(tensor.data());
        benchmark::ClobberMemory();
    }
    EkForceBaselineTensorConverters(false);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tensor.size() * 4));
}

// A copy of the converter's output: channels floats per pixel.
void BM_Converter_Memcpy(benchmark::State& state)
{
    const size_t bytes = size_t(kSide) * kSide * size_t(state.range(0)) * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Letterbox_Ek(benchmark::State& state)
{
    std::vector<uint8_t> pixels = EkBenchPixels(1280 * 720 * 4);
    EkcImageView source;
    source.planes.planes[0] = pixels.data();
    source.planes.lineSizes[0] = 1280 * 4;
    source.format = 10;
    source.width = 1280;
    source.height = 720;
    ResizeHelper helper;
    helper.init(kSide, kSide, 32);
    EkcImageView outputs[2];
    EkNetworkPlacement placement;
    for (auto _ : state) {
        helper.convert(source, 0, EkNetworkColour, {1280, 1280, 0, 0}, outputs, &placement);
        benchmark::DoNotOptimize(outputs[0].planes.planes[0]);
    }
}

void BM_Letterbox_Sws(benchmark::State& state)
{
    EkBenchLetterboxSws(state);
}

} // namespace

BENCHMARK_TEMPLATE(BM_Converter, EkPixelsToTensorRGBA)->Name("BM_Converter_Rgba")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Converter, EkPixelsToTensorARGB)->Name("BM_Converter_Argb")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Converter, EkPixelsToTensorBGRA)->Name("BM_Converter_Bgra")->Arg(0)->Arg(1);
BENCHMARK(BM_Converter_Memcpy)->Arg(3)->Name("BM_Converter_Memcpy3");
BENCHMARK(BM_Converter_Bytes)->Arg(0)->Arg(1);
BENCHMARK(BM_Converter_Memcpy)->Arg(1)->Name("BM_Converter_Memcpy1");
BENCHMARK(BM_Letterbox_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Letterbox_Sws)->Unit(benchmark::kMicrosecond);
