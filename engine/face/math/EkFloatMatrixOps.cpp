/*
 * Implements matrix operations by settling the result's shape and then passing float pointers to
 * the array kernels or to loops of its own. Functions that return a matrix build a fresh one;
 * those that fill a passed result usually reshape it to match the first operand, unless it is that
 * operand. Where a result is created, null data afterwards means the computation is skipped. Mean
 * and deviation share one summing loop, and the spectrum functions share one loop over complex
 * pairs.
 */
#include "engine/face/math/EkFloatMatrixOps.h"

#include "engine/face/math/EkFloatMatrixKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

CEkFloatMatrix likeOf(const CEkFloatMatrix& a)
{
    CEkFloatMatrix result;
    result.create(a.rows, a.cols, a.channels);
    return result;
}

void createLike(const CEkFloatMatrix& a, CEkFloatMatrix& result)
{
    // Creating over an operand of another shape would free what we read.
    if (&result != &a)
        result.create(a.rows, a.cols, a.channels);
}

// Four single-precision partial sums of f(v), completed in double.
template <typename F>
double partialSums(const CEkFloatMatrix& a, F f)
{
    // With ten elements, lanes[0] takes 0 and 4, lanes[1] takes 1 and 5, and elements 8 and 9 go
    // straight into the double sum.
    const long n = a.count();
    float lanes[4] = {0, 0, 0, 0};
    long i = 0;
    for (; i + 4 <= n; i += 4)
        for (int l = 0; l < 4; ++l)
            lanes[l] += f(a.data[i + l]);
    double sum = static_cast<double>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    for (; i < n; ++i)
        sum += f(a.data[i]);
    return sum;
}

template <typename F>
void spectrumKernel(const CEkFloatMatrix& a, const CEkFloatMatrix& b, CEkFloatMatrix& result, F f)
{
    createLike(a, result);
    if (!result.data)
        return;
    const long values = static_cast<long>(a.rows) * a.cols;
    // f receives the four inputs by value, so writing its output pair cannot disturb them when
    // result shares a's or b's floats. Each of the three matrices must hold two floats per value.
    for (long i = 0; i < values; ++i)
        f(a.data[2 * i], a.data[2 * i + 1], b.data[2 * i], b.data[2 * i + 1], result.data + 2 * i);
}

} // namespace

CEkFloatMatrix EkMatMultiply(const CEkFloatMatrix& a, const CEkFloatMatrix& b)
{
    CEkFloatMatrix result;
    if (a.rows == 0 && b.cols == 0)
        return result;
    // The inner size is taken from a.cols and must equal b.rows: 2 x 3 times 3 x 4 gives 2 x 4.
    result.create(a.rows, b.cols, 1);
    if (result.data)
        EkGemm(a.data, b.data, result.data, a.rows, a.cols, b.cols);
    return result;
}

CEkFloatMatrix EkMatAdd(const CEkFloatMatrix& a, const CEkFloatMatrix& b)
{
    CEkFloatMatrix result = likeOf(a);
    if (result.data)
        EkAddArrays(a.data, b.data, result.data, a.count());
    return result;
}

void EkMatAddInto(const CEkFloatMatrix& a, const CEkFloatMatrix& b, CEkFloatMatrix& result)
{
    EkAddArrays(a.data, b.data, result.data, a.count());
}

CEkFloatMatrix EkMatSubtract(const CEkFloatMatrix& a, const CEkFloatMatrix& b)
{
    CEkFloatMatrix result = likeOf(a);
    if (result.data)
        EkSubtractArrays(a.data, b.data, result.data, a.count());
    return result;
}

void EkMatMultiplyElements(const CEkFloatMatrix& a, const CEkFloatMatrix& b, CEkFloatMatrix& result)
{
    createLike(a, result);
    if (result.data)
        EkMultiplyArrays(a.data, b.data, result.data, a.count());
}

CEkFloatMatrix EkMatScale(float s, const CEkFloatMatrix& a)
{
    CEkFloatMatrix result = likeOf(a);
    if (result.data)
        EkScaleArray(s, a.data, result.data, a.cols, a.rows, a.channels);
    return result;
}

