/*
 * Turns a face contour into a closed region by mapping its pixels to normalised coordinates and
 * appending an arc over the forehead. An empty result means there is no usable region.
 */
#include "engine/effects/beauty/arscene/EkARSceneFaceOnlyPolygon.h"

#include <cmath>

namespace {

constexpr size_t kContourPoints = 33;
// The upper ends of the contour, at the temples.
constexpr size_t kLeftTemple = 1;
constexpr size_t kRightTemple = 31;
constexpr int kArcPoints = 13;
// 15 degrees a step.
constexpr float kStepCos = 0.9659249f;
constexpr float kStepSin = 0.258819f;

} // namespace

std::vector<float> EkARSceneFaceOnlyPolygon(const std::vector<float>& landmarks, float width,
                                            float height)
{
    // The negated comparisons also turn away a NaN width or height.
    if (landmarks.size() < kContourPoints * 2 || !(width > 0.0f) || !(height > 0.0f))
        return {};
    std::vector<float> polygon;
    polygon.reserve((kContourPoints + kArcPoints) * 2);
    for (size_t i = 0; i < kContourPoints; ++i) {
        polygon.push_back(landmarks[i * 2] / width * 2.0f - 1.0f);
        // Pixel y runs down, so it is flipped: y 50 in a frame 200 high gives 0.5.
        polygon.push_back(1.0f - landmarks[i * 2 + 1] / height * 2.0f);
    }
    const float cx = (polygon[kLeftTemple * 2] + polygon[kRightTemple * 2]) / 2.0f;
    const float cy = (polygon[kLeftTemple * 2 + 1] + polygon[kRightTemple * 2 + 1]) / 2.0f;
    float x = polygon[kRightTemple * 2], y = polygon[kRightTemple * 2 + 1];
    for (int i = 0; i < kArcPoints; ++i) {
        // Each step turns the previous point, so both coordinates are computed before either is
        // replaced. The twelfth point has turned 180 degrees and meets the left temple.
        const float turnedX = (x - cx) * kStepCos - (y - cy) * kStepSin + cx;
        const float turnedY = (x - cx) * kStepSin + (y - cy) * kStepCos + cy;
        x = turnedX, y = turnedY;
        polygon.push_back(x);
        polygon.push_back(y);
    }
    for (float value : polygon)
        if (!std::isfinite(value))
            return {};
    return polygon;
}
