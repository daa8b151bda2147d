/*
 * Converts rows of pixels between YUV and RGB layouts with SSE2, four or eight pixels at a time.
 * Each kernel starts at the left edge, stops when fewer pixels than a full group remain, and
 * returns the count it finished, so the caller can carry on from that pixel. The kernels keep no
 * state; those that need weights load them as whole vectors from the fields of a coefficient
 * structure. The scalar loops that finish a row use element 0 of the same fields, so all lanes of
 * a field have to hold the same value for both parts to match.
 */
#include "engine/render/image/EkConversionKernels.h"

#include <emmintrin.h>

#include <cstring>

namespace {

__m128i lanes(const int16_t (&field)[8])
{
    // The aligned load faults on an address that is not a multiple of 16, so the coefficient
    // fields have to keep that alignment.
    return _mm_load_si128(reinterpret_cast<const __m128i*>(field));
}

// Four chroma samples, each repeated for the two pixels it serves, as
// 16-bit lanes.
__m128i chromaPairs(const uint8_t* samples, int step)
{
    __m128i bytes;
    if (step == 1) {
        int32_t four;
        std::memcpy(&four, samples, 4);
        bytes = _mm_cvtsi32_si128(four);
    }
    else {
        // Every other byte of seven: the U (or V) of four chroma pairs.
        uint8_t gathered[4] = {samples[0], samples[2], samples[4], samples[6]};
        // When samples points at the second byte of the pairs, samples[7] already lies past the
        // fourth pair and possibly past the row, so an eight-byte load would read too far.
        int32_t four;
        std::memcpy(&four, gathered, 4);
        bytes = _mm_cvtsi32_si128(four);
    }
    const __m128i doubled = _mm_unpacklo_epi8(bytes, bytes);
    return _mm_unpacklo_epi8(doubled, _mm_setzero_si128());
}

} // namespace

uint32_t EkcYuvToRgbRowSse2(const uint8_t* luma, const SEkChromaRow& chroma, uint8_t* out,
                            uint32_t width, const SEkYuvToRgbCoefficients& k, int pixelBytes)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lumaOffset = lanes(k.lumaOffset), chromaOffset = lanes(k.chromaOffset);
    const __m128i lumaScale = lanes(k.lumaScale), vToR = lanes(k.vToR), uToG = lanes(k.uToG),
                  vToG = lanes(k.vToG), uToB = lanes(k.uToB);
    const __m128i alpha = _mm_set1_epi8(char(0xFF));
    uint32_t x = 0;
    // Adding to x instead of subtracting from width keeps the test right for widths below 8, where
    // width - 8 would wrap around.
    for (; x + 8 <= width; x += 8) {
        const __m128i y8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma + x));
        // Fixed point: the sample is scaled by 32 here, the high half of the product divides by
        // 65536 and the last shift by 4, so a coefficient of 8192 stands for 1.0. A luma 100 above
        // the offset gives 3200, then 3200 * 8192 >> 16 = 400, then 400 >> 2 = 100. The largest
        // sample, 255 * 32 = 8160, fits a signed lane.
        const __m128i y = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(y8, zero), lumaOffset), 5);
        const size_t c = size_t(x / 2) * chroma.step;
        const __m128i u =
            _mm_slli_epi16(_mm_sub_epi16(chromaPairs(chroma.u + c, chroma.step), chromaOffset), 5);
        const __m128i v =
            _mm_slli_epi16(_mm_sub_epi16(chromaPairs(chroma.v + c, chroma.step), chromaOffset), 5);
        const __m128i yv = _mm_mulhi_epi16(y, lumaScale);
        const __m128i r = _mm_srai_epi16(_mm_adds_epi16(yv, _mm_mulhi_epi16(v, vToR)), 2);
        // U is taken off before V, saturating after each step. The scalar tail in yuvToRgb repeats
        // that order, which keeps the results equal even when a step saturates.
        const __m128i g = _mm_srai_epi16(
            _mm_subs_epi16(_mm_subs_epi16(yv, _mm_mulhi_epi16(u, uToG)), _mm_mulhi_epi16(v, vToG)),
            2);
        const __m128i b = _mm_srai_epi16(_mm_adds_epi16(yv, _mm_mulhi_epi16(u, uToB)), 2);
        // The unsigned pack clamps each channel to 0..255. Interleaving bytes and then 16-bit
        // units puts R, G, B, A in memory order.
        const __m128i rg = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), _mm_packus_epi16(g, g));
        const __m128i ba = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), alpha);
        alignas(16) uint8_t rgba[32];
        _mm_store_si128(reinterpret_cast<__m128i*>(rgba), _mm_unpacklo_epi16(rg, ba));
        _mm_store_si128(reinterpret_cast<__m128i*>(rgba + 16), _mm_unpackhi_epi16(rg, ba));
        uint8_t* pixels = out + size_t(x) * pixelBytes;
        if (pixelBytes == 4) {
            std::memcpy(pixels, rgba, 32);
        }
        else {
            // Copying three bytes drops the alpha; a four-byte copy would write one byte past the
            // eighth pixel.
            for (int i = 0; i < 8; ++i)
                std::memcpy(pixels + 3 * i, rgba + 4 * i, 3);
        }
    }
    return x;
}

