#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"

#include <cstdint>
#include <vector>

struct SEkDetectedFace;

// The model matrix of a fitted pose: translated by t, then turned about x,
// y and z by r (radians); turns under 0.01 degree are left out.
CEkMatrix4x4 EkPoseModelMatrix(const float translation[3], const float rotation[3]);

// perspective(field of view, width / height, 0.1, 100000) x lookAt from the
// origin along -z with y up: the camera of the 3D landmark sets.
CEkMatrix4x4 EkLandmarkCameraProjection(float fieldOfView, float width, float height);

// Moves every 3D point of each face along the camera ray of its 2D
// detection, keeping its depth, so that the 3D sets project exactly onto the
// 2D landmarks (display size in pixels, vertical field of view in degrees).
// The jaw contour is blended back towards the fitted points on the side
// turned away from the camera. Sets whose sizes do not match, and points
// whose new position would not be finite, are kept as fitted.
void EkReprojectLandmarks3D(std::vector<SEkDetectedFace>& faces, const uint32_t displaySize[2],
                            float fieldOfView);
