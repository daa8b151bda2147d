#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct SEkDetectedFace;

// Pulls each face's 2D landmarks (106 and 134 points) towards the previous
// frame's when they moved little: the weight of the new positions is the
// mean squared displacement per point over 47, capped at 1, so that jitter
// of a pixel is damped and real motion (about 7 px or more) is taken whole.
class CEkLandmarkSmoother {
public:
    bool smooth(std::vector<SEkDetectedFace>& faces);

private:
    using Previous = std::unordered_map<uint32_t, std::vector<float>>;
    Previous m_landmarks;
    Previous m_extraLandmarks;
};
