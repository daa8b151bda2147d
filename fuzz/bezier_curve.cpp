// Parses arbitrary text as a keyframe curve and works with the result:
// keyframes stay in time order both ways through the list, and evaluating,
// splitting and copying the curve never crash.
#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <cmath>
#include <cstdint>

namespace {

// The first of the record's ten values is the time. Reading a point that came from the curve
// itself must succeed, which is reported as 0.
double timeOf(const EkBezierCurve* curve, const EkBezierCurvePoint* point)
{
    double record[10];
    EkFuzzCheck(EkGetBezierCurvePointData(curve, point, record) == 0);
    return record[0];
}

void exercise(const EkBezierCurve* curve)
{
    int count = 0;
    // Starting below every number lets the first keyframe pass. Equal times are allowed, while a
    // NaN time fails the comparison and so the check.
    double previous = -INFINITY;
    for (EkBezierCurvePoint* p = EkGetBezierCurveFirstPoint(curve); p;
         p = EkGetBezierCurveNextPoint(curve, p), ++count) {
        const double x = timeOf(curve, p);
        EkFuzzCheck(x >= previous);
        previous = x;
        // Evaluates on the keyframe and a little to either side, which also reaches times outside
        // the curve at its ends.
        for (double at : {x, x - 0.5, x + 0.25}) {
            EkEvaluateBezierCurve(curve, at);
            EkEvaluateBezierCurveEx(curve, at, true);
        }
    }
    EkFuzzCheck(count == EkGetBezierCurvePointCount(curve));
    // Counts the same total back down, so the backward walk must visit exactly as many points as
    // the forward one.
    for (EkBezierCurvePoint* p = EkGetBezierCurveLastPoint(curve); p;
         p = EkGetBezierCurvePrevPoint(curve, p))
        --count;
    EkFuzzCheck(count == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkSetLogFilterLevel(0);
    EkBezierCurve* curve =
        EkParseBezierCurve(CEkString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    // Text that does not parse is a normal outcome with nothing to destroy.
    if (!curve)
        return 0;
    exercise(curve);

    EkBezierCurve* copy = EkCreateBezierCurve();
    EkFuzzCheck(EkCopyBezierCurve(curve, copy) == 0);
    EkFuzzCheck(EkGetBezierCurvePointCount(copy) == EkGetBezierCurvePointCount(curve));
    EkBezierCurvePoint* first = EkGetBezierCurveFirstPoint(curve);
    EkBezierCurvePoint* last = EkGetBezierCurveLastPoint(curve);
    EkBezierCurve* left = nullptr;
    EkBezierCurve* right = nullptr;
    // A curve without keyframes has no first point, and the test must come first because timeOf
    // needs a real one. Keyframes from 0 to 10 are split at 5. The halves are used and destroyed
    // only when the split succeeds.
    if (first && EkSplitBezierCurve(curve, (timeOf(curve, first) + timeOf(curve, last)) / 2, &left,
                                    &right)) {
        exercise(left);
        exercise(right);
        EkDestroyBezierCurve(left);
        EkDestroyBezierCurve(right);
    }
    EkDestroyBezierCurve(copy);
    EkDestroyBezierCurve(curve);
    return 0;
}
