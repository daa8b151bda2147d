#pragma once

#include <cstdint>
#include <vector>

// The taps of "inflation" for a reach of r pixels: c = 3 + 2 floor(r / 2)
// Gaussian weights (sigma 0.75 m, m = (c - 1) / 2, not normalised) drawn by
// the program of N taps (3, 7, ..., 23), stepping r / h pixels (h = c / 2).
// When N = c + 2 the table is centred on the program's middle tap and its
// two outermost taps weigh 0, so the kernel stays symmetric and reaches r.
struct SEkInflationKernel {
    float radius = 0.0f;
    int32_t c = 3;
    int32_t n = 3;
    int32_t h = 1;
    int32_t m = 1;
    std::vector<float> weights;
    float weightSum = 0.0f;

    // A radius that is not a number counts as 0; the range is 0 to 20.
    static SEkInflationKernel forRadius(float radius);
    // Pixels between two taps.
    float stepPixels() const { return radius / float(h); }
    // Whether the taps fall on whole pixels (within 0.01).
    bool wholeStep() const;
};
