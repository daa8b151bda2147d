/*
 * Converts 4:2:0 YUV images to RGBA in single-precision floating point, row by row.
 * EkcFloatYuv420ToRgba chooses once per image between an AVX2 loop and an SSE2 loop and hands each
 * row over as an SFloatYuvRow. Both loops do full groups of pixels and leave the rest to
 * convertTail. All three multiply and add in the same order, so that a pixel comes out the same
 * whichever of them made it. An atomic flag, shared by all conversions, can turn the AVX2 loop
 * off.
 */
#include "engine/render/image/EkFloatYuvToRgba.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Atomic because one thread may set it while another is converting.
std::atomic<bool> g_forceBaselineFloatYuv{false};

// The reciprocal a GPU multiplies 8-bit codes by to read them as fractions.
constexpr float kInverseLargestCode = 1.0f / 255.0f;
// Alpha 255 in the top byte, which is the fourth byte in memory on a little-endian processor.
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

// One row's samples and conversion.
struct SFloatYuvRow {
    const uint8_t* luma;
    // The chroma samples that go with offsets[1] and offsets[2]; step is the distance in bytes
    // from one sample to the next of the same kind. The row only borrows its pointers.
    const uint8_t* first;
    const uint8_t* second;
    int32_t step;
    uint8_t* rgba;
    uint32_t width;
};

// Clamping first keeps the result in 0..255, so it fits its byte. lrint follows the current
// rounding mode, by default to nearest with ties to even, as the vector conversions do: 0.5 gives
// 127.5, stored as 128.
uint32_t storedChannel(float value)
{
    return uint32_t(std::lrint(std::min(std::max(value, 0.0f), 1.0f) * 255.0f));
}

// The pixels from `x` on, one at a time.
void convertTail(const SFloatYuvRow& row, uint32_t x, const SEkFloatYuvToRgb& k)
{
    const float* c = k.columns;
    for (; x < row.width; ++x) {
        const size_t at = size_t(x / 2) * size_t(row.step);
        const float y = float(row.luma[x]) * kInverseLargestCode - k.offsets[0];
        const float u = float(row.first[at]) * kInverseLargestCode - k.offsets[1];
        const float v = float(row.second[at]) * kInverseLargestCode - k.offsets[2];
        uint32_t pixel = kOpaqueAlpha;
        for (int channel = 0; channel < 3; ++channel) {
            // The matrix is stored by columns: entries 0..2 weigh y, 3..5 weigh u and 6..8 weigh
            // v. Float addition is not associative, so the terms are added in the order the vector
            // loops use; regrouping them could change the last bit and now and then a stored byte.
            float sum = c[channel] * y;
            sum = sum + c[3 + channel] * u;
            sum = sum + c[6 + channel] * v;
            pixel |= storedChannel(sum * k.gain) << (8 * channel);
        }
        std::memcpy(row.rgba + 4 * size_t(x), &pixel, 4);
    }
}

// Four pixels a vector.
struct SSse2Constants {
    // Each number is repeated across all four lanes. The set is built once per row, before the
    // loop.
    __m128 inverse, offsets[3], columns[9], gain, zero, one, largest;
};

SSse2Constants sse2Constants(const SEkFloatYuvToRgb& k)
{
    SSse2Constants made;
    made.inverse = _mm_set1_ps(kInverseLargestCode);
    for (int i = 0; i < 3; ++i)
        made.offsets[i] = _mm_set1_ps(k.offsets[i]);
    for (int i = 0; i < 9; ++i)
        made.columns[i] = _mm_set1_ps(k.columns[i]);
    made.gain = _mm_set1_ps(k.gain);
    made.zero = _mm_setzero_ps();
    made.one = _mm_set1_ps(1.0f);
    made.largest = _mm_set1_ps(255.0f);
    return made;
}

__m128i storedChannelSse2(__m128 sum, const SSse2Constants& k, int channel)
{
    // The clamp has to come before the shift: 1.2 would become 306, or 0x132, whose ninth bit
    // would be or-ed into the next channel.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(_mm_mul_ps(sum, k.gain), k.zero), k.one);
    return _mm_slli_epi32(_mm_cvtps_epi32(_mm_mul_ps(clamped, k.largest)), 8 * channel);
}

