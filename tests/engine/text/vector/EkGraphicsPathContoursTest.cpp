#include "engine/text/vector/EkGraphicsPath.h"

#include "tests/engine/text/vector/EkPathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct ContourCase {
    const char* name;
    std::function<void(CEkGraphicsPath&)> build;
    // Segment types of the single contour, the closing line included; empty
    // when the path has no contour.
    std::vector<int32_t> types;
};

class CurveClassification : public testing::TestWithParam<ContourCase> {};

TEST_P(CurveClassification, GivesTheExpectedSegments)
{
    EkPathRef path(new CEkGraphicsPath);
    path->moveTo({0, 0});
    GetParam().build(*path);
    const std::vector<EkPathContour>& contours = path->contours();
    if (GetParam().types.empty()) {
        EXPECT_TRUE(contours.empty());
        return;
    }
    ASSERT_EQ(contours.size(), 1u);
    std::vector<int32_t> types;
    for (const SEkPathSegment& segment : contours[0])
        types.push_back(segment.type);
    EXPECT_EQ(types, GetParam().types);
    // Segments chain up and the contour is closed.
    for (size_t i = 0; i < contours[0].size(); ++i) {
        const SEkPathSegment& next = contours[0][(i + 1) % contours[0].size()];
        EXPECT_EQ(contours[0][i].end(), next.start()) << "segment " << i;
    }
}

constexpr int L = EkPathSegmentLine;
constexpr int Q = EkPathSegmentQuad;
constexpr int C = EkPathSegmentCubic;

const ContourCase kClassifications[] = {
    {"QuadPointDisappears", [](CEkGraphicsPath& p) { p.quadTo({0, 0}, {0, 0}); }, {}},
    {"QuadWithControlOnStartIsALine", [](CEkGraphicsPath& p) { p.quadTo({0, 0}, {10, 5}); },
     {L, L}},
    {"QuadWithControlOnEndIsALine", [](CEkGraphicsPath& p) { p.quadTo({10, 5}, {10, 5}); },
     {L, L}},
    {"BentQuadIsKept", [](CEkGraphicsPath& p) { p.quadTo({10, 10}, {20, 0}); }, {Q, L}},
    // Collinear, control between the ends: one straight line.
    {"StraightQuadIsOneLine", [](CEkGraphicsPath& p) { p.quadTo({4, 0}, {10, 0}); }, {L, L}},
    // Collinear, control beyond the end: out to the turning point and back.
    {"QuadBeyondItsEndIsTwoLines", [](CEkGraphicsPath& p) { p.quadTo({20, 0}, {10, 0}); },
     {L, L, L}},
    {"CubicPointDisappears", [](CEkGraphicsPath& p) { p.cubicTo({0, 0}, {0, 0}, {0, 0}); }, {}},
    {"CubicWithTwoVanishingEdgesIsALine",
     [](CEkGraphicsPath& p) { p.cubicTo({0, 0}, {10, 3}, {10, 3}); }, {L, L}},
    {"BentCubicIsKept", [](CEkGraphicsPath& p) { p.cubicTo({0, 10}, {10, 10}, {10, 0}); },
     {C, L}},
    {"CubicBentAcrossAVanishingEdgeIsKept",
     [](CEkGraphicsPath& p) { p.cubicTo({10, 0}, {10, 0}, {10, 10}); }, {C, L}},
    {"StraightCubicIsOneLine", [](CEkGraphicsPath& p) { p.cubicTo({3, 0}, {6, 0}, {9, 0}); },
     {L, L}},
    // Collinear, turning back twice: lines through both turning points and
    // the point of greatest speed between them.
    {"CubicTurningBackIsSeveralLines",
     [](CEkGraphicsPath& p) { p.cubicTo({40, 0}, {-20, 0}, {10, 0}); }, {L, L, L, L, L}},
};

