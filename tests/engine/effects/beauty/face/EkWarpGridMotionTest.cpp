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
struct SFoldCase {
    const char* name;
    SEkWarpMesh mesh;
};

// Pushes that fold the mesh over itself, and points that are not finite.
std::vector<SFoldCase> foldingBatches()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"folding push", distortions({{0.0f, 0.0f, 0.5f, 0.0f, 0.1f, 1.0f, 0.0f}})},
        {"pushes of two points folding together",
         distortions({{0.0f, 0.0f, 0.25f, 0.0f, 0.1f, 1.0f, 0.0f},
                      {0.02f, 0.0f, 0.25f, 0.0f, 0.1f, 1.0f, 0.0f}})},
        {"push not a number", distortions({{0.0f, 0.0f, nan, 0.0f, 0.1f, 1.0f, 0.0f},
                                           {0.5f, 0.5f, 0.01f, 0.0f, 0.1f, 1.0f, 0.0f}})},
        {"infinite angle", distortions({{0.5f, 0.5f, 0.01f, 0.0f, 0.1f, 1.0f,
                                         std::numeric_limits<float>::infinity()}})},
    };
}

// A gentle push of the folding point folds nothing.
const SEkWarpMesh kGentle = distortions({{0.0f, 0.0f, 0.05f, 0.0f, 0.1f, 1.0f, 0.0f}});

// A push that folds the mesh over itself, or a point that is not finite:
// every cell within reach of the batch, as the whole grid would draw there.
TEST(EkWarpGridMotion, FoldsAndPointsNotFiniteDrawEveryCellInReach)
{
    for (const SFoldCase& c : foldingBatches()) {
        const std::vector<uint16_t> reach =
            EkWarpGridIndices(kSide, EkWarpGridCellsCovering(EkWarpPointBounds(c.mesh, 0, 10, true),
                                                             kIdentity, kSide));
        EXPECT_EQ(EkWarpDistortionIndices(c.mesh, 0, 10, kIdentity, kSide), reach) << c.name;
    }
    EXPECT_EQ(EkWarpDistortionIndices(kGentle, 0, 10, kIdentity, kSide),
              cellsWithACornerInside(0, 0, 0.1f * 1.001f, kIdentity));
}

TEST(EkWarpGridMotion, BatchesThatReachNoCellDrawNothing)
{
    EXPECT_TRUE(EkWarpDistortionIndices({}, 0, 10, kIdentity, kSide).empty());
    const SEkWarpMesh away = distortions({{5.0f, 5.0f, 0.1f, 0.0f, 0.2f, 1.0f, 0.0f}});
    EXPECT_TRUE(EkWarpDistortionIndices(away, 0, 10, kIdentity, kSide).empty());
}

// The moved grid of a circle: the cells from the first to the last that
// moves, each corner inside the circle moved along the push on the grid's
// own axes and every other corner still, and tiles reaching every moving
// cell's corners where they end up, whichever way the vertex stage maps the
// rows.
TEST(EkWarpGridMotion, MovedGridHoldsTheMovingCellsAndWhereTheirCornersGo)
{
    const float cx = 0.2f, cy = -0.3f, radius = 0.1055f;
    const SEkWarpMesh circle = distortions({{cx, cy, 0.01f, 0.02f, radius, 1.0f, 0.7f}});
    for (const CEkMatrix4x4* toDevice : {&kIdentity, &kFlipped}) {
        SEkWarpMovedGrid grid;
        ASSERT_TRUE(EkWarpMoveGrid(circle, 0, 10, *toDevice, kSide, grid));
        // The same cells as drawing them would take, six indices a cell.
        const std::vector<uint16_t> drawn = cellsWithACornerInside(cx, cy, radius, *toDevice);
        SEkWarpGridCells expected{kSide, kSide, 0, 0};
        for (size_t k = 0; k < drawn.size(); k += 6) {
            const int32_t row = drawn[k] / kSide, column = drawn[k] % kSide;
            expected = {std::min(expected.firstColumn, column), std::min(expected.firstRow, row),
                        std::max(expected.lastColumn, column + 1),
                        std::max(expected.lastRow, row + 1)};
        }
        EXPECT_EQ(grid.cells.firstColumn, expected.firstColumn);
        EXPECT_EQ(grid.cells.firstRow, expected.firstRow);
        EXPECT_EQ(grid.cells.lastColumn, expected.lastColumn);
        EXPECT_EQ(grid.cells.lastRow, expected.lastRow);
        const int32_t columns = grid.cells.lastColumn - grid.cells.firstColumn;
        ASSERT_EQ(grid.corners.size(),
                  size_t(columns) * size_t(grid.cells.lastRow - grid.cells.firstRow) * 8);

        const float rowSign = toDevice == &kIdentity ? 1.0f : -1.0f;
        const std::vector<SEkWarpBounds> runs = EkWarpMovingTileRuns(grid);
        const auto inRuns = [&](const CEkPointF& at) {
            return std::any_of(runs.begin(), runs.end(), [&](const SEkWarpBounds& run) {
                return at.x >= run.minX && at.x <= run.maxX && at.y >= run.minY &&
                       at.y <= run.maxY;
            });
        };
        size_t moved = 0;
        for (int32_t i = grid.cells.firstRow; i < grid.cells.lastRow; ++i)
            for (int32_t j = grid.cells.firstColumn; j < grid.cells.lastColumn; ++j) {
                const float* cell =
                    &grid.corners[(size_t(i - grid.cells.firstRow) * size_t(columns) +
                                   size_t(j - grid.cells.firstColumn)) *
                                  8];
                const int32_t corners[4][2] = {{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}};
                for (int c = 0; c < 4; ++c) {
                    const auto [row, column] = corners[c];
                    const float dx = cell[2 * c], dy = cell[2 * c + 1];
                    const CEkPointF start =
                        toDevice->map(CEkPointF(float(column) / 100 - 1, float(row) / 100 - 1));
                    if (std::hypot(start.x - cx, start.y - cy) >= radius) {
                        EXPECT_EQ(dx, 0.0f) << row << ", " << column;
                        EXPECT_EQ(dy, 0.0f) << row << ", " << column;
                        continue;
                    }
                    ++moved;
                    EXPECT_GT(dx, 0.0f) << row << ", " << column;
                    EXPECT_GT(dy * rowSign, 0.0f) << row << ", " << column;
                    EXPECT_TRUE(inRuns(toDevice->map(CEkPointF(
                        (float(column) + dx) / 100 - 1, (float(row) + dy) / 100 - 1))))
                        << row << ", " << column;
                }
            }
        EXPECT_GT(moved, 100u);
        EXPECT_LT(runs.size(), size_t(kEkWarpTiles));
    }
}

