#pragma once

#include "engine/face/math/EkFloatMatrix.h"

// The grey images correlation trackers follow faces on: the detector input
// at full size, half and a quarter of it (sides rounded up), so that large
// faces track on a small image.
struct SEkFaceGreyPyramid {
    CEkFloatMatrix levels[3];

    // False when a level cannot be allocated.
    bool create(int width, int height);
    // Level 1, 2 or 3 filled from level 1 (level 1 is returned as it is).
    // A smaller level that cannot be filled gives level 1 and *usedLevel 1.
    const CEkFloatMatrix& level(int wanted, int* usedLevel);
};

// Bilinear downscale of a one-channel float image into `target`'s size,
// sampling at pixel centres; the float values themselves are interpolated.
// False when either image is empty or the target is larger than the source.
bool EkFaceDownscaleGrey(const CEkFloatMatrix& source, CEkFloatMatrix& target);
