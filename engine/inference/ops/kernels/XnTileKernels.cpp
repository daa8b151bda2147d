/*
 * Packs a left matrix into tiles of 12 columns and multiplies a tile with a right matrix held in
 * blocks of four channels. Both multiply entry points turn the parameter words into a
 * TileGeometry, write plain sums into C and then run one pass over the same C for bias and clamp.
 * The sums go through MultiplyBlocks, which picks the kernel by the number of blocks left and by
 * whether the wide path is active. The packers fix the row width that the kernels step by: 12
 * floats in a full tile, the leftover column count in the last one.
 */
#include "engine/inference/ops/kernels/XnTileKernels.h"

#include "engine/inference/ops/kernels/XnKernelPaths.h"

#include <immintrin.h>

namespace {

constexpr int kTile = 12;

struct TileGeometry {
    uint64_t aRowStride; // floats
    uint64_t l;
    uint64_t blocks;
    uint64_t cBlockStride; // floats
    uint64_t bBlockStride; // floats
};

// Byte counts become float counts and channels become whole blocks. With l = 8, 10 channels and 32
// extra bytes, there are (10 + 3) / 4 = 3 blocks, and B blocks lie 8 * 4 + 32 / 4 = 40 floats
// apart.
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
    // Step 0 is a plain product, not an addition to zero, so a product of -0 keeps its sign here.
    // With l = 0 neither matrix is read and the output is zero.
    for (int x = 0; x < COLUMNS; ++x)
        sums[x] = l ? _mm_mul_ps(_mm_set1_ps(a[x]), _mm_loadu_ps(b)) : _mm_setzero_ps();
    for (uint64_t k = 1; k < l; ++k) {
        const __m128 bk = _mm_loadu_ps(b + 4 * k);
        const float* ak = a + k * aRowStride;
#pragma GCC unroll 12
        for (int x = 0; x < COLUMNS; ++x)
            sums[x] = _mm_add_ps(sums[x], _mm_mul_ps(_mm_set1_ps(ak[x]), bk));
    }
    for (int x = 0; x < COLUMNS; ++x)
        _mm_storeu_ps(c + 4 * x, sums[x]);
}

// Two output blocks at once, 8 lanes (block y in the low half, y + 1 in the
// high half), with fused multiply-adds.
template <int COLUMNS>
__attribute__((target("avx2,fma"))) void MultiplyColumnsWide(float* c0, float* c1, const float* a,
                                                             const float* b0, const float* b1,
                                                             uint64_t aRowStride, uint64_t l)
{
    __m256 sums[COLUMNS];
#pragma GCC unroll 12
    for (int x = 0; x < COLUMNS; ++x)
        sums[x] = _mm256_setzero_ps();
    for (uint64_t k = 0; k < l; ++k) {
        // The low lanes follow block y and the high lanes block y + 1, so one broadcast of A
        // serves both blocks.
        const __m256 bk = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(b0 + 4 * k)),
                                               _mm_loadu_ps(b1 + 4 * k), 1);
        const float* ak = a + k * aRowStride;
#pragma GCC unroll 12
        for (int x = 0; x < COLUMNS; ++x)
            sums[x] = _mm256_fmadd_ps(_mm256_broadcast_ss(ak + x), bk, sums[x]);
    }
#pragma GCC unroll 12
    for (int x = 0; x < COLUMNS; ++x) {
        // The two halves go to separate addresses because the C blocks are cBlockStride apart, not
        // adjacent.
        _mm_storeu_ps(c0 + 4 * x, _mm256_castps256_ps128(sums[x]));
        _mm_storeu_ps(c1 + 4 * x, _mm256_extractf128_ps(sums[x], 1));
    }
}

// Four output blocks at once for N columns: blocks y and y + 1 share one
// 8-lane accumulator per column, y + 2 and y + 3 another, so every broadcast
// of A feeds two fused multiply-adds.
template <int N>
__attribute__((target("avx2,fma"))) void
MultiplyFourBlocksWide(float* c, uint64_t cStride, const float* a, const float* b, uint64_t bStride,
                       uint64_t aRowStride, uint64_t l)
{
    // Every loop over the columns is unrolled, so that the accumulators stay
    // in registers instead of going back to the stack at each step.
    __m256 low[N], high[N];
#pragma GCC unroll 6
    for (int x = 0; x < N; ++x)
        low[x] = high[x] = _mm256_setzero_ps();
    for (uint64_t k = 0; k < l; ++k) {
        const float* bk = b + 4 * k;
        const __m256 b01 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(bk)),
                                                _mm_loadu_ps(bk + bStride), 1);
        const __m256 b23 =
            _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(bk + 2 * bStride)),
                                 _mm_loadu_ps(bk + 3 * bStride), 1);
        const float* ak = a + k * aRowStride;
