#pragma once

#include "engine/core/geometry/EkRect.h"

#include <cstdint>

// The mesh of a rounded box: vertex 0 the centre, then an inner and an
// outer ring of 84 points (21 per corner, a quarter circle in 4.5-degree
// steps), each vertex {pos x, y, posOffset x, y}. Outer vertices carry
// their offset from the corner's centre, which pushes them outwards for a
// smoothed outline; the index list is the storyboard's disc.
constexpr int32_t EkRoundedBoxRingPoints()
{
    return 84;
}
constexpr int32_t EkRoundedBoxVertexCount()
{
    return 2 * EkRoundedBoxRingPoints() + 1;
}
constexpr int32_t EkRoundedBoxIndexCount()
{
    return 9 * EkRoundedBoxRingPoints();
}

// Writes the 169 vertices (4 floats each) of `rect` (y up) with corners of
// `radius`, at most half the shorter side.
void EkFillRoundedBoxVertices(const SEkRect& rect, float radius, float* vertices);
