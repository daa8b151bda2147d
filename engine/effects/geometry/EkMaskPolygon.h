#pragma once

#include "engine/core/geometry/EkVector2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// An outline of a mask region, or a piece of its fill.
struct SEkMaskPolygon {
    int32_t isConcave = 0;
    // 1 when the signed area is positive, 0 when negative, -1 when degenerate.
    int32_t orientation = -1;
    float intensity = 1.0f;
    // x and y interleaved.
    std::vector<float> points;

    size_t pointCount() const { return points.size() / 2; }
    CEkVector2D point(size_t i) const { return CEkVector2D(points[2 * i], points[2 * i + 1]); }
};

// 1 for a positive shoelace sum over the closed outline, 0 for a negative
// one, -1 when its magnitude is at most 1e-5 (no area to speak of).
int32_t EkMaskOrientation(const std::vector<float>& points);
// Whether a turn from the first to the last point (the closing turns are
// not examined) goes against the orientation.
bool EkMaskIsConcave(const std::vector<float>& points, int32_t orientation);
// Orientation and concavity recomputed from the points.
void EkClassifyMaskPolygon(SEkMaskPolygon* polygon);

// Convex pieces covering the polygon, each with its intensity. The split
// follows the first reflex turn to the first vertex on its inner side; a
// piece that a split cannot make smaller is taken as it is, so that
// self-intersecting outlines end too.
std::vector<SEkMaskPolygon> EkDecomposeMaskPolygon(const SEkMaskPolygon& polygon);
