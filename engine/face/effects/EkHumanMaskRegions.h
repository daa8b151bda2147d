#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"

#include <vector>

class CEkHumanMaskLandmarks;
class CEkMaskGeneratorRegionInfo;
struct SEkHumanMaskContour;

// What the regions of a frame need: its size in pixels and the landmark
// camera's projection.
struct SEkHumanMaskGeometry {
    float width = 0.0f;
    float height = 0.0f;
    CEkMatrix4x4 projection;
};

// Pixel points (x, y pairs, y down) to normalised device coordinates (-1 to
// 1, y up).
std::vector<float> EkLandmarksToNdc(const std::vector<float>& points, float width, float height);

// Appends one region per face of the first landmark set (in the contour's
// segment order) that has faces. Faces whose lists are too short for the
// contour, or whose region would not be finite, add nothing; so does a
// closed (or degenerate) mouth for the open-mouth contour.
void EkAddHumanMaskContourRegions(CEkMaskGeneratorRegionInfo& regions,
                                  const SEkHumanMaskContour& contour,
                                  const CEkHumanMaskLandmarks& landmarks,
                                  const SEkHumanMaskGeometry& geometry);

// The face outline (points 0 to 32 of the 106-point set) closed over the
// forehead by two cubic curves through a point as far above the eye corners
// as the nose tip is below them.
void EkAddHumanMaskFaceOutlineRegion(CEkMaskGeneratorRegionInfo& regions,
                                     const SEkHumanMaskContour& contour,
                                     const CEkHumanMaskLandmarks& landmarks,
                                     const SEkHumanMaskGeometry& geometry);
