/*
 * Checks the transform sizes, the factor tables and the forward and inverse transforms against
 * small results worked out by hand, then by round trips. Each config comes from an EkFftAlloc
 * function, is held by a ConfigPtr and can serve both directions.
 */
#include "engine/face/tracker/EkFft.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct ConfigDeleter {
    // Taking void* lets one deleter serve both the real and the complex config type.
    void operator()(void* config) const { free(config); }
};
template <typename T>
using ConfigPtr = std::unique_ptr<T, ConfigDeleter>;

} // namespace

TEST(EkFft, OptimalDftSizeIsTheNextPowerOfTwoBelow8192)
{
    // 8192 can be a result but not a request: 8191 rounds up to it, while 8192 itself gives -1.
    const struct {
        int n, size;
    } cases[] = {{0, 1},       {1, 1},     {2, 2},       {3, 4},       {33, 64},
                 {64, 64},     {65, 128},  {2049, 4096}, {4096, 4096}, {4097, 8192},
                 {8191, 8192}, {8192, -1}, {100000, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(EkOptimalDftSize(c.n), c.size) << c.n;
}

TEST(EkFft, FactorisationTables)
{
    // A list holds the stage count, n divided by the last radix, a pair of radix and remaining
    // length per stage, and a flag that is 1 in the cases with an odd radix. For 64 that is 3
    // stages, 64 / 4 = 16, then (4, 16), (4, 4), (4, 1) and 0.
    const struct {
        int n;
        std::vector<int> list;
    } cases[] = {
        {32, {2, 4, 4, 8, 8, 1, 0}},
        {64, {3, 16, 4, 16, 4, 4, 4, 1, 0}},
        {2, {1, 1, 2, 1, 0}},
        {8, {1, 1, 8, 1, 0}},
        {24, {2, 3, 3, 8, 8, 1, 1}},
        {7, {1, 1, 7, 1, 1}},
        {40, {2, 5, 5, 8, 8, 1, 1}},
        {1 << 20, {10, 1 << 18, 4, 1 << 18, 4, 1 << 16, 4, 1 << 14, 4, 1 << 12, 4, 1 << 10,
                   4,  256,     4, 64,      4, 16,      4, 4,       4, 1,       0}},
    };
    for (const auto& c : cases) {
        int factors[kEkFftFactorListSize];
        ASSERT_TRUE(EkFftFactorize(c.n, factors)) << c.n;
        // Just the leading entries are compared; whatever follows the flag in the array is
        // ignored.
        EXPECT_EQ(std::vector<int>(factors, factors + c.list.size()), c.list) << c.n;
    }
    int factors[kEkFftFactorListSize];
    EXPECT_FALSE(EkFftFactorize(0, factors));
}

TEST(EkFft, FixedExamples)
{
    ConfigPtr<EkFftConfigReal> four(EkFftAllocReal(4));
    const float values[4] = {1, 2, 3, 4};
    float spectrum[6];
    ASSERT_TRUE(EkFftRealForward(four.get(), values, spectrum));
    // Four reals give bins 0 to 2 as real and imaginary pairs. Bin 1 is (1 - 3) + (4 - 2)i = -2 +
    // 2i, and bin 2 is 1 - 2 + 3 - 4 = -2.
    const float expected[6] = {10, 0, -2, 2, -2, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(spectrum[i], expected[i]);

    ConfigPtr<EkFftConfigReal> two(EkFftAllocReal(2));
    // Bins 3 and -1 return (3 - 1) / 2 = 1 and (3 + 1) / 2 = 2, so the inverse includes the
    // division by the length.
    float half[4] = {3, 0, -1, 0};
    float out[2];
    ASSERT_TRUE(EkFftRealInverse(two.get(), half, out));
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
}

// Lengths outside the powers of two are not transformed and the output keeps its values.
TEST(EkFft, UnsupportedLengthsAreRefused)
{
    EXPECT_EQ(EkFftAllocComplex(1), nullptr);
    EXPECT_EQ(EkFftAllocReal(1), nullptr);
    EXPECT_EQ(EkFftAllocReal(7), nullptr);
    // Unlike the lengths above, 12 does get a config; the refusal comes from the transform.
    ConfigPtr<EkFftConfigComplex> twelve(EkFftAllocComplex(12));
    ASSERT_NE(twelve, nullptr);
    std::vector<float> in(24, 1.0f), out(24, -5.0f);
    EXPECT_FALSE(EkFftComplexForward(twelve.get(), in.data(), out.data()));
    EXPECT_EQ(out[0], -5.0f);
    EXPECT_FALSE(EkFftComplexForward(nullptr, in.data(), out.data()));
    EXPECT_FALSE(EkFftRealForward(nullptr, in.data(), out.data()));
}

TEST(EkFft, ComplexRoundTripInPlaceForEveryPowerOfTwo)
{
    for (int n = 2; n <= 4096; n *= 2) {
        ConfigPtr<EkFftConfigComplex> config(EkFftAllocComplex(n));
        std::vector<float> values(2 * n), original;
        // Repeatable values from -1 to 1, with real and imaginary parts interleaved.
        for (int i = 0; i < 2 * n; ++i)
            values[i] = static_cast<float>((i * 7919 % 201) - 100) / 100.0f;
        // The transforms overwrite their input, so the comparison needs a copy.
        original = values;
        ASSERT_TRUE(EkFftComplexForward(config.get(), values.data(), values.data()));
        // Bin 0 is the plain sum.
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += original[2 * i];
        EXPECT_NEAR(values[0], sum, 1e-3 * std::max(1.0, std::abs(sum)));
        ASSERT_TRUE(EkFftComplexInverse(config.get(), values.data(), values.data()));
        for (int i = 0; i < 2 * n; ++i)
            ASSERT_NEAR(values[i], original[i], 2e-5f) << n;
    }
}
