#pragma once

#include "engine/core/geometry/EkVector3D.h"

#include <vector>

// Reference points of a fitted face, given as x, y, z triples in model space.
// Both landmark schemes are understood: 68 points and 106 points; the point
// count is the list length divided by three, rounded down.

// Point 74 of 106, the mean of points 36 to 41 of 68, else the origin.
CEkVector3D EkFaceLeftEyeCentre(const std::vector<float>& points);
// Point 77 of 106, the mean of points 42 to 47 of 68, else the origin.
CEkVector3D EkFaceRightEyeCentre(const std::vector<float>& points);
// 3-D distance between the two eye centres; 0 for other schemes.
float EkFaceEyeDistance(const std::vector<float>& points);
// The mean of the inner lip corners and middles (84, 87, 90, 93 of 106;
// 49, 52, 55, 58 of 68); the first point of any other non-empty list.
CEkVector3D EkFaceMouthCentre(const std::vector<float>& points);
// Point `index` of a triple list.
CEkVector3D EkFacePoint(const std::vector<float>& points, int index);
