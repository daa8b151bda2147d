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

} // namespace

void EkcTransposeBlock8x8Bytes(const uint8_t* const rows[8], size_t offset, uint8_t* const out[8])
{
    const __m128i a0 = _mm_unpacklo_epi8(load8(rows[0] + offset), load8(rows[1] + offset));
    const __m128i a1 = _mm_unpacklo_epi8(load8(rows[2] + offset), load8(rows[3] + offset));
    const __m128i a2 = _mm_unpacklo_epi8(load8(rows[4] + offset), load8(rows[5] + offset));
    const __m128i a3 = _mm_unpacklo_epi8(load8(rows[6] + offset), load8(rows[7] + offset));
    // Columns 0-3 and 4-7 of rows 0-3, then of rows 4-7.
    const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
    const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
    const __m128i columns[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2),
                                _mm_unpacklo_epi32(b1, b3), _mm_unpackhi_epi32(b1, b3)};
    for (int i = 0; i < 4; ++i) {
        store8(out[2 * i], columns[i]);
        store8(out[2 * i + 1], _mm_srli_si128(columns[i], 8));
    }
}

void EkcTransposeBlock8x8Words(const uint8_t* const rows[8], size_t offset, uint8_t* const out[8])
{
    __m128i halves[2][4];
    for (int half = 0; half < 2; ++half) {
        const uint8_t* const* r = rows + 4 * half;
        const __m128i r0 = load16(r[0] + offset), r1 = load16(r[1] + offset);
        const __m128i r2 = load16(r[2] + offset), r3 = load16(r[3] + offset);
        const __m128i a0 = _mm_unpacklo_epi16(r0, r1), a1 = _mm_unpackhi_epi16(r0, r1);
        const __m128i a2 = _mm_unpacklo_epi16(r2, r3), a3 = _mm_unpackhi_epi16(r2, r3);
        // Columns (0, 1), (2, 3), (4, 5), (6, 7) of these four rows.
        halves[half][0] = _mm_unpacklo_epi32(a0, a2);
        halves[half][1] = _mm_unpackhi_epi32(a0, a2);
        halves[half][2] = _mm_unpacklo_epi32(a1, a3);
        halves[half][3] = _mm_unpackhi_epi32(a1, a3);
    }
    for (int i = 0; i < 4; ++i) {
        store16(out[2 * i], _mm_unpacklo_epi64(halves[0][i], halves[1][i]));
        store16(out[2 * i + 1], _mm_unpackhi_epi64(halves[0][i], halves[1][i]));
    }
}

void EkcTransposeBlock4x4Pixels(const uint8_t* const rows[4], size_t offset, uint8_t* const out[4])
{
    const __m128i r0 = load16(rows[0] + offset), r1 = load16(rows[1] + offset);
    const __m128i r2 = load16(rows[2] + offset), r3 = load16(rows[3] + offset);
    const __m128i a0 = _mm_unpacklo_epi32(r0, r1), a1 = _mm_unpackhi_epi32(r0, r1);
    const __m128i a2 = _mm_unpacklo_epi32(r2, r3), a3 = _mm_unpackhi_epi32(r2, r3);
    store16(out[0], _mm_unpacklo_epi64(a0, a2));
    store16(out[1], _mm_unpackhi_epi64(a0, a2));
    store16(out[2], _mm_unpacklo_epi64(a1, a3));
    store16(out[3], _mm_unpackhi_epi64(a1, a3));
}
