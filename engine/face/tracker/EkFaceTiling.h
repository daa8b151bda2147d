#pragma once

#include <cstdint>
#include <vector>

// Starts of the overlapping tiles along the long side of a very elongated
// still picture: the tile size follows the detector's aspect so that a tile
// fills the detector, neighbours overlap by a third, and the last tile ends
// one pixel short of the far edge. Empty when the picture is processed whole:
// a long-to-short ratio below 2.5, or a tile not shorter than the long side.
struct SEkFaceTiles {
    int32_t tileSize = 0;
    bool landscape = true;
    std::vector<int32_t> starts;
};
SEkFaceTiles EkFaceTiles(int32_t width, int32_t height, int32_t rotation, int32_t detectorWidth,
                         int32_t detectorHeight);

// Moves a tile's record into the picture: rectangle, landmarks and (when it
// has them) extra landmarks shift by the tile's top-left corner.
struct XSFaceInfo;
void EkFaceMoveRecordFromTile(XSFaceInfo& face, int32_t tileLeft, int32_t tileTop);
