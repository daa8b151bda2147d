/*
 * Runs arithmetic, matrix product, transpose, logarithm and square root over raw float arrays
 * whose sizes the caller passes. The element-wise arithmetic functions hand a small lambda to one
 * shared loop, and their shape overloads first turn columns, rows and channels into a single float
 * count. The product and the transposes walk rows and columns themselves. Logarithm and square
 * root take four floats per SSE2 step and finish the remainder with scalar calls.
 */
#include "engine/face/math/EkFloatMatrixKernels.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <emmintrin.h>

namespace {

bool overlaps(const float* a, const float* out, long n)
{
    // Half-open ranges: with n = 4, out = a + 4 merely touches a and gives false, while out = a +
    // 3 gives true.
    return a < out + n && out < a + n;
}

// Disjoint ranges take the 16-float path the compiler vectorises (no
// aliasing); overlapping ones go four floats a step in plain code. Either
// way each float sees the same single operation, so results agree.
template <typename Op>
void binaryKernel(const float* a, const float* b, float* out, long n, Op op)
{
    long i = 0;
    if (!overlaps(a, out, n) && !overlaps(b, out, n)) {
        // __restrict holds because out is disjoint from both inputs; ra and rb may still be the
        // same array, as unaryKernel passes, since neither is written.
        const float* __restrict ra = a;
        const float* __restrict rb = b;
        float* __restrict ro = out;
        for (; i + 16 <= n; i += 16)
            for (int l = 0; l < 16; ++l)
                ro[i + l] = op(ra[i + l], rb[i + l]);
    }
    else {
        for (; i + 4 <= n; i += 4) {
            // All four results are computed before the first store, so with out equal to a or b
            // the operations still read unmodified inputs.
            const float r0 = op(a[i], b[i]), r1 = op(a[i + 1], b[i + 1]);
            const float r2 = op(a[i + 2], b[i + 2]), r3 = op(a[i + 3], b[i + 3]);
            out[i] = r0;
            out[i + 1] = r1;
            out[i + 2] = r2;
            out[i + 3] = r3;
        }
    }
    for (; i < n; ++i)
        out[i] = op(a[i], b[i]);
}

template <typename Op>
void unaryKernel(const float* a, float* out, long n, Op op)
{
    binaryKernel(a, a, out, n, [op](float x, float) { return op(x); });
}

long dims(int cols, int rows, int channels)
{
    // The cast comes first so that the whole product is computed in long, not int.
    return static_cast<long>(cols) * rows * channels;
}

// The Cephes single-precision logarithm, four lanes at once; every lane
// takes the same operations in the same order as one float would.
__m128 cephesLog4(__m128 x)
{
    const __m128 one = _mm_set1_ps(1.0f);
    // _mm_max_ps returns its second operand when either one is NaN, so zero has to stay second for
    // NaN to become 0.
    x = _mm_max_ps(x, _mm_setzero_ps());
    // Zero, negative and NaN inputs (NaN became 0 above) give a quiet NaN.
    const __m128 valid = _mm_cmpgt_ps(x, _mm_setzero_ps());
    const __m128i bits = _mm_castps_si128(x);
    // Splits x into m * 2^e with m in [0.5, 1): for x = 10 the stored exponent 130 gives 3, plus
    // one gives e = 4, and m = 0.625.
    const __m128i exponent =
        _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xff)),
                      _mm_set1_epi32(127));
    __m128 e = _mm_add_ps(_mm_cvtepi32_ps(exponent), one);
    __m128 m = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(int32_t(0x807fffffu))),
                                             _mm_set1_epi32(0x3f000000)));
    // A mantissa below sqrt(1/2) is doubled and e lowered, which keeps m - 1 near 0 where the
    // series is accurate. For x = 10, 0.625 becomes 1.25, so m = 0.25 and e = 3.
    const __m128 small = _mm_cmplt_ps(m, _mm_set1_ps(0.70710677f));
    e = _mm_sub_ps(e, _mm_and_ps(small, one));
    m = _mm_or_ps(_mm_and_ps(small, _mm_sub_ps(_mm_add_ps(m, m), one)),
                  _mm_andnot_ps(small, _mm_sub_ps(m, one)));
    const __m128 z = _mm_mul_ps(m, m);
    __m128 y = _mm_set1_ps(0.070376836f);
    const float terms[] = {-0.1151461f,  0.116769984f, -0.12420141f, 0.14249323f,
                           -0.16668057f, 0.20000714f,  -0.24999994f, 0.3333333f};
    // Horner's scheme, highest power first, so the order of the terms matters.
    for (const float term : terms)
        y = _mm_add_ps(_mm_mul_ps(y, m), _mm_set1_ps(term));
    y = _mm_mul_ps(_mm_mul_ps(y, m), z);
    // ln 2 is split into 0.693359375 - 0.00021219444: the small part joins y early and the large
    // part, whose product with e is exact, is added last to keep rounding low.
    y = _mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(0.00021219444f), e)),
                   _mm_mul_ps(_mm_set1_ps(0.5f), z));
    const __m128 result =
        _mm_add_ps(_mm_add_ps(m, y), _mm_mul_ps(_mm_set1_ps(0.693359375f), e));
    const __m128 nan = _mm_set1_ps(std::numeric_limits<float>::quiet_NaN());
    return _mm_or_ps(_mm_and_ps(valid, result), _mm_andnot_ps(valid, nan));
}

} // namespace

