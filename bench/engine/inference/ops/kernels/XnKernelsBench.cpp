// The compute kernels (_Ek) beside their references on the same work:
// OpenBLAS cblas_sgemm for the tile multiply (single thread and all cores,
// OpenBLAS set to the same thread count), memcpy of the same bytes for
// packing, a loop of std::exp for the negative exponential.
#include "engine/inference/ops/kernels/XnKernelPaths.h"
#include "engine/inference/ops/kernels/XnMathKernels.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/ops/kernels/XnPanelKernels.h"
#include "engine/inference/ops/kernels/XnTileKernels.h"
#include "engine/inference/runtime/XnThreadPool.h"

#include "bench/engine/inference/ops/XnBenchSupport.h"
#include "bench/support/EkBenchRandom.h"

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// A convolution's product: 64 output channels, 3136 positions, 576 inputs.
constexpr int kM = 64, kN = 3136, kK = 576;

// The seed is fixed, so two calls with the same count return the same values and paired benchmarks
// work on equal data.
std::vector<float> Random(size_t count)
{
    return EkBenchRandomFloats(count, 3);
}

int Threads(const benchmark::State& state)
{
    return state.range(0) ? XnBenchProcessors() : 1;
}

// Counts a multiply and an add per inner step: 2 x 64 x 3136 x 576 is about 0.231 billion
// operations per iteration, so an iteration of 1 ms reads as 231 GFLOP/s.
void ReportGflops(benchmark::State& state)
{
    state.counters["GFLOP/s"] =
        benchmark::Counter(2.0 * kM * kN * kK * double(state.iterations()),
                           benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

// The positions' inputs arrive NC4HW4 along K, the weights packed once as
// blocks of 4 output channels (or, for the panel multiply, once more as
// panels of 16); each iteration packs the tiles and multiplies.
template <typename Multiply>
void RunSgemmTiles(benchmark::State& state, const Multiply& multiply)
{
    const int threads = Threads(state);
    const std::vector<float> source = Random(size_t(kK) * kN);
    std::vector<float> packed(size_t(kN) * kK), output(size_t(kM) * kN);
    // Rounded up to cover all positions: 3147 / 12 gives 262 tiles, of which 261 are full and the
    // last holds 3136 - 3132 = 4 positions.
    constexpr int tiles = (kN + 11) / 12;
    CXnThreadPool pool(threads, 0);
    pool.Activate();
    for (auto _ : state) {
        pool.Enqueue({[&](int32_t part) {
                          // Tiles are dealt out in turn: with 4 threads, part 1 takes tiles 1, 5,
                          // 9 and so on. Different tiles use separate stretches of packed and
                          // output, so the parts need no locking.
                          for (int t = part; t < tiles; t += threads) {
                              const uint64_t first = uint64_t(t) * 12;
                              const uint64_t count = std::min<uint64_t>(12, kN - first);
                              // Full tiles take 12 x 576 floats each, so tile t starts at t times
                              // that amount, and the short last one ends exactly at the end of
                              // packed.
                              float* tile = packed.data() + first * kK;
                              // A position holds 4 floats in each NC4HW4 block, hence the offset
                              // of first * 4. Packing sits inside the timed loop because inputs
                              // change with every real product, unlike weights.
                              PackTileE12(tile, source.data() + first * 4, count, kK, kN);
                              multiply(output.data() + first * 4, tile, count);
                          }
                      },
                      threads});
        benchmark::DoNotOptimize(output.data());
    }
    pool.Deactivate();
    ReportGflops(state);
}

void BM_Sgemm_Ek(benchmark::State& state)
{
    const std::vector<float> weights = Random(size_t(kM) * kK);
    // The fourth value is the size in bytes of one output block of 4 channels: 3136 positions x 4
    // floats x 4 bytes = 50176.
    const uint64_t parameters[6] = {(kN % 12) * 4, kK, kM, uint64_t(kN) * 16, 0, 0};
    RunSgemmTiles(state, [&](float* c, const float* tile, uint64_t count) {
        // The full kernel takes no count and handles exactly 12 positions, so the last tile, with
        // 4, must go to the other one.
        if (count == 12)
            MatMulTileFull(c, tile, weights.data(), parameters, nullptr, nullptr);
        else
            MatMulTileRemain(c, tile, weights.data(), count, parameters, nullptr, nullptr);
    });
}

void BM_SgemmPanels_Ek(benchmark::State& state)
{
    // Checked before any panel work, since running these instructions on a processor without them
    // would end the process.
    if (!XnWideKernelsActive()) {
        state.SkipWithError("no AVX2 with FMA");
        return;
    }
    const std::vector<float> weights = Random(size_t(kM) * kK);
    std::vector<float> panels(XnPanelFloats(kK, kM / 4));
    // Regroups the kM / 4 = 16 blocks of 4 channels into kM / 16 = 4 panels of 16. This is done
    // once ahead of the loop, so its cost is not measured.
    PackPanelsB16(panels.data(), weights.data(), kK, kM / 4, uint64_t(kK) * 4, 0, kM / 16);
    RunSgemmTiles(state, [&](float* c, const float* tile, uint64_t count) {
        // The distance between output blocks is given in floats here: 3136 x 4 = 12544.
        MatMulTilePanels(c, uint64_t(kN) * 4, tile, count, count, panels.data(), kK, kM / 4,
                         nullptr, nullptr);
    });
}

void BM_Sgemm_OpenBLAS(benchmark::State& state)
{
    openblas_set_num_threads(Threads(state));
    const std::vector<float> a = Random(size_t(kM) * kK), b = Random(size_t(kK) * kN);
    std::vector<float> c(size_t(kM) * kN);
    for (auto _ : state) {
        // Both matrices go in as plain rows on each call, so whatever rearranging the library does
        // is timed, whereas the tile benchmarks prepare their weights beforehand.
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, kM, kN, kK, 1.0f, a.data(), kK,
                    b.data(), kN, 0.0f, c.data(), kN);
        benchmark::DoNotOptimize(c.data());
    }
    ReportGflops(state);
}

// Planar 1x64x112x112 and channel-last 1x3x256x256 to NC4HW4.
constexpr int kPlanarChannels = 64, kPlanarArea = 112 * 112;
constexpr int kImageChannels = 3, kImageArea = 256 * 256;

// 64 channels fill 16 groups of 4 without padding, so the packed result is as large as the source
// and the memcpy below moves the same bytes.
void BM_PackC4_Ek(benchmark::State& state)
{
    const std::vector<float> src = Random(size_t(kPlanarChannels) * kPlanarArea);
    std::vector<float> dst(src.size());
    for (auto _ : state) {
        PackC4(dst.data(), src.data(), kPlanarArea, kPlanarChannels);
        benchmark::DoNotOptimize(dst.data());
    }
}

void BM_PackC4_Memcpy(benchmark::State& state)
{
    const std::vector<float> src = Random(size_t(kPlanarChannels) * kPlanarArea);
    std::vector<float> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
    }
}

