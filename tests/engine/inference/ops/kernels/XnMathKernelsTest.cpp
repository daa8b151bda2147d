/*
 * Checks the exponential, the float to int8 quantisation and the int8 ReLU, using numpy references
 * for the first two and hand-written cases for the quantisation's rounding and limits. Input
 * lengths are chosen to hit whole vector steps as well as leftovers. The exponential runs once
 * with the baseline kernels forced and once without, and both runs must give identical bits.
 */
#include "engine/inference/ops/kernels/XnMathKernels.h"
#include "engine/inference/ops/kernels/XnInt8Kernels.h"
#include "engine/inference/ops/kernels/XnKernelPaths.h"

#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Writes the values as a numpy expression for a script. Nine significant digits are enough to
// bring any finite float32 back to the same bits, and Python accepts the comma after the last
// element.
std::string Floats(const std::vector<float>& values)
{
    std::string text = "np.array([";
    char number[32];
    for (float value : values) {
        std::snprintf(number, sizeof number, "%.9g,", double(value));
        text += number;
    }
    return text + "], dtype=np.float32)";
}

} // namespace

TEST(XnMathKernels, ExpNegLineMatchesItsFloat32EmulationBitForBit)
{
    std::vector<float> src;
    // The sine reaches about 95 in both directions, so some inputs fall beyond the clamp at 87.
    for (int i = 0; i < 1001; ++i)
        src.push_back(float(std::sin(i * 0.37) * 95.0));
    src[0] = -100.0f; // clamped to exp(87)
    src[1] = 100.0f;  // clamped to exp(-87)
    src[2] = 0.0f;
    src[1000] = 100.0f;
    // The lengths leave remainders of 3, 3, 0, 0, 0 and 1 after groups of four; 20 also leaves a
    // group of four after whole groups of eight.
    for (const int count : {3, 7, 16, 20, 1000, 1001}) {
        SCOPED_TRACE(count);
        const std::vector<float> input(src.begin(), src.begin() + count);
        int status = 0;
        const std::string bytes =
            XnRunModelScript("src = " + Floats(input) +
                                 "\nemit(reference.exp_neg(src).tobytes() + "
                                 "np.exp(-np.clip(src.astype(np.float64), -87, 87)).tobytes())\n",
                             &status);
        ASSERT_EQ(status, 0);
        XnEmittedArrays arrays(bytes);
        // The script emits the float32 emulation first and the float64 values after it, so these
        // two reads must stay in this order.
        const std::vector<float> expected = arrays.Next<float>(size_t(count));
        const std::vector<double> exact = arrays.Next<double>(size_t(count));

        // The 8-lane path gives the bits of the 4-lane one.
        std::vector<float> dst(static_cast<size_t>(count));
        // True comes first, so that the forcing is off again for the in-place call below and for
        // later tests.
        for (const bool baseline : {true, false}) {
            XnForceBaselineKernels(baseline);
            ExpNegLine(dst.data(), input.data(), count);
            ASSERT_EQ(std::memcmp(dst.data(), expected.data(), dst.size() * 4), 0) << baseline;
        }
        // The fifth-degree polynomial over |r| <= ln2 / 2 with float32 steps
        // stays within 7.3e-6 of exp over [-87, 87] (numpy, 2 million points).
        for (int k = 0; k < count / 4 * 4; ++k)
            EXPECT_NEAR(dst[size_t(k)] / exact[size_t(k)], 1.0, 8e-6) << input[size_t(k)];
        // In place gives the same.
        std::vector<float> inPlace = input;
        ExpNegLine(inPlace.data(), inPlace.data(), count);
        EXPECT_EQ(std::memcmp(inPlace.data(), dst.data(), dst.size() * 4), 0);
    }
}

TEST(XnMathKernels, QuantisationRoundsHalfAwayFromZeroSaturatesAndClamps)
{
    // One factor per lane, applied before rounding.
    const float scale[4] = {1.0f, 1.0f, 0.5f, 2.0f};
    struct Case {
        std::vector<float> values;
        int8_t lower, upper;
        std::vector<int8_t> expected;
    };
    // In the first case lane 2 gives 5 * 0.5 = 2.5, rounded to 3, and lane 3 gives 0.25 * 2 = 0.5,
    // rounded to 1. In the third, -9 * 2 = -18 is raised to the lower bound -10, while 30 * 0.5 =
    // 15 lies inside the bounds and stays.
    const std::vector<Case> cases = {
        {{2.5f, -2.5f, 5.0f, 0.25f}, -127, 127, {3, -3, 3, 1}},
        {{1000.0f, -1000.0f, 1e6f, -0.0f}, -127, 127, {127, -127, 127, 0}},
        {{1000.0f, -1000.0f, 30.0f, -9.0f}, -10, 20, {20, -10, 15, -10}},
        {{0.49f, -0.5f, 1.0f, -1.25f}, -128, 127, {0, -1, 1, -3}},
    };
    for (const Case& c : cases) {
        int8_t dst[4];
        QuantizeFloatToInt8C4(c.values.data(), dst, 1, scale, c.lower, c.upper);
        EXPECT_EQ(std::vector<int8_t>(dst, dst + 4), c.expected) << c.values[0];
    }

    // Whole steps of 4 blocks and single blocks, against numpy.
    for (const int blocks : {1, 3, 4, 5, 9}) {
        std::vector<float> src;
        // An amplitude of 300 passes both bounds even in the lane that is halved.
        for (int i = 0; i < 4 * blocks; ++i)
            src.push_back(float(std::cos(i * 1.7) * 300.0 + (i % 3 == 0 ? 0.5 : 0.0)));
        int status = 0;
        const std::string bytes = XnRunModelScript("emit(reference.quantize_int8(" + Floats(src) +
                                                       ", [1, 1, 0.5, 2], -100, 90).tobytes())\n",
                                                   &status);
        ASSERT_EQ(status, 0);
        // Four extra bytes behind the result show whether a trailing single block is written too
        // wide.
        std::vector<int8_t> dst(size_t(4 * blocks + 4), 77);
        QuantizeFloatToInt8C4(src.data(), dst.data(), blocks, scale, -100, 90);
        EXPECT_EQ(std::vector<int8_t>(dst.begin(), dst.end() - 4),
                  XnEmittedArrays(bytes).Next<int8_t>(size_t(4 * blocks)))
            << blocks << " blocks";
        EXPECT_EQ(std::vector<int8_t>(dst.end() - 4, dst.end()), std::vector<int8_t>(4, 77));
    }
}

TEST(XnMathKernels, ReluInt8TakesSixteenEightAndFourBytesAtATime)
{
    // 28 splits into 16 + 8 + 4 and 20 into 16 + 4; 23 leaves three bytes over, and 3 is too short
    // for even one step.
    for (const int bytes : {20, 28, 23, 4, 3}) {
        SCOPED_TRACE(bytes);
        std::vector<int8_t> src(32), dst(32, 99);
        // Even positions hold 3 * i, at most 90, and odd ones -i, so the values fit int8 and both
        // signs occur in every group of four.
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = int8_t(i % 2 ? -int(i) : int(i) * 3);
        ReluInt8(dst.data(), src.data(), bytes);
        // Bytes beyond the last whole group of four are not processed: with 23 bytes, positions 20
        // to 22 keep the 99 they started with.
        const int processed = bytes / 4 * 4;
        for (int i = 0; i < 32; ++i) {
            const int8_t expected = i < processed ? std::max<int8_t>(src[size_t(i)], 0) : 99;
            EXPECT_EQ(dst[size_t(i)], expected) << i;
        }
    }
}
