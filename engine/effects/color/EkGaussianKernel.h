#pragma once

#include <cmath>
#include <cstdint>

// The centre weight and the `taps` weights to one side of a symmetric
// Gaussian of `sigma`, exp(-j^2 / (2 sigma^2)) normalised so that the centre
// plus twice each side weight make 1. A sigma of 0 or less keeps the centre
// alone.
inline void EkGaussianHalfKernel(float sigma, int32_t taps, float* weights)
{
    float total = 0.0f;
    for (int32_t j = 0; j <= taps; ++j) {
        weights[j] = sigma > 0.0f ? std::exp(-float(j * j) / (2.0f * sigma * sigma))
                                  : (j == 0 ? 1.0f : 0.0f);
        total += j == 0 ? weights[j] : 2.0f * weights[j];
    }
    for (int32_t j = 0; j <= taps; ++j)
        weights[j] /= total;
}
