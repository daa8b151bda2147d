/*
 * Exercises the storage rules of the float matrix and the operations built on it. The first tests
 * settle when two matrices share a buffer, what shape remains after a failed allocation and what
 * reshaping reports; the later ones check statistics, products, spectra, warping and pasting
 * against values worked out by hand or by plain loops. Most inputs hold consecutive numbers, so a
 * value reveals which element it came from.
 */
#include "engine/face/math/EkFloatMatrix.h"
#include "engine/face/math/EkFloatMatrixOps.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkRefusedAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

namespace {

CEkFloatMatrix sequence(int rows, int cols, int channels, float start = 0.0f)
{
    CEkFloatMatrix m;
    m.create(rows, cols, channels);
    // The value at flat index i is start + i, so a 2 by 3 matrix starting at 1 holds 1 2 3 and
    // then 4 5 6.
    std::iota(m.data, m.data + m.count(), start);
    return m;
}

} // namespace

TEST(EkFloatMatrix, DefaultHasOneChannelReleasedHasNone)
{
    CEkFloatMatrix m;
    EXPECT_EQ(m.channels, 1);
    EXPECT_TRUE(m.empty());
    m.create(2, 3, 2);
    EXPECT_FALSE(m.empty());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m.data) % 64, 0u);
    // Both a fresh and a released matrix are empty; the channel count, 1 against 0, tells them
    // apart.
    m.release();
    EXPECT_EQ(m.channels, 0);
    EXPECT_EQ(m.rows, 0);
    EXPECT_TRUE(m.empty());
}

TEST(EkFloatMatrix, SameShapeCreateKeepsSharingAndCloneDoesNot)
{
    CEkFloatMatrix a = sequence(3, 4, 1);
    CEkFloatMatrix b = a;
    EXPECT_EQ(a.storage->useCount, 2);
    // Creating the shape it already has keeps the shared buffer, so the write through b shows up
    // in a. Code that needs a buffer of its own has to clone.
    b.create(3, 4, 1);
    b.data[5] = 99.0f;
    EXPECT_EQ(a.data[5], 99.0f);
    CEkFloatMatrix c = a.clone();
    c.data[5] = 1.0f;
    EXPECT_EQ(a.data[5], 99.0f);
    // The element count is still 12, but the shape differs, so b lets go of the shared buffer and
    // a is its only owner.
    b.create(4, 3, 1);
    EXPECT_EQ(a.storage->useCount, 1);
    CEkFloatMatrix empty;
    // The clone of an empty matrix looks like a released one, with 0 channels, although the source
    // has 1.
    EXPECT_EQ(empty.clone().channels, 0);
    empty.copyTo(c);
    EXPECT_TRUE(c.empty());
}

// A failed allocation leaves no shape behind that a kernel would write to.
TEST(EkFloatMatrix, FailedAllocationLeavesZeroRowsAndColumns)
{
    EkLogCapture log;
    // The first shape asks for 2^62 floats, or 2^64 bytes, which wraps to 0 in a 64-bit size. The
    // second has a negative row count.
    for (const auto& shape : {std::vector<int>{1 << 30, 1 << 30, 4}, std::vector<int>{-2, 3, 1}}) {
        // Starts from a valid 2 by 2 matrix, so a shape left over from before the failure would be
        // noticed.
        CEkFloatMatrix m = sequence(2, 2, 1);
        m.create(shape[0], shape[1], shape[2]);
        EXPECT_TRUE(m.empty());
        EXPECT_EQ(m.rows, 0);
        EXPECT_EQ(m.cols, 0);
        EXPECT_EQ(m.count(), 0);
        // These calls fill what they create. After a failed allocation the count must be 0, or
        // they would write through a buffer that does not exist.
        m.zeros(shape[0], shape[1], shape[2]);
        m.setIdentity(shape[0], 1);
        EXPECT_EQ(m.count(), 0);
    }
    EXPECT_TRUE(log.contains("EkAlignedMalloc failed"));
}

