#include "engine/text/lines/EkLineMeshBuilder.h"

#include "tests/engine/text/lines/EkLineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

std::vector<SEkLineMeshPoint> pointsOf(const std::vector<std::pair<float, float>>& xy,
                                       float width = 5.0f)
{
    std::vector<SEkLineMeshPoint> points;
    for (const auto& p : xy)
        points.push_back(SEkLineMeshPoint{p.first, p.second, 0.0f, width, 0.2f, 0.4f, 0.6f, 0.8f});
    return points;
}

std::vector<SEkLineMesh> build(const std::vector<SEkLineMeshPoint>& points, int32_t capStyle,
                               int32_t joinStyle, float width = 100.0f, float height = 100.0f)
{
    std::vector<SEkLineMesh> meshes;
    CEkLineMeshBuilder(width, height, capStyle, joinStyle).build(points, &meshes);
    return meshes;
}

void expectWellFormed(const SEkLineMesh& mesh)
{
    EXPECT_LE(mesh.vertices.size(), size_t(EkMaxLineMeshVertices));
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    for (uint16_t index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size());
}

// The angle in degrees, in [0, 360), of the vertex seen from centre.
double angleFrom(const SEkLineVertex& vertex, SEkScenePoint centre)
{
    const SEkScenePoint p = EkScenePosition(vertex, 100.0, 100.0);
    const double degrees = std::atan2(p.y - centre.y, p.x - centre.x) / kDegree;
    return degrees < -1e-3 ? degrees + 360.0 : std::max(degrees, 0.0);
}

void expectAt(const SEkLineVertex& vertex, double x, double y)
{
    const SEkScenePoint p = EkScenePosition(vertex, 100.0, 100.0);
    EXPECT_NEAR(p.x, x, 1e-4);
    EXPECT_NEAR(p.y, y, 1e-4);
}

TEST(EkLineMeshBuilderTest, TwoPointLineWithRoundCaps)
{
    const std::vector<SEkLineMesh> meshes =
        build(pointsOf({{10, 20}, {50, 20}}), EkLineCapRound, EkLineJoinRound);
    ASSERT_EQ(meshes.size(), 1u);
    const SEkLineMesh& mesh = meshes[0];
    expectWellFormed(mesh);
    // 5 vertices at each end and 6 arc pairs per cap; 8 segment triangles
    // and 3 x 7 per cap.
    ASSERT_EQ(mesh.vertices.size(), 5u + 12u + 5u + 12u);
    EXPECT_EQ(mesh.indices.size(), 3u * (8u + 2u * 21u));

    // Centre, edges and fringes of the first cross-section; n = (0, 1).
    const std::vector<SEkLineVertex>& v = mesh.vertices;
    expectAt(v[0], 10, 20);
    expectAt(v[1], 10, 25);
    expectAt(v[2], 10, 15);
    expectAt(v[3], 10, 25);
    expectAt(v[4], 10, 15);
    EXPECT_EQ(std::vector<float>(v[1].posNormal, v[1].posNormal + 2),
              std::vector<float>({0.0f, -0.02f}));
    EXPECT_EQ(std::vector<float>(v[1].posOffset, v[1].posOffset + 2),
              std::vector<float>({0.0f, 0.0f}));
    EXPECT_EQ(std::vector<float>(v[4].posOffset, v[4].posOffset + 2),
              std::vector<float>({0.0f, 0.02f}));
    EXPECT_EQ(std::vector<float>(v[0].color, v[0].color + 4),
              std::vector<float>({0.2f, 0.4f, 0.6f, 0.8f}));

    // The start cap runs round the back from the + edge (90 degrees) in 30
    // degree steps; each arc point has an edge and a fringe pushed along u.
    for (int k = 1; k <= 6; ++k) {
        const SEkLineVertex& edge = v[size_t(5 + 2 * (k - 1))];
        const SEkLineVertex& fringe = v[size_t(6 + 2 * (k - 1))];
        EXPECT_NEAR(angleFrom(edge, {10, 20}), 90.0 + 30.0 * k, 1e-3) << k;
        const SEkScenePoint p = EkScenePosition(edge, 100, 100);
        EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 5.0, 1e-4);
        EXPECT_FALSE(EkIsFringeVertex(edge));
        EXPECT_TRUE(EkIsFringeVertex(fringe));
        EXPECT_EQ(std::memcmp(edge.pos, fringe.pos, sizeof edge.pos), 0);
    }
    // The end cap runs round the front from the - edge (270 degrees).
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR(std::fmod(angleFrom(v[size_t(22 + 2 * (k - 1))], {50, 20}), 360.0),
                    std::fmod(270.0 + 30.0 * k, 360.0), 1e-3)
            << k;
}

