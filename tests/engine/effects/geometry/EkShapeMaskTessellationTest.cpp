/*
 * Checks the triangles built for mask regions directly, without rendering. Regions go in through a
 * small holder, and each comes back as a mesh of x, y, intensity triples with 16-bit indices. An
 * outline becomes an outer ring of intensity 0 and an inner ring at the inner intensity, joined by
 * a band, plus a fill over the inner ring. The later tests cover splitting meshes too large for
 * 16-bit indices.
 */
#include "engine/effects/geometry/EkShapeMaskRenderParams.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct SMeshes {
    // Created with one reference that belongs to this struct and is given up in the destructor.
    CEkMaskGeneratorRegionInfo* regions = new CEkMaskGeneratorRegionInfo();
    SEkShapeMaskRenderParams params;

    SMeshes()
    {
        params.rect = {200, 100, 0, 0};
        // params points at the same region object for good, so build() only has to swap the list
        // inside it.
        params.regionInfo = regions;
    }
    ~SMeshes() { regions->release(); }

    // The returned reference is to params.meshes, which the next build() fills anew. Copy a mesh
    // that must outlive another build.
    const std::vector<SEkMaskMesh>& build(std::vector<SEkMaskRegion> list)
    {
        regions->regions() = std::move(list);
        EkBuildShapeMaskMeshes(&params);
        return params.meshes;
    }
};

// Leaves the shape and transform at their defaults, so the points arrive as a plain straight-sided
// outline.
SEkMaskRegion polygon(std::vector<float> points)
{
    SEkMaskRegion region;
    region.points = std::move(points);
    return region;
}

// The vertices as sorted (x, y, intensity) triples.
std::vector<std::array<float, 3>> sortedVertices(const SEkMaskMesh& mesh)
{
    std::vector<std::array<float, 3>> vertices;
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3)
        vertices.push_back({mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]});
    // Ordering by x, then y, then intensity makes two meshes comparable whatever point they start
    // from and whichever way they run.
    std::sort(vertices.begin(), vertices.end());
    return vertices;
}

} // namespace

TEST(EkShapeMaskTessellation, RingsAndFillOfASquare)
{
    SMeshes meshes;
    // The share is the width over 250: 50 / 250 = 0.2 moves the corner at 0.5 out to 0.6 and in to
    // 0.4.
    meshes.params.featherWidth = 50.0f; // 0.2 of each point's distance from the centre
    meshes.params.featherCompensation = false;
    const std::vector<SEkMaskMesh>& built =
        meshes.build({polygon({-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f})});
    ASSERT_EQ(built.size(), 1u);
    const SEkMaskMesh& mesh = built[0];
    // Two rings of four, then the inner ring again as the fill.
    ASSERT_EQ(mesh.vertices.size(), 12u * 3u);
    // The rings are interleaved: even vertices lie on the outer ring and odd ones on the inner, so
    // point 0 gives vertices 0 and 1.
    EXPECT_EQ(std::vector<float>(mesh.vertices.begin(), mesh.vertices.begin() + 6),
              (std::vector<float>{-0.6f, -0.6f, 0.0f, -0.4f, -0.4f, 1.0f}));
    // Eight band triangles and two of the fill.
    ASSERT_EQ(mesh.indices.size(), 30u);
    // The first 18 indices cover three edges. These are the last edge, which joins point 3
    // (vertices 6 and 7) back to point 0 (vertices 0 and 1), then the fill as a fan over the
    // repeated inner ring, vertices 8 to 11.
    EXPECT_EQ(std::vector<uint16_t>(mesh.indices.begin() + 18, mesh.indices.end()),
              (std::vector<uint16_t>{6, 7, 0, 0, 1, 7, 8, 9, 10, 8, 10, 11}));
}

