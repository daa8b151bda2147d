/*
 * Tests functions over flat coordinate lists: turning and mirroring points between an image and
 * its display, mirroring landmark sets, estimating head angles, and finding the centroid and
 * spread of a 3D shape. Points lie one after another as x, y or x, y, z, and some lists carry one
 * further value at the end. Most inputs are small or numbered in sequence, so that expected
 * results can be worked out by hand.
 */
#include "engine/face/detector/EkLandmarkConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

// A frontal 106-point face in image coordinates (y down): only the points
// the head angles read are placed, the rest sit at the face centre.
std::vector<float> frontalFace(float rollDegrees = 0.0f)
{
    std::vector<float> p(212, 0.0f);
    // Coordinates are given around (0, 0) and moved to (200, 150) below, which is where the points
    // not set here end up.
    const auto set = [&](int index, float x, float y) {
        p[2 * index] = x;
        p[2 * index + 1] = y;
    };
    set(1, -60, -10);
    set(31, 60, -10);
    set(52, -35, -20);
    set(61, 35, -20);
    set(55, -10, -20);
    set(58, 10, -20);
    set(46, 0, 10);
    set(87, 0, 35);
    const float angle = rollDegrees * 3.1415927f / 180.0f;
    for (size_t i = 0; i < p.size(); i += 2) {
        // Both old values are needed for both results, so they are copied before p is written.
        // With y down, a positive angle turns the face clockwise on screen.
        const float x = p[i], y = p[i + 1];
        p[i] = 200 + x * std::cos(angle) - y * std::sin(angle);
        p[i + 1] = 150 + x * std::sin(angle) + y * std::cos(angle);
    }
    return p;
}

} // namespace

TEST(EkLandmarkConversions, ForwardAndInverseExamples)
{
    // In a 100 x 50 image, one turn takes (10, 20) to (50 - 20, 10), two to (100 - 10, 50 - 20)
    // and three to (20, 100 - 10); the mirror gives (100 - 10, 20).
    const struct {
        int turns;
        bool mirror;
        float x, y;
    } forward[] = {{1, false, 30, 10}, {2, false, 90, 30}, {3, false, 20, 90}, {0, true, 90, 20}};
    for (const auto& c : forward) {
        const std::vector<float> out =
            EkTransformPoints({10, 20}, 100, 50, c.turns, c.mirror, 1.0f);
        EXPECT_EQ(out, (std::vector<float>{c.x, c.y})) << c.turns << " " << c.mirror;
    }
    // The inverse turns first and mirrors last. Three turns take (10, 20) in 50 x 100 to (20, 40)
    // in 100 x 50, and the mirror across 100 gives (80, 40). The other order would give (20, 10).
    EXPECT_EQ(EkTransformPointsInverse({10, 20}, 50, 100, 3, true, 1.0f),
              (std::vector<float>{80, 40}));
    // The odd value at the end is scaled with the points, from 3 to 6.
    EXPECT_EQ(EkTransformPoints({10, 20, 3}, 100, 50, 0, false, 2.0f),
              (std::vector<float>{20, 40, 6}));
    // A scale this close to 1 counts as 1: the result is exactly 10, not 10.0005.
    EXPECT_EQ(EkTransformPoints({10, 20}, 100, 50, 0, false, 1.00005f),
              (std::vector<float>{10, 20}));
    // Every forward map is undone by the inverse with the inverse turn in the display's size.
    for (int turns = 0; turns < 4; ++turns)
        for (bool mirror : {false, true}) {
            // Odd turns swap width and height, so the inverse is given 50 x 100. The final % 4
            // turns 4 - 0 back into 0.
            const bool swapped = turns % 2 == 1;
            const std::vector<float> shown =
                EkTransformPoints({10, 20, 33, 7}, 100, 50, turns, mirror, 1.0f);
            const std::vector<float> back = EkTransformPointsInverse(
                shown, swapped ? 50 : 100, swapped ? 100 : 50, (4 - turns) % 4, mirror, 1.0f);
            EXPECT_EQ(back, (std::vector<float>{10, 20, 33, 7})) << turns << " " << mirror;
        }
}

