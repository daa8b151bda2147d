#pragma once

#include "engine/face/math/EkFloatMatrix.h"

#include <cstdint>

// The box windows the correlation tracker learns from and searches in.

// Inclusive box in image pixels.
struct SEkTrackerBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

bool EkBoxInsideImage(const SEkTrackerBox& box, int width, int height);

// Square root of the product of the row and column Hann factors (h x w).
CEkFloatMatrix EkHannWindow2D(int width, int height);

// Copy of the box out of a one-channel image; false when the box leaves it.
bool EkCropWindow(const CEkFloatMatrix& image, const SEkTrackerBox& box, CEkFloatMatrix& window);

// log(1 + v), normalised to zero mean and unit deviation, then tapered by
// the Hann window (same size).
void EkPreprocessWindow(CEkFloatMatrix& window, const CEkFloatMatrix& hann);

// The current time in seconds masked to 31 bits: the warp's default seed.
uint32_t EkRandomWarpSeedFromClock();

// The window under a random small rotation and shear about its centre,
// drawn from a minimal-standard generator started at the seed.
CEkFloatMatrix EkRandomWarp(const CEkFloatMatrix& window, uint32_t seed);
