/*
 * Runs bias, scale, clamp and element-wise operations on float data with SSE, four lanes at a time
 * and through unaligned loads and stores. The in-place bias functions share one block loop and the
 * two-operand functions share one row loop, each passing in its own operation. Data organised in
 * blocks needs no tail, while the row loop and ScaleAddLine finish leftover floats one by one.
 */
#include "engine/inference/ops/kernels/XnArithmeticKernels.h"

#include <xmmintrin.h>

namespace {

// Applies `op` to every vector of every block, adding the block's bias first.
template <typename Op>
void ForEachBiasedVector(float* data, const float* bias, int pixels, int blocks, Op op)
{
    // z is long, so the offset z * pixels * 4 is computed in long rather than int. Blocks follow
    // each other without gaps.
    for (long z = 0; z < blocks; ++z) {
        const __m128 b = _mm_loadu_ps(bias + 4 * z);
        float* block = data + z * pixels * 4;
        for (long i = 0; i < pixels; ++i)
            _mm_storeu_ps(block + 4 * i, op(_mm_add_ps(_mm_loadu_ps(block + 4 * i), b)));
    }
}

// Rows of `width` floats: whole vectors first, then the rest one by one.
template <typename VectorOp, typename ScalarOp>
void ForEachRow(float* c, const float* a, const float* b, int width, int cStride, int aStride,
                int bStride, int rows, VectorOp vectorOp, ScalarOp scalarOp)
{
    for (long r = 0; r < rows; ++r) {
        float* cr = c + r * cStride;
        const float* ar = a + r * aStride;
        const float* br = b + r * bStride;
        int k = 0;
        // Width 10 takes vectors at 0 and 4, then scalars at 8 and 9, so nothing past the width is
        // read or written and any gap up to the stride keeps its contents. Four inputs are read
        // before four outputs are stored, so c may equal a or b but must not be shifted slightly
        // ahead of them.
        for (; k + 4 <= width; k += 4)
            _mm_storeu_ps(cr + k, vectorOp(_mm_loadu_ps(ar + k), _mm_loadu_ps(br + k)));
        for (; k < width; ++k)
            cr[k] = scalarOp(ar[k], br[k]);
    }
}

// Vector and scalar forms are passed in pairs and must compute the same thing, or the last width %
// 4 elements of a row would differ from the rest.
const auto kAdd = [](__m128 x, __m128 y) { return _mm_add_ps(x, y); };
const auto kSub = [](__m128 x, __m128 y) { return _mm_sub_ps(x, y); };
const auto kAddScalar = [](float x, float y) { return x + y; };
const auto kSubScalar = [](float x, float y) { return x - y; };

} // namespace

void AddBiasC4(float* data, const float* bias, int pixels, int blocks)
{
    // The identity operation leaves just the bias addition.
    ForEachBiasedVector(data, bias, pixels, blocks, [](__m128 v) { return v; });
}

void AddBiasReluC4(float* data, const float* bias, int pixels, int blocks)
{
    const __m128 zero = _mm_setzero_ps();
    // The operand order matters: maxps returns its second operand when either is NaN, so a NaN
    // becomes 0 here.
    ForEachBiasedVector(data, bias, pixels, blocks, [&](__m128 v) { return _mm_max_ps(v, zero); });
}

void AddBiasRelu6C4(float* data, const float* bias, int pixels, int blocks)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 six = _mm_set1_ps(6.0f);
    ForEachBiasedVector(data, bias, pixels, blocks,
                        [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, zero), six); });
}