TEST(EkLandmarkConversions, MirroringTwiceIsTheIdentityForEverySet)
{
    for (size_t size : {4u, 5u, 76u, 77u, 136u, 137u, 212u, 213u, 268u, 269u, 214u}) {
        std::vector<float> points(size);
        // Distinct values make any wrong swap visible.
        std::iota(points.begin(), points.end(), 0.0f);
        std::vector<float> mirrored = points;
        EkMirrorLandmarks(mirrored);
        if (size == 214u) {
            EXPECT_EQ(mirrored, points) << "unknown sizes pass unchanged";
        }
        else {
            EXPECT_NE(mirrored, points) << size;
        }
        if (size % 2 == 1) {
            EXPECT_EQ(mirrored.back(), points.back()) << size;
        }
        EkMirrorLandmarks(mirrored);
        EXPECT_EQ(mirrored, points) << size;
    }
    std::vector<float> face(212);
    std::iota(face.begin(), face.end(), 0.0f);
    EkMirrorLandmarks(face);
    // Point 32 begins at index 64. Entries trade places but x itself is not reflected.
    EXPECT_EQ(face[0], 64.0f) << "point 0 takes point 32";
    EXPECT_EQ(face[2 * 84 + 1], 181.0f) << "mouth corner 84 takes 90";
    std::vector<float> values(134);
    std::iota(values.begin(), values.end(), 0.0f);
    EkMirrorPointValues(values);
    // Here each point has one value. 70 and 86 lie equally far from 78, the middle of their run.
    EXPECT_EQ(values[70], 86.0f);
    EXPECT_EQ(values[0], 22.0f);
    EXPECT_EQ(values[78], 78.0f) << "the middle of a run stays";
}

TEST(EkLandmarkConversions, HeadAnglesFollowRollAndSymmetry)
{
    float pitch = 1, yaw = 1, roll = 1;
    for (float degrees : {0.0f, 20.0f, -35.0f}) {
        EkEstimateHeadAngles(frontalFace(degrees), pitch, yaw, roll);
        // Comparing sizes here and opposite signs below leaves open which direction counts as
        // positive.
        EXPECT_NEAR(std::fabs(roll), std::fabs(degrees), 0.01f) << degrees;
        EXPECT_NEAR(yaw, 0.0f, 1e-3f);
        EXPECT_TRUE(std::isfinite(pitch));
    }
    EkEstimateHeadAngles(frontalFace(20.0f), pitch, yaw, roll);
    float otherRoll;
    EkEstimateHeadAngles(frontalFace(-20.0f), pitch, yaw, otherRoll);
    EXPECT_NEAR(roll, -otherRoll, 0.01f);

    // One side farther from its eye turns the yaw towards the other.
    std::vector<float> turned = frontalFace();
    // Moves the x of point 1 from 140 to 110, while point 31 on the other side stays at 260.
    turned[2 * 1] -= 30;
    EkEstimateHeadAngles(turned, pitch, yaw, roll);
    EXPECT_LT(yaw, 0.0f);
}

TEST(EkLandmarkConversions, HeadAnglesOfBadListsAreZero)
{
    std::vector<float> nanFace = frontalFace();
    // A step of 3 reaches x and y entries in turn.
    for (size_t i = 0; i < nanFace.size(); i += 3)
        nanFace[i] = NAN;
    // One list is too short, one too long, one has all its points in the same place, and one holds
    // NaN.
    const std::vector<std::vector<float>> lists = {std::vector<float>(211, 5.0f),
                                                   std::vector<float>(214, 5.0f),
                                                   std::vector<float>(212, 5.0f), nanFace};
    for (const std::vector<float>& list : lists) {
        // Starting at 1 shows that the zeros are written and not just left over.
        float pitch = 1, yaw = 1, roll = 1;
        EkEstimateHeadAngles(list, pitch, yaw, roll);
        EXPECT_EQ(pitch, 0.0f) << list.size();
        EXPECT_EQ(yaw, 0.0f);
        EXPECT_EQ(roll, 0.0f);
    }
}

TEST(EkLandmarkConversions, CentroidAndSpreadOverAllPointsOrTheSubset)
{
    std::vector<float> shape(318, 0.0f);
    for (int k = 0; k < 106; ++k) {
        shape[3 * k] = k < 50 ? -1.0f : 1.0f;
        shape[3 * k + 1] = 100.0f;
        shape[3 * k + 2] = static_cast<float>(k);
    }
    float centroid[3], spread[3];
    EkShapeCentroidAndSpread(centroid, spread, shape, false);
    EXPECT_NEAR(centroid[1], 100.0f, 1e-5f);
    EXPECT_NEAR(spread[1], 0.0f, 1e-5f);
    EXPECT_NEAR(centroid[2], 52.5f, 1e-4f);
    // The spread divides by the number of points: the variance of 0 to 105 is 936.25, giving about
    // 30.60. Dividing by 105 would give 30.74.
    EXPECT_NEAR(spread[2], std::sqrt((106.0f * 106.0f - 1.0f) / 12.0f), 1e-3f);
    EkShapeCentroidAndSpread(centroid, spread, shape, true);
    // Subset: points 43-63 (7 below 50, 14 above) and 72-83.
    EXPECT_NEAR(centroid[0], (-7.0f + 26.0f) / 33.0f, 1e-5f);
    // An empty shape overwrites the results left from the call before with zeros.
    EkShapeCentroidAndSpread(centroid, spread, {}, true);
    EXPECT_EQ(centroid[0], 0.0f);
    EXPECT_EQ(spread[2], 0.0f);
}