uint32_t EkcSwapRedBlueRowSse2(const uint8_t* in, uint8_t* out, uint32_t width)
{
    const __m128i greenAlpha = _mm_set1_epi32(int32_t(0xFF00FF00));
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * size_t(x)));
        // Swapping the two 16-bit halves of each pixel puts blue where red
        // was and red where blue was; green and alpha stay as they were.
        const __m128i halvesSwapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xB1), 0xB1);
        // Bytes 1 2 3 4 are 3 4 1 2 after the swap. The mask takes 2 and 4 from p and the others
        // from the swapped copy, giving 3 2 1 4.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * size_t(x)),
                         _mm_or_si128(_mm_and_si128(p, greenAlpha),
                                      _mm_andnot_si128(greenAlpha, halvesSwapped)));
    }
    return x;
}

uint32_t EkcRgbaToArgbRowSse2(const uint8_t* in, uint8_t* out, uint32_t width)
{
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        // Little-endian pixels: R in the low byte; A moves from the top to the bottom.
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * size_t(x)));
        // A pixel read as 0xAABBGGRR becomes 0xBBGGRRAA, which is A, R, G, B in memory.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * size_t(x)),
                         _mm_or_si128(_mm_slli_epi32(p, 8), _mm_srli_epi32(p, 24)));
    }
    return x;
}

namespace {

__m128i lanes(const uint16_t (&field)[8])
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(field));
}

// Channel c (0 R, 1 G, 2 B) of eight RGBA pixels as 16-bit lanes.
__m128i channel16(__m128i first, __m128i second, int c)
{
    const __m128i low = _mm_set1_epi32(0xFF);
    __m128i a, b;
    switch (c) {
    case 0:
        a = _mm_and_si128(first, low), b = _mm_and_si128(second, low);
        break;
    case 1:
        a = _mm_and_si128(_mm_srli_epi32(first, 8), low);
        b = _mm_and_si128(_mm_srli_epi32(second, 8), low);
        break;
    default:
        a = _mm_and_si128(_mm_srli_epi32(first, 16), low);
        b = _mm_and_si128(_mm_srli_epi32(second, 16), low);
        break;
    }
    // The signed saturation of this pack never takes effect, since the masked values are at most
    // 255.
    return _mm_packs_epi32(a, b);
}

// Four 32-bit lanes of channel values times a weight, exact.
__m128i weighted(__m128i values32, const uint16_t (&weight)[8])
{
    // The high 16 bits of each lane are zero, so the pairwise product sum is
    // the plain product.
    return _mm_madd_epi16(values32, _mm_and_si128(lanes(weight), _mm_set1_epi32(0xFFFF)));
}

} // namespace

