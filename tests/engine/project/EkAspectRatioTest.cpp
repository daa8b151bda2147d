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
    video.imagePAR = {4, 3};
    EXPECT_EQ(EkVideoAspectRatioFlag(video), 1u);
    for (SEkRational par : {SEkRational{0, 1}, SEkRational{1, 0}, SEkRational{0, 0}}) {
        video.imagePAR = par;
        EXPECT_EQ(EkVideoAspectRatioFlag(video), 8u) << par.num << "/" << par.den;
    }
}
