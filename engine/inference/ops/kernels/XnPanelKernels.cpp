#include "engine/inference/ops/kernels/XnPanelKernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kBlocksPerPanel = kXnPanelChannels / 4;
// Reduction steps per chunk: 12 KiB of a full tile and 16 KiB of a panel
// stay in a first-level cache of 32 KiB or more while every panel and both
// column halves run over them.
constexpr uint64_t kChunk = 256;
constexpr uint64_t kColumnsPerStep = 6;

// One panel over one chunk [k0, k1) of the reduction for up to 6 columns.
struct PanelStep {
    float* c;
    uint64_t cStride;
    uint64_t cColumnStride;
    const float* a;
    uint64_t aRowStride;
    const float* panel;
    uint64_t k0, k1;
    uint64_t blocks;   // blocks of the panel that C holds, 1 to 4
    const float* post; // only on the chunk that ends the reduction
    const float* bias; // the panel's first block's vector, or null
};

__attribute__((target("avx2,fma"))) inline __m256 Join(__m128 low, __m128 high)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

// Blocks j and j + 1 of a row of 4-vectors (C or the bias), zero where the
// block is absent.
__attribute__((target("avx2,fma"))) inline __m256 LoadPair(const float* first, uint64_t stride,
                                                           uint64_t j, uint64_t blocks)
{
    const __m128 low = j < blocks ? _mm_loadu_ps(first + j * stride) : _mm_setzero_ps();
    const __m128 high = j + 1 < blocks ? _mm_loadu_ps(first + (j + 1) * stride) : _mm_setzero_ps();
    return Join(low, high);
}

__attribute__((target("avx2,fma"))) inline void StorePair(float* first, uint64_t stride, uint64_t j,
                                                          uint64_t blocks, __m256 value)
{
    if (j < blocks)
        _mm_storeu_ps(first + j * stride, _mm256_castps256_ps128(value));
    if (j + 1 < blocks)
        _mm_storeu_ps(first + (j + 1) * stride, _mm256_extractf128_ps(value, 1));
}

// Blocks 0 and 1 of the panel share one 8-lane accumulator per column,
// blocks 2 and 3 another, so each broadcast of A feeds two fused
// multiply-adds and the 12 accumulators stay in registers.
// Every loop over the columns is unrolled: with constant indices the
// accumulators live in registers instead of being written back to the
// stack at each step of the reduction.
template <int N>
__attribute__((target("avx2,fma"))) void PanelColumns(const PanelStep& s)
{
    float* const c = s.c;
    const uint64_t cStride = s.cStride, blocks = s.blocks, aRowStride = s.aRowStride;
    const uint64_t cColumnStride = s.cColumnStride;
    const uint64_t steps = s.k1 - s.k0;
    __m256 low[N], high[N];
#pragma GCC unroll 6
    for (int x = 0; x < N; ++x) {
        if (s.k0 == 0) {
            low[x] = high[x] = _mm256_setzero_ps();
        }
        else {
            low[x] = LoadPair(c + x * cColumnStride, cStride, 0, blocks);
            high[x] = LoadPair(c + x * cColumnStride, cStride, 2, blocks);
        }
    }
    const float* bk = s.panel + kXnPanelChannels * s.k0;
    const float* ak = s.a + s.k0 * aRowStride;
    for (uint64_t k = 0; k < steps; ++k, bk += kXnPanelChannels, ak += aRowStride) {
        const __m256 b01 = _mm256_loadu_ps(bk);
        const __m256 b23 = _mm256_loadu_ps(bk + 8);
#pragma GCC unroll 6
        for (int x = 0; x < N; ++x) {
            const __m256 ax = _mm256_broadcast_ss(ak + x);
            low[x] = _mm256_fmadd_ps(ax, b01, low[x]);
            high[x] = _mm256_fmadd_ps(ax, b23, high[x]);
        }
    }
    if (s.post) {
        const __m256 lower = _mm256_set1_ps(s.post[2]);
        const __m256 upper = _mm256_set1_ps(s.post[3]);
        const __m256 bias01 = s.bias ? LoadPair(s.bias, 4, 0, blocks) : _mm256_setzero_ps();
        const __m256 bias23 = s.bias ? LoadPair(s.bias, 4, 2, blocks) : _mm256_setzero_ps();
#pragma GCC unroll 6
        for (int x = 0; x < N; ++x) {
            // Without a bias nothing is added: -0 stays -0, as in the tile multiply.
            if (s.bias) {
                low[x] = _mm256_add_ps(low[x], bias01);
                high[x] = _mm256_add_ps(high[x], bias23);
            }
            low[x] = _mm256_min_ps(_mm256_max_ps(low[x], lower), upper);
            high[x] = _mm256_min_ps(_mm256_max_ps(high[x], lower), upper);
        }
    }
#pragma GCC unroll 6
    for (int x = 0; x < N; ++x) {
        StorePair(c + x * cColumnStride, cStride, 0, blocks, low[x]);
        StorePair(c + x * cColumnStride, cStride, 2, blocks, high[x]);
    }
}

