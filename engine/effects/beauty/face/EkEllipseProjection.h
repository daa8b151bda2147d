#pragma once

#include "engine/core/geometry/EkVector2D.h"

#include <vector>

class CEkMatrix4x4;

// An ellipse in 3-D: radii along its local x and y, its orientation (radians,
// applied pitch about x, then yaw about y, then roll about z) and its centre.
struct SEkEllipse3D {
    float rx = 0.0f;
    float ry = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    float centre[3] = {0.0f, 0.0f, 0.0f};
};

// An ellipse in the projected plane, in the units of the projected x and y.
struct SEkScreenEllipse {
    float a = 0.0f;     // first semi-axis
    float b = 0.0f;     // second semi-axis
    float angle = 0.0f; // radians
    float centreX = 0.0f;
    float centreY = 0.0f;
};

// Projects an ellipse through `matrix` by fitting a conic to six projected
// points of its rim. When the projection degenerates (seen edge-on), the
// projected ends of the two radii give the axes instead, and the centre
// fields keep what the caller put there.
void EkProjectEllipse(SEkScreenEllipse& out, const SEkEllipse3D& ellipse, const CEkMatrix4x4& matrix);

// Least-squares fit of x^2 + a1 xy + a2 y^2 + a3 x + a4 y + a5 = 0 to the
// points. False, out untouched, when the points fix no real ellipse.
bool EkFitConicEllipse(SEkScreenEllipse& out, const std::vector<CEkVector2D>& points);
