#pragma once

#include <vector>

// The region of face-only beauty: the 33 contour landmarks (x, y pixel
// pairs) in normalised coordinates (-1..1, y up) of a width x height frame,
// closed over the forehead by 13 points on an arc of 195 degrees from the
// right contour end about the midpoint of the two ends. Empty when the face
// has fewer than 33 landmarks or a point is not finite.
std::vector<float> EkARSceneFaceOnlyPolygon(const std::vector<float>& landmarks, float width,
                                            float height);