TEST(EkShapeMaskTessellation, CompensationAndWideFeather)
{
    SMeshes meshes;
    const std::vector<float> square = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    // Compensation pushes the outer ring 0.004 away from the centre. For a corner of the square
    // that runs along the diagonal, so x moves by 0.004 / sqrt(2), about 0.0028.
    const float side = 0.004f / std::sqrt(2.0f);
    EXPECT_NEAR(meshes.build({polygon(square)})[0].vertices[0], -0.5f - side, 1e-6f);

    // Feather 500 puts the inner ring on the centre at (1/2 + 1) / 2 of the intensity.
    meshes.params.featherWidth = 500.0f;
    meshes.params.innerIntensity = 0.8f;
    const SEkMaskMesh& wide = meshes.build({polygon(square)})[0];
    EXPECT_EQ(wide.vertices[3], 0.0f);
    EXPECT_EQ(wide.vertices[4], 0.0f);
    EXPECT_FLOAT_EQ(wide.vertices[5], 0.8f * 0.75f);
    EXPECT_NEAR(wide.vertices[0], -1.5f - side, 1e-6f);
}

TEST(EkShapeMaskTessellation, TimelinePixelsFollowTheProxyScaleExactly)
{
    SMeshes meshes;
    meshes.params.timelineCoordinates = 1;
    meshes.params.featherCompensation = false;
    meshes.params.rect = {1001, 600, 0, 0};
    meshes.params.proxyScale = {2, 3};
    const SEkMaskMesh& mesh =
        meshes.build({polygon({300.0f, 0.0f, 300.0f, 200.0f, 100.0f, 200.0f})})[0];
    // 1001 x 600 at 2/3 stands for 1501.5 x 900 full-resolution pixels.
    EXPECT_FLOAT_EQ(mesh.vertices[0], float(600.0 / 1501.5));
    // Value 7 is the y of vertex 2, the outer ring's copy of the second point: 200 / 450.
    EXPECT_FLOAT_EQ(mesh.vertices[7], float(400.0 / 900.0));
    EXPECT_TRUE(EkShapeMaskScaleUsable(meshes.params));
    // A zero numerator gives no full-resolution size to divide by, so the scale must be reported
    // as unusable.
    meshes.params.proxyScale = {0, 1};
    EXPECT_FALSE(EkShapeMaskScaleUsable(meshes.params));
}

TEST(EkShapeMaskTessellation, BadOutlinesGiveEmptyMeshes)
{
    SMeshes meshes;
    SEkMaskRegion curve;
    curve.shape = SEkMaskRegion::CubicCurve;
    // Seven values are three and a half points, which cannot form the groups of three that a curve
    // needs.
    curve.points.assign(7, 0.25f);
    // The outline itself is a sound triangle, so only the shape number can make this region fail.
    SEkMaskRegion unknown = polygon({0, 0, 1, 0, 0, 1});
    unknown.shape = 7;
    EkLogCapture log;
    const std::vector<SEkMaskMesh>& built =
        meshes.build({curve, polygon({}), polygon({0, 0, 0.5f, 0.5f, 1, 1}), polygon({0, 0, 1, 0}),
                      unknown, polygon({0, 0, 1, 0, 0, 1})});
    EXPECT_TRUE(log.contains("Invalid bezier curve, points num has to be multiple of 3 ..."))
        << log.text();
    // Each region keeps its place in the result even when nothing can be drawn for it, so mesh i
    // belongs to region i.
    ASSERT_EQ(built.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(built[i].indices.empty()) << i;
        EXPECT_TRUE(built[i].vertices.empty()) << i;
    }
    // The region after them still draws.
    EXPECT_FALSE(built[5].indices.empty());
}

TEST(EkShapeMaskTessellation, BothWaysRoundGiveOneMesh)
{
    const std::vector<float> points = {0, 0, 0.5f, -0.2f, 0.6f, 0.4f, 0.1f, 0.5f};
    std::vector<float> backward;
    // Walks back in pairs so that x stays before y. Testing i >= 2 ends the loop at 0 before the
    // unsigned index could wrap.
    for (size_t i = points.size(); i >= 2; i -= 2)
        backward.insert(backward.end(), {points[i - 2], points[i - 1]});
    SMeshes meshes;
    meshes.params.featherWidth = 30.0f;
    // Copies, not references, because the second build replaces the meshes of the first.
    const SEkMaskMesh forwardMesh = meshes.build({polygon(points)})[0];
    const SEkMaskMesh backwardMesh = meshes.build({polygon(backward)})[0];
    const auto one = sortedVertices(forwardMesh), other = sortedVertices(backwardMesh);
    ASSERT_EQ(one.size(), other.size());
    for (size_t i = 0; i < one.size(); ++i)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(one[i][c], other[i][c], 1e-6f) << i;
    // Only the number of indices is compared, since the vertices are numbered in a different
    // order.
    EXPECT_EQ(forwardMesh.indices.size(), backwardMesh.indices.size());
}

