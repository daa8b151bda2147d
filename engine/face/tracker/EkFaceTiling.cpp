#include "engine/face/tracker/EkFaceTiling.h"

#include "engine/face/tracker/EkFaceTrackerRecords.h"

#include <algorithm>

SEkFaceTiles EkFaceTiles(int32_t width, int32_t height, int32_t rotation, int32_t detectorWidth,
                         int32_t detectorHeight)
{
    SEkFaceTiles tiles;
    if (width <= 0 || height <= 0 || detectorWidth <= 0 || detectorHeight <= 0)
        return tiles;
    const int32_t longSide = std::max(width, height);
    const int32_t shortSide = std::min(width, height);
    if (float(longSide) / float(shortSide) < 2.5f)
        return tiles;
    tiles.landscape = width >= height;
    // The detector's sides as the tile sees them: swapped for quarter turns,
    // and again for a portrait picture.
    const bool quarter = rotation == 90 || rotation == 270;
    const bool acrossIsHeight = tiles.landscape != quarter;
    const float across = float(acrossIsHeight ? detectorHeight : detectorWidth);
    const float along = float(acrossIsHeight ? detectorWidth : detectorHeight);
    const int32_t size = int32_t((float(shortSide) / across + 0.5f) * along);
    // A tile as long as the picture would start before it: process it whole
    // (as also an empty tile, which would never advance).
    if (size < 1 || size >= longSide)
        return tiles;
    const int32_t overlap = int32_t(float(size) * 0.33333f);
    tiles.tileSize = size;
    for (int32_t p = 0; p < longSide; p += size - overlap) {
        if (p + size >= longSide) {
            tiles.starts.push_back(longSide - size - 1);
            break;
        }
        tiles.starts.push_back(p);
    }
    return tiles;
}

void EkFaceMoveRecordFromTile(XSFaceInfo& face, int32_t tileLeft, int32_t tileTop)
{
    face.left += tileLeft;
    face.right += tileLeft;
    face.top += tileTop;
    face.bottom += tileTop;
    const auto move = [&](float* points, int count) {
        for (int i = 0; i < count; ++i) {
            points[2 * i] += float(tileLeft);
            points[2 * i + 1] += float(tileTop);
        }
    };
    move(face.landmarks, 106);
    if (face.hasExtraLandmarks)
        move(face.extraLandmarks, 134);
}