void convertRowSse2(const SFloatYuvRow& row, const SEkFloatYuvToRgb& conversion)
{
    const SSse2Constants k = sse2Constants(conversion);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int32_t(kOpaqueAlpha));
    uint32_t x = 0;
    for (; x + 4 <= row.width; x += 4) {
        int32_t four;
        std::memcpy(&four, row.luma + x, 4);
        const __m128i lumaWords = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
        const __m128 y =
            _mm_sub_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lumaWords, zero)), k.inverse),
                       k.offsets[0]);
        // Four pixels use two chroma samples: x = 4 with step 2 gives at = 4 and next = 6.
        // Fetching them by index works for any step and reads nothing beyond the second sample.
        const size_t at = size_t(x / 2) * size_t(row.step), next = at + size_t(row.step);
        const auto chroma = [&](const uint8_t* samples, const __m128& offset) {
            const __m128i codes =
                _mm_setr_epi32(samples[at], samples[at], samples[next], samples[next]);
            return _mm_sub_ps(_mm_mul_ps(_mm_cvtepi32_ps(codes), k.inverse), offset);
        };
        const __m128 u = chroma(row.first, k.offsets[1]);
        const __m128 v = chroma(row.second, k.offsets[2]);
        __m128i pixels = alpha;
        for (int channel = 0; channel < 3; ++channel) {
            __m128 sum = _mm_mul_ps(k.columns[channel], y);
            sum = _mm_add_ps(sum, _mm_mul_ps(k.columns[3 + channel], u));
            sum = _mm_add_ps(sum, _mm_mul_ps(k.columns[6 + channel], v));
            pixels = _mm_or_si128(pixels, storedChannelSse2(sum, k, channel));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row.rgba + 4 * size_t(x)), pixels);
    }
    // Here x is a multiple of 4, so the tail starts on a fresh chroma sample. A row narrower than
    // 4 pixels is done entirely by the tail.
    convertTail(row, x, conversion);
}

// Eight pixels a vector. The helpers carry the target themselves so that
// they inline into the AVX2 loop; no FMA, whose single rounding would
// differ from the GPU's products and sums.
#define EK_AVX2 __attribute__((target("avx2")))

struct SAvx2Constants {
    __m256 inverse, offsets[3], columns[9], gain, zero, one, largest;
};

EK_AVX2 SAvx2Constants avx2Constants(const SEkFloatYuvToRgb& k)
{
    SAvx2Constants made;
    made.inverse = _mm256_set1_ps(kInverseLargestCode);
    for (int i = 0; i < 3; ++i)
        made.offsets[i] = _mm256_set1_ps(k.offsets[i]);
    for (int i = 0; i < 9; ++i)
        made.columns[i] = _mm256_set1_ps(k.columns[i]);
    made.gain = _mm256_set1_ps(k.gain);
    made.zero = _mm256_setzero_ps();
    made.one = _mm256_set1_ps(1.0f);
    made.largest = _mm256_set1_ps(255.0f);
    return made;
}

EK_AVX2 inline __m256 fractionsAvx2(__m128i codes, const SAvx2Constants& k, const __m256& offset)
{
    // The widening takes the low eight bytes of codes and fills both 128-bit halves in pixel
    // order, so no permute is needed before the store.
    return _mm256_sub_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(codes)), k.inverse),
                         offset);
}

EK_AVX2 inline __m256i storedChannelAvx2(__m256 sum, const SAvx2Constants& k, int channel)
{
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(sum, k.gain), k.zero), k.one);
    return _mm256_slli_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(clamped, k.largest)), 8 * channel);
}