uint32_t EkcRgbaToLumaRowSse2(const uint8_t* in, uint8_t* luma, uint32_t width,
                              const SEkRgbToYuvCoefficients& k)
{
    const __m128i offset = _mm_load_si128(reinterpret_cast<const __m128i*>(k.lumaOffset));
    uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * size_t(x)));
        const __m128i second =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * size_t(x) + 16));
        // The sum stays below 65536: unsigned 16-bit lanes hold it exactly.
        const __m128i sum =
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(channel16(first, second, 0), lanes(k.yr)),
                                        _mm_mullo_epi16(channel16(first, second, 1), lanes(k.yg))),
                          _mm_mullo_epi16(channel16(first, second, 2), lanes(k.yb)));
        // The shift divides out a weight scale of 256: white, with weights adding up to 256, gives
        // 65280 >> 8 = 255. The offset is added per byte and wraps, so the weights have to leave
        // room for it.
        const __m128i y = _mm_packus_epi16(_mm_srli_epi16(sum, 8), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(luma + x), _mm_add_epi8(y, offset));
    }
    return x;
}

uint32_t EkcRgbaToChromaRowSse2(const uint8_t* top, const uint8_t* bottom,
                                const SEkChromaRow& chroma, uint32_t width,
                                const SEkRgbToYuvCoefficients& k)
{
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i half = _mm_set1_epi8(char(128));
    uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        __m128i averaged[2];
        // Rows are averaged before columns, and each average rounds up, as in the scalar code. The
        // order shows in the result: 0, 2 above 1, 1 gives the column values 1 and 2 and then 2,
        // while averaging along the rows first would give 1.
        for (int i = 0; i < 2; ++i) {
            const size_t at = 4 * size_t(x) + 16 * i;
            const __m128i rows =
                _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + at)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + at)));
            // Pixel 2j averaged with pixel 2j + 1, kept at the even pixels.
            averaged[i] = _mm_avg_epu8(rows, _mm_srli_si128(rows, 4));
        }
        // The four averaged pixels in order, one per 32-bit lane.
        const __m128i pixels =
            _mm_unpacklo_epi64(_mm_shuffle_epi32(averaged[0], _MM_SHUFFLE(3, 1, 2, 0)),
                               _mm_shuffle_epi32(averaged[1], _MM_SHUFFLE(3, 1, 2, 0)));
        const __m128i r = _mm_and_si128(pixels, low);
        const __m128i g = _mm_and_si128(_mm_srli_epi32(pixels, 8), low);
        const __m128i b = _mm_and_si128(_mm_srli_epi32(pixels, 16), low);
        // The multiply inside weighted() reads the weights as signed 16-bit numbers, so each has
        // to stay below 32768. The arithmetic shift rounds negative sums down, like the one in
        // chromaByte.
        const __m128i u = _mm_srai_epi32(
            _mm_sub_epi32(_mm_sub_epi32(weighted(b, k.ub), weighted(g, k.ug)), weighted(r, k.ur)),
            8);
        const __m128i v = _mm_srai_epi32(
            _mm_sub_epi32(_mm_sub_epi32(weighted(r, k.vr), weighted(g, k.vg)), weighted(b, k.vb)),
            8);
        // Clamped to -128..127 by the signed packs, then moved up by 128.
        const __m128i uv8 =
            _mm_add_epi8(_mm_packs_epi16(_mm_packs_epi32(u, v), _mm_setzero_si128()), half);
        // Bytes 0..3 are U and 4..7 are V. They are written one at a time because in an
        // interleaved row the other component lies between them.
        alignas(16) uint8_t samples[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(samples), uv8);
        const size_t c = size_t(x / 2) * chroma.step;
        for (int i = 0; i < 4; ++i) {
            chroma.u[c + i * chroma.step] = samples[i];
            chroma.v[c + i * chroma.step] = samples[4 + i];
        }
    }
    return x;
}
