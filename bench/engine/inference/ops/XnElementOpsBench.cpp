// Element-wise and pooling operators (_Ek) beside the plain work (_Loop:
// auto-vectorised loops as the compiler makes them at -O2; _Memcpy: a copy
// of the same bytes) on the same data. Argument 0: one thread; 1: every
// processor, the plain work split into contiguous shares on a pool of the
// same size. BM_Add8M_Ek runs at 1, 2, 4 and all threads for the speed-up.
#include "bench/engine/inference/ops/XnOpBenchRunner.h"
#include "engine/inference/runtime/XnOpType.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <thread>

namespace {

ParamsWriter AddParams()
{
    return [](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnBinaryOpParams,
                              xn::CreateXnBinaryOpParams(b, xn::XnBinaryOpKind_Add).Union());
    };
}

constexpr int kMillion = 1 << 20;

// The four fast paths of Add over 1M elements: equal counts, a row of 1024
// repeated, a scalar, one value per 16384-element block of 64.
struct AddPath {
    std::vector<int32_t> a, b;
    // The index into B of output element i.
    int64_t (*bIndex)(int64_t);
};
const AddPath kAddPaths[] = {
    {{kMillion}, {kMillion}, [](int64_t i) { return i; }},
    {{1024, 1024}, {1024}, [](int64_t i) { return i % 1024; }},
    {{kMillion}, {1}, [](int64_t) { return int64_t(0); }},
    {{1, 64, 128, 128}, {1, 64, 1, 1}, [](int64_t i) { return i / 16384; }},
};

void BM_Add1M_Ek(benchmark::State& state)
{
    const AddPath& path = kAddPaths[state.range(1)];
    OpRunner runner(Threads(state.range(0)), XnOpType_BinaryOp, AddParams(), {path.a, path.b},
                    path.a);
    for (auto _ : state) {
        runner.Run();
        benchmark::DoNotOptimize(runner.output());
    }
}

// Each path's loop written out, so that the compiler vectorises what it can.
template <int Path>
void AddLoop(float* out, const float* a, const float* b, int64_t begin, int64_t end)
{
    for (int64_t i = begin; i < end; ++i) {
        if constexpr (Path == 0)
            out[i] = a[i] + b[i];
        else if constexpr (Path == 1)
            out[i] = a[i] + b[i % 1024];
        else if constexpr (Path == 2)
            out[i] = a[i] + b[0];
        else
            out[i] = a[i] + b[i / 16384];
    }
}

void BM_Add1M_Loop(benchmark::State& state)
{
    const int threads = Threads(state.range(0));
    const AddPath& path = kAddPaths[state.range(1)];
    OpRunner data(1, XnOpType_BinaryOp, AddParams(), {path.a, path.b}, path.a);
    void (*loops[])(float*, const float*, const float*, int64_t,
                    int64_t) = {AddLoop<0>, AddLoop<1>, AddLoop<2>, AddLoop<3>};
    const auto loop = loops[state.range(1)];
    CXnThreadPool pool(threads, 0);
    pool.Activate();
    for (auto _ : state) {
        PlainShares(&pool, threads, kMillion, [&](int64_t begin, int64_t end) {
            loop(data.output(), data.input(0), data.input(1), begin, end);
        });
        benchmark::DoNotOptimize(data.output());
    }
    pool.Deactivate();
}

void BM_Add8M_Ek(benchmark::State& state)
{
    OpRunner runner(int(state.range(0)), XnOpType_BinaryOp, AddParams(),
                    {{8 * kMillion}, {8 * kMillion}}, {8 * kMillion});
    for (auto _ : state) {
        runner.Run();
        benchmark::DoNotOptimize(runner.output());
    }
}

void BM_Relu1M_Ek(benchmark::State& state)
{
    OpRunner runner(Threads(state.range(0)), XnOpType_ReLU, nullptr, {{kMillion}}, {kMillion});
    for (auto _ : state) {
        runner.Run();
        benchmark::DoNotOptimize(runner.output());
    }
}

void BM_Relu1M_Memcpy(benchmark::State& state)
{
    const int threads = Threads(state.range(0));
    OpRunner data(1, XnOpType_ReLU, nullptr, {{kMillion}}, {kMillion});
    CXnThreadPool pool(threads, 0);
    pool.Activate();
    for (auto _ : state) {
        PlainShares(&pool, threads, kMillion, [&](int64_t begin, int64_t end) {
            std::memcpy(data.output() + begin, data.input(0) + begin,
                        size_t(end - begin) * sizeof(float));
        });
        benchmark::DoNotOptimize(data.output());
    }
    pool.Deactivate();
}

// Max pooling 3x3, stride 2, pad 1 over 1x64x112x112.
constexpr int kPoolSide = 112, kPoolOut = 56, kPoolChannels = 64;

void BM_MaxPool3x3_Ek(benchmark::State& state)
{
    const ParamsWriter params = [](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnPoolParams,
                              xn::CreateXnPoolParams(b, 1, 1, false, 3, 3, 2, 2).Union());
    };
    OpRunner runner(Threads(state.range(0)), XnOpType_Pooling, params,
                    {{1, kPoolChannels, kPoolSide, kPoolSide}},
                    {1, kPoolChannels, kPoolOut, kPoolOut}, CXnTensorLayout::NC4HW4);
    for (auto _ : state) {
        runner.Run();
        benchmark::DoNotOptimize(runner.output());
    }
}

// The same pooling over planar channels, every window position bounds-checked.
void BM_MaxPool3x3_Loop(benchmark::State& state)
{
    const int threads = Threads(state.range(0));
    OpRunner data(1, XnOpType_ReLU, nullptr, {{1, kPoolChannels, kPoolSide, kPoolSide}},
                  {1, kPoolChannels, kPoolOut, kPoolOut});
    CXnThreadPool pool(threads, 0);
    pool.Activate();
    for (auto _ : state) {
        PlainShares(&pool, threads, kPoolChannels, [&](int64_t begin, int64_t end) {
            for (int64_t c = begin; c < end; ++c) {
                const float* in = data.input(0) + c * kPoolSide * kPoolSide;
                float* out = data.output() + c * kPoolOut * kPoolOut;
                for (int oy = 0; oy < kPoolOut; ++oy)
                    for (int ox = 0; ox < kPoolOut; ++ox) {
                        float best = -FLT_MAX;
                        for (int ky = 0; ky < 3; ++ky)
                            for (int kx = 0; kx < 3; ++kx) {
                                const int y = oy * 2 - 1 + ky, x = ox * 2 - 1 + kx;
                                if (y >= 0 && y < kPoolSide && x >= 0 && x < kPoolSide)
                                    best = std::max(best, in[y * kPoolSide + x]);
                            }
                        out[oy * kPoolOut + ox] = best;
                    }
            }
        });
        benchmark::DoNotOptimize(data.output());
    }
    pool.Deactivate();
}

} // namespace

// Arguments: threads (0 one, 1 all), then the Add path (0 equal counts,
// 1 rows, 2 scalar, 3 per axis).
BENCHMARK(BM_Add1M_Ek)->ArgsProduct({{0, 1}, {0, 1, 2, 3}})->UseRealTime();
BENCHMARK(BM_Add1M_Loop)->ArgsProduct({{0, 1}, {0, 1, 2, 3}})->UseRealTime();
BENCHMARK(BM_Add8M_Ek)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(int(std::thread::hardware_concurrency()))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Relu1M_Ek)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_Relu1M_Memcpy)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_MaxPool3x3_Ek)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_MaxPool3x3_Loop)->Arg(0)->Arg(1)->UseRealTime();
