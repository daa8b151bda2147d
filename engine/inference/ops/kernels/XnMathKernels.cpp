/*
 * Computes exp(-x) over an array by splitting the argument into n * ln 2 + r, evaluating a
 * polynomial in r and applying 2^n through the exponent field. ExpNegLine hands pairs of 4-lane
 * vectors to the 8-lane path when it is active, the other whole vectors to SSE2 and the last
 * elements to the scalar rule. The vector paths round n where the scalar one truncates it, so an
 * element's low bits can depend on its position.
 */
#include "engine/inference/ops/kernels/XnMathKernels.h"

#include "engine/inference/ops/kernels/XnKernelPaths.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float FromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct ExpConstants {
    float ln2;
    float invLn2;
};

const ExpConstants& Constants()
{
    // A function-local static: initialised once, safely across threads.
    static const ExpConstants constants = [] {
        const float ln2 = std::log(2.0f);
        return ExpConstants{ln2, 1.0f / ln2};
    }();
    return constants;
}

const float kC5 = FromBits(0x3C088889); // 1/120
const float kC4 = FromBits(0x3D2AAAAB); // 1/24
const float kC3 = FromBits(0x3E2AAAAB); // 1/6
constexpr float kClamp = 87.0f;

// Horner's scheme from the highest coefficient down. ExpNegVectorsWide repeats this order of
// separate multiplies and adds, so a change here must be made there too.
inline __m128 Polynomial(__m128 r)
{
    __m128 p = _mm_add_ps(_mm_mul_ps(r, _mm_set1_ps(kC5)), _mm_set1_ps(kC4));
    p = _mm_add_ps(_mm_mul_ps(p, r), _mm_set1_ps(kC3));
    p = _mm_add_ps(_mm_mul_ps(p, r), _mm_set1_ps(0.5f));
    p = _mm_add_ps(_mm_mul_ps(p, r), _mm_set1_ps(1.0f));
    return _mm_add_ps(_mm_mul_ps(p, r), _mm_set1_ps(1.0f));
}

inline __m128 ExpNegVector(__m128 value, __m128 ln2, __m128 invLn2)
{
    const __m128 negated = _mm_xor_ps(value, _mm_set1_ps(-0.0f));
    // The clamp keeps n within -126 to 126, so the exponent addition below yields a normal float.
    // A NaN becomes -87 because _mm_max_ps returns its second operand.
    const __m128 x = _mm_min_ps(_mm_max_ps(negated, _mm_set1_ps(-kClamp)), _mm_set1_ps(kClamp));
    const __m128i n = _mm_cvtps_epi32(_mm_mul_ps(x, invLn2)); // nearest, ties to even
    const __m128 r = _mm_sub_ps(x, _mm_mul_ps(_mm_cvtepi32_ps(n), ln2));
    // Adding n to the exponent field multiplies by 2^n. For value 1, n is -1, r about -0.307 and
    // the polynomial about 0.736, which halves to 0.368.
    const __m128i scaled = _mm_add_epi32(_mm_castps_si128(Polynomial(r)), _mm_slli_epi32(n, 23));
    return _mm_castsi128_ps(scaled);
}

// The 4-lane rule on 8 lanes at once: the same operations in the same order
// (no fused steps), so the bits are those of the 4-lane path.
__attribute__((target("avx2"))) void ExpNegVectorsWide(float* dst, const float* src, int count,
                                                       float ln2, float invLn2)
{
    const __m256 vLn2 = _mm256_set1_ps(ln2);
    const __m256 vInvLn2 = _mm256_set1_ps(invLn2);
    const __m256 low = _mm256_set1_ps(-kClamp);
    const __m256 high = _mm256_set1_ps(kClamp);
    for (int k = 0; k < count; k += 8) {
        const __m256 negated = _mm256_xor_ps(_mm256_loadu_ps(src + k), _mm256_set1_ps(-0.0f));
        const __m256 x = _mm256_min_ps(_mm256_max_ps(negated, low), high);
        const __m256i n = _mm256_cvtps_epi32(_mm256_mul_ps(x, vInvLn2));
        const __m256 r = _mm256_sub_ps(x, _mm256_mul_ps(_mm256_cvtepi32_ps(n), vLn2));
        __m256 p = _mm256_add_ps(_mm256_mul_ps(r, _mm256_set1_ps(kC5)), _mm256_set1_ps(kC4));
        p = _mm256_add_ps(_mm256_mul_ps(p, r), _mm256_set1_ps(kC3));
        p = _mm256_add_ps(_mm256_mul_ps(p, r), _mm256_set1_ps(0.5f));
        p = _mm256_add_ps(_mm256_mul_ps(p, r), _mm256_set1_ps(1.0f));
        p = _mm256_add_ps(_mm256_mul_ps(p, r), _mm256_set1_ps(1.0f));
        const __m256i scaled = _mm256_add_epi32(_mm256_castps_si256(p), _mm256_slli_epi32(n, 23));
        _mm256_storeu_ps(dst + k, _mm256_castsi256_ps(scaled));
    }
}

float ExpNegScalar(float value, float ln2)
{
    float x = -value;
    x = x > -kClamp ? x : -kClamp;
    x = x < kClamp ? x : kClamp;
    // Truncation lets r reach almost ln 2 in size, twice the vectors' range: x = -1.2 gives n = -1
    // and r about -0.507, where rounding gives -2 and 0.186.
    const int n = int(x / ln2);
    const float r = x - float(n) * ln2;
    float p = r * kC5 + kC4;
    p = p * r + kC3;
    p = p * r + 0.5f;
    p = p * r + 1.0f;
    p = p * r + 1.0f;
    return p * FromBits(uint32_t(n + 127) << 23);
}

} // namespace

void ExpNegLine(float* dst, const float* src, int count)
{
    const ExpConstants& constants = Constants();
    const __m128 ln2 = _mm_set1_ps(constants.ln2);
    const __m128 invLn2 = _mm_set1_ps(constants.invLn2);
    const int vectors = count / 4;
    int v = 0;
    if (XnWideKernelsActive()) {
        // An even number of vectors, as the wide path steps 8 floats: count 23 makes 5 vectors, 4
        // wide and 1 SSE2, then 3 scalar elements.
        v = vectors / 2 * 2;
        ExpNegVectorsWide(dst, src, 4 * v, constants.ln2, constants.invLn2);
    }
    for (; v + 4 <= vectors; v += 4) {
        for (int k = 0; k < 4; ++k) {
            const int at = 4 * (v + k);
            _mm_storeu_ps(dst + at, ExpNegVector(_mm_loadu_ps(src + at), ln2, invLn2));
        }
    }
    for (; v < vectors; ++v)
        _mm_storeu_ps(dst + 4 * v, ExpNegVector(_mm_loadu_ps(src + 4 * v), ln2, invLn2));
    for (int k = 4 * vectors; k < count; ++k)
        dst[k] = ExpNegScalar(src[k], constants.ln2);
}
