#pragma once

#include <cstdint>

// Landmark points are (x, y) float pairs: 106 points in 212 values, the 134
// extra points of the "240" scheme in 268.
constexpr int32_t kEkFaceLandmarkValues = 212;
constexpr int32_t kEkFaceExtraLandmarkValues = 268;

// Puts the network's 106 points into our order: output point k is network
// point T[k] (the eye, brow and nose rows of the network come regrouped).
void EkReorderLandmarks106(const float* network, float* reordered);

// Crop placement of a network input: input size, crop scale and origin.
struct SEkLandmarkCrop {
    float inputWidth = 0;
    float inputHeight = 0;
    float scale = 1;
    float x0 = 0;
    float y0 = 0;
};

// Unit input coordinates to picture pixels, pointCount points.
void EkMapLandmarks(const float* values, int32_t pointCount, const SEkLandmarkCrop& crop,
                    float* points);
// The 106 points (reordered through reorderBuffer), then the 134 extra
// points as they come.
void EkMapLandmarksWithExtra(const float* landmarks, const float* extra, const SEkLandmarkCrop& crop,
                             float* reorderBuffer, float* points, float* extraPoints);
// Values in [-1, 1] to picture pixels: exactly 212 values are reordered as
// 106 points, any other count gives 134 points as they come. Returns the
// number of floats written.
int32_t EkMapCentredLandmarks(const float* values, int32_t valueCount, const SEkLandmarkCrop& crop,
                              float* reorderBuffer, float* points);
