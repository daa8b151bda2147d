#pragma once

#include "engine/face/detector/EkHumanDetector.h"
#include "engine/face/tracker/EkFaceTrackerRecords.h"
#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>
#include <vector>

// A region held to a frame of width x height; empty (right <= left or
// bottom <= top) when nothing of it lies inside.
SEkDetectionRegion EkClipDetectionRegion(const SEkDetectionRegion& region, int width, int height);

// The planes of a frame's sub-image that starts at (left, top), by pixel
// format: two-plane YUV (4, 5) and planar YUV 4:2:0 (0) move their chroma
// planes by half the rows; other formats are taken as four bytes a pixel.
SEkImagePlanes EkRegionPlanes(const SEkImagePlanes& planes, int32_t format, int left, int top);

// Faces found in region `index` at (left, top), moved into frame space:
// boxes and both point sets shifted, ids grown by index x 65535.
void EkMoveRegionFaces(std::vector<XSFaceInfo>& faces, int index, int left, int top);

// The faces of every region in order; a face of a later region is dropped
// when it overlaps a face kept from an earlier region by more than a tenth
// of the smaller box (faces of one region are not compared).
std::vector<XSFaceInfo> EkMergeRegionFaces(const std::vector<std::vector<XSFaceInfo>>& regions);
