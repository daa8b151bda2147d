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
