/*
 * Checks how speed curve texts are converted to curves and back, and how the area under a curve is
 * computed, inverted and preserved by a split. A text first becomes a curve, from which a segment
 * table is built; the area functions are then asked about that table. Random curves come from
 * fixed seeds, so a failure comes back on the next run with the same standard library. The area
 * test also needs python3 with numpy, which supplies reference values computed outside the engine.
 */
#include "engine/project/EkSpeedCurve.h"

#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/core/text/EkString.h"
#include "tests/engine/project/EkSpeedCurveTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Returning std::string copies the characters before the temporary byte array that holds them is
// destroyed.
std::string textOf(const SEkSpeedCurveData& data)
{
    return EkSpeedCurveToString(data).toUtf8().constData();
}

} // namespace

TEST(EkSpeedCurve, WritingAndParsingAgainIsStable)
{
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        // Gives curves of 2 to 12 keyframes.
        const std::string text = EkRandomSpeedCurveText(random, 2 + round % 11);
        SCOPED_TRACE(text);
        // The random text carries up to 17 significant digits but the writing only ten decimals.
        // The comparison therefore starts from the first writing, which is already rounded.
        const std::string written = textOf(EkSpeedCurveDataOf(text));
        const std::string again = textOf(EkSpeedCurveDataOf(written));
        const std::vector<double> first = EkSpeedCurveNumbers(written);
        const std::vector<double> second = EkSpeedCurveNumbers(again);
        // Each keyframe has three points of two numbers, so 2 keyframes give 12 numbers. The sizes
        // are asserted because the loop below indexes both lists.
        ASSERT_EQ(first.size(), size_t(3 * 2 * (2 + round % 11)));
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); ++i)
            // Equal up to the rounding of the tenth decimal.
            EXPECT_NEAR(first[i], second[i], 3e-10) << i;
    }
}

