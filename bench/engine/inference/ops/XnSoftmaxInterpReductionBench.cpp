// Softmax over channels, bilinear Interp and a float sum over one axis (_Ek)
// beside plain loops over planar data on the same sizes (_Loop), the plain
// work split into contiguous shares on a pool of the same size. The
// argument is the thread count (1, 4 and every processor) for the speed-up;
// the counters give the scratch and staging memory each op planned at
// resize beside the bytes of its tensors.
#include "bench/engine/inference/ops/XnOpBenchRunner.h"
#include "engine/inference/runtime/XnOpType.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

void ReportMemory(benchmark::State& state, const OpRunner& runner)
{
    state.counters["planned_MB"] = double(runner.plannedBytes()) / (1 << 20);
    state.counters["tensors_MB"] = double(runner.tensorBytes()) / (1 << 20);
}

template <typename Work>
void RunPlain(benchmark::State& state, int64_t items, Work work)
{
    const int threads = int(state.range(0));
    CXnThreadPool pool(threads, 0);
    pool.Activate();
    for (auto _ : state)
        PlainShares(&pool, threads, items, work);
    pool.Deactivate();
}

// Softmax over the 21 channels of 1x21x256x256 (packed).
constexpr int kClasses = 21, kMapSide = 256, kMapArea = kMapSide * kMapSide;

void BM_Softmax21x256x256_Ek(benchmark::State& state)
{
    const ParamsWriter params = [](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnAxisParams, xn::CreateXnAxisParams(b, 1).Union());
    };
    OpRunner runner(int(state.range(0)), XnOpType_Softmax, params,
                    {{1, kClasses, kMapSide, kMapSide}}, {1, kClasses, kMapSide, kMapSide},
                    CXnTensorLayout::NC4HW4);
    for (auto _ : state) {
        runner.Run();
        benchmark::DoNotOptimize(runner.output());
    }
    ReportMemory(state, runner);
}

// Per pixel: the largest class, std::exp of each distance, the sum, the quotients.
void BM_Softmax21x256x256_Loop(benchmark::State& state)
{
    OpRunner data(1, XnOpType_ReLU, nullptr, {{1, kClasses, kMapSide, kMapSide}},
                  {1, kClasses, kMapSide, kMapSide});
    RunPlain(state, kMapArea, [&](int64_t begin, int64_t end) {
        const float* in = data.input(0);
        float* out = data.output();
        for (int64_t i = begin; i < end; ++i) {
            float maximum = in[i];
            for (int c = 1; c < kClasses; ++c)
                maximum = std::max(maximum, in[c * kMapArea + i]);
            float sum = 0.0f;
            for (int c = 0; c < kClasses; ++c) {
                out[c * kMapArea + i] = std::exp(in[c * kMapArea + i] - maximum);
                sum += out[c * kMapArea + i];
            }
            for (int c = 0; c < kClasses; ++c)
                out[c * kMapArea + i] /= sum;
        }
    });
}

// Bilinear Interp of 1x32x128x128 to 256x256 (packed; source over output scale).
constexpr int kFeatures = 32, kSmall = 128, kLarge = 256;

void BM_Bilinear32x128To256_Ek(benchmark::State& state)
{
    const ParamsWriter params = [](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnInterpParams,
                              xn::CreateXnInterpParams(b, 0.0f, 0.0f, kLarge, kLarge, 2).Union());
    };
    OpRunner runner(int(state.range(0)), XnOpType_Interp, params, {{1, kFeatures, kSmall, kSmall}},
                    {1, kFeatures, kLarge, kLarge}, CXnTensorLayout::NC4HW4);
    for (auto _ : state) {
        runner.Run();
        benchmark::DoNotOptimize(runner.output());
    }
    ReportMemory(state, runner);
}

// Per output pixel of each planar channel: its position, the four source
// pixels and their weights.
void BM_Bilinear32x128To256_Loop(benchmark::State& state)
{
    OpRunner data(1, XnOpType_ReLU, nullptr, {{1, kFeatures, kSmall, kSmall}},
                  {1, kFeatures, kLarge, kLarge});
    const float scale = float(kSmall) / float(kLarge);
    RunPlain(state, kFeatures, [&](int64_t begin, int64_t end) {
        for (int64_t c = begin; c < end; ++c) {
            const float* in = data.input(0) + c * kSmall * kSmall;
            float* out = data.output() + c * kLarge * kLarge;
            for (int y = 0; y < kLarge; ++y) {
                const float sy = float(y) * scale;
                const int y0 = int(sy), y1 = std::min(y0 + 1, kSmall - 1);
                const float fy = sy - float(y0);
                for (int x = 0; x < kLarge; ++x) {
                    const float sx = float(x) * scale;
                    const int x0 = int(sx), x1 = std::min(x0 + 1, kSmall - 1);
                    const float fx = sx - float(x0);
                    const float top = (1 - fx) * in[y0 * kSmall + x0] + fx * in[y0 * kSmall + x1];
                    const float bottom =
                        (1 - fx) * in[y1 * kSmall + x0] + fx * in[y1 * kSmall + x1];
                    out[y * kLarge + x] = (1 - fy) * top + fy * bottom;
                }
            }
        }
    });
}

// A float sum over axis 1 of 64x512x512 (16M elements).
constexpr int kOutside = 64, kAlong = 512, kInside = 512;

void BM_Sum16M_Ek(benchmark::State& state)
{
    const ParamsWriter params = [](flatbuffers::FlatBufferBuilder& b) {
        const int32_t axes[] = {1};
        return std::make_pair(
            xn::XnOpParams_XnReductionParams,
            xn::CreateXnReductionParams(b, xn::XnReductionOperation_Sum, b.CreateVector(axes, 1))
                .Union());
    };
    OpRunner runner(int(state.range(0)), XnOpType_Reduction, params, {{kOutside, kAlong, kInside}},
                    {kOutside, kInside});
    for (auto _ : state) {
        runner.Run();
        benchmark::DoNotOptimize(runner.output());
    }
    ReportMemory(state, runner);
}

void BM_Sum16M_Loop(benchmark::State& state)
{
    OpRunner data(1, XnOpType_ReLU, nullptr, {{kOutside, kAlong, kInside}}, {kOutside, kInside});
    RunPlain(state, kOutside, [&](int64_t begin, int64_t end) {
        for (int64_t o = begin; o < end; ++o) {
            const float* in = data.input(0) + o * kAlong * kInside;
            float* out = data.output() + o * kInside;
            std::fill(out, out + kInside, 0.0f);
            for (int k = 0; k < kAlong; ++k)
                for (int j = 0; j < kInside; ++j)
                    out[j] += in[k * kInside + j];
        }
    });
}

void SoftmaxThreadCounts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1)->Arg(4)->Arg(int(std::max(1u, std::thread::hardware_concurrency())));
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Softmax21x256x256_Ek)->Apply(SoftmaxThreadCounts);
BENCHMARK(BM_Softmax21x256x256_Loop)->Apply(SoftmaxThreadCounts);
BENCHMARK(BM_Bilinear32x128To256_Ek)->Apply(SoftmaxThreadCounts);
BENCHMARK(BM_Bilinear32x128To256_Loop)->Apply(SoftmaxThreadCounts);
BENCHMARK(BM_Sum16M_Ek)->Apply(SoftmaxThreadCounts);
BENCHMARK(BM_Sum16M_Loop)->Apply(SoftmaxThreadCounts);
