// Parses arbitrary text as a keyframe curve and works with the result:
// keyframes stay in time order both ways through the list, and evaluating,
// splitting and copying the curve never crash.
#include "engine/core/EkBezierCurve.h"
#include "engine/core/EkMessageLogger.h"
#include "engine/core/EkString.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

double timeOf(const EkBezierCurve* curve, const EkBezierCurvePoint* point)
{
    double record[10];
    check(EkGetBezierCurvePointData(curve, point, record) == 0);
    return record[0];
}

void exercise(const EkBezierCurve* curve)
{
    int count = 0;
    double previous = -INFINITY;
    for (EkBezierCurvePoint* p = EkGetBezierCurveFirstPoint(curve); p;
         p = EkGetBezierCurveNextPoint(curve, p), ++count) {
        const double x = timeOf(curve, p);
        check(x >= previous);
        previous = x;
        for (double at : {x, x - 0.5, x + 0.25}) {
            EkEvaluateBezierCurve(curve, at);
            EkEvaluateBezierCurveEx(curve, at, true);
        }
    }
    check(count == EkGetBezierCurvePointCount(curve));
    for (EkBezierCurvePoint* p = EkGetBezierCurveLastPoint(curve); p;
         p = EkGetBezierCurvePrevPoint(curve, p))
        --count;
    check(count == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkSetLogFilterLevel(0);
    EkBezierCurve* curve =
        EkParseBezierCurve(CEkString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    if (!curve)
        return 0;
    exercise(curve);

    EkBezierCurve* copy = EkCreateBezierCurve();
    check(EkCopyBezierCurve(curve, copy) == 0);
    check(EkGetBezierCurvePointCount(copy) == EkGetBezierCurvePointCount(curve));
    EkBezierCurvePoint* first = EkGetBezierCurveFirstPoint(curve);
    EkBezierCurvePoint* last = EkGetBezierCurveLastPoint(curve);
    EkBezierCurve* left = nullptr;
    EkBezierCurve* right = nullptr;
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
