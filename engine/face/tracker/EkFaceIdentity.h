#pragma once

#include "engine/face/tracker/EkFaceBoxGeometry.h"
#include "engine/face/tracker/EkTrackerWindow.h"

#include <cstdint>
#include <map>
#include <vector>

// Matches the boxes of a new detection to the faces published before, so
// that a face keeps its id: for each new box in order, the unmatched
// published face (ascending id) of the highest IoU above `low`. A new box
// nested in (or around) a published one with an IoU below `containment` is a
// different face and gets no match. Returns, per new box, the matched id or
// -1.
std::vector<int64_t> EkMatchFaceBoxes(const std::vector<SEkFaceBox>& boxes,
                                      const std::map<uint64_t, SEkFaceBox>& published, float low = 0.25f,
                                      float containment = 0.92f);

// Pyramid level of a face's correlation tracker by its size in detector
// pixels (1 full, 2 half, 3 quarter), and its box on that level.
struct SEkFaceTrackerPlacement {
    int32_t level = 1;
    SEkTrackerBox box;
};
SEkFaceTrackerPlacement EkFaceTrackerPlacement(const SEkFaceBox& box);
// The tracker box on a given level (a smaller level that cannot be made
// falls back to level 1).
SEkTrackerBox EkFaceTrackerBoxOnLevel(const SEkFaceBox& box, int32_t level);
