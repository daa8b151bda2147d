#pragma once

#include "engine/face/tracker/EkFaceBoxGeometry.h"

#include <cstdint>

// Mappings between the upright picture (the content turned so faces stand up)
// and the frame as given, rotated by `rotation` degrees (0, 90, 180, 270);
// width and height are the frame's as given.
struct SEkFaceFrame {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rotation = 0;
};

SEkFaceBox EkFaceBoxToFrame(const SEkFaceBox& upright, const SEkFaceFrame& frame);
SEkFaceIntBox EkFaceBoxToFrame(const SEkFaceIntBox& upright, const SEkFaceFrame& frame);
SEkFaceBox EkFaceBoxToUpright(const SEkFaceBox& box, const SEkFaceFrame& frame);
SEkFaceIntBox EkFaceBoxToUpright(const SEkFaceIntBox& box, const SEkFaceFrame& frame);

// Maps `count` interleaved (x, y) points in place.
void EkFacePointsToFrame(float* points, int32_t count, const SEkFaceFrame& frame);

// Head pose of a record from the landmark network's three angles: (a2,
// 1.2 a1, a0 less the frame rotation, wrapped into [-180, 180]).
void EkFacePoseFromNetworkAngles(const float angles[3], int32_t rotation, float pose[3]);