void EkMatMultiplyScalar(const CEkFloatMatrix& a, float s, CEkFloatMatrix& result)
{
    createLike(a, result);
    if (result.data)
        EkScaleArray(s, a.data, result.data, a.cols, a.rows, a.channels);
}

void EkMatAddScalar(const CEkFloatMatrix& a, float s, CEkFloatMatrix& result)
{
    createLike(a, result);
    if (result.data)
        EkAddScalarToArray(s, a.data, result.data, a.cols, a.rows, a.channels);
}

void EkMatSubtractScalar(const CEkFloatMatrix& a, float s, CEkFloatMatrix& result)
{
    createLike(a, result);
    if (result.data)
        EkSubtractScalarFromArray(a.data, s, result.data, a.cols, a.rows, a.channels);
}

void EkMatDivideByScalar(const CEkFloatMatrix& a, float s, CEkFloatMatrix& result)
{
    // Multiplying by the reciprocal can differ from v / s in the last bit. With s = 0 the
    // reciprocal is infinite, so zero elements become NaN.
    EkMatMultiplyScalar(a, 1.0f / s, result);
}

void EkMatDivideScalarBy(float s, const CEkFloatMatrix& a, CEkFloatMatrix& result)
{
    createLike(a, result);
    if (result.data)
        EkDivideScalarByArray(s, a.data, result.data, a.cols, a.rows, a.channels);
}

void EkMatSqrt(const CEkFloatMatrix& a, CEkFloatMatrix& result)
{
    createLike(a, result);
    if (result.data)
        EkSqrtArray(a.data, result.data, a.count());
}

void EkMatLog(const CEkFloatMatrix& a, CEkFloatMatrix& result)
{
    createLike(a, result);
    if (result.data)
        EkLogArray(a.data, result.data, a.count());
}

float EkMatMean(const CEkFloatMatrix& a)
{
    // An empty matrix divides 0 by 0 and yields NaN.
    return static_cast<float>(partialSums(a, [](float v) { return v; }) / a.count());
}

float EkMatStdDev(const CEkFloatMatrix& a, float mean)
{
    // The deviation is taken from the mean the caller supplies and divided by n rather than n - 1:
    // values 1 and 3 with mean 2 give sqrt(2 / 2) = 1.
    const double squares = partialSums(a, [mean](float v) { return (v - mean) * (v - mean); });
    return static_cast<float>(std::sqrt(squares / a.count()));
}

void EkMatMinMax(const CEkFloatMatrix& a, float& min, float& max)
{
    SEkMatPoint minLoc, maxLoc;
    EkMatMinMaxLoc(a, min, max, minLoc, maxLoc);
}

void EkMatMinMaxLoc(const CEkFloatMatrix& a, float& min, float& max, SEkMatPoint& minLoc,
                    SEkMatPoint& maxLoc)
{
    // Channels are not counted, so the scan and its positions fit single-channel matrices.
    const long n = static_cast<long>(a.rows) * a.cols;
    if (n <= 0 || !a.data)
        return;
    long minAt = 0;
    long maxAt = 0;
    for (long i = 1; i < n; ++i) {
        // Strict comparisons keep the first of equal extremes, and a NaN after the first element
        // is never chosen.
        if (a.data[i] < a.data[minAt])
            minAt = i;
        if (a.data[i] > a.data[maxAt])
            maxAt = i;
    }
    min = a.data[minAt];
    max = a.data[maxAt];
    // Column first, then row: index 7 with five columns gives {2, 1}.
    minLoc = {static_cast<int>(minAt % a.cols), static_cast<int>(minAt / a.cols)};
    maxLoc = {static_cast<int>(maxAt % a.cols), static_cast<int>(maxAt / a.cols)};
}

float EkMatDistance(const CEkFloatMatrix& a, const CEkFloatMatrix& b)
{
    float sum = 0.0f;
    for (long i = 0; i < a.count(); ++i) {
        const float d = a.data[i] - b.data[i];
        sum += d * d;
    }
    return sqrtf(sum);
}

