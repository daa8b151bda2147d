#pragma once

// The 3D mean-face template of 106 points (x, y, z), symmetric about x = 0.
// The engine reads only its nose tip, point 46, which AR scene effects take
// when their description gives none; the template keeps the points whose
// values are fixed (0, 45, 46 and 105) and no others.
constexpr int EkMeanFace3D106PointCount = 106;
constexpr int EkMeanFace3D106NoseTip = 46;

// The three floats of a point; null for an index outside 0..105 or a point
// the template does not keep.
const float* EkMeanFace3D106Point(int index);