TEST(EkFloatMatrix, ReshapeSharesDataAndReportsIndivisibleShapes)
{
    struct Case {
        int rows, cols, channels, newChannels, newRows;
        int wantRows, wantCols, wantChannels;
        const char* message;
    };
    // A 0 for the new channels or rows keeps the present number. 24 values in 8 rows give 3
    // columns; in 5 rows they give 24 / 5 = 4 with a remainder, which is logged while the 5 by 4
    // shape is still returned. In the last case a row of 3 * 2 = 6 floats becomes 2 columns of 3
    // channels.
    const Case cases[] = {
        {4, 6, 1, 0, 0, 4, 6, 1, nullptr},
        {4, 6, 1, 1, 8, 8, 3, 1, nullptr},
        {4, 6, 1, 1, 5, 5, 4, 1, "not divisible by the new number of rows"},
        {1, 6, 1, 4, 0, 1, 1, 4, "The total width is not divisible by the new number of channels"},
        {1, 6, 1, 0, 7, 7, 0, 1, "Bad new number of rows"},
        {2, 3, 2, 3, 0, 2, 2, 3, nullptr},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a message from one cannot satisfy or spoil the next.
        EkLogCapture log;
        CEkFloatMatrix m = sequence(c.rows, c.cols, c.channels);
        CEkFloatMatrix r = m.reshape(c.newChannels, c.newRows);
        EXPECT_EQ(r.data, m.data);
        EXPECT_EQ(m.storage->useCount, 2);
        EXPECT_EQ(r.rows, c.wantRows);
        EXPECT_EQ(r.cols, c.wantCols);
        EXPECT_EQ(r.channels, c.wantChannels);
        if (c.message)
            EXPECT_TRUE(log.contains(c.message)) << log.text();
        else
            EXPECT_TRUE(log.text().empty()) << log.text();
    }
}

TEST(EkFloatMatrix, ReshapeWithoutAnyChannelsIsRefused)
{
    EkLogCapture log;
    CEkFloatMatrix m = sequence(2, 2, 1);
    CEkFloatMatrix released;
    released.release();
    // 0 means keep the current channel count, which is itself 0 after a release, so no usable
    // number is left.
    CEkFloatMatrix r = released.reshape(0, 0);
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(m.reshape(-1, 0).count(), 0);
    EXPECT_TRUE(log.contains("The new number of channels must be positive"));
}

TEST(EkFloatMatrix, TransposeCopyRegionAndIdentityOverEveryChannelCount)
{
    // Row counts 1, 4 and 7 with odd column counts from 1 to 9 mix sizes that are multiples of
    // four with sizes that are not.
    for (int channels = 1; channels <= 3; ++channels)
        for (int rows = 1; rows <= 9; rows += 3)
            for (int cols = 1; cols <= 10; cols += 2) {
                CEkFloatMatrix m = sequence(rows, cols, channels);
                CEkFloatMatrix t = m.transposed();
                ASSERT_EQ(t.rows, cols);
                ASSERT_EQ(t.cols, rows);
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c)
                        for (int k = 0; k < channels; ++k)
                            ASSERT_EQ(t.ptr(c, r)[k], m.ptr(r, c)[k])
                                << rows << "x" << cols << "x" << channels;
            }
    CEkFloatMatrix m = sequence(4, 5, 2);
    // Columns 1 to 3 of rows 2 and 3 come out, so element (1, 2) of the region is element (3, 3)
    // of the source.
    CEkFloatMatrix region = m.copyRegion({1, 2, 3, 3});
    EXPECT_EQ(region.rows, 2);
    EXPECT_EQ(region.cols, 3);
    EXPECT_EQ(region.ptr(1, 2)[1], m.ptr(3, 3)[1]);
    CEkFloatMatrix identity;
    identity.setIdentity(3, 2);
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The 18 floats are the whole 3 by 3 pattern laid down twice, one after the other.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(identity.data[i], expected[i % 9]);
}

TEST(EkFloatMatrixOps, MinMaxStartFromTheFirstElement)
{
    // With negative values only, a maximum that started from 0 would wrongly stay 0. Both extremes
    // occur twice, and the first occurrence is the one reported, with x as the column and y as the
    // row.
    std::vector<float> negatives = {-3.0f, -1.5f, -7.0f, -1.5f, -7.0f, -2.0f};
    CEkFloatMatrix m(2, 3, 1, negatives.data());
    float min = 0, max = 0;
    EkMatMinMax(m, min, max);
    EXPECT_EQ(min, -7.0f);
    EXPECT_EQ(max, -1.5f);
    SEkMatPoint minLoc{-1, -1}, maxLoc{-1, -1};
    EkMatMinMaxLoc(m, min, max, minLoc, maxLoc);
    EXPECT_EQ(minLoc.x, 2);
    EXPECT_EQ(minLoc.y, 0);
    EXPECT_EQ(maxLoc.x, 1);
    EXPECT_EQ(maxLoc.y, 0);
}

