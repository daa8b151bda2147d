#pragma once

#include <vector>

// The texture coordinates of the geometry cache's unit plane and cube, two
// floats a vertex in vertex order, as their generators make them; empty when
// generation fails.
std::vector<float> EkUnitPlaneTexCoords(bool simple);
std::vector<float> EkUnitCubeTexCoords(bool simple);
