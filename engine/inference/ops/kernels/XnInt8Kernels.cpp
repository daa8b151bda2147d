/*
 * Converts between float and int8 data and runs the int8 convolution tile, using SSE2 with an AVX2
 * path for the tile. The convolution multiplies 16-bit pixels and weights, the width WidenInt8
 * produces, into 32-bit sums; StoreTile then adds the bias, scales, rounds and packs them to
 * bytes. Both paths read the same operand layout and share StoreTile, so a change to either layout
 * or rounding must keep them in step.
 */
#include "engine/inference/ops/kernels/XnInt8Kernels.h"

#include "engine/inference/ops/kernels/XnKernelPaths.h"

#include <immintrin.h>

#include <cstring>

namespace {

// One block of 4 lanes as 32-bit integers, rounded half away from zero.
inline __m128i Rounded(const float* src, __m128 scale)
{
    // Adding 0.5 with the sign of t and then truncating rounds halves outwards: -2.5 becomes -3.0
    // and then -3, while 2.4 becomes 2.9 and then 2.
    const __m128 t = _mm_mul_ps(_mm_loadu_ps(src), scale);
    const __m128 sign = _mm_and_ps(t, _mm_set1_ps(-0.0f));
    return _mm_cvttps_epi32(_mm_add_ps(t, _mm_or_ps(_mm_set1_ps(0.5f), sign)));
}

// Two blocks saturated to 16 bits, then to the 8-bit range, then clamped.
inline __m128i Clamped16(__m128i first, __m128i second, __m128i lower, __m128i upper)
{
    // Packing keeps the order, with first in the low four lanes. After the clamp each value fits a
    // byte, so the callers' later pack to 8 bits changes nothing. The upper limit is applied last.
    __m128i values = _mm_packs_epi32(first, second);
    values = _mm_min_epi16(_mm_max_epi16(values, _mm_set1_epi16(-128)), _mm_set1_epi16(127));
    return _mm_min_epi16(_mm_max_epi16(values, lower), upper);
}

} // namespace

void QuantizeFloatToInt8C4(const float* src, int8_t* dst, int blocks, const float* scale,
                           int8_t lower, int8_t upper)
{
    const __m128 scales = _mm_loadu_ps(scale);
    const __m128i low = _mm_set1_epi16(lower);
    const __m128i high = _mm_set1_epi16(upper);
    int z = 0;
    // Four blocks are 16 floats and fill one 16-byte store; the same four scales apply to every
    // block.
    for (; z + 4 <= blocks; z += 4) {
        const float* block = src + 4 * z;
        const __m128i first =
            Clamped16(Rounded(block, scales), Rounded(block + 4, scales), low, high);
        const __m128i second =
            Clamped16(Rounded(block + 8, scales), Rounded(block + 12, scales), low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * z), _mm_packs_epi16(first, second));
    }
    for (; z < blocks; ++z) {
        // A single block is padded with zeros to fill the 16-bit vector, and only its own four
        // bytes are copied out, so nothing past the last block is written.
        const __m128i one = Clamped16(Rounded(src + 4 * z, scales), _mm_setzero_si128(), low, high);
        const int packed = _mm_cvtsi128_si32(_mm_packs_epi16(one, one));
        std::memcpy(dst + 4 * z, &packed, 4);
    }
}

void ReluInt8(int8_t* dst, const int8_t* src, int bytes)
{
    const __m128i zero = _mm_setzero_si128();
    // SSE2 has no signed byte maximum, so a comparison mask does the work: 5 is kept by an
    // all-ones mask and -3 is cleared to 0.
    const auto relu = [&](__m128i v) { return _mm_and_si128(v, _mm_cmpgt_epi8(v, zero)); };
    int k = 0;
    for (; k + 16 <= bytes; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), relu(v));
    }
    // The rest is below 16, so its bits say which smaller chunks are due: 28 bytes run as 16, 8
    // and 4. The smallest chunk is four bytes, so bytes must be a multiple of 4.
    const int remaining = bytes - k;
    if (remaining & 8) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + k));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + k), relu(v));
        k += 8;
    }
    if (remaining & 4) {
        int word;
        std::memcpy(&word, src + k, 4);
        word = _mm_cvtsi128_si32(relu(_mm_cvtsi32_si128(word)));
        std::memcpy(dst + k, &word, 4);
    }
}

namespace {

// Rounded half away from zero and held to [lowest, 127], as 32-bit lanes.
inline __m128i Requantized(__m128i values, __m128 scale, __m128 lowest)
{
    // Rounds by the same signed 0.5 as Rounded, so 10 * 0.25 = 2.5 gives 3. The limits are applied
    // while the value is still a float, which keeps the conversion to integer within range.
    const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(values), scale);
    const __m128 sign = _mm_and_ps(t, _mm_set1_ps(-0.0f));
    const __m128 rounded = _mm_add_ps(t, _mm_or_ps(_mm_set1_ps(0.5f), sign));
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(rounded, lowest), _mm_set1_ps(127.0f)));
}