#pragma GCC unroll 12
        for (int x = 0; x < N; ++x) {
            const __m256 ax = _mm256_broadcast_ss(ak + x);
            low[x] = _mm256_fmadd_ps(ax, b01, low[x]);
            high[x] = _mm256_fmadd_ps(ax, b23, high[x]);
        }
    }
#pragma GCC unroll 6
    for (int x = 0; x < N; ++x) {
        _mm_storeu_ps(c + 4 * x, _mm256_castps256_ps128(low[x]));
        _mm_storeu_ps(c + cStride + 4 * x, _mm256_extractf128_ps(low[x], 1));
        _mm_storeu_ps(c + 2 * cStride + 4 * x, _mm256_castps256_ps128(high[x]));
        _mm_storeu_ps(c + 3 * cStride + 4 * x, _mm256_extractf128_ps(high[x], 1));
    }
}

// COLUMNS columns of four blocks, in groups of at most 6 columns.
template <int COLUMNS>
void MultiplyFourBlocks(float* c, const float* a, const float* b, uint64_t aRowStride,
                        const TileGeometry& g)
{
    // Six columns take 12 accumulators; with b01, b23 and the broadcast that makes 15 of the 16
    // AVX registers. A wider group would have to spill. Twelve columns therefore run as 6 + 6, and
    // eight as 6 + 2.
    constexpr int first = COLUMNS < 6 ? COLUMNS : 6;
    MultiplyFourBlocksWide<first>(c, g.cBlockStride, a, b, g.bBlockStride, aRowStride, g.l);
    // The next group starts 6 floats further in each row of A but 24 floats further in C, where a
    // column is a vector of 4. The row stride of A stays that of the whole tile.
    if constexpr (COLUMNS > 6)
        MultiplyFourBlocks<COLUMNS - 6>(c + 4 * 6, a + 6, b, aRowStride, g);
}

// Columns [0, COLUMNS) of every block: fours and pairs of blocks on the wide
// path when it is active, the rest on the exact one.
template <int COLUMNS>
void MultiplyBlocks(float* c, const float* a, const float* b, uint64_t aRowStride,
                    const TileGeometry& g)
{
    // y carries on from loop to loop, so each block is computed once. Seven blocks on the wide
    // path run as 0 to 3, then 4 and 5, then 6 alone with unfused arithmetic; without the wide
    // path all seven take the last loop.
    uint64_t y = 0;
    if (XnWideKernelsActive()) {
        for (; y + 4 <= g.blocks; y += 4)
            MultiplyFourBlocks<COLUMNS>(c + y * g.cBlockStride, a, b + y * g.bBlockStride,
                                        aRowStride, g);
        for (; y + 2 <= g.blocks; y += 2)
            MultiplyColumnsWide<COLUMNS>(c + y * g.cBlockStride, c + (y + 1) * g.cBlockStride, a,
                                         b + y * g.bBlockStride, b + (y + 1) * g.bBlockStride,
                                         aRowStride, g.l);
    }
    for (; y < g.blocks; ++y)
        MultiplyColumns<COLUMNS>(c + y * g.cBlockStride, a, b + y * g.bBlockStride, aRowStride,
                                 g.l);
}

void PostProcess(float* c, uint64_t columns, const TileGeometry& g, const float* post,
                 const float* bias)
{
    // A null `post` leaves the plain sums in C, even when a bias is given.
    if (!post)
        return;
    const __m128 lower = _mm_set1_ps(post[2]);
    const __m128 upper = _mm_set1_ps(post[3]);
    for (uint64_t y = 0; y < g.blocks; ++y) {
        float* cy = c + y * g.cBlockStride;
        // The bias is indexed by block, four floats each, and the same vector serves every column
        // of the block.
        const __m128 b = bias ? _mm_loadu_ps(bias + 4 * y) : _mm_setzero_ps();
        for (uint64_t x = 0; x < columns; ++x) {
            __m128 v = _mm_loadu_ps(cy + 4 * x);
            if (bias)
                v = _mm_add_ps(v, b);
            // Operand order matters: _mm_max_ps returns its second operand when either one is NaN,
            // so a NaN sum comes out as the lower bound. The upper bound is applied last and wins
            // if the two cross.
            _mm_storeu_ps(cy + 4 * x, _mm_min_ps(_mm_max_ps(v, lower), upper));
        }
    }
}

} // namespace

