#include "engine/text/vector/EkGraphicsPath.h"

#include "engine/text/vector/EkPathMath.h"
#include "tests/engine/text/vector/EkPathTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <QPainterPathStroker>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

EkPathRef strokeOf(CEkGraphicsPath& path, float width, int joinStyle)
{
    return EkPathRef(path.stroke(width, joinStyle));
}

int moveCount(const CEkGraphicsPath& path)
{
    int moves = 0;
    for (uint8_t kind : path.elements())
        moves += kind == EkPathElementMove ? 1 : 0;
    return moves;
}

TEST(GraphicsPathStroke, TooNarrowOrEmptyGivesAnEmptyPath)
{
    EkPathRef square = EkOpenSquare(10);
    const float widths[] = {0.01f, 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float width : widths)
        EXPECT_TRUE(strokeOf(*square, width, EkStrokeJoinMiter)->isEmpty()) << width;

    EkPathRef empty(new CEkGraphicsPath);
    EXPECT_TRUE(strokeOf(*empty, 5, EkStrokeJoinRound)->isEmpty());
    EkPathRef moveOnly(new CEkGraphicsPath);
    moveOnly->moveTo({3, 3});
    EXPECT_TRUE(strokeOf(*moveOnly, 5, EkStrokeJoinRound)->isEmpty());
}

TEST(GraphicsPathStroke, GivesTwoRingsPerContour)
{
    const QPainterPath glyphs = EkGlyphOutline("DejaVu Sans", "B8", 64, 4);
    EkPathRef path(EkGraphicsPathFromQPainterPath(glyphs));
    const int contours = int(path->contours().size());
    ASSERT_EQ(contours, 3 + 3); // each glyph: an outline and two holes
    for (int style : {EkStrokeJoinBevel, EkStrokeJoinMiter, EkStrokeJoinRound}) {
        EkPathRef stroke = strokeOf(*path, 0.02f, style);
        EXPECT_EQ(moveCount(*stroke), 2 * contours) << style;
        EXPECT_EQ(stroke->contours().size(), size_t(2 * contours)) << style;
    }
}

TEST(GraphicsPathStroke, ClosesAContourDrawnWithThreeLines)
{
    EkPathRef square = EkOpenSquare(40, 20);
    EkPathRef stroke = strokeOf(*square, 6, EkStrokeJoinMiter);
    const QImage picture = EkFillPicture(stroke->toQPainterPath(), QSize(80, 80));
    // The closing edge x = 20 from y = 60 back to 20, with its band.
    for (int y = 25; y < 55; y += 5) {
        EXPECT_TRUE(EkCovered(picture, 18, y)) << y;
        EXPECT_TRUE(EkCovered(picture, 21, y)) << y;
        EXPECT_FALSE(EkCovered(picture, 25, y)) << y;
    }
    // Its corners with the first and the last edge, mitred.
    EXPECT_TRUE(EkCovered(picture, 18, 18));
    EXPECT_TRUE(EkCovered(picture, 18, 61));
    EXPECT_FALSE(EkCovered(picture, 40, 40));
}

// The stroke's points within `radius` of `corner`, as distances.
std::vector<float> distancesNear(const CEkGraphicsPath& stroke, const CEkVector2D& corner,
                                 float radius)
{
    std::vector<float> distances;
    for (const CEkVector2D& point : stroke.points()) {
        const float distance = (point - corner).length();
        if (distance <= radius)
            distances.push_back(distance);
    }
    return distances;
}

struct MiterCase {
    const char* name;
    float turnDegrees; // change of direction at the corner
    bool mirrored;     // the corner turns the other way
    bool mitred;
};

class MiterJoin : public testing::TestWithParam<MiterCase> {};

// An isosceles triangle whose apex at (100, 100) turns by the given angle;
// the other corners are far from it.
TEST_P(MiterJoin, ReachesTheMiterPointUnlessBeyondFourHalfWidths)
{
    const MiterCase& c = GetParam();
    const float h = 1.0f;
    const float turn = c.turnDegrees * float(M_PI) / 180.0f;
    const float sign = c.mirrored ? -1.0f : 1.0f;
    EkPathRef path(new CEkGraphicsPath);
    path->moveTo({0, 100});
    path->lineTo({100, 100});
    path->lineTo({100 + 100 * std::cos(turn), 100 + sign * 100 * std::sin(turn)});

    EkPathRef stroke = strokeOf(*path, 2 * h, EkStrokeJoinMiter);
    const std::vector<float> near = distancesNear(*stroke, {100, 100}, 20 * h);
    ASSERT_FALSE(near.empty());
    const float farthest = *std::max_element(near.begin(), near.end());
    const float miterDistance = h / std::cos(turn / 2);
    if (c.mitred) {
        EXPECT_NEAR(farthest, miterDistance, 1e-3f);
    } else {
        EXPECT_GT(miterDistance, 4 * h);
        EXPECT_NEAR(farthest, h, 1e-3f); // bevelled
    }
}

const MiterCase kMiterCases[] = {
    {"RightAngle", 90, false, true},
    {"RightAngleOtherWay", 90, true, true},
    {"Sharp150", 150, false, true},
    {"Beyond2Atan4", 153, false, false},
    {"Beyond2Atan4OtherWay", 153, true, false},
    {"Sharp170", 170, true, false},
};

