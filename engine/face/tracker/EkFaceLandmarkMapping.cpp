/*
 * Turns the landmark values of a network into picture pixels, from either unit coordinates or
 * centred ones in [-1, 1]. A 106-point set first passes through the reorder table into a separate
 * buffer, while a 134-point set is mapped in the order it comes. Both mappings go from input size
 * to crop scale to crop origin.
 */
#include "engine/face/tracker/EkFaceLandmarkMapping.h"

namespace {

// Network points of our points 38 to 83; every other point keeps its index.
constexpr int32_t kRegrouped[46] = {42, 43, 44, 45, 46, 51, 52, 53, 54, 58, 59, 60, 61, 62, 66, 67,
                                    69, 70, 71, 73, 75, 76, 78, 79, 80, 82, 41, 40, 39, 38, 50, 49,
                                    48, 47, 68, 72, 74, 77, 81, 83, 55, 65, 56, 64, 57, 63};

int32_t networkPoint(int32_t k)
{
    return k >= 38 && k <= 83 ? kRegrouped[k - 38] : k;
}

} // namespace

void EkReorderLandmarks106(const float* network, float* reordered)
{
    // The two arrays must not overlap: point 38 is overwritten with network point 42, yet point 67
    // later reads network point 38.
    for (int32_t k = 0; k < 106; ++k) {
        const int32_t from = networkPoint(k);
        reordered[2 * k] = network[2 * from];
        reordered[2 * k + 1] = network[2 * from + 1];
    }
}

void EkMapLandmarks(const float* values, int32_t pointCount, const SEkLandmarkCrop& crop,
                    float* points)
{
    for (int32_t k = 0; k < pointCount; ++k) {
        points[2 * k] = crop.inputWidth * values[2 * k] * crop.scale + crop.x0;
        points[2 * k + 1] = crop.inputHeight * values[2 * k + 1] * crop.scale + crop.y0;
    }
}

void EkMapLandmarksWithExtra(const float* landmarks, const float* extra, const SEkLandmarkCrop& crop,
                             float* reorderBuffer, float* points, float* extraPoints)
{
    EkReorderLandmarks106(landmarks, reorderBuffer);
    EkMapLandmarks(reorderBuffer, 106, crop, points);
    EkMapLandmarks(extra, 134, crop, extraPoints);
}

int32_t EkMapCentredLandmarks(const float* values, int32_t valueCount, const SEkLandmarkCrop& crop,
                              float* reorderBuffer, float* points)
{
    const float* source = values;
    // Any count other than 212 makes the loop read 268 floats, so the caller must have refused
    // shorter outputs.
    int32_t pointCount = 134;
    if (valueCount == kEkFaceLandmarkValues) {
        EkReorderLandmarks106(values, reorderBuffer);
        source = reorderBuffer;
        pointCount = 106;
    }
    for (int32_t k = 0; k < pointCount; ++k) {
        // Here 1 means the last pixel, inputWidth - 1, not the full width: with width 101, scale 2
        // and x0 10, value 0 gives 50 * 2 + 10 = 110.
        points[2 * k] = (source[2 * k] + 1) * 0.5f * (crop.inputWidth - 1) * crop.scale + crop.x0;
        points[2 * k + 1] =
            (source[2 * k + 1] + 1) * 0.5f * (crop.inputHeight - 1) * crop.scale + crop.y0;
    }
    return 2 * pointCount;
}
