/*
 * Measures how far each eye of a face record is open relative to its width and, when that ratio is
 * small enough, moves paired lid points to their common midpoint in place. The pose gate comes
 * first, then the two eyes of the main landmarks, then the two eyes of the extra set if the record
 * has one. Each eye is decided alone, so one can close while the other stays open.
 */
#include "engine/face/tracker/EkFaceEyeSnap.h"

#include <cmath>
#include <utility>

namespace {

float distance(const float* points, int i, int j)
{
    return std::hypot(points[2 * i] - points[2 * j], points[2 * i + 1] - points[2 * j + 1]);
}

// Mean of two lid distances over twice the eye width, as the closed test
// reads it; a zero width gives infinity or NaN, which never passes.
bool closed(const float* points, std::pair<int, int> lid1, std::pair<int, int> lid2,
            std::pair<int, int> width, float limit)
{
    const float opening = distance(points, lid1.first, lid1.second) + distance(points, lid2.first, lid2.second);
    return opening / (2.0f * distance(points, width.first, width.second)) <= limit;
}

void snap(float* points, int i, int j)
{
    for (int axis = 0; axis < 2; ++axis) {
        const float middle = 0.5f * (points[2 * i + axis] + points[2 * j + axis]);
        points[2 * i + axis] = middle;
        points[2 * j + axis] = middle;
    }
}

} // namespace

void EkFaceSnapClosedEyes(XSFaceInfo& face, float closedRatio, float poseLow, float poseHigh)
{
    // The negated form also returns for a NaN angle.
    if (!(face.poseAngles[0] > poseLow && face.poseAngles[0] < poseHigh))
        return;
    float* points = face.landmarks;
    const float limit106 = closedRatio + 0.02f;
    if (closed(points, {54, 56}, {53, 57}, {52, 55}, limit106)) {
        snap(points, 53, 57);
        snap(points, 72, 73);
        snap(points, 54, 56);
    }
    if (closed(points, {60, 62}, {59, 63}, {58, 61}, limit106)) {
        snap(points, 59, 63);
        snap(points, 75, 76);
        snap(points, 60, 62);
    }
    if (!face.hasExtraLandmarks)
        return;
    float* extra = face.extraLandmarks;
    if (closed(extra, {18, 6}, {15, 3}, {11, 10}, closedRatio)) {
        // Pairs 12..21 with 0..9, among them the pairs 18/6 and 15/3 measured above.
        for (int k = 0; k < 10; ++k)
            snap(extra, 12 + k, k);
    }
    if (closed(extra, {37, 25}, {40, 28}, {32, 33}, closedRatio)) {
        for (int k = 0; k < 10; ++k)
            snap(extra, 34 + k, 22 + k);
    }
}
