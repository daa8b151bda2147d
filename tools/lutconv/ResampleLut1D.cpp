/*
 * Resamples three curves, given at n rising levels, to m evenly spaced inputs from 0 to 1 by
 * linear interpolation; n and m must be at least 2.
 */
#include "tools/lutconv/ReadLutFile.h"

void ResampleLut1D(const float* levels, const float* red, const float* green, const float* blue,
                   uint32_t n, float* outRed, float* outGreen, float* outBlue, uint32_t m)
{
    // Outputs rise, so the search for the source segment never goes back.
    uint32_t j = 0;
    for (uint32_t i = 0; i < m; ++i) {
        const float x = float(i) / float(m - 1);
        while (j < n && levels[j] <= x)
            ++j;
        // An input outside the levels extends the nearest end segment, with t below 0 or above 1.
        const uint32_t lo = j == 0 ? 0 : j == n ? n - 2 : j - 1;
        const uint32_t hi = lo + 1;
        const float t = (x - levels[lo]) / (levels[hi] - levels[lo]);
        outRed[i] = (red[hi] - red[lo]) * t + red[lo];
        outGreen[i] = (green[hi] - green[lo]) * t + green[lo];
        outBlue[i] = (blue[hi] - blue[lo]) * t + blue[lo];
    }
}