// Only drawing the cells in order tells what a pixel of a folded grid shows;
// a batch whose reach is not known draws nothing either way.
TEST(EkWarpGridMotion, MovedGridIsRefusedWhereItFolds)
{
    SEkWarpMovedGrid grid;
    for (const SFoldCase& c : foldingBatches()) {
        const bool drawsCells = !EkWarpDistortionIndices(c.mesh, 0, 10, kIdentity, kSide).empty();
        const bool moved = EkWarpMoveGrid(c.mesh, 0, 10, kIdentity, kSide, grid);
        EXPECT_NE(moved, drawsCells) << c.name;
        if (moved) {
            EXPECT_TRUE(EkWarpMovingTileRuns(grid).empty()) << c.name;
        }
    }
    EXPECT_TRUE(EkWarpMoveGrid(kGentle, 0, 10, kIdentity, kSide, grid));
    EXPECT_FALSE(EkWarpMovingTileRuns(grid).empty());
}

TEST(EkWarpGridMotion, MovedGridOfABatchThatReachesNoCellIsEmpty)
{
    const SEkWarpMesh away = distortions({{5.0f, 5.0f, 0.1f, 0.0f, 0.2f, 1.0f, 0.0f}});
    SEkWarpMovedGrid grid;
    ASSERT_TRUE(EkWarpMoveGrid(kGentle, 0, 10, kIdentity, kSide, grid));
    for (const SEkWarpMesh* mesh : {&away, static_cast<const SEkWarpMesh*>(nullptr)}) {
        // The grid of an earlier batch goes.
        ASSERT_TRUE(mesh ? EkWarpMoveGrid(*mesh, 0, 10, kIdentity, kSide, grid)
                         : EkWarpMoveGrid(SEkWarpMesh(), 0, 10, kIdentity, kSide, grid));
        EXPECT_GE(grid.cells.firstColumn, grid.cells.lastColumn);
        EXPECT_TRUE(grid.corners.empty());
        EXPECT_TRUE(EkWarpMovingTileRuns(grid).empty());
    }
}

// Neighbouring marked tiles of a row make one box; rows stay apart.
TEST(EkWarpGridMotion, TileRunsJoinNeighboursInARow)
{
    SEkWarpMovedGrid grid;
    grid.tiles.assign(size_t(kEkWarpTiles) * kEkWarpTiles, 0);
    const auto mark = [&](int32_t row, int32_t column) {
        grid.tiles[size_t(row * kEkWarpTiles + column)] = 1;
    };
    mark(0, 0);
    mark(0, 1);
    mark(0, 3);
    mark(kEkWarpTiles - 1, kEkWarpTiles - 1);
    const float tile = 2.0f / float(kEkWarpTiles);
    const std::vector<SEkWarpBounds> runs = EkWarpMovingTileRuns(grid);
    ASSERT_EQ(runs.size(), 3u);
    const SEkWarpBounds expected[3] = {{-1.0f, -1.0f, -1.0f + 2 * tile, -1.0f + tile},
                                       {-1.0f + 3 * tile, -1.0f, -1.0f + 4 * tile, -1.0f + tile},
                                       {1.0f - tile, 1.0f - tile, 1.0f, 1.0f}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(runs[k].minX, expected[k].minX) << k;
        EXPECT_FLOAT_EQ(runs[k].minY, expected[k].minY) << k;
        EXPECT_FLOAT_EQ(runs[k].maxX, expected[k].maxX) << k;
        EXPECT_FLOAT_EQ(runs[k].maxY, expected[k].maxY) << k;
    }
}

} // namespace