INSTANTIATE_TEST_SUITE_P(GraphicsPath, CurveClassification, testing::ValuesIn(kClassifications),
                         [](const testing::TestParamInfo<ContourCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GraphicsPathContours, QuadBeyondItsEndTurnsAtItsFarthestPoint)
{
    EkPathRef path(new CEkGraphicsPath);
    path->quadTo({20, 0}, {10, 0});
    const EkPathContour& contour = path->contours().at(0);
    // B(t) at t = 2/3, where the curve stops and turns back.
    EXPECT_NEAR(contour[0].end().x(), 40.0f / 3.0f, 1e-4f);
    EXPECT_EQ(contour[0].end().y(), 0.0f);
    EXPECT_EQ(contour[1].joinKind, EkPathJoinTurnBack);
}

TEST(GraphicsPathContours, CubicTurningBackPassesThroughBothTurningPoints)
{
    EkPathRef path(new CEkGraphicsPath);
    path->cubicTo({40, 0}, {-20, 0}, {10, 0});
    const EkPathContour& contour = path->contours().at(0);
    // x(t) = 120 t - 300 t^2 + 190 t^3 stops where 570 t^2 - 600 t + 120 = 0.
    const double root = std::sqrt(600.0 * 600.0 - 4.0 * 570.0 * 120.0);
    const double roots[] = {(600.0 - root) / 1140.0, (600.0 + root) / 1140.0};
    for (int i = 0; i < 2; ++i) {
        const double t = roots[i];
        EXPECT_NEAR(contour[2 * i].end().x(), 120 * t - 300 * t * t + 190 * t * t * t, 1e-3) << i;
    }
}

TEST(GraphicsPathContours, SplitsAtMovesAndClosesEachContour)
{
    EkPathRef path(new CEkGraphicsPath);
    path->moveTo({0, 0});
    path->lineTo({10, 0});
    path->lineTo({10, 10});
    path->moveTo({20, 0});
    path->lineTo({30, 0});
    path->lineTo({30, 10});
    path->lineTo({20, 0});
    path->moveTo({50, 50});
    const std::vector<EkPathContour>& contours = path->contours();
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0].size(), 3u); // the closing edge added
    EXPECT_EQ(contours[1].size(), 3u); // already closed
    EXPECT_EQ(contours[0][2].end(), CEkVector2D(0, 0));
}

TEST(GraphicsPathContours, DescribeEachCorner)
{
    // A square running clockwise on screen (y down): every corner turns the
    // same way; the first corner's previous segment is the closing edge.
    EkPathRef path = EkOpenSquare(10);
    const EkPathContour& square = path->contours().at(0);
    ASSERT_EQ(square.size(), 4u);
    for (const SEkPathSegment& s : square)
        EXPECT_EQ(s.joinKind, EkPathJoinCounterClockwise);
    EXPECT_EQ(square[1].inNormal, CEkVector2D(0, -1));
    EXPECT_EQ(square[1].outNormal, CEkVector2D(1, 0));
    EXPECT_NEAR(square[1].miterDirection.x(), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(square[1].miterDirection.y(), -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(square[1].roundFactor, 1.0f + (1.0f - std::sqrt(0.5f)) / 3.0f, 1e-6f);
    EXPECT_EQ(square[0].inNormal, CEkVector2D(-1, 0));

    // The mirrored square turns the other way.
    EkPathRef mirrored(new CEkGraphicsPath);
    mirrored->moveTo({0, 0});
    mirrored->lineTo({0, 10});
    mirrored->lineTo({10, 10});
    mirrored->lineTo({10, 0});
    for (const SEkPathSegment& s : mirrored->contours().at(0))
        EXPECT_EQ(s.joinKind, EkPathJoinClockwise);

    // A smooth join between a line and a tangent curve is straight.
    EkPathRef smooth(new CEkGraphicsPath);
    smooth->moveTo({0, 0});
    smooth->lineTo({10, 0});
    smooth->quadTo({20, 0}, {20, 10});
    EXPECT_EQ(smooth->contours().at(0)[1].joinKind, EkPathJoinStraight);
}

TEST(GraphicsPathContours, AreRebuiltOnlyWhenThePathChanges)
{
    EkPathRef path(new CEkGraphicsPath);
    path->moveTo({0, 0});
    path->lineTo({10, 0});
    path->lineTo({10, 10});
    const EkPathContour* first = &path->contours().at(0);
    EXPECT_EQ(&path->contours().at(0), first);
    EXPECT_EQ(path->contours()[0].size(), 3u);
    path->lineTo({0, 10});
    EXPECT_EQ(path->contours()[0].size(), 4u);
}

} // namespace