// The memcpy side moves the bytes the packed result holds (4 lanes per pixel).
void BM_PackImageChannelLast_Ek(benchmark::State& state)
{
    const std::vector<float> src = Random(size_t(kImageChannels) * kImageArea);
    // Three channels are widened to 4 lanes, so 65536 pixels take 262144 floats although only
    // 196608 are read.
    std::vector<float> dst(size_t(4) * kImageArea);
    for (auto _ : state) {
        PackC4FromChannelLast(dst.data(), src.data(), kImageArea, kImageChannels);
        benchmark::DoNotOptimize(dst.data());
    }
}

void BM_PackImageChannelLast_Memcpy(benchmark::State& state)
{
    const std::vector<float> src = Random(size_t(4) * kImageArea);
    std::vector<float> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
    }
}

constexpr int kExpCount = 1 << 20;

// Scaling by 20 spreads the exponents over a wider range. The std::exp benchmark repeats the seed
// and the factor, so both see the same values.
void BM_ExpNeg1M_Ek(benchmark::State& state)
{
    std::vector<float> values = Random(kExpCount);
    for (float& value : values)
        value *= 20.0f;
    std::vector<float> out(values.size());
    for (auto _ : state) {
        ExpNegLine(out.data(), values.data(), kExpCount);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ExpNeg1M_StdExp(benchmark::State& state)
{
    std::vector<float> values = Random(kExpCount);
    for (float& value : values)
        value *= 20.0f;
    std::vector<float> out(values.size());
    for (auto _ : state) {
        // The sign is flipped inside the loop, so the negation is timed as part of the reference's
        // work.
        for (int k = 0; k < kExpCount; ++k)
            out[size_t(k)] = std::exp(-values[size_t(k)]);
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

// Argument 0: one thread; 1: every processor.
BENCHMARK(BM_Sgemm_Ek)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SgemmPanels_Ek)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sgemm_OpenBLAS)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// The packing and exponential benchmarks take no argument and run on the calling thread; calling
// Threads() in them would need an Arg here.
BENCHMARK(BM_PackC4_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackC4_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackImageChannelLast_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackImageChannelLast_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpNeg1M_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpNeg1M_StdExp)->Unit(benchmark::kMicrosecond);
