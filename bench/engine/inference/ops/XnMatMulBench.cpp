// MatMul through its execution (_Ek) beside OpenBLAS cblas_sgemm on the same
// row-major product, OpenBLAS set to the same thread count. The argument is
// the thread count (0: the machine's).
#include "engine/inference/ops/XnCpuMatMul.h"
#include "engine/inference/runtime/XnTensor.h"

#include "bench/engine/inference/ops/XnBenchSupport.h"

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Sizes of one product: an m x k matrix times a k x n one gives m x n, with k the dimension summed
// over.
struct Product {
    int m, k, n;
};

constexpr Product kCube256{256, 256, 256};
// Same k as the cube but 16 times the output: 1024 x 1024 elements against 256 x 256, so 16 times
// the multiply-adds.
constexpr Product kWide1024{1024, 256, 1024};

// The generator restarts from the same seed on every call, so both benchmarks multiply identical
// values; equal shapes even give equal matrices.
XnBenchCounted<CXnTensor> RandomMatrix(int rows, int columns)
{
    XnBenchCounted<CXnTensor> tensor(
        CXnTensor::Create({rows, columns}, CXnElementType{}, nullptr, CXnTensorLayout::NCHW));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> values(-1.0f, 1.0f);
    auto* data = static_cast<float*>(tensor->host);
    for (int64_t i = 0; i < tensor->elementSize(); ++i)
        data[i] = values(random);
    return tensor;
}

void BM_MatMul_Ek(benchmark::State& state, const Product& p)
{
    // Declared first so that it is destroyed last: the execution below is built on this backend
    // pointer.
    XnBenchCounted<CXnCpuBackend> backend(new CXnCpuBackend(XnBenchThreads(state), 0, 1, 0));
    XnBenchCounted<CXnTensor> a = RandomMatrix(p.m, p.k), b = RandomMatrix(p.k, p.n),
                              c = RandomMatrix(p.m, p.n);
    XnBenchCounted<CXnExecution> execution(new CXnCpuMatMul(backend.get(), false, false, true));
    // Resizing happens once, ahead of the loop, so planning is not part of the measured time.
    if (execution->OnResize({a.get(), b.get()}, {c.get()}, nullptr) != CXnErrorCode::NoError) {
        state.SkipWithError("no plan");
        return;
    }
    for (auto _ : state) {
        execution->OnExecute({a.get(), b.get()}, {c.get()});
        benchmark::DoNotOptimize(c->host);
    }
}

void BM_MatMul_OpenBLAS(benchmark::State& state, const Product& p)
{
    openblas_set_num_threads(XnBenchThreads(state));
    XnBenchCounted<CXnTensor> a = RandomMatrix(p.m, p.k), b = RandomMatrix(p.k, p.n),
                              c = RandomMatrix(p.m, p.n);
    for (auto _ : state) {
        // In row-major order a leading dimension is the row length: k for a, n for b and c. The
        // 0.0f factor makes the call overwrite c, so its random contents and the previous
        // iteration's result do not matter.
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, p.m, p.n, p.k, 1.0f,
                    static_cast<const float*>(a->host), p.k, static_cast<const float*>(b->host),
                    p.n, 0.0f, static_cast<float*>(c->host), p.n);
        benchmark::DoNotOptimize(c->host);
    }
}

void MatMulThreadCounts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK_CAPTURE(BM_MatMul_Ek, 256x256x256, kCube256)->Apply(MatMulThreadCounts);
BENCHMARK_CAPTURE(BM_MatMul_OpenBLAS, 256x256x256, kCube256)->Apply(MatMulThreadCounts);
BENCHMARK_CAPTURE(BM_MatMul_Ek, 1024x256x1024, kWide1024)->Apply(MatMulThreadCounts);
BENCHMARK_CAPTURE(BM_MatMul_OpenBLAS, 1024x256x1024, kWide1024)->Apply(MatMulThreadCounts);
