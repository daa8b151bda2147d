/*
 * Checks float array kernels against plain scalar arithmetic, mostly with exact equality. A table
 * pairs each elementwise kernel with a scalar lambda of the same formula, and one test drives
 * every pair through the same sizes, offsets and in-place calls. Two further tests cover the
 * matrix product and the logarithm, whose result for zero depends on where the element sits in the
 * array.
 */
#include "engine/face/math/EkFloatMatrixKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Brings kernels with different signatures to one form: two inputs, an output and a count. Kernels
// with a single input ignore the second pointer. Where a constant is involved it stands in both
// lambdas, so the two must change together.
struct KernelCase {
    const char* name;
    std::function<void(const float*, const float*, float*, int)> kernel;
    std::function<float(float, float)> scalar;
};

std::vector<KernelCase> kernelCases()
{
    return {
        {"add",
         [](const float* a, const float* b, float* o, int n) { EkAddArrays(a, b, o, n, 1, 1); },
         [](float a, float b) { return a + b; }},
        {"subtract",
         [](const float* a, const float* b, float* o, int n) {
             EkSubtractArrays(a, b, o, n, 1, 1);
         },
         [](float a, float b) { return a - b; }},
        {"multiply",
         [](const float* a, const float* b, float* o, int n) {
             // The three trailing sizes multiply to the element count. The table puts n in
             // different positions, with 1 in the others.
             EkMultiplyArrays(a, b, o, 1, n, 1);
         },
         [](float a, float b) { return a * b; }},
        {"scale",
         [](const float* a, const float*, float* o, int n) { EkScaleArray(1.5f, a, o, n, 1, 1); },
         [](float a, float) { return 1.5f * a; }},
        {"add scalar",
         [](const float* a, const float*, float* o, int n) {
             EkAddScalarToArray(0.25f, a, o, 1, 1, n);
         },
         [](float a, float) { return 0.25f + a; }},
        {"subtract scalar",
         [](const float* a, const float*, float* o, int n) {
             EkSubtractScalarFromArray(a, 3.0f, o, n, 1, 1);
         },
         [](float a, float) { return a - 3.0f; }},
        {"divide scalar",
         [](const float* a, const float*, float* o, int n) {
             EkDivideScalarByArray(7.0f, a, o, n, 1, 1);
         },
         [](float a, float) { return 7.0f / a; }},
        {"sqrt", [](const float* a, const float*, float* o, int n) { EkSqrtArray(a, o, n); },
         [](float a, float) { return sqrtf(a); }},
    };
}

} // namespace

// Every kernel, for every count 0 to 37, on aligned, shifted and in-place
// arrays, equals a plain loop of the same operation.
TEST(EkFloatMatrixKernels, EqualAScalarLoopForEverySizeAlignedAndInPlace)
{
    for (const KernelCase& kernelCase : kernelCases()) {
        // Starting at 0 covers the empty call, and running to 37 reaches every remainder of groups
        // of 4, 8 or 16.
        for (int n = 0; n <= 37; ++n) {
            for (int offset = 0; offset < 2; ++offset) {
                // Offset 1 moves the pointers 4 bytes off the 64-byte boundary. The highest index
                // used is 1 + 36 = 37, inside the 48 elements.
                alignas(64) float a[48], b[48], out[48];
                for (int i = 0; i < 48; ++i) {
                    // a stays positive, so the square root and the division are defined, while b
                    // changes sign between i = 18 (0.02) and i = 19 (-0.09).
                    a[i] = 0.5f + i * 0.37f;
                    b[i] = 2.0f - i * 0.11f;
                }
                // Computed before either kernel call, because the in-place call overwrites a. For
                // the same reason that call comes last.
                std::vector<float> expected(n);
                for (int i = 0; i < n; ++i)
                    expected[i] = kernelCase.scalar(a[offset + i], b[offset + i]);
                kernelCase.kernel(a + offset, b + offset, out + offset, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(out[offset + i], expected[i])
                        << kernelCase.name << " n " << n << " at " << i;
                kernelCase.kernel(a + offset, b + offset, a + offset, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(a[offset + i], expected[i])
                        << kernelCase.name << " in place, n " << n;
            }
        }
    }
}

TEST(EkFloatMatrixKernels, GemmSumsInDoubleLikeAPlainTripleLoop)
{
    for (int k = 0; k <= 9; ++k) {
        // With k = 0 both inputs are empty and the sum is 0, so the -1 fill shows whether the
        // kernel really writes its output.
        std::vector<float> a(3 * k), b(k * 2), out(6, -1.0f);
        for (int i = 0; i < 3 * k; ++i)
            a[i] = 1.0f + 0.1f * i;
        for (int i = 0; i < 2 * k; ++i)
            b[i] = 0.5f - 0.03f * i;
        EkGemm(a.data(), b.data(), out.data(), 3, k, 2);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) {
                // The sum is kept in double and rounded to float once. The comparison is exact, so
                // a kernel accumulating in float could fail it.
                double sum = 0;
                for (int p = 0; p < k; ++p)
                    sum += a[i * k + p] * b[p * 2 + j];
                EXPECT_EQ(out[i * 2 + j], static_cast<float>(sum));
            }
    }
}

TEST(EkFloatMatrixKernels, LogUsesTheSeriesInGroupsOfFourAndLogfForTheRest)
{
    // Seven values make one group of four and three left over. Zero stands at index 3 and again at
    // index 5, to pin down both results.
    const float values[] = {1.0f, 2.0f, 256.0f, 0.0f, -1.0f, 0.0f, 2.0f};
    float out[7];
    EkLogArray(values, out, 7);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.6931472f);
    EXPECT_FLOAT_EQ(out[2], 5.5451775f);
    EXPECT_TRUE(std::isnan(out[3])) << "0 in the four-lane part";
    EXPECT_TRUE(std::isnan(out[4])) << "a negative value";
    EXPECT_EQ(out[5], -INFINITY) << "0 among the last n mod 4";
    EXPECT_FLOAT_EQ(out[6], 0.6931472f);
    for (float x = 1e-3f; x < 1e4f; x *= 1.37f) {
        // Four equal values keep the whole call in the grouped part. The tolerance is relative
        // once the logarithm exceeds 1 in size, and absolute below that.
        float lanes[4] = {x, x, x, x}, result[4];
        EkLogArray(lanes, result, 4);
        EXPECT_NEAR(result[0], logf(x), 2e-6f * std::max(1.0f, std::fabs(logf(x))));
    }
}
