#pragma once

#include <array>

class CEkMatrix4x4;

// Angles about x, y and z in degrees of the rotation part of `matrix`
// (R = Rz Ry Rx); at gimbal lock (cos y near 0) the z angle is 0.
std::array<float, 3> EkEulerAnglesFromMatrix(const CEkMatrix4x4& matrix);