EK_AVX2 void convertRowAvx2(const SFloatYuvRow& row, const SEkFloatYuvToRgb& conversion)
{
    const SAvx2Constants k = avx2Constants(conversion);
    const __m256i alpha = _mm256_set1_epi32(int32_t(kOpaqueAlpha));
    // Each of four chroma samples twice: from every other byte of eight
    // (pairs in one plane) or from four consecutive bytes.
    const bool paired = row.step == 2 && row.second == row.first + 1;
    // An index of -1 has its high bit set, which makes the shuffle write zero. Only the low eight
    // bytes are used afterwards.
    const __m128i doubled = _mm_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i firstOfPairs =
        _mm_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i secondOfPairs =
        _mm_setr_epi8(1, 1, 3, 3, 5, 5, 7, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    uint32_t x = 0;
    // When the samples are neither consecutive nor pairs led by `first`, for instance when second
    // lies one byte before first, the loop does not run and convertTail does the whole row.
    for (; (paired || row.step == 1) && x + 8 <= row.width; x += 8) {
        const __m256 y = fractionsAvx2(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.luma + x)), k, k.offsets[0]);
        __m128i first, second;
        if (paired) {
            // Pair x / 2 starts at byte x, and the eight bytes read are exactly the four pairs
            // these eight pixels use.
            const __m128i pairs = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.first + x));
            first = _mm_shuffle_epi8(pairs, firstOfPairs);
            second = _mm_shuffle_epi8(pairs, secondOfPairs);
        }
        else {
            int32_t four;
            // Copying just four bytes keeps the read inside the row at the end of a plane.
            std::memcpy(&four, row.first + x / 2, 4);
            first = _mm_shuffle_epi8(_mm_cvtsi32_si128(four), doubled);
            std::memcpy(&four, row.second + x / 2, 4);
            second = _mm_shuffle_epi8(_mm_cvtsi32_si128(four), doubled);
        }
        const __m256 u = fractionsAvx2(first, k, k.offsets[1]);
        const __m256 v = fractionsAvx2(second, k, k.offsets[2]);
        __m256i pixels = alpha;
        for (int channel = 0; channel < 3; ++channel) {
            __m256 sum = _mm256_mul_ps(k.columns[channel], y);
            sum = _mm256_add_ps(sum, _mm256_mul_ps(k.columns[3 + channel], u));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(k.columns[6 + channel], v));
            pixels = _mm256_or_si256(pixels, storedChannelAvx2(sum, k, channel));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.rgba + 4 * size_t(x)), pixels);
    }
    convertTail(row, x, conversion);
}

bool processorHasAvx2()
{
    // A local static is initialised once, even when several threads enter together, so later calls
    // only read the stored answer.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

} // namespace

void EkcFloatYuv420ToRgba(const SEkImagePlanes& source, int32_t chromaStep, uint8_t* rgba,
                          int32_t rgbaLineSize, uint32_t width, uint32_t height,
                          const SEkFloatYuvToRgb& conversion)
{
    // Read once, so a change of the flag during the conversion does not split an image between the
    // two loops.
    const bool wide = EkWideFloatYuvToRgbaActive();
    for (uint32_t y = 0; y < height; ++y) {
        const ptrdiff_t chromaRow = ptrdiff_t(y / 2);
        // Two luma rows share a chroma row. Offsets are computed as ptrdiff_t, so a negative line
        // size steps upwards through an image. For pairs in one plane, planes[1] and planes[2]
        // point one byte apart, with equal line sizes and a step of 2.
        SFloatYuvRow row{source.planes[0] + ptrdiff_t(y) * source.lineSizes[0],
                         source.planes[1] + chromaRow * source.lineSizes[1],
                         source.planes[2] + chromaRow * source.lineSizes[2],
                         chromaStep,
                         rgba + ptrdiff_t(y) * rgbaLineSize,
                         width};
        if (wide)
            convertRowAvx2(row, conversion);
        else
            convertRowSse2(row, conversion);
    }
}

// Takes effect from the next image on. Relaxed order is enough, since no other data is handed over
// through the flag.
void EkForceBaselineFloatYuvToRgba(bool force)
{
    g_forceBaselineFloatYuv.store(force, std::memory_order_relaxed);
}

// This has to hold before convertRowAvx2 runs, because a processor without AVX2 cannot execute its
// instructions. The flag can only turn the wide loop off, never force it on.
bool EkWideFloatYuvToRgbaActive()
{
    return processorHasAvx2() && !g_forceBaselineFloatYuv.load(std::memory_order_relaxed);
}