void RunColumns(PanelStep s, uint64_t columns)
{
    for (uint64_t x = 0; x < columns; x += kColumnsPerStep) {
        PanelStep part = s;
        part.c = s.c + x * s.cColumnStride;
        part.a = s.a + x;
        switch (std::min(kColumnsPerStep, columns - x)) {
        case 1:
            PanelColumns<1>(part);
            break;
        case 2:
            PanelColumns<2>(part);
            break;
        case 3:
            PanelColumns<3>(part);
            break;
        case 4:
            PanelColumns<4>(part);
            break;
        case 5:
            PanelColumns<5>(part);
            break;
        default:
            PanelColumns<6>(part);
            break;
        }
    }
}

} // namespace

uint64_t XnPanelFloats(uint64_t l, uint64_t blocks)
{
    return (blocks + kBlocksPerPanel - 1) / kBlocksPerPanel * l * kXnPanelChannels;
}

void PackPanelsB16(float* panels, const float* b, uint64_t l, uint64_t blocks,
                   uint64_t bBlockStride, uint64_t firstPanel, uint64_t endPanel,
                   uint64_t bRowStride)
{
    for (uint64_t p = firstPanel; p < endPanel; ++p) {
        for (uint64_t k = 0; k < l; ++k) {
            float* row = panels + (p * l + k) * kXnPanelChannels;
            for (uint64_t j = 0; j < kBlocksPerPanel; ++j) {
                const uint64_t y = p * kBlocksPerPanel + j;
                if (y < blocks)
                    std::memcpy(row + 4 * j, b + y * bBlockStride + k * bRowStride,
                                4 * sizeof(float));
                else
                    std::memset(row + 4 * j, 0, 4 * sizeof(float));
            }
        }
    }
}

void MatMulTilePanels(float* c, uint64_t cBlockStride, const float* a, uint64_t aRowStride,
                      uint64_t columns, const float* panels, uint64_t l, uint64_t blocks,
                      const float* post, const float* bias, uint64_t cColumnStride)
{
    const uint64_t panelCount = (blocks + kBlocksPerPanel - 1) / kBlocksPerPanel;
    // An empty reduction still writes its zeros (and the bias and clamp).
    uint64_t k0 = 0;
    do {
        const uint64_t k1 = std::min(l, k0 + kChunk);
        for (uint64_t p = 0; p < panelCount; ++p) {
            const uint64_t first = p * kBlocksPerPanel;
            const PanelStep step{c + first * cBlockStride,
                                 cBlockStride,
                                 cColumnStride,
                                 a,
                                 aRowStride,
                                 panels + p * l * kXnPanelChannels,
                                 k0,
                                 k1,
                                 std::min(kBlocksPerPanel, blocks - first),
                                 k1 == l ? post : nullptr,
                                 bias ? bias + 4 * first : nullptr};
            RunColumns(step, columns);
        }
        k0 = k1;
    } while (k0 < l);
}
