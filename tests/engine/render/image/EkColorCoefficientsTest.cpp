/*
 * Checks the integer weights and offsets that the two coefficient functions produce for a matrix
 * number and a range flag, one test for each direction of conversion. Each test walks a table,
 * lets the function fill a record, reduces every lane array of the record to one number and
 * compares the numbers with the table. Full range goes with a luma offset of 0 and limited range
 * with 16, while the chroma offset is 128 throughout.
 */
#include "engine/render/image/EkColorCoefficients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// A record repeats each weight across its lanes for vector code. Unequal lanes are reported
// without ending the test, and the first lane is returned for the comparison.
template <typename Lane, size_t N>
int sameLanes(const Lane (&lanes)[N])
{
    EXPECT_TRUE(std::all_of(lanes, lanes + N, [&](Lane lane) { return lane == lanes[0]; }));
    return lanes[0];
}

TEST(EkColorCoefficientsTest, RgbToYuvWeightsOfEverySet)
{
    // Weights are in 1/256, ordered as the R, G and B parts of Y, then U, then V. For white in set
    // {1, 1}, (77 + 150 + 29) * 255 >> 8 = 255. In set {1, 0}, 220 * 255 >> 8 = 219, and the
    // offset 16 makes 235. The last row shows that a range of 2 counts as limited.
    const struct {
        int matrix, fullRange;
        std::array<int, 9> weights;
        int lumaOffset;
    } cases[] = {
        {1, 1, {77, 150, 29, 43, 84, 127, 127, 107, 21}, 0},
        {2, 1, {67, 174, 15, 31, 80, 112, 157, 145, 13}, 0},
        {1, 0, {66, 129, 25, 38, 74, 112, 112, 94, 18}, 16},
        {2, 0, {58, 149, 13, 31, 81, 112, 112, 103, 9}, 16},
        // BT.709 has sets of its own, and other matrices behave as BT.601.
        {0, 1, {54, 183, 19, 29, 98, 127, 127, 116, 12}, 0},
        {0, 0, {47, 157, 16, 26, 86, 112, 112, 102, 10}, 16},
        {7, 1, {77, 150, 29, 43, 84, 127, 127, 107, 21}, 0},
        {1, 2, {66, 129, 25, 38, 74, 112, 112, 94, 18}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.matrix) + " range " + std::to_string(c.fullRange));
        SEkRgbToYuvCoefficients record;
        EkcRgbToYuvCoefficients(c.matrix, c.fullRange, &record);
        const std::array<int, 9> weights = {
            sameLanes(record.yr), sameLanes(record.yg), sameLanes(record.yb),
            sameLanes(record.ur), sameLanes(record.ug), sameLanes(record.ub),
            sameLanes(record.vr), sameLanes(record.vg), sameLanes(record.vb)};
        EXPECT_EQ(weights, c.weights);
        EXPECT_EQ(sameLanes(record.lumaOffset), c.lumaOffset);
        EXPECT_EQ(sameLanes(record.chromaOffset), 128);
    }
}

TEST(EkColorCoefficientsTest, YuvToRgbWeightsOfEverySet)
{
    // The order is luma scale, V to R, U to G, V to G, U to B. 8192 is a luma factor of one and
    // 9539 stretches limited range: luma 235 gives (219 * 32 * 9539) >> 16 = 1020, and 1020 >> 2 =
    // 255.
    const struct {
        int matrix, fullRange;
        std::array<int, 5> weights;
        int lumaOffset;
    } cases[] = {
        {0, 1, {8192, 12952, 1541, 3850, 15261}, 0},  {1, 1, {8192, 11530, 2830, 5873, 14573}, 0},
        {2, 1, {8192, 9822, 1548, 3801, 17678}, 0},   {0, 0, {9539, 14686, 1747, 4366, 17305}, 16},
        {1, 0, {9539, 13075, 3209, 6660, 16525}, 16}, {2, 0, {9539, 13752, 1535, 5328, 17545}, 16},
        {-3, 1, {8192, 11530, 2830, 5873, 14573}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.matrix) + " range " + std::to_string(c.fullRange));
        SEkYuvToRgbCoefficients record;
        EkcYuvToRgbCoefficients(c.matrix, c.fullRange, &record);
        const std::array<int, 5> weights = {sameLanes(record.lumaScale), sameLanes(record.vToR),
                                            sameLanes(record.uToG), sameLanes(record.vToG),
                                            sameLanes(record.uToB)};
        EXPECT_EQ(weights, c.weights);
        EXPECT_EQ(sameLanes(record.lumaOffset), c.lumaOffset);
        EXPECT_EQ(sameLanes(record.chromaOffset), 128);
    }
}

} // namespace
