#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// One point of an offset polygon: a landmark moved by an offset in units of
// the face's scale.
struct SEkHumanMaskOffsetPoint {
    int32_t point = 0;
    float offset[3] = {0.0f, 0.0f, 0.0f};
};

// One way of turning the faces of a landmark set into a region.
struct SEkHumanMaskSegment {
    enum Kind : int32_t { LandmarkPolygon = 0, OffsetPolygon = 1, ProjectedEllipse = 2 };

    int32_t kind = LandmarkPolygon;
    int32_t landmarkSet = 0;                           // 0 the 106-point set, 1 the 134-point set
    std::vector<int32_t> indices;                      // LandmarkPolygon
    std::vector<SEkHumanMaskOffsetPoint> offsetPoints; // OffsetPolygon
    // ProjectedEllipse: centre landmark and offset, semi-axes (face-scale
    // units, along x and y before rotation), angle about the model z axis.
    int32_t centreIndex = 0;
    float centreOffset[3] = {0.0f, 0.0f, 0.0f};
    float axisA = 0.0f;
    float axisB = 0.0f;
    float angle = 0.0f; // degrees
};

// A facial part: its segments in order of preference (the first whose set
// has faces is used; the others serve the other landmark set), and the
// scale of its regions about their centre.
struct SEkHumanMaskContour {
    int32_t id = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::vector<SEkHumanMaskSegment> segments;
};

// Contours drawn in one shape-mask pass.
struct SEkHumanMaskEntry {
    std::vector<int32_t> contourIds;
    bool inverse = false;
    float featherWidth = 0.0f;
};

// A region type: one entry, or two whose masks are combined by their maximum
// (inverted when invertCombined is set).
struct SEkHumanMaskRegionDesc {
    int32_t regionType = 0;
    bool invertCombined = false;
    std::vector<SEkHumanMaskEntry> entries;
};

// The contour that is built as the face outline with a forehead.
constexpr int32_t kEkHumanMaskFaceOutlineContour = 8;
// The contour that draws the open mouth (nothing for a closed one).
constexpr int32_t kEkHumanMaskOpenMouthContour = 7;

using CEkHumanMaskContourTable = std::unordered_map<int32_t, std::unique_ptr<SEkHumanMaskContour>>;
using CEkHumanMaskRegionTable =
    std::unordered_map<int32_t, std::unique_ptr<SEkHumanMaskRegionDesc>>;

// The fixed contours 0 to 13 and region types 0 to 8 (6 has no description).
void EkBuildHumanMaskContourTable(CEkHumanMaskContourTable& table);
void EkBuildHumanMaskRegionTable(CEkHumanMaskRegionTable& table);
