#include "engine/io/tables/EkMeanFace3D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

uint32_t bits(float value)
{
    uint32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

TEST(EkMeanFace3DTest, NoseTipIsExact)
{
    const float* tip = EkMeanFace3D106Point(EkMeanFace3D106NoseTip);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip[0], 0.0f);
    EXPECT_EQ(bits(tip[1]), 0x410C2F25u);
    EXPECT_EQ(bits(tip[2]), 0x427549A0u);
}

TEST(EkMeanFace3DTest, KeptPointsLieInsideTheTemplateBounds)
{
    int kept = 0;
    for (int i = 0; i < EkMeanFace3D106PointCount; ++i) {
        const float* p = EkMeanFace3D106Point(i);
        if (!p)
            continue;
        ++kept;
        SCOPED_TRACE(i);
        EXPECT_GE(p[0], -73.2411f);
        EXPECT_LE(p[0], 73.2410f);
        EXPECT_GE(p[1], -67.136f);
        EXPECT_LE(p[1], 60.4033f);
        EXPECT_GE(p[2], -35.9534f);
        EXPECT_LE(p[2], 61.3219f);
        if (i >= 43 && i <= 46) {
            EXPECT_EQ(p[0], 0.0f);
        }
    }
    EXPECT_GT(kept, 0);
    const float* first = EkMeanFace3D106Point(0);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first[0], -73.2411f);
    EXPECT_FLOAT_EQ(first[2], -35.9534f);
}

TEST(EkMeanFace3DTest, IndicesOutsideTheTemplateGiveNothing)
{
    EXPECT_EQ(EkMeanFace3D106Point(-1), nullptr);
    EXPECT_EQ(EkMeanFace3D106Point(EkMeanFace3D106PointCount), nullptr);
}

} // namespace