TEST(EkShapeMaskTessellation, MeshesBeyondSixteenBitsAreSplit)
{
    // 25,000 points give more than 75,000 vertices: two rings and the fill.
    constexpr int32_t kPoints = 25000;
    SEkMaskRegion circle;
    for (int32_t i = 0; i < kPoints; ++i) {
        const double angle = 2.0 * 3.14159265358979 * i / kPoints;
        circle.points.insert(circle.points.end(),
                             {float(0.5 * std::cos(angle)), float(0.5 * std::sin(angle))});
    }
    SMeshes meshes;
    meshes.params.featherWidth = 20.0f;
    const std::vector<SEkMaskMesh>& built = meshes.build({circle});
    ASSERT_GE(built.size(), 2u);
    size_t bandTriangles = 0;
    double fillArea = 0.0;
    for (const SEkMaskMesh& mesh : built) {
        const size_t vertices = mesh.vertices.size() / 3;
        EXPECT_LE(vertices, 65535u);
        for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
            const float* corner[3];
            for (size_t c = 0; c < 3; ++c) {
                // Checked before use, as the index is about to address this mesh's own vertices;
                // after a split they start again from 0.
                ASSERT_LT(mesh.indices[k + c], vertices);
                corner[c] = &mesh.vertices[size_t(mesh.indices[k + c]) * 3];
            }
            // Only the outer ring has intensity 0, so a triangle touching it belongs to the band,
            // and one without such a corner to the fill.
            if (corner[0][2] == 0.0f || corner[1][2] == 0.0f || corner[2][2] == 0.0f) {
                ++bandTriangles;
                continue;
            }
            // The absolute value makes the winding irrelevant. Triangles lost or doubled by the
            // split would change the sum.
            fillArea +=
                std::fabs(double(corner[1][0] - corner[0][0]) * (corner[2][1] - corner[0][1]) -
                          double(corner[2][0] - corner[0][0]) * (corner[1][1] - corner[0][1])) /
                2.0;
        }
    }
    // Two triangles for each edge of the outline, 50,000 in all, whichever mesh they ended up in.
    EXPECT_EQ(bandTriangles, size_t(2 * kPoints));
    // The fill covers the inner ring, a circle of radius 0.5 x 0.92 less the compensation.
    const double inner = 0.5 * 0.92 - 0.004;
    EXPECT_NEAR(fillArea, 3.14159265358979 * inner * inner, 1e-3);
}

TEST(EkShapeMaskTessellation, SplittingKeepsEveryTriangle)
{
    // A strip of 70,000 vertices: each triangle keeps its corners.
    constexpr uint32_t kVertices = 70000;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    // x is the vertex's own number, which a float holds exactly at this size, so a corner mapped
    // to the wrong vertex cannot match.
    for (uint32_t i = 0; i < kVertices; ++i)
        vertices.insert(vertices.end(), {float(i), float(i % 7), float(i % 3)});
    for (uint32_t i = 0; i + 2 < kVertices; ++i)
        indices.insert(indices.end(), {i, i + 1, i + 2});
    const std::vector<SEkMaskMesh> meshes = EkSplitMaskMesh(indices, vertices);
    ASSERT_EQ(meshes.size(), 2u);
    size_t triangle = 0;
    // The step runs after ++k, so triangle advances once k has passed a third corner. It carries
    // on from one mesh to the next, which requires the split to keep the triangles in their order.
    for (const SEkMaskMesh& mesh : meshes)
        for (size_t k = 0; k < mesh.indices.size(); ++k, triangle += k % 3 == 0) {
            const size_t original = indices[triangle * 3 + k % 3];
            for (size_t c = 0; c < 3; ++c)
                ASSERT_EQ(mesh.vertices[size_t(mesh.indices[k]) * 3 + c],
                          vertices[original * 3 + c]);
        }
    // All 69,998 triangles must turn up; the loop alone would not notice any missing at the end.
    EXPECT_EQ(triangle, indices.size() / 3);
    // Empty input still gives one mesh, not an empty list.
    EXPECT_EQ(EkSplitMaskMesh({}, {}).size(), 1u);
}
