/*
 * Transposes sample grids with SSE2 by interleaving rows in registers until rows and columns have
 * changed places. One walker steps through the region in square blocks and passes each to a block
 * kernel fixed at compile time; the entry points differ in sample size and block side. Bytes go in
 * 16 x 16 blocks, with an 8 x 8 kernel for the strips left over. Loads and stores are unaligned,
 * so pointers and strides need no alignment. Source and destination must not overlap, because
 * blocks are written while later ones are still to be read.
 */
#include "engine/render/image/EkTransposeKernels.h"

#include <emmintrin.h>

namespace {

__m128i load8(const uint8_t* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

__m128i load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void store8(uint8_t* p, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

void store16(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

void transposeBlock8x8Bytes(const uint8_t* in, ptrdiff_t inStride, uint8_t* out,
                            ptrdiff_t outStride)
{
    // Each of these holds two rows interleaved: a0 is row 0 column 0, row 1 column 0, row 0 column
    // 1, row 1 column 1 and so on.
    const __m128i a0 = _mm_unpacklo_epi8(load8(in), load8(in + inStride));
    const __m128i a1 = _mm_unpacklo_epi8(load8(in + 2 * inStride), load8(in + 3 * inStride));
    const __m128i a2 = _mm_unpacklo_epi8(load8(in + 4 * inStride), load8(in + 5 * inStride));
    const __m128i a3 = _mm_unpacklo_epi8(load8(in + 6 * inStride), load8(in + 7 * inStride));
    // Columns 0-3 and 4-7 of rows 0-3, then of rows 4-7.
    const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
    const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
    // Each register now holds two complete columns of eight bytes, the even one in its low half.
    const __m128i columns[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2),
                                _mm_unpacklo_epi32(b1, b3), _mm_unpackhi_epi32(b1, b3)};
    for (int i = 0; i < 4; ++i) {
        store8(out + 2 * i * outStride, columns[i]);
        // The shift brings the odd column down to the low half, the only part store8 writes.
        store8(out + (2 * i + 1) * outStride, _mm_srli_si128(columns[i], 8));
    }
}

// Interleaving policies for transposeRegisterBlock. The element width equals the sample size, so a
// sample is never split, and low and high together keep every sample of both inputs.
struct SInterleaveBytes {
    static __m128i low(__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }
    static __m128i high(__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }
};

struct SInterleaveWords {
    static __m128i low(__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); }
    static __m128i high(__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }
};

struct SInterleavePixels {
    static __m128i low(__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); }
    static __m128i high(__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); }
};

// A block of n rows of 16 bytes, n samples each. Every round interleaves
// row k with row k + n / 2, which rotates the bits of a sample's position
// (row bits, then column bits) left by one; after log2(n) rounds the row and
// column bits have traded places. Unrolled so the block stays in registers.
template <typename Interleave, int n, int rounds>
inline __attribute__((always_inline)) void
transposeRegisterBlock(const uint8_t* in, ptrdiff_t inStride, uint8_t* out, ptrdiff_t outStride)
{
    __m128i x[n], t[n];
#pragma GCC unroll 16
    for (int k = 0; k < n; ++k)
        x[k] = load16(in + k * inStride);
#pragma GCC unroll 4
    for (int round = 0; round < rounds; ++round) {
#pragma GCC unroll 8
        for (int k = 0; k < n / 2; ++k) {
            // With n = 4, the sample at row 1, column 2 (bits 01 10) goes to row 3, column 0 (11
            // 00) in the first round and to row 2, column 1 (10 01) in the second.
            t[2 * k] = Interleave::low(x[k], x[k + n / 2]);
            t[2 * k + 1] = Interleave::high(x[k], x[k + n / 2]);
        }
#pragma GCC unroll 16
        // The round's results pass through t because row 2 * k + 1 may be one that a later k still
        // has to read.
        for (int k = 0; k < n; ++k)
            x[k] = t[k];
    }
#pragma GCC unroll 16
    for (int k = 0; k < n; ++k)
        store16(out + k * outStride, x[k]);
}

// Walks the region block by block, with the block transpose inlined.
template <void (*transposeBlock)(const uint8_t*, ptrdiff_t, uint8_t*, ptrdiff_t), uint32_t side,
          uint32_t bytes>
void transposeBlocks(const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                     ptrdiff_t destinationStride, uint32_t rows, uint32_t columns)
{
    // Remainders are not handled: a count that is not a multiple of side would make the last block
    // reach past the region. A count of 0 does nothing.
    for (uint32_t i = 0; i < rows; i += side) {
        const uint8_t* in = source + ptrdiff_t(i) * sourceStride;
        // The block at row i, column j lands at row j, column i, so in the destination j is scaled
        // by the stride and i by the sample size.
        for (uint32_t j = 0; j < columns; j += side)
            transposeBlock(in + size_t(j) * bytes, sourceStride,
                           destination + ptrdiff_t(j) * destinationStride + size_t(i) * bytes,
                           destinationStride);
    }
}

} // namespace

void EkcTransposeBytes(const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                       ptrdiff_t destinationStride, uint32_t rows, uint32_t columns)
{
    // Whole 16 x 16 blocks, then the strips of 8 left at the right and bottom.
    const uint32_t rows16 = rows / 16 * 16, columns16 = columns / 16 * 16;
    transposeBlocks<transposeRegisterBlock<SInterleaveBytes, 16, 4>, 16, 1>(
        source, sourceStride, destination, destinationStride, rows16, columns16);
    // The right strip, 0 or 8 columns wide: source columns from columns16 on become destination
    // rows from columns16 on.
    transposeBlocks<transposeBlock8x8Bytes, 8, 1>(
        source + columns16, sourceStride, destination + ptrdiff_t(columns16) * destinationStride,
        destinationStride, rows16, columns - columns16);
    // The bottom strip spans all columns and so includes the corner the right strip left out. A 24
    // x 24 region takes one 16 x 16 block, two 8 x 8 blocks on the right and three here.
    transposeBlocks<transposeBlock8x8Bytes, 8, 1>(source + ptrdiff_t(rows16) * sourceStride,
                                                  sourceStride, destination + rows16,
                                                  destinationStride, rows - rows16, columns);
}

void EkcTransposeWords(const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                       ptrdiff_t destinationStride, uint32_t rows, uint32_t columns)
{
    transposeBlocks<transposeRegisterBlock<SInterleaveWords, 8, 3>, 8, 2>(
        source, sourceStride, destination, destinationStride, rows, columns);
}

void EkcTransposePixels(const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                        ptrdiff_t destinationStride, uint32_t rows, uint32_t columns)
{
    transposeBlocks<transposeRegisterBlock<SInterleavePixels, 4, 2>, 4, 4>(
        source, sourceStride, destination, destinationStride, rows, columns);
}
