#pragma once

#include "engine/effects/beauty/face/EkWarpRegion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CEkMatrix4x4;
struct SEkWarpMesh;

// The cells of a square warp grid of `side` vertices a row that a box of
// device coordinates covers (EkWarpGridCellsAround), the grid's vertex
// stage mapping grid positions to device coordinates by `toDevice`.
SEkWarpGridCells EkWarpGridCellsCovering(const SEkWarpBounds& box, const CEkMatrix4x4& toDevice,
                                         int32_t side);

// The triangle indices, row by row, that a distortion batch (points
// [start, start + count) of `mesh`) draws of that grid.
//
// A grid vertex moves only inside some ellipse of the batch, so a cell with
// no corner inside one draws just what the copy beneath it already holds.
// Only the moving cells are drawn when the moved mesh folds nowhere: it then
// covers the moving cells once and nothing beyond them. Otherwise, or when a
// point is not finite, every cell within reach of the batch (its
// EkWarpPointBounds with pushes) is drawn.
std::vector<uint16_t> EkWarpDistortionIndices(const SEkWarpMesh& mesh, size_t start, size_t count,
                                              const CEkMatrix4x4& toDevice, int32_t side);

// Tiles a side over the frame (device coordinates -1 to 1 on both axes)
// that record where the moving cells lie once moved.
constexpr int32_t kEkWarpTiles = 32;

// How a distortion batch moves one grid vertex (device coordinates) from
// where it starts.
struct SEkWarpVertexMotion {
    bool moving = false;
    double dx = 0.0, dy = 0.0;
    float x = 0.0f, y = 0.0f;
};

// The grid a distortion batch moves, for a pass that looks each pixel up in
// it instead of drawing its cells one by one.
struct SEkWarpMovedGrid {
    // The cells from the first to the last that moves: every cell beyond
    // them stays put.
    SEkWarpGridCells cells{0, 0, 0, 0};
    // For each cell of `cells`, row by row, two RGBA texels: how far its
    // corners (column, row) (0, 0) and (1, 0), then (0, 1) and (1, 1) move,
    // in cells along the grid's own axes. A corner that stays holds zeros.
    std::vector<float> corners;
    // kEkWarpTiles x kEkWarpTiles flags, rows from device y = -1 up: 1 where
    // some moving cell's moved box reaches. No pixel beyond them changes.
    std::vector<uint8_t> tiles;
    // Working storage, kept from frame to frame.
    std::vector<SEkWarpVertexMotion> motion;
    std::vector<float> shifts;
};

// The marked tiles of `grid` as device boxes, each a run of a row's
// neighbouring tiles.
std::vector<SEkWarpBounds> EkWarpMovingTileRuns(const SEkWarpMovedGrid& grid);

// Moves the grid by the batch into `grid` (its storage reused from frame to
// frame). False when the moved grid folds or a point that reaches it is
// not finite: a pixel may then lie in several moved cells, and only drawing
// them in order (EkWarpDistortionIndices) gives its colour.
bool EkWarpMoveGrid(const SEkWarpMesh& mesh, size_t start, size_t count,
                    const CEkMatrix4x4& toDevice, int32_t side, SEkWarpMovedGrid& grid);