// Lane l of the result is the sum of the four lanes of sums[l].
inline __m128i HorizontalSums(const __m128i sums[4])
{
    // This is a transpose followed by additions: the unpacks gather element 0 of all four inputs
    // into one vector, element 1 into the next, and so on, and adding the four vectors gives each
    // input's total in its own lane.
    const __m128i t0 = _mm_unpacklo_epi32(sums[0], sums[1]);
    const __m128i t1 = _mm_unpackhi_epi32(sums[0], sums[1]);
    const __m128i t2 = _mm_unpacklo_epi32(sums[2], sums[3]);
    const __m128i t3 = _mm_unpackhi_epi32(sums[2], sums[3]);
    const __m128i a = _mm_add_epi32(_mm_unpacklo_epi64(t0, t2), _mm_unpackhi_epi64(t0, t2));
    const __m128i b = _mm_add_epi32(_mm_unpacklo_epi64(t1, t3), _mm_unpackhi_epi64(t1, t3));
    return _mm_add_epi32(a, b);
}

// Adds the biases, requantises the 4 pixels and stores their 16 bytes.
inline void StoreTile(int8_t* dst, const __m128i pixels[4], const int32_t* bias, const float* scale)
{
    const __m128i biases = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bias));
    const __m128 scales = _mm_loadu_ps(scale);
    // With -127 as the floor, the convolution output is symmetric and never holds -128.
    const __m128 lowest = _mm_set1_ps(-127.0f);
    __m128i r[4];
    for (int p = 0; p < 4; ++p)
        r[p] = Requantized(_mm_add_epi32(pixels[p], biases), scales, lowest);
    // The values already lie within [-127, 127], so the packs only narrow them. The bytes come out
    // pixel by pixel, four output lanes each.
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(r[0], r[1]), _mm_packs_epi32(r[2], r[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
}

// One output block on SSE2: per pixel, four lanes of partial sums per
// output lane, reduced once at the end.
void ConvInt8BlockBaseline(int8_t* dst, const int16_t* column, const int16_t* weights,
                           const int32_t* bias, const float* scale, int kBlocks)
{
    __m128i pixels[4];
    for (int p = 0; p < 4; ++p) {
        __m128i sums[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                           _mm_setzero_si128()};
        for (int b = 0; b < kBlocks; ++b) {
            // Per input block the column holds 16 values for each of 4 pixels, and the weights
            // hold 16 values for each of 4 output lanes, so both advance by 64 values per block.
            const auto* row = reinterpret_cast<const __m128i*>(column + (b * 4 + p) * 16);
            const __m128i low = _mm_loadu_si128(row), high = _mm_loadu_si128(row + 1);
            for (int l = 0; l < 4; ++l) {
                const auto* w = reinterpret_cast<const __m128i*>(weights + (b * 4 + l) * 16);
                // The multiply-add forms eight 16-bit products and adds neighbours into four
                // 32-bit lanes; two of them cover the 16 values of a row.
                sums[l] = _mm_add_epi32(sums[l], _mm_madd_epi16(low, _mm_loadu_si128(w)));
                sums[l] = _mm_add_epi32(sums[l], _mm_madd_epi16(high, _mm_loadu_si128(w + 1)));
            }
        }
        pixels[p] = HorizontalSums(sums);
    }
    StoreTile(dst, pixels, bias, scale);
}

// The four output lanes of one 8-lane partial-sum set per lane, reduced.
__attribute__((target("avx2"))) inline __m128i ReduceWide(const __m256i sums[4])
{
    // The horizontal adds work within each 128-bit half, leaving one partial sum per input in each
    // half in the order 0 to 3. Adding the two halves completes them.
    const __m256i pairs =
        _mm256_hadd_epi32(_mm256_hadd_epi32(sums[0], sums[1]), _mm256_hadd_epi32(sums[2], sums[3]));
    return _mm_add_epi32(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
}

__attribute__((target("avx2"))) inline __m256i Accumulate(__m256i sum, __m256i a, __m256i b)
{
    // Carries the same target attribute as its caller, which the compiler needs in order to inline
    // it there.
    return _mm256_add_epi32(sum, _mm256_madd_epi16(a, b));
}

// Two pixels at a time, so that the 8 accumulators and the operands stay in
// registers.
__attribute__((target("avx2"))) inline void ConvInt8BlockWide(int8_t* dst, const int16_t* column,
                                                              const int16_t* weights,
                                                              const int32_t* bias,
                                                              const float* scale, int kBlocks)
{
    __m128i pixels[4];
    // A row of 16 values fills one 256-bit register, so c0 is pixel p and c1 is pixel p + 1. The f
    // sums belong to the first pixel and the s sums to the second, one per output lane. Eight
    // sums, two rows and four weight vectors take 14 registers.
    for (int p = 0; p < 4; p += 2) {
        __m256i f0 = _mm256_setzero_si256(), f1 = f0, f2 = f0, f3 = f0;
        __m256i s0 = f0, s1 = f0, s2 = f0, s3 = f0;
        for (int b = 0; b < kBlocks; ++b) {
            const auto* rows = reinterpret_cast<const __m256i*>(column + (b * 4 + p) * 16);
            const __m256i c0 = _mm256_loadu_si256(rows), c1 = _mm256_loadu_si256(rows + 1);
            const auto* w = reinterpret_cast<const __m256i*>(weights + b * 64);
            const __m256i w0 = _mm256_loadu_si256(w), w1 = _mm256_loadu_si256(w + 1);
            const __m256i w2 = _mm256_loadu_si256(w + 2), w3 = _mm256_loadu_si256(w + 3);
            f0 = Accumulate(f0, c0, w0);
            f1 = Accumulate(f1, c0, w1);
            f2 = Accumulate(f2, c0, w2);
            f3 = Accumulate(f3, c0, w3);
            s0 = Accumulate(s0, c1, w0);
            s1 = Accumulate(s1, c1, w1);
            s2 = Accumulate(s2, c1, w2);
            s3 = Accumulate(s3, c1, w3);
        }
        const __m256i first[4] = {f0, f1, f2, f3}, second[4] = {s0, s1, s2, s3};
        pixels[p] = ReduceWide(first);
        pixels[p + 1] = ReduceWide(second);
    }
    StoreTile(dst, pixels, bias, scale);
}

__attribute__((target("avx2"))) void ConvInt8TileWide(int8_t* dst, long blockStep,
                                                      const int16_t* column, const int16_t* weights,
                                                      const int32_t* bias, const float* scale,
                                                      int outputBlocks, int kBlocks)
{
    // Every output block reads the same column but its own weights, bias and scale. With kBlocks
    // 2, block 1 starts at weight 128. blockStep counts bytes and must be at least 16, or
    // neighbouring blocks would overwrite each other.
    for (int o = 0; o < outputBlocks; ++o)
        ConvInt8BlockWide(dst + o * blockStep, column, weights + long(o) * kBlocks * 64,
                          bias + 4 * o, scale + 4 * o, kBlocks);
}

} // namespace

void WidenInt8(int16_t* dst, const int8_t* src, int count)
{
    // Works in whole groups of 16, so both buffers need room for count rounded up: a count of 20
    // reads and writes 32 elements.
    for (int k = 0; k < count; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        // The mask is all ones for negative bytes and serves as the high byte, which extends the
        // sign: -3 is 0xFD and becomes 0xFFFD.
        const __m128i sign = _mm_cmpgt_epi8(_mm_setzero_si128(), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_unpacklo_epi8(v, sign));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k + 8), _mm_unpackhi_epi8(v, sign));
    }
}

