#pragma once

#include <vector>

// Outline points of the mask regions, x and y interleaved.

// The 80 points of an ellipse around (centreX, centreY) with semi-axes a
// and b, turned by `angleDegrees`.
std::vector<float> EkEllipseOutline(float centreX, float centreY, float a, float b,
                                    float angleDegrees);

// The closed cubic bezier path of (anchor, incoming handle, outgoing handle)
// groups, flattened: a straight segment gives its two anchors, any other 40
// points. False, with nothing out, when the floats do not make whole groups.
bool EkFlattenBezierPath(const std::vector<float>& groups, std::vector<float>* outline);

// Drops every point equal to its predecessor, then the last point when it
// equals the first.
void EkDropRepeatedPoints(std::vector<float>* outline);

// Drops the points that continue the line of their incoming edge (within a
// cosine of 1e-5), those after an edge of no length, never the first; fewer
// than three points give nothing.
std::vector<float> EkDropCollinearPoints(const std::vector<float>& outline);