// A text stands for a curve when it is the curve's own writing but for the
// rounding of a last decimal; any other writing of its numbers, or other
// numbers, does not.
TEST(EkSpeedCurve, ATextIsTheWritingOfTheCurveButForItsLastDecimals)
{
    const SEkSpeedCurveData curve = EkSpeedCurveDataOf("(0,1)(0,1)(0.3,1)(1,2)(0.7,2)(1,2)");
    const std::string own = textOf(curve);
    // Fixes the layout that the offsets below depend on: the first x ends before position 13,
    // where the comma stands, and the first group is 27 characters long.
    ASSERT_EQ(own.substr(0, 28), "(0.0000000000,1.0000000000)(");
    // The own text with the given text for its first x.
    const auto withFirstX = [&](const std::string& x) { return "(" + x + own.substr(13); };
    // One unit in the tenth decimal is accepted in either direction, even where the minus sign
    // makes the text longer. A change of 0.00001 is too much, and "0.00" or "0" fails although the
    // value is the same. A missing group, an extra group or a trailing space fails too.
    struct Case {
        std::string text;
        bool writing;
    } const cases[] = {
        {own, true},
        {withFirstX("0.0000000001"), true},
        {withFirstX("-0.0000000001"), true},
        {withFirstX("0.0000100000"), false},
        {withFirstX("0.00"), false},
        {withFirstX("0"), false},
        {own.substr(0, 27), false},
        {own + "(1.0000000000,2.0000000000)", false},
        {own + " ", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkSpeedCurveTextIsWritingOf(CEkString(c.text.c_str()), curve), c.writing)
            << c.text;
}

TEST(EkSpeedCurve, InvalidTextsAreRefused)
{
    // The log field is the whole expected output, so an empty one means that the refusal must be
    // silent.
    struct Case {
        const char* name;
        std::string text;
        std::string log;
    };
    // A valid curve of constant speed 1, from which several cases differ in one respect. It is
    // converted itself at the end of the test, which shows that those cases fail through their
    // change.
    const std::string straight = "(0,1)(0,1)(0.3,1)(1,1)(0.7,1)(1,1)";
    // The "slow" and "fast" speeds, 0.05 and 12, lie outside the 0.1 to 10 used for random valid
    // curves. "bad groups" has four well-formed pairs and "three numbers" has five; neither count
    // is a multiple of 3, which fits their second message. In "no area" the keyframe speeds are
    // fine, but handles at -50 pull the area below zero.
    const Case cases[] = {
        {"empty", "", ""},
        {"slow", "(0,0.05)(0,1)(0.3,1)(1,1)(0.7,1)(1,1)", ""},
        {"fast", "(0,1)(0,1)(0.3,1)(1,12)(0.7,1)(1,1)", ""},
        {"one keyframe", "(0,1)(0,1)(0.3,1)", ""},
        {"equal x", "(0,1)(0,1)(0,1)(0,2)(0,1)(0,1)", ""},
        {"crossing handles", "(0,1)(0,1)(0.8,1)(1,1)(0.2,1)(1,1)", ""},
        {"bad groups", "(0,1)(abc)(0.3,1)(1,1)(0.7,1)",
         "Invalid coordinates!\nCoordinates count is not multiple of 3!\n"},
        {"three numbers", "(0,1)(0,1,2)(0.3,1)(1,1)(0.7,1)(1,1)",
         "Invalid coordinates!\nCoordinates count is not multiple of 3!\n"},
        {"not a number", "(0,nan)(0,1)(0.3,1)(1,1)(0.7,1)(1,1)", "Invalid coordinates!\n"},
        {"NaN position", straight + "(nan,1)(2,1)(2,1)", "Invalid coordinates!\n"},
        {"infinite", "(0,1)(0,1)(0.3,1)(inf,1)(0.7,1)(inf,1)", "Invalid coordinates!\n"},
        {"huge", "(0,1)(0,1)(1e300,1)(2e300,1)(1e300,1)(2e300,1)", "Invalid coordinates!\n"},
        {"huge handle", "(0,1)(0,1)(0.3,1e200)(1,1)(0.7,1)(1,1)", "Invalid coordinates!\n"},
        {"unordered", "(1,1)(0.7,1)(1,1)(0,1)(0,1)(0.3,1)", ""},
        {"no area", "(0,1)(0,1)(0.3,-50)(1,1)(0.7,-50)(1,1)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop and before the conversion, so that the comparison sees the
        // messages of its own case.
        EkLogCapture log;
        EXPECT_EQ(EkSpeedCurveFromString(CEkString(c.text.c_str())), nullptr);
        EXPECT_EQ(log.text(), c.log);
    }
    EkBezierCurve* curve = EkSpeedCurveFromString(CEkString(straight.c_str()));
    EXPECT_NE(curve, nullptr);
    // The caller owns a converted curve and has to destroy it.
    EkDestroyBezierCurve(curve);
}

TEST(EkSpeedCurve, SegmentAreasMatchSimpsonIntegration)
{
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
        // The rounds use 3, 6, 9 and 12 keyframes, and each starts its own Python process.
        SEkSpeedCurveData data = EkSpeedCurveDataOf(EkRandomSpeedCurveText(random, 3 + 3 * round));
        // The added line prints one area per segment. segments(0) skips nothing because no extra
        // arguments precede the control values, and repr keeps enough digits to read back the same
        // double.
        const std::vector<double> reference = EkRunSpeedCurveReference(
            std::string(kEkSpeedCurveSimpson) +
                "print(' '.join(repr(area(x, y)) for x, y in segments(0)))\n",
            data);
        ASSERT_EQ(reference.size(), data.segments.size());
        double sum = 0.0;
        for (size_t k = 0; k < reference.size(); ++k) {
            EXPECT_NEAR(data.segments[k].area, reference[k], 1e-9 * reference[k]) << k;
            // areaBefore is the sum of the areas of all earlier segments: areas of 2, 3 and 4
            // would give 0, 2 and 5, with a total of 9.
            EXPECT_DOUBLE_EQ(data.segments[k].areaBefore, sum);
            sum += data.segments[k].area;
        }
        EXPECT_DOUBLE_EQ(EkSpeedCurveTotalArea(&data), sum);
    }
}

TEST(EkSpeedCurve, PositionForAreaInvertsTheArea)
{
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        SEkSpeedCurveData data = EkSpeedCurveDataOf(EkRandomSpeedCurveText(random, 2 + round));
        const double total = EkSpeedCurveTotalArea(&data);
        const double span = data.lastX - data.firstX;
        std::uniform_real_distribution<double> share(0.0, 1.0);
        double previous = 0.0;
        std::vector<double> areas;
        for (int i = 0; i < 200; ++i)
            areas.push_back(total * share(random));
        // Sorted so that the loop can also check that a larger area never gives a smaller
        // position.
        std::sort(areas.begin(), areas.end());
        for (double area : areas) {
            const double position = EkSpeedCurvePositionForArea(&data, area);
            // Positions count from the curve's first x, which may be negative here, so firstX is
            // added before asking for the area.
            EXPECT_NEAR(EkSpeedCurveAreaAt(&data, data.firstX + position), area, 1e-5);
            EXPECT_GE(position, previous);
            previous = position;
        }
        // At and beyond the whole area the position is the curve's end.
        EXPECT_EQ(EkSpeedCurvePositionForArea(&data, total), span);
        EXPECT_EQ(EkSpeedCurvePositionForArea(&data, 2 * total), span);
        // The largest double below the total must not be rounded to a position past the end.
        EXPECT_LE(EkSpeedCurvePositionForArea(&data, std::nextafter(total, 0.0)), span);
        EXPECT_EQ(EkSpeedCurvePositionForArea(&data, 0.0), 0.0);
        // The ends are compared exactly, without a tolerance.
        EXPECT_EQ(EkSpeedCurveAreaAt(&data, data.lastX), total);
        EXPECT_EQ(EkSpeedCurveAreaAt(&data, data.firstX), 0.0);
    }
}

