/*
 * Checks the 106-point 3D face template through its point lookup, which returns a pointer to x, y
 * and z or null for an index out of range. Some points are pinned to exact values, and the rest
 * are held by bounds and by left-right symmetry.
 */
#include "engine/io/tables/EkMeanFace3D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

uint32_t floatBits(float value)
{
    uint32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

TEST(EkMeanFace3DTest, NoseTipIsExact)
{
    // The tip is compared bit for bit, without the tolerance that the other fixed points get.
    const float* tip = EkMeanFace3D106Point(EkMeanFace3D106NoseTip);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip[0], 0.0f);
    EXPECT_EQ(floatBits(tip[1]), 0x410C2F25u);
    EXPECT_EQ(floatBits(tip[2]), 0x427549A0u);
}

TEST(EkMeanFace3DTest, EveryPointLiesInsideTheHeadBounds)
{
    for (int i = 0; i < EkMeanFace3D106PointCount; ++i) {
        const float* p = EkMeanFace3D106Point(i);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(i);
        EXPECT_GE(p[0], -73.2411f);
        EXPECT_LE(p[0], 73.2411f);
        EXPECT_GE(p[1], -67.136f);
        EXPECT_LE(p[1], 60.4033f);
        EXPECT_GE(p[2], -35.9534f);
        EXPECT_LE(p[2], 61.3219f);
        // Points 43 to 46 lie on the symmetry plane, so their x must be exactly zero.
        if (i >= 43 && i <= 46) {
            EXPECT_EQ(p[0], 0.0f);
        }
    }
}

TEST(EkMeanFace3DTest, FixedPointsAndTheClosedMouth)
{
    struct SFixed {
        int index;
        float x, y, z;
    };
    // Points 98 and 102 share one position, which is what closes the mouth.
    const SFixed fixed[] = {
        {0, -73.2411f, 44.4557f, -35.9534f},  {32, 73.2411f, 44.4557f, -35.9534f},
        {16, 0.0f, -67.136f, 35.479f},        {45, 0.0f, 18.8163f, 55.9952f},
        {98, 0.0f, -22.689f, 50.0f},          {102, 0.0f, -22.689f, 50.0f},
        {104, -31.1274f, 39.8347f, 29.2838f}, {105, 31.1274f, 39.8347f, 29.2838f},
    };
    for (const SFixed& f : fixed) {
        SCOPED_TRACE(f.index);
        const float* p = EkMeanFace3D106Point(f.index);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p[0], f.x);
        EXPECT_FLOAT_EQ(p[1], f.y);
        EXPECT_FLOAT_EQ(p[2], f.z);
    }
}

TEST(EkMeanFace3DTest, MirrorPairsHaveOppositeXAndEqualYAndZ)
{
    // A sample of pairs from every group: contour, brows, eyes, lids, pupils,
    // nose, lips.
    const int pairs[][2] = {{0, 32},  {15, 17}, {33, 42}, {64, 71},   {52, 61},
                            {56, 63}, {72, 75}, {74, 77}, {104, 105}, {78, 79},
                            {47, 51}, {84, 90}, {91, 95}, {97, 99},   {101, 103}};
    // Equality is exact, so both halves must hold the same digits and differ only in the sign of
    // x.
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        const float* a = EkMeanFace3D106Point(pair[0]);
        const float* b = EkMeanFace3D106Point(pair[1]);
        EXPECT_EQ(a[0], -b[0]);
        EXPECT_EQ(a[1], b[1]);
        EXPECT_EQ(a[2], b[2]);
    }
}

TEST(EkMeanFace3DTest, BothNamesReadOneTable)
{
    // Compares addresses, not coordinates, and runs one index past each end so that the null
    // results must agree too.
    for (int i = -1; i <= EkMeanFace3D106PointCount; ++i)
        EXPECT_EQ(EkReferenceFacePoint3D(i), EkMeanFace3D106Point(i));
}

TEST(EkMeanFace3DTest, IndicesOutsideTheTemplateGiveNothing)
{
    EXPECT_EQ(EkMeanFace3D106Point(-1), nullptr);
    // The count itself is the first index past the last point.
    EXPECT_EQ(EkMeanFace3D106Point(EkMeanFace3D106PointCount), nullptr);
}

} // namespace