void PackTileE12(float* dst, const float* src, uint64_t columns, uint64_t l,
                 uint64_t srcBlockStride)
{
    // Rounded down to whole tiles: 29 columns give 24 in two tiles and leave 5 for the remainder.
    const uint64_t full = columns / kTile * kTile;
    for (uint64_t t = 0; t < full; t += kTile) {
        // t counts columns, not tiles, and each column takes l floats. With l = 5 the second tile
        // (t = 12) starts at float 60.
        float* tile = dst + t * l;
        // Each block of 4 k holds the tile's 12 columns as consecutive
        // vectors: three 4x4 transposes turn them into 4 rows of 12.
        for (uint64_t k0 = 0; k0 < l; k0 += 4) {
            const float* block = src + ((k0 / 4) * srcBlockStride + t) * 4;
            // The last source block is read whole, so its padding lanes must exist in memory, but
            // only the valid rows are written. With l = 6 the second round stores 2 rows; storing
            // 4 would run past the tile.
            const uint64_t rows = l - k0 < 4 ? l - k0 : 4;
            for (int g = 0; g < 3; ++g) {
                __m128 v[4] = {_mm_loadu_ps(block + 16 * g), _mm_loadu_ps(block + 16 * g + 4),
                               _mm_loadu_ps(block + 16 * g + 8), _mm_loadu_ps(block + 16 * g + 12)};
                // Before this, v[i] holds four k of one column; after it, v[j] holds row k0 + j of
                // four neighbouring columns, ready for its place at 4 * g in the tile row.
                _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
                for (uint64_t j = 0; j < rows; ++j)
                    _mm_storeu_ps(tile + (k0 + j) * kTile + 4 * g, v[j]);
            }
        }
    }
    const uint64_t rest = columns - full;
    // The full tiles take full * l floats, so the remainder follows them directly. Its rows are
    // `rest` floats wide without padding, and the multiply must be given that as the row stride of
    // A: 20 bytes for 5 columns.
    float* remainder = dst + full * l;
    for (uint64_t k = 0; k < l; ++k) {
        // Picks single lanes instead of whole vectors; k = 6 is lane 2 of source block 1.
        for (uint64_t x = 0; x < rest; ++x)
            remainder[k * rest + x] = src[((k / 4) * srcBlockStride + full + x) * 4 + k % 4];
    }
}

void PackTileE12FromRows(float* dst, const float* src, uint64_t columns, uint64_t l,
                         uint64_t rowStride)
{
    const uint64_t full = columns / kTile * kTile;
    // Whole vectors of 4 k only: a vector past the end of the last row would
    // read beyond the matrix.
    const uint64_t vectorRows = l / 4 * 4;
    for (uint64_t t = 0; t < full; t += kTile) {
        float* tile = dst + t * l;
        // Column x of the tile is source row t + x, so a tile draws on 12 consecutive source rows.
        const float* rows = src + t * rowStride;
        for (uint64_t k0 = 0; k0 < vectorRows; k0 += 4) {
            for (int g = 0; g < 3; ++g) {
                // Group g takes source rows 4 * g to 4 * g + 3, four values of k from each, and
                // the transpose turns them into columns.
                const float* first = rows + 4 * g * rowStride + k0;
                __m128 v[4] = {_mm_loadu_ps(first), _mm_loadu_ps(first + rowStride),
                               _mm_loadu_ps(first + 2 * rowStride),
                               _mm_loadu_ps(first + 3 * rowStride)};
                _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
                for (int j = 0; j < 4; ++j)
                    _mm_storeu_ps(tile + (k0 + j) * kTile + 4 * g, v[j]);
            }
        }
        // The last l % 4 values of each source row are copied one at a time; for l = 10 these are
        // k = 8 and 9.
        for (uint64_t k = vectorRows; k < l; ++k) {
            for (uint64_t x = 0; x < uint64_t(kTile); ++x)
                tile[k * kTile + x] = rows[x * rowStride + k];
        }
    }
    const uint64_t rest = columns - full;
    float* remainder = dst + full * l;
    for (uint64_t k = 0; k < l; ++k) {
        for (uint64_t x = 0; x < rest; ++x)
            remainder[k * rest + x] = src[(full + x) * rowStride + k];
    }
}

// The row stride of A is fixed at 12 here; parameter word 0 plays no part in a full tile.
void MatMulTileFull(float* c, const float* a, const float* b, const uint64_t* parameters,
                    const float* post, const float* bias)
{
    const TileGeometry g = Geometry(parameters);
    MultiplyBlocks<kTile>(c, a, b, kTile, g);
    PostProcess(c, kTile, g, post, bias);
}

void MatMulTileRemain(float* c, const float* a, const float* b, uint64_t columns,
                      const uint64_t* parameters, const float* post, const float* bias)
{
    const TileGeometry g = Geometry(parameters);
    uint64_t x = 0;
    // Greedy widths of 8, 4 and 1: 7 columns run as 4 + 1 + 1 + 1, and 11 as 8 + 1 + 1 + 1. x
    // never passes `columns`, so the unsigned differences cannot wrap.
    if (columns - x >= 8) {
        MultiplyBlocks<8>(c, a, b, g.aRowStride, g);
        x += 8;
    }
    if (columns - x >= 4) {
        MultiplyBlocks<4>(c + 4 * x, a + x, b, g.aRowStride, g);
        x += 4;
    }
    for (; x < columns; ++x)
        MultiplyBlocks<1>(c + 4 * x, a + x, b, g.aRowStride, g);
    // Runs once, after every group has stored its sums, so that bias and clamp are applied a
    // single time to each column.
    PostProcess(c, columns, g, post, bias);
}
