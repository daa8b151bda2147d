#include "app/player/KSPlayerRatio.h"

#include <gtest/gtest.h>

// The size "original" gives a timeline for the first clip's picture.
TEST(KSPlayerRatioTest, OriginalSizeIsTheUprightPictureAtMost720High)
{
    const struct {
        int width, height, rotation;
        QSize expected;
    } cases[] = {
        {1920, 1080, 0, {1280, 720}}, {1080, 1920, 0, {720, 1280}}, {1080, 1920, 1, {1280, 720}},
        {1920, 1080, 3, {720, 1280}}, {4000, 3000, 0, {960, 720}},  {1281, 721, 0, {1280, 720}},
        {1280, 720, 0, {1280, 720}},  {640, 480, 0, {640, 480}},    {641, 481, 0, {644, 482}},
        {1280, 720, 2, {1280, 720}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KSOriginalVideoSize(c.width, c.height, c.rotation), c.expected)
            << c.width << "x" << c.height << " turn " << c.rotation;
    }
}

TEST(KSPlayerRatioTest, SizesMatchTheirShapeWithinOneHundredth)
{
    const struct {
        int width, height;
        KSRatioType type;
    } cases[] = {
        {1280, 720, KSRatio16x9}, {1920, 1084, KSRatio16x9}, {960, 720, KSRatio4x3},
        {1000, 1000, KSRatio1x1}, {720, 960, KSRatio3x4},    {720, 1280, KSRatio9x16},
        {1000, 900, KSRatioOriginal}, {1280, 0, KSRatioOriginal}, {0, 0, KSRatioOriginal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KSRatioTypeOfSize(c.width, c.height), c.type) << c.width << "x" << c.height;
}

TEST(KSPlayerRatioTest, FixedRatiosHaveTheirTimelineSizes)
{
    EXPECT_EQ(KSFixedRatioVideoSize(KSRatio16x9), QSize(1280, 720));
    EXPECT_EQ(KSFixedRatioVideoSize(KSRatio4x3), QSize(960, 720));
    EXPECT_EQ(KSFixedRatioVideoSize(KSRatio1x1), QSize(720, 720));
    EXPECT_EQ(KSFixedRatioVideoSize(KSRatio3x4), QSize(720, 960));
    EXPECT_EQ(KSFixedRatioVideoSize(KSRatio9x16), QSize(720, 1280));
    EXPECT_EQ(KSFixedRatioVideoSize(KSRatioOriginal), QSize(0, 0));
    EXPECT_EQ(KSFixedRatioVideoSize(6), QSize(0, 0));
}