void EkAddArrays(const float* a, const float* b, float* out, long n)
{
    binaryKernel(a, b, out, n, [](float x, float y) { return x + y; });
}

void EkAddArrays(const float* a, const float* b, float* out, int cols, int rows, int channels)
{
    EkAddArrays(a, b, out, dims(cols, rows, channels));
}

void EkSubtractArrays(const float* a, const float* b, float* out, long n)
{
    binaryKernel(a, b, out, n, [](float x, float y) { return x - y; });
}

void EkSubtractArrays(const float* a, const float* b, float* out, int cols, int rows, int channels)
{
    EkSubtractArrays(a, b, out, dims(cols, rows, channels));
}

void EkMultiplyArrays(const float* a, const float* b, float* out, long n)
{
    binaryKernel(a, b, out, n, [](float x, float y) { return x * y; });
}

void EkMultiplyArrays(const float* a, const float* b, float* out, int cols, int rows, int channels)
{
    EkMultiplyArrays(a, b, out, dims(cols, rows, channels));
}

void EkScaleArray(float s, const float* a, float* out, int cols, int rows, int channels)
{
    unaryKernel(a, out, dims(cols, rows, channels), [s](float x) { return s * x; });
}

void EkAddScalarToArray(float s, const float* a, float* out, int cols, int rows, int channels)
{
    unaryKernel(a, out, dims(cols, rows, channels), [s](float x) { return s + x; });
}

void EkSubtractScalarFromArray(const float* a, float s, float* out, int cols, int rows,
                               int channels)
{
    unaryKernel(a, out, dims(cols, rows, channels), [s](float x) { return x - s; });
}

void EkDivideScalarByArray(float s, const float* a, float* out, int cols, int rows, int channels)
{
    unaryKernel(a, out, dims(cols, rows, channels), [s](float x) { return s / x; });
}

// Each element is a row of A times a column of B, whose values lie n floats apart. out must be
// separate storage, because elements are written while A and B are still being read.
void EkGemm(const float* a, const float* b, float* out, int m, int k, int n)
{
    for (int i = 0; i < m; ++i) {
        const float* row = a + static_cast<long>(i) * k;
        for (int j = 0; j < n; ++j) {
            const float* column = b + j;
            double sum = 0.0;
            int p = 0;
            for (; p + 4 <= k; p += 4) {
                sum += row[p] * column[static_cast<long>(p) * n];
                sum += row[p + 1] * column[static_cast<long>(p + 1) * n];
                sum += row[p + 2] * column[static_cast<long>(p + 2) * n];
                sum += row[p + 3] * column[static_cast<long>(p + 3) * n];
            }
            for (; p < k; ++p)
                sum += row[p] * column[static_cast<long>(p) * n];
            out[static_cast<long>(i) * n + j] = static_cast<float>(sum);
        }
    }
}

void EkTranspose4x4Blocks(const float* in, int rows, int cols, float* out)
{
    // A 6 x 9 input has rows 0 to 3 and columns 0 to 7 handled here.
    for (int r = 0; r + 4 <= rows; r += 4) {
        for (int c = 0; c + 4 <= cols; c += 4) {
            __m128 r0 = _mm_loadu_ps(in + static_cast<long>(r) * cols + c);
            __m128 r1 = _mm_loadu_ps(in + static_cast<long>(r + 1) * cols + c);
            __m128 r2 = _mm_loadu_ps(in + static_cast<long>(r + 2) * cols + c);
            __m128 r3 = _mm_loadu_ps(in + static_cast<long>(r + 3) * cols + c);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            _mm_storeu_ps(out + static_cast<long>(c) * rows + r, r0);
            _mm_storeu_ps(out + static_cast<long>(c + 1) * rows + r, r1);
            _mm_storeu_ps(out + static_cast<long>(c + 2) * rows + r, r2);
            _mm_storeu_ps(out + static_cast<long>(c + 3) * rows + r, r3);
        }
    }
}

void EkTranspose2x2PairBlocks(const float* in, int rows, int cols, float* out)
{
    for (int r = 0; r + 2 <= rows; r += 2) {
        for (int c = 0; c + 2 <= cols; c += 2) {
            const __m128 top = _mm_loadu_ps(in + (static_cast<long>(r) * cols + c) * 2);
            const __m128 bottom = _mm_loadu_ps(in + (static_cast<long>(r + 1) * cols + c) * 2);
            // Top pairs (a, b) and bottom pairs (c, d) become (a, c) and (b, d). _mm_movehl_ps
            // puts its second argument's half first, hence the swapped operands.
            _mm_storeu_ps(out + (static_cast<long>(c) * rows + r) * 2, _mm_movelh_ps(top, bottom));
            _mm_storeu_ps(out + (static_cast<long>(c + 1) * rows + r) * 2,
                          _mm_movehl_ps(bottom, top));
        }
    }
}

void EkLogArray(const float* a, float* out, long n)
{
    long i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(out + i, cephesLog4(_mm_loadu_ps(a + i)));
    // Here a 0 gives logf's minus infinity, not the NaN of the four lanes.
    for (; i < n; ++i)
        out[i] = logf(a[i]);
}

void EkSqrtArray(const float* a, float* out, long n)
{
    long i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(out + i, _mm_sqrt_ps(_mm_loadu_ps(a + i)));
    for (; i < n; ++i)
        out[i] = sqrtf(a[i]);
}
