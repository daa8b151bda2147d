/*
 * Builds mask outlines from ellipses and Bezier paths, then thins them, and compares the results
 * with points worked out by hand. An outline is a flat list of x, y floats, so its size is twice
 * its number of points. Flattening comes first; the functions that drop repeated and collinear
 * points work on its kind of output and treat it as closed.
 */
#include "engine/effects/geometry/EkMaskOutline.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EkMaskOutline, EllipseHasEightyPointsOnItsCurve)
{
    const std::vector<float> outline = EkEllipseOutline(0.1f, -0.2f, 0.5f, 0.25f, 90.0f);
    ASSERT_EQ(outline.size(), 160u);
    // Turned a quarter: the first point lies a along y from the centre.
    EXPECT_NEAR(outline[0], 0.1f, 1e-6f);
    EXPECT_NEAR(outline[1], 0.3f, 1e-6f);
    for (size_t i = 0; i < outline.size(); i += 2) {
        // After the quarter turn the half axis 0.5 lies along y and 0.25 along x, so the divisors
        // are swapped.
        const float across = (outline[i + 1] + 0.2f) / 0.5f, along = (outline[i] - 0.1f) / 0.25f;
        EXPECT_NEAR(across * across + along * along, 1.0f, 1e-5f) << i / 2;
    }
}

TEST(EkMaskOutline, StraightBezierKeepsItsAnchors)
{
    // Two anchors whose handles lie on the line through them.
    const std::vector<float> groups = {0.0f, 0.0f, -0.1f, -0.1f, 0.2f, 0.2f,
                                       1.0f, 1.0f, 0.8f,  0.8f,  1.3f, 1.3f};
    std::vector<float> outline;
    ASSERT_TRUE(EkFlattenBezierPath(groups, &outline));
    EkDropRepeatedPoints(&outline);
    // The collinear step is not called, so no point between the anchors may be left by now.
    EXPECT_EQ(outline, (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
}

TEST(EkMaskOutline, SixFloatsMakeOneClosedSegment)
{
    const std::vector<float> group = {0.0f, 0.0f, -0.5f, 0.5f, 0.5f, 0.5f};
    std::vector<float> outline;
    ASSERT_TRUE(EkFlattenBezierPath(group, &outline));
    // 80 floats are 40 points at t = i / 40, without the closing one, so index 40 is point 20, at
    // t = 1/2.
    ASSERT_EQ(outline.size(), 80u);
    EXPECT_EQ(outline[0], 0.0f);
    EXPECT_EQ(outline[1], 0.0f);
    // Halfway round the loop: B(1/2) = 3/8 (P1 + P2).
    EXPECT_NEAR(outline[40], 0.0f, 1e-6f);
    EXPECT_NEAR(outline[41], 0.375f, 1e-6f);
}

TEST(EkMaskOutline, FloatsOutsideWholeGroupsAreRefused)
{
    // The old 9 shows that a refusal also empties the output. Seven floats are one group of six
    // and one left over.
    std::vector<float> outline = {9.0f};
    EXPECT_FALSE(EkFlattenBezierPath(std::vector<float>(7, 0.5f), &outline));
    EXPECT_TRUE(outline.empty());
}

TEST(EkMaskOutline, RepeatedAndCollinearPointsGo)
{
    std::vector<float> outline = {0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0};
    EkDropRepeatedPoints(&outline);
    EXPECT_EQ(outline, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));

    // Mid-edge points of a square go, its corners stay.
    const std::vector<float> square = {0, 0, 0.5f, 0, 1, 0, 1, 0.5f, 1, 1, 0, 1, 0, 0.5f};
    EXPECT_EQ(EkDropCollinearPoints(square), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    // Two points enclose nothing, so the result is empty.
    EXPECT_TRUE(EkDropCollinearPoints({0, 0, 1, 1}).empty());
}