TEST(EkSpeedCurve, ASplitCurveKeepsItsArea)
{
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        SEkSpeedCurveData whole = EkSpeedCurveDataOf(EkRandomSpeedCurveText(random, 2 + round));
        // Cuts at 37 percent of the x range, which always lies strictly inside the curve.
        const double x = whole.firstX + (whole.lastX - whole.firstX) * 0.37;
        SEkSpeedCurveData left;
        SEkSpeedCurveData right;
        ASSERT_TRUE(EkSplitBezierCurve(whole.curve, x, &left.curve, &right.curve));
        // The split yields only the two curves. Each half needs its own segment table before its
        // area can be asked for.
        ASSERT_TRUE(EkSpeedCurveBuildSegments(left.curve, &left));
        ASSERT_TRUE(EkSpeedCurveBuildSegments(right.curve, &right));
        const double total = EkSpeedCurveTotalArea(&whole);
        EXPECT_NEAR(EkSpeedCurveTotalArea(&left) + EkSpeedCurveTotalArea(&right), total,
                    1e-12 * total);
        // The sum alone would also hold for a cut at the wrong place; this ties the left half to
        // x.
        EXPECT_NEAR(EkSpeedCurveTotalArea(&left), EkSpeedCurveAreaAt(&whole, x), 1e-12 * total);
    }
}

TEST(EkSpeedCurve, TuningPointsStayFiniteAtTheSlowestSpeed)
{
    // Handles below the slowest speed leave less area than the slowest speed
    // needs while the running speed is already the slowest.
    SEkSpeedCurveData data = EkSpeedCurveDataOf("(0,0.1)(0,0.1)(0.3,0.01)(1,0.1)(0.7,0.01)(1,0.1)");
    std::map<double, double> points;
    ASSERT_TRUE(EkSpeedCurveTuningPoints(&data, 0.001, &points));
    // Only the two ends are expected, both at speed 0.1. The keys are positions from the curve's
    // start, and comparing maps allows no tolerance.
    const std::map<double, double> expected{{0.0, 0.1}, {data.lastX - data.firstX, 0.1}};
    EXPECT_EQ(points, expected);

    SEkSpeedCurveData empty;
    EXPECT_FALSE(EkSpeedCurveTuningPoints(&empty, 0.001, &points));
    // Without segments the answer is -1, which stays distinct from the valid area 0 at a curve's
    // start.
    EXPECT_EQ(EkSpeedCurveAreaAt(&empty, 1.0), -1.0);
    EXPECT_EQ(EkSpeedCurveTotalArea(&empty), 0.0);
    EXPECT_EQ(EkSpeedCurveToString(empty), CEkString());
}

TEST(EkSpeedCurve, CopiesOwnTheirCurve)
{
    SEkSpeedCurveData original = EkSpeedCurveDataOf("(0,1)(0,1)(0.3,2)(1,3)(0.7,2)(1,3)");
    // One copy is constructed and the next assigned from it, so both ways of copying are covered.
    SEkSpeedCurveData copy(original);
    SEkSpeedCurveData assigned;
    assigned = copy;
    // Different pointers show that each object has a curve of its own; the equal text and area
    // below show that its contents came along.
    EXPECT_NE(copy.curve, original.curve);
    EXPECT_NE(assigned.curve, copy.curve);
    EXPECT_EQ(EkSpeedCurveToString(assigned), EkSpeedCurveToString(original));
    // 3.0 lies beyond the text's last keyframe at x 1, and the copy must give the same answer
    // there too.
    EXPECT_EQ(EkSpeedCurveAreaAt(&assigned, 3.0), EkSpeedCurveAreaAt(&original, 3.0));
}