TEST(EkLineMeshBuilderTest, RightAngleRoundJoinStepsBy30DegreesToExactly90)
{
    const std::vector<SEkLineMesh> meshes =
        build(pointsOf({{10, 10}, {50, 10}, {50, 50}}), EkLineCapFlat, EkLineJoinRound);
    ASSERT_EQ(meshes.size(), 1u);
    const std::vector<SEkLineVertex>& v = meshes[0].vertices;
    expectWellFormed(meshes[0]);
    // Start section, section at P1, the inner pair, 3 arc pairs, end section.
    ASSERT_EQ(v.size(), 5u + 5u + 2u + 6u + 5u);
    expectAt(v[10], 45, 10); // the inner edge of the leaving segment: P1 + w n'
    // The outer edge (- side, -90 degrees) turns through -60 and -30 to 0.
    const double expected[] = {300.0, 330.0, 0.0};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(angleFrom(v[size_t(12 + 2 * k)], {50, 10}), expected[k], 1e-3) << k;
    expectAt(v[16], 55, 10); // the last pair is the leaving segment's outer edge
    expectAt(v[17], 55, 10);
    expectAt(v[20], 55, 50);
}

TEST(EkLineMeshBuilderTest, TurnFrom350To10DegreesIsPlus20)
{
    const double a = 350.0 * kDegree, b = 10.0 * kDegree;
    const float x1 = float(40 * std::cos(a)) + 10, y1 = float(40 * std::sin(a)) + 50;
    const float x2 = x1 + float(40 * std::cos(b)), y2 = y1 + float(40 * std::sin(b));
    const std::vector<SEkLineMesh> meshes =
        build(pointsOf({{10, 50}, {x1, y1}, {x2, y2}}), EkLineCapFlat, EkLineJoinRound);
    ASSERT_EQ(meshes.size(), 1u);
    const std::vector<SEkLineVertex>& v = meshes[0].vertices;
    // One arc pair: the outer edge at 350 - 90 degrees turns by 20 degrees.
    ASSERT_EQ(v.size(), 5u + 5u + 2u + 2u + 5u);
    EXPECT_NEAR(angleFrom(v[7], {x1, y1}), 260.0, 1e-2);
    EXPECT_NEAR(angleFrom(v[12], {x1, y1}), 280.0, 1e-2);
}

TEST(EkLineMeshBuilderTest, OtherStylesGiveSquareEndsAndBevels)
{
    const std::vector<SEkLineMesh> ends =
        build(pointsOf({{10, 20}, {50, 20}}), EkLineCapFlat, EkLineJoinBevel);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].vertices.size(), 10u);
    EXPECT_EQ(ends[0].indices.size(), 24u);
    for (const SEkLineVertex& vertex : ends[0].vertices) {
        const SEkScenePoint p = EkScenePosition(vertex, 100, 100);
        EXPECT_TRUE(std::fabs(p.x - 10) < 1e-4 || std::fabs(p.x - 50) < 1e-4) << p.x;
    }

    const std::vector<SEkLineMesh> bevel =
        build(pointsOf({{10, 10}, {50, 10}, {50, 50}}), EkLineCapFlat, EkLineJoinBevel);
    ASSERT_EQ(bevel.size(), 1u);
    const std::vector<SEkLineVertex>& v = bevel[0].vertices;
    ASSERT_EQ(v.size(), 5u + 5u + 2u + 5u);
    // The leaving segment starts from the arriving outer edge (50, 5): its
    // first triangles join that vertex to the end section.
    expectAt(v[7], 50, 5);
    const std::vector<uint16_t>& indices = bevel[0].indices;
    bool bevelled = false;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const std::set<uint16_t> triangle(indices.begin() + long(t), indices.begin() + long(t) + 3);
        bevelled |= triangle.count(7) && triangle.count(14);
    }
    EXPECT_TRUE(bevelled);
}

