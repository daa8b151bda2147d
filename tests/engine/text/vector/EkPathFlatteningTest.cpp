/*
 * Checks curve flattening with plain numbers and no render context: distance to a segment,
 * tolerance from a projection, point budget from distance and tolerance, and the points written
 * for quadratics and cubics. The flatteners fill an array of x, y pairs and return the number of
 * points, which the helpers turn into a vector. The curve's start is not among those points, so
 * deviation() takes it separately and joins it to the first one.
 */
#include "engine/text/vector/EkPathFlattening.h"
#include "engine/core/geometry/EkMatrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<CEkPointF> flattenQuad(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2,
                                   float tolerance, int32_t budget)
{
    // Two floats a point, sized by the constant and not by the budget, so a budget up to that
    // constant fits.
    std::vector<float> out(2 * kEkMaxFlattenPoints);
    // EkFlattenQuad takes the tolerance squared, 0.0625 for a quarter, while EkFlattenQuadWithin
    // further down takes it as it is.
    const int32_t count = EkFlattenQuad(p0, p1, p2, tolerance * tolerance, budget, out.data());
    std::vector<CEkPointF> points;
    for (int32_t i = 0; i < count; ++i)
        points.emplace_back(out[2 * i], out[2 * i + 1]);
    return points;
}

std::vector<CEkPointF> flattenCubic(const CEkPointF (&p)[4], float tolerance, int32_t budget)
{
    std::vector<float> out(2 * kEkMaxFlattenPoints);
    const int32_t count =
        EkFlattenCubic(p[0], p[1], p[2], p[3], tolerance * tolerance, budget, out.data());
    std::vector<CEkPointF> points;
    for (int32_t i = 0; i < count; ++i)
        points.emplace_back(out[2 * i], out[2 * i + 1]);
    return points;
}

CEkPointF cubicAt(const CEkPointF (&p)[4], float t)
{
    const float u = 1.0f - t;
    // The four weights add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

// The largest distance from a dense sampling of the curve to the polyline.
float deviation(const CEkPointF (&curve)[4], const CEkPointF& start,
                const std::vector<CEkPointF>& polyline)
{
    float worst = 0.0f;
    for (int i = 0; i <= 2000; ++i) {
        const CEkPointF c = cubicAt(curve, float(i) / 2000.0f);
        // With an empty polyline this stays infinite, so the deviation fails any finite tolerance.
        float nearest = kInf;
        CEkPointF from = start;
        for (const CEkPointF& to : polyline) {
            nearest = std::min(nearest, EkDistanceToSegmentSquared(c, from, to));
            from = to;
        }
        // Segments are compared by squared distance, and the root is taken once for the nearest.
        worst = std::max(worst, std::sqrt(nearest));
    }
    return worst;
}

CEkMatrix4x4 pixelProjection(float width, float height)
{
    CEkMatrix4x4 mvp;
    // Bottom is height and top is 0, so y runs down. One unit is one pixel when the viewport has
    // this same size.
    mvp.ortho(0.0f, width, height, 0.0f, -1.0f, 1.0f);
    return mvp;
}

} // namespace

TEST(EkPathFlatteningTest, DistanceToSegmentMeasuresToTheNearestPointOfTheSegment)
{
    // Past its end, (13, 4) is 3 and 4 away from (10, 0): 9 + 16 = 25. The segment of one point
    // has no length to project on and must still give 1 + 4 = 5.
    struct {
        CEkPointF p, a, b;
        float squared;
    } cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 9},   // beside the segment
        {{-3, 4}, {0, 0}, {10, 0}, 25}, // before its start
        {{13, 4}, {0, 0}, {10, 0}, 25}, // beyond its end
        {{3, 4}, {2, 2}, {2, 2}, 5},    // a point segment
        {{0, 0}, {0, 0}, {10, 10}, 0},  // on its start
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EkDistanceToSegmentSquared(c.p, c.a, c.b), c.squared)
            << c.p.x << "," << c.p.y;
}

