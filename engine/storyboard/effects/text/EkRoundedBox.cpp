/*
 * Computes the vertices of a rounded box around its four corner centres, walking from the top edge
 * down the left side, along the bottom and up the right side. The inner and outer rings share
 * positions and differ only in the offset they carry.
 */
#include "engine/storyboard/effects/text/EkRoundedBox.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kPointsPerCorner = 21;
constexpr double kStep = 3.14159265358979323846 / 40.0;

} // namespace

void EkFillRoundedBoxVertices(const SEkRect& rect, float radius, float* vertices)
{
    // A radius of 30 in a 100 by 40 box becomes 20, and a negative one becomes 0.
    const float r = std::max(
        0.0f, std::min(radius, 0.5f * std::min(rect.right - rect.left, rect.top - rect.bottom)));
    const int32_t n = EkRoundedBoxRingPoints();
    float* centre = vertices;
    centre[0] = (rect.left + rect.right) / 2.0f;
    centre[1] = (rect.top + rect.bottom) / 2.0f;
    centre[2] = centre[3] = 0.0f;
    // Corners in ring order, each from one edge to the next: the corner's
    // centre and the signs of its offsets, and whether its angle runs down.
    const struct {
        float cx, cy, sx, sy;
        bool descending;
    } corners[4] = {
        {rect.left + r, rect.top - r, -1.0f, 1.0f, true},
        {rect.left + r, rect.bottom + r, -1.0f, -1.0f, false},
        {rect.right - r, rect.bottom + r, 1.0f, -1.0f, true},
        {rect.right - r, rect.top - r, 1.0f, 1.0f, false},
    };
    int32_t i = 0;
    for (const auto& corner : corners)
        for (int32_t k = 0; k < kPointsPerCorner; ++k, ++i) {
            // The top-left corner runs from k = 0 at a quarter turn (top edge) down to 0 (left
            // edge). Alternating the direction makes each corner start on the side where the last
            // one ended.
            const double t = (corner.descending ? kPointsPerCorner - 1 - k : k) * kStep;
            const float ox = corner.sx * r * float(std::cos(t));
            const float oy = corner.sy * r * float(std::sin(t));
            // For i = 0 the inner vertex is number 1 and the outer one number 85.
            float* inner = vertices + 4 * (1 + i);
            float* outer = vertices + 4 * (1 + n + i);
            inner[0] = outer[0] = corner.cx + ox;
            inner[1] = outer[1] = corner.cy + oy;
            inner[2] = inner[3] = 0.0f;
            outer[2] = ox;
            outer[3] = oy;
        }
}
