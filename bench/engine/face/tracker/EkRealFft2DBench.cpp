// A forward plus inverse 2-D real FFT of a square window (64 to 512) in our
// transform (_Ek) and in FFTW's single-precision r2c/c2r plans (_Fftw,
// FFTW_MEASURE, one thread). The target: at most 3 times FFTW's time.
#include "engine/face/math/EkFloatMatrix.h"
#include "engine/face/tracker/EkRealFft2D.h"

#include "bench/support/EkBenchRandom.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <random>
#include <vector>

namespace {

std::vector<float> Random(size_t count)
{
    return EkBenchRandomFloats(count, 5);
}

void BM_RealFft2D_Ek(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values = Random(static_cast<size_t>(n) * n);
    CEkFloatMatrix input(n, n, 1, values.data());
    CEkFloatMatrix work, spectrum, back;
    work.create(n, n, 2);
    spectrum.create(n, n, 2);
    back.create(n, n, 1);
    EkRealFft2DPlan plan;
    for (auto _ : state) {
        EkRealFft2D(plan, input, work, spectrum);
        EkRealFft2DInverse(plan, spectrum, work, back);
        benchmark::DoNotOptimize(back.data);
    }
}

void BM_RealFft2D_Fftw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    float* real = fftwf_alloc_real(static_cast<size_t>(n) * n);
    fftwf_complex* spectrum = fftwf_alloc_complex(static_cast<size_t>(n) * (n / 2 + 1));
    fftwf_plan forward = fftwf_plan_dft_r2c_2d(n, n, real, spectrum, FFTW_MEASURE);
    // The inverse writes elsewhere, so every round starts from the same input.
    float* back = fftwf_alloc_real(static_cast<size_t>(n) * n);
    fftwf_plan inverse = fftwf_plan_dft_c2r_2d(n, n, spectrum, back, FFTW_MEASURE);
    const std::vector<float> values = Random(static_cast<size_t>(n) * n);
    std::copy(values.begin(), values.end(), real);
    for (auto _ : state) {
        fftwf_execute(forward);
        fftwf_execute(inverse);
        benchmark::DoNotOptimize(back);
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(real);
    fftwf_free(back);
    fftwf_free(spectrum);
}

} // namespace

BENCHMARK(BM_RealFft2D_Ek)->RangeMultiplier(2)->Range(64, 512);
BENCHMARK(BM_RealFft2D_Fftw)->RangeMultiplier(2)->Range(64, 512);
