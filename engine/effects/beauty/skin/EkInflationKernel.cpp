/*
 * Turns a radius into a centred table of Gaussian weights for one of the available tap counts, and
 * tells whether its taps hit whole pixels.
 */
#include "engine/effects/beauty/skin/EkInflationKernel.h"

#include <algorithm>
#include <cmath>

SEkInflationKernel SEkInflationKernel::forRadius(float radius)
{
    SEkInflationKernel kernel;
    kernel.radius = std::isfinite(radius) ? std::clamp(radius, 0.0f, 20.0f) : 0.0f;
    kernel.c = 3 - 2 * int32_t(std::trunc(-0.5f * kernel.radius));
    // Rounds c up to a tap count that has a program: radius 3 gives c = 5 and n = 7, radius 5
    // gives 7 and 7.
    kernel.n = kernel.c - 2 * ((kernel.c / 2) % 2) + 2;
    kernel.h = kernel.c / 2;
    kernel.m = (kernel.c - 1) / 2;
    const float sigma = 0.75f * float(kernel.m);
    const int32_t middle = (kernel.n - 1) / 2;
    kernel.weights.assign(size_t(kernel.n), 0.0f);
    for (int32_t k = -kernel.m; k <= kernel.m; ++k) {
        const float weight = std::exp(-float(k * k) / (2.0f * sigma * sigma));
        kernel.weights[size_t(middle + k)] = weight;
        kernel.weightSum += weight;
    }
    return kernel;
}

bool SEkInflationKernel::wholeStep() const
{
    const float half = float(h);
    // Radius 2 has h = 2 and passes; radius 3 rounds 1.5 up to 2, and 2 * 2 - 3 = 1 fails.
    return std::fabs(std::trunc(radius / half + 0.5f) * half - radius) < 0.01f;
}
