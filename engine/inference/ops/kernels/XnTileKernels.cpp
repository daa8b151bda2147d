#include "engine/inference/ops/kernels/XnTileKernels.h"

#include <xmmintrin.h>

namespace {

constexpr int kTile = 12;

struct TileGeometry {
    uint64_t aRowStride; // floats
    uint64_t l;
    uint64_t blocks;
    uint64_t cBlockStride; // floats
    uint64_t bBlockStride; // floats
};

TileGeometry Geometry(const uint64_t* parameters)
{
    const uint64_t l = parameters[1];
    return {parameters[0] / 4, l, (parameters[2] + 3) / 4, parameters[3] / 4,
            l * 4 + parameters[5] / 4};
}

// Columns [0, count) of one tile, COLUMNS accumulators at a time; every
// output is its own ordered sum over k, so the grouping leaves results alone.
template <int COLUMNS>
void MultiplyColumns(float* c, const float* a, const float* b, uint64_t aRowStride, uint64_t l)
{
    __m128 sums[COLUMNS];
    for (int x = 0; x < COLUMNS; ++x)
        sums[x] = l ? _mm_mul_ps(_mm_set1_ps(a[x]), _mm_loadu_ps(b)) : _mm_setzero_ps();
    for (uint64_t k = 1; k < l; ++k) {
        const __m128 bk = _mm_loadu_ps(b + 4 * k);
        const float* ak = a + k * aRowStride;
        for (int x = 0; x < COLUMNS; ++x)
            sums[x] = _mm_add_ps(sums[x], _mm_mul_ps(_mm_set1_ps(ak[x]), bk));
    }
    for (int x = 0; x < COLUMNS; ++x)
        _mm_storeu_ps(c + 4 * x, sums[x]);
}

void PostProcess(float* c, uint64_t columns, const TileGeometry& g, const float* post,
                 const float* bias)
{
    if (!post)
        return;
    const __m128 lower = _mm_set1_ps(post[2]);
    const __m128 upper = _mm_set1_ps(post[3]);
    for (uint64_t y = 0; y < g.blocks; ++y) {
        float* cy = c + y * g.cBlockStride;
        const __m128 b = bias ? _mm_loadu_ps(bias + 4 * y) : _mm_setzero_ps();
        for (uint64_t x = 0; x < columns; ++x) {
            __m128 v = _mm_loadu_ps(cy + 4 * x);
            if (bias)
                v = _mm_add_ps(v, b);
            _mm_storeu_ps(cy + 4 * x, _mm_min_ps(_mm_max_ps(v, lower), upper));
        }
    }
}

} // namespace

void PackTileE12(float* dst, const float* src, uint64_t columns, uint64_t l,
                 uint64_t srcBlockStride)
{
    const auto element = [&](uint64_t x, uint64_t k) {
        return src[((k / 4) * srcBlockStride + x) * 4 + k % 4];
    };
    const uint64_t full = columns / kTile * kTile;
    for (uint64_t t = 0; t < full; t += kTile) {
        float* tile = dst + t * l;
        for (uint64_t k = 0; k < l; ++k) {
            for (int x = 0; x < kTile; ++x)
                tile[k * kTile + uint64_t(x)] = element(t + uint64_t(x), k);
        }
    }
    const uint64_t rest = columns - full;
    float* remainder = dst + full * l;
    for (uint64_t k = 0; k < l; ++k) {
        for (uint64_t x = 0; x < rest; ++x)
            remainder[k * rest + x] = element(full + x, k);
    }
}

void MatMulTileFull(float* c, const float* a, const float* b, const uint64_t* parameters,
                    const float* post, const float* bias)
{
    const TileGeometry g = Geometry(parameters);
    for (uint64_t y = 0; y < g.blocks; ++y)
        MultiplyColumns<kTile>(c + y * g.cBlockStride, a, b + y * g.bBlockStride, kTile, g.l);
    PostProcess(c, kTile, g, post, bias);
}

void MatMulTileRemain(float* c, const float* a, const float* b, uint64_t columns,
                      const uint64_t* parameters, const float* post, const float* bias)
{
    const TileGeometry g = Geometry(parameters);
    for (uint64_t y = 0; y < g.blocks; ++y) {
        float* cy = c + y * g.cBlockStride;
        const float* by = b + y * g.bBlockStride;
        uint64_t x = 0;
        if (columns - x >= 8) {
            MultiplyColumns<8>(cy, a, by, g.aRowStride, g.l);
            x += 8;
        }
        if (columns - x >= 4) {
            MultiplyColumns<4>(cy + 4 * x, a + x, by, g.aRowStride, g.l);
            x += 4;
        }
        for (; x < columns; ++x)
            MultiplyColumns<1>(cy + 4 * x, a + x, by, g.aRowStride, g.l);
    }
    PostProcess(c, columns, g, post, bias);
}
