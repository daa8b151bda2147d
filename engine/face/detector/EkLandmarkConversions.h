#pragma once

#include <vector>

// Landmark lists are flat: 2D lists x, y pairs, 3D lists x, y, z triples,
// per-point value lists one float per point.

// Frame space to display space: mirror (x = w - x), then r quarter turns,
// then scale. Identity settings copy the list.
std::vector<float> EkTransformPoints(const std::vector<float>& points, int width, int height,
                                     int quarterTurns, bool mirror, float scale);
// Display space back to frame space: the turn, then the mirror, then scale.
std::vector<float> EkTransformPointsInverse(const std::vector<float>& points, int width, int height,
                                            int quarterTurns, bool mirror, float scale);

// Exchanges the points of every mirror pair of the set the list size names
// (68, 106, 134, 38 or 2 points, with or without one trailing value).
void EkMirrorLandmarks(std::vector<float>& points);
// The same for one value per point (2, 38, 68, 106 or 134 values).
void EkMirrorPointValues(std::vector<float>& values);

// Pitch, yaw and roll in degrees from the 106 2-D points; zeros for other
// sizes. A measure that degenerates (coincident points, NaN) stays 0.
void EkEstimateHeadAngles(const std::vector<float>& landmarks, float& pitch, float& yaw,
                          float& roll);

// Per-axis mean and population standard deviation of a 3-D list; with
// useSubset, of the eye and eyebrow points of a 106-point list only.
void EkShapeCentroidAndSpread(float centroid[3], float spread[3],
                              const std::vector<float>& points3D, bool useSubset);
