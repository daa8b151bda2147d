#pragma once

#include <cstdint>

// How a face tracker is created: thread counts of its three networks (the
// networks clamp them to 1..4) and whether every call is a still image.
struct XSFaceHandleConfig {
    int32_t detectorThreads = 1;
    int32_t landmarkThreads = 1;
    int32_t refinerThreads = 2;
    int32_t imageMode = 0;
};

// One reported face, in pixels of the input image as given; right and bottom
// inclusive.
struct XSFaceInfo {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    float score = 0;
    float landmarks[106 * 2] = {};
    int64_t id = 0;
    uint8_t hasExtraLandmarks = 0;
    float extraLandmarks[134 * 2] = {};
    uint8_t poseValid = 0;
    float poseAngles[3] = {};
};

// Network thread counts: negative gives 1, above 4 gives 4.
inline int32_t EkClampNetworkThreads(int32_t threads)
{
    return threads < 0 ? 1 : (threads > 4 ? 4 : threads);
}