INSTANTIATE_TEST_SUITE_P(GraphicsPathStroke, MiterJoin, testing::ValuesIn(kMiterCases),
                         [](const testing::TestParamInfo<MiterCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GraphicsPathStroke, RightAngleMiterPointLiesHalfAWidthFromTheEdgeEnd)
{
    EkPathRef square = EkOpenSquare(10);
    EkPathRef stroke = strokeOf(*square, 4, EkStrokeJoinMiter);
    // The outer ring reaches each corner's miter point; the inner ring cuts
    // across at the inner corners.
    for (const CEkVector2D& miter :
         {CEkVector2D(-2, -2), CEkVector2D(12, -2), CEkVector2D(12, 12), CEkVector2D(-2, 12)}) {
        EXPECT_FALSE(distancesNear(*stroke, miter, 1e-4f).empty())
            << miter.x() << ", " << miter.y();
    }
    const QImage picture = EkFillPicture(stroke->toQPainterPath().translated(5, 5), QSize(30, 30));
    EXPECT_FALSE(EkCovered(picture, 10, 10)); // the square's inside, beyond the band
    EXPECT_TRUE(EkCovered(picture, 3, 3));    // the mitred outer corner
}

// The true offset of a curve at signed distance h along its normal
// (t.y, -t.x), densely sampled.
std::vector<CEkVector2D> trueOffset(const std::vector<CEkVector2D>& curve, float h)
{
    std::vector<CEkVector2D> samples;
    const int count = int(curve.size());
    for (int i = 0; i <= 20000; ++i) {
        const float t = float(i) / 20000.0f;
        const CEkVector2D point = EkBezierPoint(curve.data(), count, t);
        const CEkVector2D tangent = EkBezierDerivative(curve.data(), count, t).normalized();
        samples.push_back(point + EkPathNormal(tangent) * h);
    }
    return samples;
}

float distanceToSamples(const CEkVector2D& point, const std::vector<CEkVector2D>& samples)
{
    float best = std::numeric_limits<float>::max();
    for (const CEkVector2D& sample : samples)
        best = std::min(best, (sample - point).lengthSquared());
    return std::sqrt(best);
}

// Every quadratic piece of the stroke of a curve stays within 0.5 of the
// curve's true offset on its ring's side, along its whole length.
TEST(GraphicsPathStroke, OffsetQuadsFollowTheTrueOffsetCurve)
{
    const std::vector<std::vector<CEkVector2D>> curves = {
        {{0, 100}, {0, 45}, {45, 0}, {100, 0}},        // a quarter circle
        {{0, 0}, {150, 0}, {-50, 120}, {100, 120}},    // an S
        {{0, 0}, {80, 200}, {160, 0}},                 // a quadratic arch
        {{10, 10}, {300, 40}, {-100, 60}, {200, 90}},  // a tight S
    };
    const float h = 8.0f;
    for (size_t c = 0; c < curves.size(); ++c) {
        const std::vector<CEkVector2D>& curve = curves[c];
        EkPathRef path(new CEkGraphicsPath);
        path->moveTo(curve[0]);
        if (curve.size() == 3)
            path->quadTo(curve[1], curve[2]);
        else
            path->cubicTo(curve[1], curve[2], curve[3]);
        EkPathRef stroke = strokeOf(*path, 2 * h, EkStrokeJoinBevel);
        // The forward ring runs on the +h side, the backward ring on the -h side.
        const std::vector<CEkVector2D> offsets[2] = {trueOffset(curve, h), trueOffset(curve, -h)};

        int ring = -1;
        int quads[2] = {0, 0};
        CEkGraphicsPath::Iterator it(*stroke, false);
        CEkVector2D points[4];
        for (int kind; (kind = it.next(points)) != EkPathIteratorEnd;) {
            ring += kind == EkPathElementMove ? 1 : 0;
            if (kind != EkPathElementQuad)
                continue;
            ASSERT_LT(ring, 2);
            ++quads[ring];
            for (int i = 0; i <= 32; ++i) {
                const CEkVector2D sample = EkBezierPoint(points, 3, float(i) / 32.0f);
                ASSERT_LE(distanceToSamples(sample, offsets[ring]), 0.5f + 0.05f)
                    << "curve " << c << " ring " << ring << " quad " << quads[ring] << " at " << i;
            }
        }
        EXPECT_GE(quads[0], 2) << "curve " << c;
        EXPECT_GE(quads[1], 2) << "curve " << c;
    }
}

TEST(GraphicsPathStroke, StraightContoursGiveOnlyLines)
{
    EkPathRef square = EkOpenSquare(10);
    for (int style : {EkStrokeJoinBevel, EkStrokeJoinMiter}) {
        EkPathRef stroke = strokeOf(*square, 3, style);
        for (uint8_t kind : stroke->elements())
            EXPECT_TRUE(kind == EkPathElementMove || kind == EkPathElementLine) << style;
    }
    // Round joins add one cubic per outer corner.
    EkPathRef rounded = strokeOf(*square, 3, EkStrokeJoinRound);
    int cubics = 0;
    for (uint8_t kind : rounded->elements())
        cubics += kind == EkPathElementCubic ? 1 : 0;
    EXPECT_EQ(cubics, 4);
}

} // namespace