float EkMatDeterminant3x3(const CEkFloatMatrix& a)
{
    const float* m = a.data;
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[6] * m[5]) +
           m[2] * (m[3] * m[7] - m[6] * m[4]);
}

CEkFloatMatrix EkMatDiag(const CEkFloatMatrix& v)
{
    // v is a row or a column vector, so 1 x 4 and 4 x 1 both give n = 4, and the step of n + 1
    // hits floats 0, 5, 10 and 15.
    const int n = v.rows + v.cols - 1;
    CEkFloatMatrix result;
    result.zeros(n, n, v.channels);
    if (result.data)
        for (int i = 0; i < n; ++i)
            result.data[static_cast<long>(i) * (n + 1)] = v.data[i];
    return result;
}

void EkMatPaste(const CEkFloatMatrix& src, CEkFloatMatrix& dst, int x, int y)
{
    // Whole rows are copied with their channels, x being the column and y the row. Nothing is
    // clipped: src must fit inside dst at that position and have the same channel count.
    const size_t rowBytes = static_cast<size_t>(src.cols) * src.channels * sizeof(float);
    for (int i = 0; i < src.rows; ++i)
        memcpy(dst.ptr(y + i, x), src.ptr(i, 0), rowBytes);
}

// Unlike EkMatPaste this moves one float per element, so both matrices must be single-channel.
void EkMatPasteAt(const CEkFloatMatrix& src, CEkFloatMatrix& dst, SEkMatPoint point)
{
    for (int i = 0; i < src.rows; ++i)
        for (int j = 0; j < src.cols; ++j)
            dst.data[static_cast<long>(point.y + i) * dst.cols + point.x + j] =
                src.data[static_cast<long>(i) * src.cols + j];
}

void EkMatMulSpectrums(const CEkFloatMatrix& a, const CEkFloatMatrix& b, CEkFloatMatrix& result,
                       bool conjugateB)
{
    spectrumKernel(a, b, result, [conjugateB](float ar, float ai, float br, float bi, float* out) {
        if (conjugateB)
            bi = -bi;
        // (1 + 2i)(3 + 4i) gives -5 + 10i, and with conjugateB 11 + 2i.
        out[0] = ar * br - ai * bi;
        out[1] = ai * br + ar * bi;
    });
}

void EkMatDivSpectrums(const CEkFloatMatrix& a, const CEkFloatMatrix& b, CEkFloatMatrix& result,
                       bool conjugateB)
{
    spectrumKernel(a, b, result, [conjugateB](float ar, float ai, float br, float bi, float* out) {
        if (conjugateB)
            bi = -bi;
        // Multiplies by b's conjugate and divides by its squared magnitude: (1 + 2i) / (3 + 4i)
        // gives 11 / 25 and 2 / 25. A finite value over a b of 0 becomes 0 / 0, which is NaN.
        const float denominator = br * br + bi * bi;
        out[0] = (ar * br + ai * bi) / denominator;
        out[1] = (ai * br - ar * bi) / denominator;
    });
}

void EkMatWarpAffine(const CEkFloatMatrix& src, const SEkMatAffine& m, CEkFloatMatrix& result)
{
    // Built apart from result, so src and result may be the same matrix.
    CEkFloatMatrix target;
    target.zeros(src.rows, src.cols, src.channels);
    if (!target.data)
        return;
    const size_t elementBytes = static_cast<size_t>(src.channels) * sizeof(float);
    for (int i = 0; i < src.rows; ++i) {
        for (int j = 0; j < src.cols; ++j) {
            // Shifting five columns right by 2 sends columns 2, 3 and 4 all to column 4, where the
            // last one written stays; columns 0 and 1 remain 0.
            const int x =
                std::clamp(static_cast<int>(m.m[0] * j + m.m[1] * i + m.m[2]), 0, src.cols - 1);
            const int y =
                std::clamp(static_cast<int>(m.m[3] * j + m.m[4] * i + m.m[5]), 0, src.rows - 1);
            memcpy(target.ptr(y, x), src.ptr(i, j), elementBytes);
        }
    }
    result = target;
}
