#include "engine/inference/ops/kernels/XnInt8Kernels.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// One block of 4 lanes as 32-bit integers, rounded half away from zero.
inline __m128i Rounded(const float* src, __m128 scale)
{
    const __m128 t = _mm_mul_ps(_mm_loadu_ps(src), scale);
    const __m128 sign = _mm_and_ps(t, _mm_set1_ps(-0.0f));
    return _mm_cvttps_epi32(_mm_add_ps(t, _mm_or_ps(_mm_set1_ps(0.5f), sign)));
}

// Two blocks saturated to 16 bits, then to the 8-bit range, then clamped.
inline __m128i Clamped16(__m128i first, __m128i second, __m128i lower, __m128i upper)
{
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
    for (; z + 4 <= blocks; z += 4) {
        const float* block = src + 4 * z;
        const __m128i first =
            Clamped16(Rounded(block, scales), Rounded(block + 4, scales), low, high);
        const __m128i second =
            Clamped16(Rounded(block + 8, scales), Rounded(block + 12, scales), low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * z), _mm_packs_epi16(first, second));
    }
    for (; z < blocks; ++z) {
        const __m128i one = Clamped16(Rounded(src + 4 * z, scales), _mm_setzero_si128(), low, high);
        const int packed = _mm_cvtsi128_si32(_mm_packs_epi16(one, one));
        std::memcpy(dst + 4 * z, &packed, 4);
    }
}

void ReluInt8(int8_t* dst, const int8_t* src, int bytes)
{
    const __m128i zero = _mm_setzero_si128();
    const auto relu = [&](__m128i v) { return _mm_and_si128(v, _mm_cmpgt_epi8(v, zero)); };
    int k = 0;
    for (; k + 16 <= bytes; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), relu(v));
    }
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
