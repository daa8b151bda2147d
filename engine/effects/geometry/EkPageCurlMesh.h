#pragma once

#include "engine/core/geometry/EkPointF.h"

#include <cstdint>
#include <vector>

// One vertex of the page-curl sheet, as the GPU reads it (32 bytes).
struct SEkPageCurlVertex {
    float position[3]; // x and y in the bounds' space, z toward the viewer
    float texCoord[2];
    float normal[3]; // unit, filled after the deformation
};
static_assert(sizeof(SEkPageCurlVertex) == 32, "the vertex layout is 32 bytes");

// A sheet's bounds in the y-up canvas space (top > bottom, right > left).
struct SEkPageCurlBounds {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

// The foot of the perpendicular from (x0, y0) on a x + b y + c = 0; the point
// itself when it lies on the line. False, nothing written, for a degenerate
// line.
bool EkFootOfPerpendicular(float x0, float y0, float a, float b, float c, CEkPointF* foot);

// The crossing of a1 x + b1 y + c1 = 0 and a2 x + b2 y + c2 = 0; false,
// nothing written, when their coefficients are the same.
bool EkIntersectLines(float a1, float b1, float c1, float a2, float b2, float c2, float* x,
                      float* y);
