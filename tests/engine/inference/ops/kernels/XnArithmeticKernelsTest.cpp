/*
 * Checks the elementwise kernels against results that numpy computes in an embedded script. The
 * script draws the inputs, works out the expected outputs and emits them as one byte stream, which
 * the test reads front to back, so the kernel calls must keep the order of the script's list. Each
 * kernel runs on a copy of its input or into a buffer prefilled with a marker value. Results are
 * compared as raw bits, and the marker must survive wherever a stride leaves a gap.
 */
#include "engine/inference/ops/kernels/XnArithmeticKernels.h"

#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The script repeats these sizes as literals (3, 5, 4), so a change here needs the same change
// there.
constexpr int kBlocks = 3, kPixels = 5, kC4 = kBlocks * kPixels * 4;
// The C4 matrix kernels count width in vectors of four floats: 7 vectors are 28 floats, against 23
// floats for the line kernels.
constexpr int kRows = 3, kWidth = 23, kWidthVectors = 7;
// Three different strides, each above the widest row of 28 floats, so a kernel that mixes up two
// of them reads or writes the wrong row.
constexpr int kAStride = 32, kBStride = 30, kCStride = 36;
constexpr float kUntouched = -777.0f;

// numpy computes every kernel's result in float32, one operation at a time
// in the kernels' order; "arrays" lists what it emits, in order.
const char* kScript = R"(
rng = np.random.default_rng(117)
f = lambda *shape: (rng.standard_normal(shape) * 4).astype(np.float32)
data, bias, scale, line = f(3, 5, 4), f(3, 4), f(3, 4), f(23)
a, b = f(3, 32), f(3, 30)
a[0, :4] = b[0, :4]            # equal lanes take B
a[1, 5] = np.nan               # a NaN lane takes B
post = np.array([9, 0.5, -1.25, 2.75], dtype=np.float32)
v = data + bias[:, None]
w = 23
out = [data, bias, scale, line, a, b,
       v, np.maximum(v, 0), np.minimum(np.maximum(v, 0), np.float32(6)),
       np.maximum(np.minimum(data + bias[:, None] * post[1], post[3]), post[2]),
       data * scale[:, None] + bias[:, None],
       line * np.float32(1.5) + np.float32(-0.5),
       a[:, :w] + b[:, :w], a[:, :w] - b[:, :w], a[:, :w] * b[:, :w],
       np.where(a[:, :w] > b[:, :w], a[:, :w], b[:, :w]),
       a[:, :28] + b[:, :28], a[:, :28] - b[:, :28]]
emit(b''.join(np.ascontiguousarray(x).tobytes() for x in out))
)";

// Same bits, NaN included.
void ExpectSameBits(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // The size check has to come first, since memcmp reads as many bytes as `actual` holds.
    // Comparing bytes lets a NaN equal itself and tells -0 from +0, neither of which a float
    // comparison does.
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * 4), 0);
}

// The rows of a result matrix, `width` floats each, out of a strided one.
std::vector<float> Rows(const std::vector<float>& matrix, int width, int stride)
{
    std::vector<float> rows;
    // With width 23 and stride 36 this takes floats 0 to 22, 36 to 58 and 72 to 94.
    for (int r = 0; r < kRows; ++r)
        rows.insert(rows.end(), matrix.begin() + r * stride, matrix.begin() + r * stride + width);
    return rows;
}

} // namespace

TEST(XnArithmeticKernels, ResultsEqualNumpyFloat32OperationByOperation)
{
    int status = 0;
    XnEmittedArrays arrays(XnRunModelScript(kScript, &status));
    ASSERT_EQ(status, 0);
    // Declarators are initialised from left to right, so each Next call takes the array that the
    // script emitted at that position.
    const std::vector<float> data = arrays.Next<float>(kC4), bias = arrays.Next<float>(12),
                             scale = arrays.Next<float>(12), line = arrays.Next<float>(23),
                             a = arrays.Next<float>(kRows * kAStride),
                             b = arrays.Next<float>(kRows * kBStride);
    // Same values as `post` in the script. The expected result uses entry 1 as the factor on the
    // bias and entries 2 and 3 as lower and upper bound; the 9 in entry 0 takes no part in it.
    const float post[4] = {9.0f, 0.5f, -1.25f, 2.75f};

    using InPlace = void (*)(float*, const float*, int, int);
    for (const InPlace kernel : {AddBiasC4, AddBiasReluC4, AddBiasRelu6C4}) {
        std::vector<float> inPlace = data;
        kernel(inPlace.data(), bias.data(), kPixels, kBlocks);
        ExpectSameBits(inPlace, arrays.Next<float>(kC4));
    }

    // The destination's blocks lie a vector apart: the gaps stay untouched.
    const int dstBlockStride = kPixels * 4 + 4;
    std::vector<float> clamped(size_t(kBlocks * dstBlockStride), kUntouched);
    AddBiasClampC4(clamped.data(), data.data(), bias.data(), kPixels, dstBlockStride, kPixels * 4,
                   kBlocks, post);
    std::vector<float> blocks, gaps;
    for (int z = 0; z < kBlocks; ++z) {
        const auto start = clamped.begin() + z * dstBlockStride;
        blocks.insert(blocks.end(), start, start + kPixels * 4);
        gaps.insert(gaps.end(), start + kPixels * 4, start + dstBlockStride);
    }
    ExpectSameBits(blocks, arrays.Next<float>(kC4));
    EXPECT_EQ(gaps, std::vector<float>(gaps.size(), kUntouched));

    std::vector<float> scaled = data;
    // Source and destination are the same buffer, so this covers the in-place use as well as the
    // arithmetic.
    ScaleBiasC4(scaled.data(), scaled.data(), bias.data(), scale.data(), kPixels, kBlocks);
    ExpectSameBits(scaled, arrays.Next<float>(kC4));
    std::vector<float> line2 = line;
    // The addend comes before the factor in the argument list: the expected line is 1.5 * x - 0.5.
    ScaleAddLine(line2.data(), line2.data(), -0.5f, 1.5f, 23);
    ExpectSameBits(line2, arrays.Next<float>(23));

    using Matrix = void (*)(float*, const float*, const float*, int, int, int, int, int);
    const std::vector<std::pair<Matrix, int>> matrices = {
        {MatrixAddLine, kWidth}, {MatrixSubLine, kWidth},      {MatrixProdLine, kWidth},
        {MatrixMaxLine, kWidth}, {MatrixAddC4, kWidthVectors}, {MatrixSubC4, kWidthVectors},
    };
    for (const auto& [kernel, width] : matrices) {
        // Only the width changes unit between the two kinds of kernel; the strides are in floats
        // for both.
        const int floats = kernel == MatrixAddC4 || kernel == MatrixSubC4 ? 4 * width : width;
        std::vector<float> c(size_t(kRows * kCStride), kUntouched);
        kernel(c.data(), a.data(), b.data(), width, kCStride, kAStride, kBStride, kRows);
        ExpectSameBits(Rows(c, floats, kCStride), arrays.Next<float>(size_t(kRows * floats)));
        // Nothing written between the rows.
        for (int r = 0; r < kRows; ++r) {
            // The range starts right after the last result float, so it covers 13 floats per row
            // for width 23 and 8 for the C4 kernels, the end of the last row included.
            for (int k = floats; k < kCStride; ++k)
                ASSERT_EQ(c[size_t(r * kCStride + k)], kUntouched);
        }
    }
    // Fails if the script emits an array that no kernel call above has consumed.
    EXPECT_TRUE(arrays.AllRead());
}
