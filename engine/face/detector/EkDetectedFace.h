#pragma once

#include <cstdint>
#include <vector>

// One face as a detection reports it. 2-D coordinates are pixels of the
// frame as displayed; every list may be empty when its set was not produced.
struct SEkDetectedFace {
    uint32_t id = 0;
    float score = 0.0f;
    float rect[4] = {0, 0, 0, 0}; // left, top, right, bottom
    std::vector<float> landmarks; // 106 x, y pairs
    std::vector<float> landmarkVisibility;
    std::vector<float> extraLandmarks; // 134 x, y pairs
    std::vector<float> extraLandmarkVisibility;
    std::vector<float> eyeballCenters; // 2 x, y pairs
    std::vector<float> eyeballCenterVisibility;
    std::vector<float> eyeballContours; // 38 x, y pairs
    std::vector<float> eyeballContourVisibility;
    float yaw = 0.0f; // degrees, from the 2-D landmarks
    float pitch = 0.0f;
    float roll = 0.0f;
    std::vector<float> landmarks3D;       // 106 x, y, z triples
    std::vector<float> extraLandmarks3D;  // 134 triples
    std::vector<float> eyeballCenters3D;  // 2 triples
    std::vector<float> eyeballContours3D; // 38 triples
    float headTranslation[3] = {0, 0, 0};
    float headRotation[3] = {0, 0, 0}; // radians about x, y, z
    float blink = 0.0f;
    float mouthOpenRatio = 0.0f;
    float headShake = 0.0f;
    float headNod = 0.0f;
    float extraValues[3] = {0, 0, 0};
    float eeValues[58] = {};
};

struct SEkDetectedHand {
    uint32_t id = 0;
    float score = 0.0f;
    int32_t type = 0;
    float rect[4] = {0, 0, 0, 0};
    std::vector<float> values0;
    std::vector<float> values1;
    std::vector<float> values2;
    float translation[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};
    float gestures[17] = {};
};