void RequantizeInt8C4(int8_t* dst, const int32_t* values, const float* scale, int blocks,
                      int8_t lowest)
{
    // The same four scales serve all blocks, and no bias is added here. The caller picks the
    // floor, so a lowest of 0 also removes negative values.
    const __m128 scales = _mm_loadu_ps(scale);
    const __m128 low = _mm_set1_ps(lowest);
    for (int z = 0; z < blocks; ++z) {
        const __m128i r = Requantized(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 4 * z)), scales, low);
        // r is packed with itself merely to fill the vector; just the low four bytes are stored.
        const __m128i words = _mm_packs_epi32(r, r);
        const int packed = _mm_cvtsi128_si32(_mm_packs_epi16(words, words));
        std::memcpy(dst + 4 * z, &packed, 4);
    }
}

void ConvInt8Tile(int8_t* dst, long blockStep, const int16_t* column, const int16_t* weights,
                  const int32_t* bias, const float* scale, int outputBlocks, int kBlocks)
{
    // The wide functions contain AVX2 instructions whatever flags the rest of the file is built
    // with, so they may run only behind this check. Integer sums do not depend on the order of
    // addition, so both paths pass equal totals to StoreTile.
    if (XnWideKernelsActive()) {
        ConvInt8TileWide(dst, blockStep, column, weights, bias, scale, outputBlocks, kBlocks);
        return;
    }
    for (int o = 0; o < outputBlocks; ++o)
        ConvInt8BlockBaseline(dst + o * blockStep, column, weights + long(o) * kBlocks * 64,
                              bias + 4 * o, scale + 4 * o, kBlocks);
}