TEST(EkFloatMatrixOps, StatisticsProductsAndArithmetic)
{
    CEkFloatMatrix a = sequence(2, 3, 1, 1.0f);
    EXPECT_FLOAT_EQ(EkMatMean(a), 3.5f);
    // The squared deviations from 3.5 add up to 17.5 and are divided by the count 6, not by 5.
    EXPECT_FLOAT_EQ(EkMatStdDev(a, 3.5f), std::sqrt(17.5f / 6));
    CEkFloatMatrix b = sequence(3, 2, 1, -2.0f);
    CEkFloatMatrix p = EkMatMultiply(a, b);
    ASSERT_EQ(p.rows, 2);
    ASSERT_EQ(p.cols, 2);
    EXPECT_EQ(p.data[0], 1 * -2 + 2 * 0 + 3 * 2);
    EXPECT_EQ(p.data[3], 4 * -1 + 5 * 1 + 6 * 3);
    EXPECT_TRUE(
        EkMatMultiply(CEkFloatMatrix(0, 3, 1, nullptr), CEkFloatMatrix(3, 0, 1, nullptr)).empty());
    CEkFloatMatrix r;
    EkMatDivideByScalar(a, 2.0f, r);
    EXPECT_EQ(r.data[5], 3.0f);
    // The output is also both inputs, so the last element goes from 6 to 12.
    EkMatAddInto(a, a, a);
    EXPECT_EQ(a.data[5], 12.0f);
    CEkFloatMatrix d = EkMatDiag(sequence(1, 3, 1, 1.0f));
    EXPECT_EQ(d.rows, 3);
    EXPECT_EQ(d.data[8], 3.0f);
    EXPECT_EQ(d.data[1], 0.0f);
    std::vector<float> m3 = {2, 0, 1, 1, 3, 2, 1, 1, 2};
    // Along the first row: 2 * (3 * 2 - 2 * 1) - 0 + 1 * (1 * 1 - 3 * 1) = 8 - 2 = 6.
    EXPECT_FLOAT_EQ(EkMatDeterminant3x3(CEkFloatMatrix(3, 3, 1, m3.data())), 6.0f);
    EXPECT_FLOAT_EQ(EkMatDistance(sequence(1, 2, 1), sequence(1, 2, 1, 3.0f)), std::sqrt(18.0f));
}

// Every value gets the same formula, whether it falls in a group of four or not.
TEST(EkFloatMatrixOps, SpectraMatchComplexArithmeticForAnyCount)
{
    for (int count = 1; count <= 9; ++count)
        for (bool conjugate : {false, true}) {
            CEkFloatMatrix a = sequence(1, count, 2, 1.0f);
            // The values run in whole steps from -3.5 and so miss 0, which keeps every divisor
            // nonzero. The two channels are the real and imaginary parts.
            CEkFloatMatrix b = sequence(1, count, 2, -3.5f);
            CEkFloatMatrix product, quotient;
            EkMatMulSpectrums(a, b, product, conjugate);
            EkMatDivSpectrums(a, b, quotient, conjugate);
            for (int i = 0; i < count; ++i) {
                const std::complex<float> x(a.data[2 * i], a.data[2 * i + 1]);
                std::complex<float> y(b.data[2 * i], b.data[2 * i + 1]);
                // The conjugate applies to the second operand alone, for the product as well as
                // the quotient.
                if (conjugate)
                    y = std::conj(y);
                EXPECT_NEAR(product.data[2 * i], (x * y).real(), 1e-4f);
                EXPECT_NEAR(product.data[2 * i + 1], (x * y).imag(), 1e-4f);
                EXPECT_NEAR(quotient.data[2 * i], (x / y).real(), 1e-5f);
                EXPECT_NEAR(quotient.data[2 * i + 1], (x / y).imag(), 1e-5f);
            }
        }
}

TEST(EkFloatMatrixOps, WarpKeepsTheLastVisitedSourceAndZeroesUnreached)
{
    CEkFloatMatrix src = sequence(2, 3, 1, 1.0f);
    SEkMatAffine halve;
    halve.m[0] = 0.5f;
    CEkFloatMatrix out;
    // The matrix maps source positions to destination positions. Two source columns write to the
    // same place, so the visiting order matters: 1 is written first and 2 replaces it.
    EkMatWarpAffine(src, halve, out);
    // Columns 0 and 1 land on column 0, column 2 on column 1; column 2 unreached.
    const float expected[6] = {2, 3, 0, 5, 6, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out.data[i], expected[i]);
}

TEST(EkFloatMatrixOps, PasteCopiesRowsIntoPlace)
{
    CEkFloatMatrix dst;
    dst.zeros(3, 4, 1);
    EkMatPaste(sequence(2, 2, 1, 1.0f), dst, 1, 1);
    EXPECT_EQ(dst.ptr(1, 1)[0], 1.0f);
    EXPECT_EQ(dst.ptr(2, 2)[0], 4.0f);
    // The point is x = 2, y = 0, so 7 and 8 land in the last two columns of the first row.
    EkMatPasteAt(sequence(1, 2, 1, 7.0f), dst, {2, 0});
    EXPECT_EQ(dst.data[3], 8.0f);
    EXPECT_EQ(dst.data[0], 0.0f);
}
