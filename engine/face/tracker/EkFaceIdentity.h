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
constexpr float kFaceMatchLowIoU = 0.25f;
constexpr float kFaceMatchContainment = 0.92f;
std::vector<int64_t> EkMatchFaceBoxes(const std::vector<SEkFaceBox>& boxes,
                                      const std::map<uint64_t, SEkFaceBox>& published,
                                      float low = kFaceMatchLowIoU,
                                      float containment = kFaceMatchContainment);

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

// One face after a detection's merge: its id (kept from the published face
// it matched, or the next unused one: ids are never reused) and the box it
// is tracked from.
struct SEkMergedFace {
    uint64_t id = 0;
    bool isNew = false;
    SEkFaceBox box;
};
// keepPublishedBox: a matched face goes on from its published box (the box
// refiner tracks it) instead of the new one. Advances *nextId past the new ids.
// *faces is rewritten, one per box; its storage is reused.
void EkMergeFaceBoxes(const std::vector<SEkFaceBox>& boxes,
                      const std::map<uint64_t, SEkFaceBox>& published, bool keepPublishedBox,
                      uint64_t* nextId, std::vector<SEkMergedFace>* faces);

// Filters of a detection's boxes, in detector input pixels: the list cut to
// the best maxFaces (the detector gives it best first; negative counts as 0),
// then the boxes whose size in frame pixels (through the scales) is at least
// the minimum face size.
struct SEkFaceSizeLimits {
    float horizontalScale = 1;
    float verticalScale = 1;
    int32_t minWidth = 30;
    int32_t minHeight = 30;
};
void EkFilterDetectedFaces(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores, int32_t maxFaces,
                           const SEkFaceSizeLimits& limits);
// Share of the detector input a box covers.
float EkFaceAreaRatio(const SEkFaceIntBox& box, float detectorArea);