TEST(EkLineMeshBuilderTest, SceneCornersMapToClipCorners)
{
    const std::vector<SEkLineMesh> meshes =
        build(pointsOf({{0, 0}, {640, 360}}), EkLineCapFlat, EkLineJoinRound, 640.0f, 360.0f);
    ASSERT_EQ(meshes.size(), 1u);
    const std::vector<SEkLineVertex>& v = meshes[0].vertices;
    EXPECT_EQ(std::vector<float>(v[0].pos, v[0].pos + 2), std::vector<float>({-1.0f, 1.0f}));
    EXPECT_EQ(std::vector<float>(v[5].pos, v[5].pos + 2), std::vector<float>({1.0f, -1.0f}));
    // Directions scale by 2 / W and -2 / H.
    const float n[2] = {float(-360 / std::hypot(640.0, 360.0)),
                        float(640 / std::hypot(640.0, 360.0))};
    EXPECT_NEAR(v[3].posOffset[0], n[0] / 640 * 2, 1e-7);
    EXPECT_NEAR(v[3].posOffset[1], -n[1] / 360 * 2, 1e-7);
    EXPECT_NEAR(v[3].posNormal[0], n[0] / 640 * 2, 1e-7);
    EXPECT_NEAR(v[2].posNormal[1], n[1] / 360 * 2, 1e-7);
}

// A line too long for 16-bit indices is cut into meshes that each start
// with the cross-section the previous one ends with.
TEST(EkLineMeshBuilderTest, LongLineSplitsWithoutGap)
{
    std::vector<std::pair<float, float>> xy;
    for (int i = 0; i < 70000; ++i)
        xy.emplace_back(float(i) * 0.05f, 50.0f + 20.0f * std::sin(float(i) / 40.0f));
    const std::vector<SEkLineMesh> meshes =
        build(pointsOf(xy, 1.0f), EkLineCapRound, EkLineJoinRound, 3500.0f, 100.0f);
    ASSERT_GE(meshes.size(), 5u);
    std::set<std::pair<float, float>> centres;
    for (size_t m = 0; m < meshes.size(); ++m) {
        expectWellFormed(meshes[m]);
        for (const SEkLineVertex& vertex : meshes[m].vertices) {
            if (vertex.posNormal[0] == 0.0f && vertex.posNormal[1] == 0.0f)
                centres.emplace(vertex.pos[0], vertex.pos[1]);
        }
        if (m == 0)
            continue;
        // The first five vertices repeat a cross-section of the previous mesh.
        for (size_t k = 0; k < 5; ++k) {
            bool found = false;
            for (const SEkLineVertex& previous : meshes[m - 1].vertices)
                found |= std::memcmp(&previous, &meshes[m].vertices[k], sizeof previous) == 0;
            EXPECT_TRUE(found) << "mesh " << m << " vertex " << k;
        }
        EXPECT_FALSE(meshes[m].indices.empty());
    }
    // Every point of the line keeps its centre vertex in some mesh.
    EXPECT_EQ(centres.size(), xy.size());
}

// Coordinates and widths that are not finite or absurdly large make odd
// triangles, never invalid indices or a crash.
TEST(EkLineMeshBuilderTest, BadNumbersStayWellFormed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<std::pair<float, float>>> lines = {
        {{0, 0}, {nan, 5}, {10, 10}},
        {{0, 0}, {inf, 0}, {10, -inf}},
        {{1e30f, 1e30f}, {-1e30f, 1e30f}, {0, 0}},
        {{5, 5}, {5, 5}, {5, 5}},
        {{5, 5}},
    };
    for (const auto& line : lines) {
        for (float width : {5.0f, nan, 1e30f, -3.0f}) {
            for (const SEkLineMesh& mesh :
                 build(pointsOf(line, width), EkLineCapRound, EkLineJoinRound))
                expectWellFormed(mesh);
        }
    }
    EXPECT_TRUE(build({}, EkLineCapRound, EkLineJoinRound).empty());
}

TEST(EkLineMeshBuilderTest, ArcPointsAccumulateInSinglePrecision)
{
    // Six steps of pi/6 in floats stay below pi: eight points, the last two
    // almost on top of each other.
    std::vector<SEkLinePoint2D> half;
    EkArcPoints({0, 0}, {1, 0}, float(180 * kDegree), float(30 * kDegree), &half);
    ASSERT_EQ(half.size(), 8u);
    EXPECT_NEAR(half[6].x, -1.0f, 1e-6f);
    EXPECT_EQ(half[7].x, -1.0f);
    EXPECT_NEAR(half[7].y, 0.0f, 1e-6f);
    std::vector<SEkLinePoint2D> back{{7, 7}};
    EkArcPoints({1, 1}, {2, 1}, float(-45 * kDegree), float(30 * kDegree), &back);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_NEAR(back[1].y, 1.0 - std::sin(30 * kDegree), 1e-6);
    EXPECT_NEAR(back[2].x, 1.0 + std::cos(45 * kDegree), 1e-6);
}

} // namespace
