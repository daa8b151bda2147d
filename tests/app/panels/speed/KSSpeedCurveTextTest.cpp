#include "app/panels/speed/KSSpeedCurveText.h"

#include <gtest/gtest.h>

namespace {

QVector<QPointF> flatCurve(int width)
{
    QVector<QPointF> points;
    for (int i = 0; i <= 4; ++i)
        points.append(QPointF(i * (width / 4), 60.0));
    return points;
}

} // namespace

TEST(KSSpeedCurveTextTest, SpeedAndHeightMeetAtOneOnTheCentreLine)
{
    const struct {
        double y;
        double speed;
    } cases[] = {{0, 10.0}, {5, 9.25}, {60, 1.0}, {120, 0.2}, {67.5, 0.9}, {115, 0.2 + 0.8 * 5 / 60}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(KSSpeedCurveText::speedAtY(c.y), c.speed) << c.y;
        EXPECT_NEAR(KSSpeedCurveText::yForSpeed(c.speed), c.y, 1e-9) << c.speed;
    }
}

// Unreadable key points never index an empty list or divide by zero: the
// editor shows the flat 1x curve instead.
TEST(KSSpeedCurveTextTest, StringsWithoutTwoDistinctKeyPointsReadAsTheFlatCurve)
{
    const char* const unreadable[] = {
        "",
        "garbage",
        "(0.5,2)",
        "(0.5,2)(0.4,2)(0.6,2)",
        "(0.5,2)(0.4,2)(0.6,2)(0.5,3)(0.4,3)(0.6,3)",
        "(nan,1)(0,1)(0,1)(1,1)(1,1)(1,1)",
        "(0,1)(0,1)(0,1)(inf,1)(1,1)(1,1)",
        "(0,1)(0,1)(0,1)(1,nan)(1,1)(1,1)",
        "(1e308,1)(0,1)(0,1)(-1e308,1)",
        ")))",
    };
    for (const char* text : unreadable)
        EXPECT_EQ(KSSpeedCurveText::readKeyPoints(text, 403), flatCurve(403)) << text;
}

TEST(KSSpeedCurveTextTest, LettersAndUnbalancedGroupsReadAsZero)
{
    const QVector<QPointF> points =
        KSSpeedCurveText::readKeyPoints("(0,a)(x,y)(,)(2,4)(1)(3,4)(1,1", 500);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0], QPointF(0, KSSpeedCurveText::yForSpeed(0.0)));
    EXPECT_EQ(points[1], QPointF(500, KSSpeedCurveText::yForSpeed(4.0)));
}

// What the editor writes reads back to the same key points, so strings
// round-trip at two decimals.
TEST(KSSpeedCurveTextTest, WrittenCurvesReadBackToTheSameString)
{
    const char* const curves[] = {
        "(0.00,1.00)(-0.08,1.00)(0.08,1.00)(0.25,1.00)(0.17,1.00)(0.33,1.00)(0.50,1.00)"
        "(0.42,1.00)(0.58,1.00)(0.75,1.00)(0.67,1.00)(0.83,1.00)(1.00,1.00)(0.92,1.00)(1.08,1.00)",
        "(0.00,0.90)(-0.03,0.90)(0.03,0.90)(0.10,0.90)(0.07,0.90)(0.40,0.90)(1.00,7.00)"
        "(0.70,7.00)(1.30,7.00)",
        "(0.00,5.30)(-0.13,5.30)(0.13,5.30)(0.40,5.30)(0.27,5.30)(0.42,5.30)(0.45,0.50)"
        "(0.43,0.50)(0.48,0.50)(0.55,0.50)(0.52,0.50)(0.57,0.50)(0.60,5.30)(0.58,5.30)"
        "(0.73,5.30)(1.00,5.30)(0.87,5.30)(1.13,5.30)",
        "(0.00,0.30)(-0.33,0.30)(0.33,0.30)(1.00,9.00)(0.67,9.00)(1.33,9.00)",
    };
    for (const char* curve : curves) {
        const QVector<QPointF> points = KSSpeedCurveText::readKeyPoints(curve, 500);
        // The editor scales x from the first to the last key point.
        const double scale = 1.0 / points.last().x();
        EXPECT_EQ(KSSpeedCurveText::write(points, scale).toStdString(), curve);
    }
}

TEST(KSSpeedCurveTextTest, WritesKeyPointsWithControlsAtAThirdOfTheGaps)
{
    const double slow = KSSpeedCurveText::yForSpeed(0.9);
    const double fast = KSSpeedCurveText::yForSpeed(7.0);
    EXPECT_EQ(KSSpeedCurveText::write({{0, slow}, {50, slow}, {250, fast}}, 1.0 / 500).toStdString(),
              "(0.00,0.90)(-0.03,0.90)(0.03,0.90)(0.10,0.90)(0.07,0.90)(0.23,0.90)(0.50,7.00)"
              "(0.37,7.00)(0.63,7.00)");
}

TEST(KSSpeedCurveTextTest, OneKeyPointWritesThreeEqualGroupsAndNoneWritesNothing)
{
    EXPECT_EQ(KSSpeedCurveText::write({QPointF(100, 60)}, 1.0 / 500).toStdString(),
              "(0.20,1.00)(0.20,1.00)(0.20,1.00)");
    EXPECT_TRUE(KSSpeedCurveText::write({}, 1.0 / 500).isEmpty());
}
