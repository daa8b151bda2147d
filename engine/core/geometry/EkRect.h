#pragma once

#include "engine/core/geometry/EkRational.h"

class CEkTransform;

// A float rectangle with the y axis pointing up: a non-empty rectangle has
// top > bottom.
struct SEkRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool isEmpty() const { return left >= right || bottom >= top; }
    // Note the order of the deltas: left, bottom, right, top.
    SEkRect adjusted(float dLeft, float dBottom, float dRight, float dTop) const;
    bool intersects(const SEkRect& other) const;
    // All zero when the two do not overlap.
    SEkRect intersected(const SEkRect& other) const;
    // When either is empty, the other one unchanged.
    SEkRect united(const SEkRect& other) const;
    // The bounding rectangle of the four mapped corners.
    SEkRect mapped(const CEkTransform& transform) const;

    // The largest rectangle of the ratio numerator / denominator centred in this one.
    void fitAspectRatio(float numerator, float denominator, SEkRect* result) const;
    // Between that fitted rectangle (factor 0) and the one covering the full
    // long side (factor 1), placed by position: -1 aligns the top (or right)
    // edges, 1 the bottom (or left) edges, 0 centres.
    void panAndScan(float numerator, float denominator, float position, float factor,
                    SEkRect* result) const;
};

// Scale factors that show a source of the given size and pixel aspect ratio
// in the target: mode 1 fits, mode 2 stretches, any other mode fills.
void EkComputeFillModeScale(int targetWidth, int targetHeight, int mode, int sourceWidth,
                            int sourceHeight, const SEkRational& pixelAspectRatio, float* sx,
                            float* sy);