TEST(EkPathFlatteningTest, ToleranceIsAQuarterPixelInPathUnits)
{
    EXPECT_NEAR(EkFlatteningTolerance(pixelProjection(200, 100), 200, 100), 0.25f, 1e-6f);
    // Four pixels per unit: a sixteenth of a unit.
    EXPECT_NEAR(EkFlatteningTolerance(pixelProjection(50, 25), 200, 100), 0.0625f, 1e-6f);

    CEkMatrix4x4 collapsed = pixelProjection(200, 100);
    // Every x lands on one column, so x gives no usable scale; the result must still be finite.
    collapsed.scale(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(EkFlatteningTolerance(collapsed, 200, 100), 25000.0f);

    CEkMatrix4x4 huge = pixelProjection(200, 100);
    huge.scale(1e6f, 1e6f);
    // At a million pixels per unit a quarter pixel is 2.5e-7 units; the tolerance stops at 1e-4
    // instead.
    EXPECT_FLOAT_EQ(EkFlatteningTolerance(huge, 200, 100), 1e-4f);

    // A matrix of NaN says nothing about scale: flattened as a collapsed one.
    const float nans[16] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN,
                            kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    EXPECT_FLOAT_EQ(EkFlatteningTolerance(CEkMatrix4x4(nans), 200, 100), 25000.0f);
}

TEST(EkPathFlatteningTest, BudgetIsThePowerOfTwoAboveTheStepsNeeded)
{
    // The steps are the root of distance over tolerance, rounded up, and the budget is the power
    // of two strictly above them: 4 / 0.25 = 16 gives 4 steps and a budget of 8. A distance within
    // tolerance takes 1 point. 1e6 / 0.25 would take 2000 steps and stops at 1024, as infinity and
    // NaN do.
    struct {
        float distance, tolerance;
        int32_t budget;
    } cases[] = {
        {0.0f, 0.25f, 1},    {0.25f, 0.25f, 1},   {0.5f, 0.25f, 4}, // ceil(1.41) = 2
        {4.0f, 0.25f, 8},    {2.25f, 0.25f, 4},   {2.5f, 0.25f, 8}, // ceil(3) = 3, ceil(3.2) = 4
        {1e6f, 0.25f, 1024}, {kInf, 0.25f, 1024}, {kNaN, 0.25f, 1024}, {1e30f, 1e-4f, 1024},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EkFlattenPointBudget(c.distance, c.tolerance), c.budget)
            << c.distance << " / " << c.tolerance;
}

TEST(EkPathFlatteningTest, QuadWithItsControlPointOnTheChordIsOnePoint)
{
    const auto points = flattenQuad({0, 0}, {5, 0}, {10, 0}, 0.25f, 8);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FLOAT_EQ(points[0].x, 10.0f);
    EXPECT_FLOAT_EQ(points[0].y, 0.0f);
}

TEST(EkPathFlatteningTest, CurvesStayWithinToleranceAndEndOnTheirEndPoint)
{
    const float tolerance = 0.25f;
    // A quadratic as the cubic of the same curve, then two true cubics.
    const CEkPointF quad[3] = {{0, 0}, {60, 80}, {120, 0}};
    // Raising the quadratic to a cubic gives control points (40, 53.3) and (80, 53.3), so
    // deviation() can sample all three curves with one formula.
    const CEkPointF curves[][4] = {
        {quad[0],
         {quad[0].x + 2 * (quad[1].x - quad[0].x) / 3, quad[0].y + 2 * (quad[1].y - quad[0].y) / 3},
         {quad[2].x + 2 * (quad[1].x - quad[2].x) / 3, quad[2].y + 2 * (quad[1].y - quad[2].y) / 3},
         quad[2]},
        {{0, 0}, {0, 100}, {100, 100}, {100, 0}},
        {{0, 0}, {150, 90}, {-50, 90}, {100, 0}}, // a loop
    };
    for (size_t i = 0; i < 3; ++i) {
        const CEkPointF(&curve)[4] = curves[i];
        const bool isQuad = i == 0;
        // The quadratic is measured by its own control point, 80 off the chord, which gives a
        // budget of 32. The raised points are 53.3 off and would give 16.
        const float offChord =
            std::sqrt(isQuad ? EkDistanceToSegmentSquared(quad[1], quad[0], quad[2])
                             : std::max(EkDistanceToSegmentSquared(curve[1], curve[0], curve[3]),
                                        EkDistanceToSegmentSquared(curve[2], curve[0], curve[3])));
        std::vector<float> out(2 * kEkMaxFlattenPoints);
        const int32_t count =
            isQuad ? EkFlattenQuadWithin(quad[0], quad[1], quad[2], tolerance, out.data())
                   : EkFlattenCubicWithin(curve[0], curve[1], curve[2], curve[3], tolerance,
                                          out.data());
        std::vector<CEkPointF> points;
        for (int32_t k = 0; k < count; ++k)
            points.emplace_back(out[2 * k], out[2 * k + 1]);
        // Stops here on an empty result, because back() below needs a point.
        ASSERT_FALSE(points.empty());
        EXPECT_LE(count, EkFlattenPointBudget(offChord, tolerance));
        EXPECT_FLOAT_EQ(points.back().x, curve[3].x);
        EXPECT_FLOAT_EQ(points.back().y, curve[3].y);
        EXPECT_LT(deviation(curve, curve[0], points), tolerance) << "curve " << i;
    }
}

TEST(EkPathFlatteningTest, DegenerateAndBadCurvesEndWithinTheirBudget)
{
    const CEkPointF point[4] = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
    EXPECT_EQ(flattenCubic(point, 0.25f, 8).size(), 1u);
    // NaN control points never come within tolerance: the budget bounds them.
    const CEkPointF nan[4] = {{0, 0}, {kNaN, 0}, {0, kNaN}, {1, 1}};
    EXPECT_EQ(flattenCubic(nan, 0.25f, 1024).size(), 1024u);
    const CEkPointF far[4] = {{0, 0}, {1e30f, -1e30f}, {-1e30f, 1e30f}, {kInf, 0}};
    EXPECT_LE(flattenCubic(far, 1e-4f, 1024).size(), 1024u);
    // The budget wins over the tolerance: the control point is 50 off the chord, yet one point
    // comes out.
    EXPECT_EQ(flattenQuad({0, 0}, {50, 50}, {100, 0}, 0.25f, 1).size(), 1u);
}
