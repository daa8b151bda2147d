#pragma once

#include <algorithm>

// Left and right audio gains of a clip or track, used under its owner's lock.
// A negative gain is stored as 0; there is no upper bound.
struct SEkProjVolumeGain {
    float left = 1.0f;
    float right = 1.0f;

    void get(float* leftOut, float* rightOut) const
    {
        if (leftOut)
            *leftOut = left;
        if (rightOut)
            *rightOut = right;
    }
    void set(float newLeft, float newRight)
    {
        left = std::max(newLeft, 0.0f);
        right = std::max(newRight, 0.0f);
    }
};