void AddBiasClampC4(float* dst, const float* src, const float* bias, int pixels, int dstBlockStride,
                    int srcBlockStride, int blocks, const float* post)
{
    // The bounds come from the caller, and the lower one is applied last, so it wins if the two
    // cross. A NaN takes the upper bound in minps and then passes through the lower one.
    const __m128 lower = _mm_set1_ps(post[2]);
    const __m128 upper = _mm_set1_ps(post[3]);
    for (long z = 0; z < blocks; ++z) {
        // The bias is scaled once per block, not per pixel. With bias 2, post[1] 0.5, source 6.5
        // and bounds 0 and 6, the sum 7.5 is stored as 6.
        const __m128 b = _mm_mul_ps(_mm_loadu_ps(bias + 4 * z), _mm_set1_ps(post[1]));
        const float* s = src + z * srcBlockStride;
        float* d = dst + z * dstBlockStride;
        for (long i = 0; i < pixels; ++i) {
            const __m128 v = _mm_add_ps(_mm_loadu_ps(s + 4 * i), b);
            _mm_storeu_ps(d + 4 * i, _mm_max_ps(_mm_min_ps(v, upper), lower));
        }
    }
}

void ScaleBiasC4(float* dst, const float* src, const float* bias, const float* scale, int pixels,
                 int blocks)
{
    for (long z = 0; z < blocks; ++z) {
        const __m128 b = _mm_loadu_ps(bias + 4 * z);
        const __m128 s = _mm_loadu_ps(scale + 4 * z);
        // One offset serves both src and dst, so both must have contiguous blocks; AddBiasClampC4
        // is the variant with separate block strides.
        for (long i = 0, at = z * pixels * 4; i < pixels; ++i, at += 4)
            _mm_storeu_ps(dst + at, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(src + at), s), b));
    }
}

void ScaleAddLine(float* dst, const float* src, float add, float scale, int count)
{
    const __m128 a = _mm_set1_ps(add);
    const __m128 s = _mm_set1_ps(scale);
    int k = 0;
    // The addend precedes the scale in the parameter list, but the product is formed first: source
    // 3, scale 2 and add 1 give 7. The scalar tail keeps the same order.
    for (; k + 4 <= count; k += 4)
        _mm_storeu_ps(dst + k, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(src + k), s), a));
    for (; k < count; ++k)
        dst[k] = src[k] * scale + add;
}

void MatrixAddC4(float* c, const float* a, const float* b, int widthVectors, int cStride,
                 int aStride, int bStride, int rows)
{
    // The width becomes a multiple of four, so the scalar tail never runs.
    ForEachRow(c, a, b, 4 * widthVectors, cStride, aStride, bStride, rows, kAdd, kAddScalar);
}

void MatrixSubC4(float* c, const float* a, const float* b, int widthVectors, int cStride,
                 int aStride, int bStride, int rows)
{
    ForEachRow(c, a, b, 4 * widthVectors, cStride, aStride, bStride, rows, kSub, kSubScalar);
}

void MatrixAddLine(float* c, const float* a, const float* b, int width, int cStride, int aStride,
                   int bStride, int rows)
{
    // The width is already in floats and may be of any length, so the tail can run here.
    ForEachRow(c, a, b, width, cStride, aStride, bStride, rows, kAdd, kAddScalar);
}

void MatrixSubLine(float* c, const float* a, const float* b, int width, int cStride, int aStride,
                   int bStride, int rows)
{
    ForEachRow(c, a, b, width, cStride, aStride, bStride, rows, kSub, kSubScalar);
}

void MatrixProdLine(float* c, const float* a, const float* b, int width, int cStride, int aStride,
                    int bStride, int rows)
{
    ForEachRow(
        c, a, b, width, cStride, aStride, bStride, rows,
        [](__m128 x, __m128 y) { return _mm_mul_ps(x, y); },
        [](float x, float y) { return x * y; });
}

// Swapping the operands would change results: a = NaN with b = 1 gives 1, while a = 1 with b = NaN
// gives NaN.
void MatrixMaxLine(float* c, const float* a, const float* b, int width, int cStride, int aStride,
                   int bStride, int rows)
{
    // maxps gives its second operand unless the first is greater, as the scalar rule does.
    ForEachRow(
        c, a, b, width, cStride, aStride, bStride, rows,
        [](__m128 x, __m128 y) { return _mm_max_ps(x, y); },
        [](float x, float y) { return x > y ? x : y; });
}
