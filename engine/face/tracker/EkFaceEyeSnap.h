#pragma once

#include "engine/face/tracker/EkFaceTrackerRecords.h"

// Closes nearly closed eyes of a record completely: when an eye's opening,
// relative to its width, is at most the closed ratio, its upper and lower lid
// points meet at their midpoints. Only records whose first pose angle lies
// strictly inside (poseLow, poseHigh) are touched; 106-point eyes use the
// ratio plus 0.02, the extra points the ratio itself.
void EkFaceSnapClosedEyes(XSFaceInfo& face, float closedRatio, float poseLow, float poseHigh);
