/*
 * Classifies mask polygons by winding and concavity, splits concave ones into convex pieces and
 * checks the pieces by their summed area. Polygons are flat x, y lists, closed implicitly from the
 * last point to the first. Classification has to run before decomposition, because it fills in the
 * concavity flag that travels with the polygon.
 */
#include "engine/effects/geometry/EkMaskPolygon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Shoelace formula, with the last point joined to the first. The absolute value makes the winding
// irrelevant: kL sums to 6 or -6 and gives 3 either way.
float area(const std::vector<float>& points)
{
    const size_t n = points.size() / 2;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const size_t next = (i + 1) % n;
        sum += double(points[2 * i]) * points[2 * next + 1] -
               double(points[2 * next]) * points[2 * i + 1];
    }
    return float(std::fabs(sum) / 2.0);
}

SEkMaskPolygon classified(std::vector<float> points)
{
    SEkMaskPolygon polygon;
    polygon.points = std::move(points);
    // An unusual value, so that a piece which did not inherit it is noticed.
    polygon.intensity = 0.7f;
    EkClassifyMaskPolygon(&polygon);
    return polygon;
}

std::vector<float> reversed(const std::vector<float>& points)
{
    std::vector<float> out;
    // Stepping by pairs keeps x before y, and stopping at i >= 2 keeps the unsigned index from
    // wrapping below zero.
    for (size_t i = points.size(); i >= 2; i -= 2)
        out.insert(out.end(), {points[i - 2], points[i - 1]});
    return out;
}

// An L, an arrow head and a five-pointed star, each both ways round, their
// reflex corners away from the ends (the closing turns are not examined).
const std::vector<float> kL = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
const std::vector<float> kArrow = {0, 2, 0.5f, 1, 0, 0, 2, 1};
std::vector<float> star()
{
    std::vector<float> points;
    for (int32_t i = 0; i < 10; ++i) {
        const double angle = 3.14159265358979 * (0.5 + 0.2 * i);
        const double radius = i % 2 ? 0.4 : 1.0;
        points.insert(points.end(),
                      {float(radius * std::cos(angle)), float(radius * std::sin(angle))});
    }
    return points;
}

} // namespace

TEST(EkMaskPolygon, OrientationAndConcavity)
{
    const std::vector<float> square = {0, 0, 1, 0, 1, 1, 0, 1};
    EXPECT_EQ(EkMaskOrientation(square), 1);
    EXPECT_EQ(EkMaskOrientation(reversed(square)), 0);
    // Points on one line have no winding and give -1, as does an empty list.
    EXPECT_EQ(EkMaskOrientation({0, 0, 1, 1, 2, 2}), -1);
    EXPECT_EQ(EkMaskOrientation({}), -1);
    EXPECT_FALSE(EkMaskIsConcave(square, 1));
    EXPECT_TRUE(EkMaskIsConcave(kL, 1));
    EXPECT_TRUE(EkMaskIsConcave(reversed(kL), 0));
}

TEST(EkMaskPolygon, ConvexPiecesKeepTheArea)
{
    for (const std::vector<float>& shape : {kL, kArrow, star()}) {
        for (const std::vector<float>& points : {shape, reversed(shape)}) {
            const SEkMaskPolygon polygon = classified(points);
            // This must hold first, or the pieces would prove nothing about cutting.
            ASSERT_EQ(polygon.isConcave, 1);
            const std::vector<SEkMaskPolygon> pieces = EkDecomposeMaskPolygon(polygon);
            ASSERT_GE(pieces.size(), 2u);
            float total = 0.0f;
            for (const SEkMaskPolygon& piece : pieces) {
                EXPECT_EQ(piece.isConcave, 0);
                EXPECT_EQ(piece.intensity, 0.7f);
                total += area(piece.points);
            }
            // A gap between pieces would lower the sum and an overlap would raise it.
            EXPECT_NEAR(total, area(points), 1e-5f);
        }
    }
}

TEST(EkMaskPolygon, ConvexPolygonIsItsOwnPiece)
{
    const SEkMaskPolygon square = classified({0, 0, 1, 0, 1, 1, 0, 1});
    const std::vector<SEkMaskPolygon> pieces = EkDecomposeMaskPolygon(square);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].points, square.points);
}

TEST(EkMaskPolygon, SelfIntersectingOutlinesEnd)
{
    // A pentagram drawn in one stroke, a bow tie, and a figure that folds back.
    const std::vector<std::vector<float>> outlines = {
        {0, 1, 0.59f, -0.81f, -0.95f, 0.31f, 0.95f, 0.31f, -0.59f, -0.81f},
        {0, 0, 1, 1, 1, 0, 0, 1},
        {0, 0, 3, 0, 3, 2, 1, -1, 0, 2, 2, 3}};
    for (const std::vector<float>& points : outlines) {
        SEkMaskPolygon polygon = classified(points);
        // The flag is forced so that decomposition tries to cut whatever the classification said.
        polygon.isConcave = 1;
        const std::vector<SEkMaskPolygon> pieces = EkDecomposeMaskPolygon(polygon);
        // The bound is the number of floats, two per point: at most 8 pieces for the bow tie.
        // Areas are not compared, as crossing outlines have parts that cancel in the formula.
        EXPECT_LE(pieces.size(), points.size());
    }
}
