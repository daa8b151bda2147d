/*
 * Checks how picture ratios, table indexes and pixel-corrected resolutions map to the one-bit
 * flags of eleven aspect ratios. A ratio snaps to the nearest entry, index n stands for flag 1 <<
 * n, and an index or flag outside the table falls back to index 0 and flag 1. The expected values
 * are written out by hand, so reordering the ratios changes flags, indexes and tie results
 * together.
 */
#include "engine/project/EkAspectRatio.h"

#include "engine/project/EkTimelineSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(EkAspectRatio, NearestRatioWithTiesToTheEarlierEntry)
{
    struct Case {
        float ratio;
        uint32_t flag;
    };
    // Only the distance counts, so 100 ends at 2.55 and 0 at 9:21, the two ends of the range. NaN
    // and infinity are not nearer to one entry than to another and give flag 1.
    const Case cases[] = {
        {1920.0f / 1080.0f, 1},
        {1.0f, 2},
        {1080.0f / 1920.0f, 4},
        {4.0f / 3.0f, 8},
        {0.75f, 16},
        {2.0f, 32},
        {0.5f, 64},
        {2.39f, 128},
        {2.55f, 256},
        {21.0f / 9.0f, 512},
        {9.0f / 21.0f, 1024},
        {100.0f, 256},
        {0.0f, 1024},
        // Exact midpoints go to the entry tested first: 1:1 before 3:4, 9:16 before 1:2.
        {0.875f, 2},
        {0.53125f, 4},
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkGetAspectRatioFlag(c.ratio), c.flag) << c.ratio;
}

TEST(EkAspectRatio, IndexToFlag)
{
    const std::pair<int, uint32_t> cases[] = {{0, 1},     {1, 2},  {2, 4},  {4, 16},
                                              {10, 1024}, {11, 1}, {-1, 1}, {100, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(EkAspectRatioIndexToFlag(c.first), c.second) << c.first;
}

TEST(EkAspectRatio, PixelAspectWithAZeroTermCountsAsSquare)
{
    SEkVideoResolution video;
    video.imageWidth = 1440;
    video.imageHeight = 1080;
    EXPECT_EQ(EkVideoAspectRatioFlag(video), 8u);
    // 1440x1080 is 4:3 with square pixels; a pixel aspect of 4:3 widens it to 1920x1080, which is
    // 16:9 and flag 1.
    video.imagePAR = {4, 3};
    EXPECT_EQ(EkVideoAspectRatioFlag(video), 1u);
    for (SEkRational par : {SEkRational{0, 1}, SEkRational{1, 0}, SEkRational{0, 0}}) {
        video.imagePAR = par;
        EXPECT_EQ(EkVideoAspectRatioFlag(video), 8u) << par.num << "/" << par.den;
    }
}

// Between each two neighbouring ratios the flag changes at the midpoint; on
// an exact tie the ratio earlier in the order 16:9, 9:16, 1:1, 4:3, 3:4,
// 2:1, 1:2, 2.39, 2.55, 21:9, 9:21 wins.
TEST(EkAspectRatio, MidpointsBetweenNeighbouringRatios)
{
    struct Ratio {
        float value;
        uint32_t flag;
        int order;
    };
    // Ascending by value.
    const Ratio ratios[] = {
        {9.0f / 21.0f, 1024, 10}, {0.5f, 64, 6},   {9.0f / 16.0f, 4, 1},
        {0.75f, 16, 4},           {1.0f, 2, 2},    {4.0f / 3.0f, 8, 3},
        {16.0f / 9.0f, 1, 0},     {2.0f, 32, 5},   {21.0f / 9.0f, 512, 9},
        {2.39f, 128, 7},          {2.55f, 256, 8},
    };
    for (size_t i = 0; i + 1 < sizeof ratios / sizeof ratios[0]; ++i) {
        const Ratio& low = ratios[i];
        const Ratio& high = ratios[i + 1];
        const float middle = (low.value + high.value) / 2.0f;
        // Two float steps off the midpoint, so that rounding in the midpoint itself does not
        // decide the side.
        const float below = std::nextafter(std::nextafter(middle, 0.0f), 0.0f);
        const float above = std::nextafter(std::nextafter(middle, 10.0f), 10.0f);
        EXPECT_EQ(EkGetAspectRatioFlag(below), low.flag) << middle;
        EXPECT_EQ(EkGetAspectRatioFlag(above), high.flag) << middle;
        const float toLow = std::fabs(middle - low.value);
        const float toHigh = std::fabs(middle - high.value);
        // The float midpoint can lie nearer to one side, so the order decides only on equal
        // distances: between 0.5 and 0.5625 the middle 0.53125 is an exact tie, and 9:16 (order 1)
        // beats 1:2 (order 6).
        const uint32_t atMiddle = toLow == toHigh  ? (low.order < high.order ? low.flag : high.flag)
                                  : toLow < toHigh ? low.flag
                                                   : high.flag;
        EXPECT_EQ(EkGetAspectRatioFlag(middle), atMiddle) << middle;
    }
}

TEST(EkAspectRatio, FlagToIndexAndBack)
{
    const std::pair<uint32_t, int> cases[] = {{1, 0},     {2, 1},    {4, 2},   {8, 3},   {16, 4},
                                              {32, 5},    {64, 6},   {128, 7}, {256, 8}, {512, 9},
                                              {1024, 10}, {2048, 0}, {3, 0},   {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(EkAspectRatioFlagToIndex(c.first), c.second) << c.first;
        // Index 0 also answers for 2048, 3 and 0, which are no flags of the table, so only the
        // other indexes must lead back.
        if (c.second) {
            EXPECT_EQ(EkAspectRatioIndexToFlag(c.second), c.first);
        }
    }
}
