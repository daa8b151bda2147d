// The grid cells a distortion batch draws: those it moves, or every cell
// within its reach when the moved mesh folds or a point is not finite.
#include "engine/effects/beauty/face/EkWarpGridMotion.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t kSide = CEkBaseWarpEffect::kGridSide;

SEkWarpMesh distortions(std::initializer_list<std::array<float, 7>> rows)
{
    SEkWarpMesh mesh;
    for (const auto& r : rows) {
        const float position[2] = {r[0], r[1]}, push[4] = {r[2], r[3], 0, 0};
        const float ellipse[3] = {r[4], r[5], r[6]};
        mesh.append(position, EkWarpOpDistortion, push, ellipse);
    }
    return mesh;
}

// The vertex-stage mappings the render API may ask for: none, or rows flipped.
const CEkMatrix4x4 kIdentity;
const CEkMatrix4x4 kFlipped(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

// Every cell with a corner strictly inside a circle, found by brute force.
std::vector<uint16_t> cellsWithACornerInside(float cx, float cy, float radius,
                                             const CEkMatrix4x4& toDevice)
{
    const auto inside = [&](int32_t i, int32_t j) {
        const CEkPointF at = toDevice.map(CEkPointF(float(j) / 100.0f - 1, float(i) / 100.0f - 1));
        return std::hypot(at.x - cx, at.y - cy) < radius;
    };
    std::vector<uint16_t> indices;
    for (int32_t i = 0; i + 1 < kSide; ++i)
        for (int32_t j = 0; j + 1 < kSide; ++j)
            if (inside(i, j) || inside(i + 1, j) || inside(i, j + 1) || inside(i + 1, j + 1))
                EkWarpAppendCellIndices(indices, kSide, i, j);
    return indices;
}

// Drawn alone, the moving cells are those with a corner inside an ellipse,
// row by row, whichever way the vertex stage maps the rows. The radius
// keeps every grid vertex well off the circle.
TEST(EkWarpGridMotion, OnlyCellsWithACornerInsideAnEllipseAreDrawn)
{
    for (const CEkMatrix4x4* toDevice : {&kIdentity, &kFlipped}) {
        const SEkWarpMesh circle = distortions({{0.2f, -0.3f, 0.01f, 0.02f, 0.1055f, 1.0f, 0.7f}});
        const std::vector<uint16_t> drawn =
            EkWarpDistortionIndices(circle, 0, 10, *toDevice, kSide);
        EXPECT_EQ(drawn, cellsWithACornerInside(0.2f, -0.3f, 0.1055f, *toDevice));
        EXPECT_LT(drawn.size(), EkWarpGridIndices(kSide, EkWarpGridCellsCovering(
                                                             EkWarpPointBounds(circle, 0, 10, true),
                                                             *toDevice, kSide))
                                    .size());
    }
    // Two circles, the batch's second point after a point of another batch.
    const SEkWarpMesh two = distortions({{-0.5f, 0.5f, 0.0f, 0.03f, 0.0765f, 1.0f, 0.0f},
                                         {0.5f, 0.5f, 0.02f, 0.0f, 0.0765f, 1.0f, 0.0f},
                                         {-0.5f, -0.5f, 0.0f, 0.01f, 0.0765f, 1.0f, 0.0f}});
    std::vector<uint16_t> expected = cellsWithACornerInside(-0.5f, -0.5f, 0.0765f, kIdentity);
    const std::vector<uint16_t> upper = cellsWithACornerInside(0.5f, 0.5f, 0.0765f, kIdentity);
    expected.insert(expected.end(), upper.begin(), upper.end());
    EXPECT_EQ(EkWarpDistortionIndices(two, 1, 10, kIdentity, kSide), expected);
}

// A stretched, turned ellipse: its cells are inside the circle of its
// radius, and take in cells beyond the circle of its shorter half-axis.
TEST(EkWarpGridMotion, AStretchedEllipseDrawsAlongItsAxes)
{
    const float radius = 0.2055f, ratio = 4.0f;
    const SEkWarpMesh flat = distortions({{0.0f, 0.0f, 0.01f, 0.0f, radius, ratio, 0.5f}});
    const std::vector<uint16_t> drawn = EkWarpDistortionIndices(flat, 0, 10, kIdentity, kSide);
    const std::vector<uint16_t> round = cellsWithACornerInside(0, 0, radius, kIdentity);
    const std::vector<uint16_t> shortAxis = cellsWithACornerInside(0, 0, radius / ratio, kIdentity);
    EXPECT_LT(drawn.size(), round.size() / 2);
    EXPECT_GT(drawn.size(), shortAxis.size());
    for (uint16_t index : drawn)
        EXPECT_NE(std::find(round.begin(), round.end(), index), round.end()) << index;
}

// A push that folds the mesh over itself, or a point that is not finite:
// every cell within reach of the batch, as the whole grid would draw there.
TEST(EkWarpGridMotion, FoldsAndPointsNotFiniteDrawEveryCellInReach)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        SEkWarpMesh mesh;
    };
    const Case cases[] = {
        {"folding push", distortions({{0.0f, 0.0f, 0.5f, 0.0f, 0.1f, 1.0f, 0.0f}})},
        {"pushes of two points folding together",
         distortions({{0.0f, 0.0f, 0.25f, 0.0f, 0.1f, 1.0f, 0.0f},
                      {0.02f, 0.0f, 0.25f, 0.0f, 0.1f, 1.0f, 0.0f}})},
        {"push not a number", distortions({{0.0f, 0.0f, nan, 0.0f, 0.1f, 1.0f, 0.0f},
                                           {0.5f, 0.5f, 0.01f, 0.0f, 0.1f, 1.0f, 0.0f}})},
        {"infinite angle", distortions({{0.5f, 0.5f, 0.01f, 0.0f, 0.1f, 1.0f,
                                         std::numeric_limits<float>::infinity()}})},
    };
    for (const Case& c : cases) {
        const std::vector<uint16_t> reach =
            EkWarpGridIndices(kSide, EkWarpGridCellsCovering(EkWarpPointBounds(c.mesh, 0, 10, true),
                                                             kIdentity, kSide));
        EXPECT_EQ(EkWarpDistortionIndices(c.mesh, 0, 10, kIdentity, kSide), reach) << c.name;
    }
    // A gentle push of the same point folds nothing.
    const SEkWarpMesh gentle = distortions({{0.0f, 0.0f, 0.05f, 0.0f, 0.1f, 1.0f, 0.0f}});
    EXPECT_EQ(EkWarpDistortionIndices(gentle, 0, 10, kIdentity, kSide),
              cellsWithACornerInside(0, 0, 0.1f * 1.001f, kIdentity));
}

TEST(EkWarpGridMotion, BatchesThatReachNoCellDrawNothing)
{
    EXPECT_TRUE(EkWarpDistortionIndices({}, 0, 10, kIdentity, kSide).empty());
    const SEkWarpMesh away = distortions({{5.0f, 5.0f, 0.1f, 0.0f, 0.2f, 1.0f, 0.0f}});
    EXPECT_TRUE(EkWarpDistortionIndices(away, 0, 10, kIdentity, kSide).empty());
}

} // namespace
