#pragma once

#include <string>
#include <vector>

// A synthetic face drawn by tools/build/ek_face_generator.py: the reference
// head at a known pose, shape and noise.
struct SEkGeneratedFace {
    float rotation[3] = {0.0f, 0.0f, 0.0f}; // radians, R = Rx Ry Rz
    float translation[3] = {0.0f, 0.0f, 0.0f};
    unsigned imageSize[2] = {0, 0};
    float fieldOfView = 0.0f;
    std::vector<float> landmarks2D; // x, y pairs in pixels
    std::vector<float> landmarks3D; // x, y, z triples in the model frame
};

// Runs the generator on a request (one JSON object or a list of them, as its
// help says) and returns the faces; empty when the generator fails.
std::vector<SEkGeneratedFace> EkGenerateFaces(const std::string& request);
