// Paths from outside (shape descriptions, fonts) may hold anything: stroking
// must always finish.
#include "engine/text/vector/EkGraphicsPath.h"

#include "tests/engine/text/vector/EkPathTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Counts the captured messages whose whole first line is the given text. Requiring the line break,
// or the end of the message, after it keeps a longer first line with the same beginning from
// counting.
int countOf(const EkLogCapture& log, const std::string& message)
{
    int count = 0;
    for (const std::string& line : log.messages())
        count += line.rfind(message + "\n", 0) == 0 || line == message ? 1 : 0;
    return count;
}

TEST(GraphicsPathBadInput, StrokingUnusableCoordinatesFinishes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {nan, inf, -inf, 1e30f, -1e30f};
    EkLogCapture log;
    for (float bad : values) {
        for (int style : {EkStrokeJoinBevel, EkStrokeJoinMiter, EkStrokeJoinRound}) {
            EkPathRef path(new CEkGraphicsPath);
            path->moveTo({0, 0});
            path->lineTo({bad, 10});
            path->quadTo({20, bad}, {30, 30});
            path->cubicTo({bad, bad}, {40, 0}, {50, bad});
            // This curve's own points are finite, but it starts at {50, bad}, so the unusable
            // value reaches it through the previous end point.
            path->cubicTo({60, 10}, {70, 0}, {80, 20});
            EkPathRef stroke(path->stroke(4, style));
            EXPECT_FALSE(stroke->isEmpty()) << bad;
            // Out-of-range offsets end as lines, not as 2^16 pieces per curve.
            EXPECT_LT(stroke->elements().size(), 1000u) << bad;
            // The result converts and iterates like any other path.
            EXPECT_GT(stroke->toQPainterPath().elementCount(), 0);
        }
    }
}

// One curve and stroke width that exhaust the subdivision; count is the exact number of times the
// warning must appear, not a minimum.
struct DepthLimitCase {
    const char* name;
    CEkVector2D control1;
    float width;
    const char* warning;
    int count;
};

class OffsetDepthLimit : public testing::TestWithParam<DepthLimitCase> {};

// Near a cusp the offset turns faster than halving can follow: after 16
// levels the last piece is taken as it is, with a warning.
TEST_P(OffsetDepthLimit, EndsWithItsWarning)
{
    const DepthLimitCase& c = GetParam();
    EkLogCapture log;
    EkPathRef path(new CEkGraphicsPath);
    path->moveTo({0, 0});
    // With {100, 100} as first control the derivative at t = 0.5 would be 3 * (0.25 * (100, 100) +
    // 0.5 * (-100, 0) + 0.25 * (100, -100)) = (0, 0), a true cusp. The cases move that control by
    // 0.1 or 0.001 in y, so the curve nearly stops there and its direction swings round within a
    // tiny range of t.
    path->cubicTo(c.control1, {0, 100}, {100, 0});
    EkPathRef stroke(path->stroke(c.width, EkStrokeJoinBevel));
    EXPECT_EQ(countOf(log, c.warning), c.count);
    EXPECT_LT(stroke->elements().size(), 100u);
}

const DepthLimitCase kDepthLimitCases[] = {
    {"CandidateNeverAccepted", {100, 100.1f}, 20, "CurveExtruder: recursion depth is too large(2)!",
     2},
    {"TangentsNeverMeet", {100, 100.001f}, 2, "CurveExtruder: recursion depth is too large!", 1},
};

INSTANTIATE_TEST_SUITE_P(GraphicsPathBadInput, OffsetDepthLimit,
                         testing::ValuesIn(kDepthLimitCases),
                         [](const testing::TestParamInfo<DepthLimitCase>& info) {
                             // Google Test accepts only letters, digits and underscores here, and
                             // the names must differ within the table.
                             return std::string(info.param.name);
                         });

TEST(GraphicsPathBadInput, StrokesAMillionSegments)
{
    EkPathRef path(new CEkGraphicsPath);
    path->moveTo({0, 0});
    // A spiral whose radius grows from 10 to 1010 while the angle advances 0.01 radians a step.
    // Lines and quadratics alternate; each control sits half a step back and 1% further out, which
    // keeps the curve bent.
    for (int i = 1; i <= 1000000; ++i) {
        const float angle = float(i) * 0.01f;
        const float radius = 10.0f + float(i) * 0.001f;
        if (i % 2)
            path->lineTo({radius * std::cos(angle), radius * std::sin(angle)});
        else
            path->quadTo({radius * std::cos(angle - 0.005f) * 1.01f,
                          radius * std::sin(angle - 0.005f) * 1.01f},
                         {radius * std::cos(angle), radius * std::sin(angle)});
    }
    EkPathRef stroke(path->stroke(2, EkStrokeJoinRound));
    // Both rings, each with a piece per segment at least.
    EXPECT_EQ(std::count(stroke->elements().begin(), stroke->elements().end(), EkPathElementMove),
              2);
    // The closing edge makes 1000001 segments per ring, so one piece for each already passes two
    // million over both rings.
    EXPECT_GT(stroke->elements().size(), 2000000u);
}

} // namespace
