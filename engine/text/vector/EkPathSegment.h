#pragma once

#include "engine/text/vector/EkGraphicsPath.h"

// Unit tangents of a segment at its start and end. A line of no length
// points along +x; a curve tangent of no length is the zero vector.
CEkVector2D EkSegmentStartTangent(const SEkPathSegment& segment);
CEkVector2D EkSegmentEndTangent(const SEkPathSegment& segment);

// Fills in the corner fields of each segment of a closed contour; the
// segment before the first is the last.
void EkComputeContourJoins(EkPathContour& contour);
