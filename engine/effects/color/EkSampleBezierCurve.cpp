/*
 * Parses the text once, samples in index order and destroys the curve after the last callback.
 * With n of 1 the only position is 0, which avoids dividing by zero.
 */
#include "engine/effects/color/EkSampleBezierCurve.h"

#include "engine/core/geometry/EkBezierCurve.h"

void EkSampleBezierCurve(const CEkString& text, int32_t n,
                         const std::function<void(float value, int32_t index)>& sample)
{
    EkBezierCurve* curve = EkParseBezierCurve(text);
    for (int32_t i = 0; i < n; ++i) {
        const double x = n > 1 ? double(i) / double(n - 1) : 0.0;
        sample(float(curve ? EkEvaluateBezierCurve(curve, x) : x), i);
    }
    EkDestroyBezierCurve(curve);
}
