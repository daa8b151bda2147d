/*
 * Turns a time into the value of one storyboard parameter, using keys sorted by time. evaluate and
 * evaluateString fold the time into the keyed range with mapTime, compare it with the first and
 * last key times, and then look up the keys around it; float keys blend in segmentValue, strings
 * do not blend. finishKeys must run once the keys are filled in and before evaluation, because the
 * lookups rely on the end times it records.
 */
#include "engine/storyboard/EkStoryboardParamAnimation.h"

#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/core/geometry/EkEasingCurve.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/params/EkFxParamVal.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"

#include <algorithm>
#include <cmath>

namespace {

// The position inside a span of length e of an offset c, running back on
// every odd pass.
double mirrored(double c, double e)
{
    // With e = 10, c = 12 lies on pass 1 and gives 10 - 2 = 8, while c = 25 lies on pass 2 and
    // gives 5. At c = e the result is e itself, so a mirrored run reaches its far end.
    const double m = std::fmod(c, e);
    return std::fmod(std::floor(c / e), 2.0) == 0.0 ? m : e - m;
}

} // namespace

// Holds plain pointers; the registry must still exist when segmentValue asks it for an easing
// curve.
SEkStoryboardParamAnimation::SEkStoryboardParamAnimation(SEkStoryboardEffectDescRegistry* registry,
                                                         SEkStoryboardEffectInfo* owner,
                                                         double animationDuration)
    : effectTypes(registry), effect(owner), duration(animationDuration)
{
}

int SEkStoryboardParamAnimation::keyCount() const
{
    if (param && param->type == EkFxParamString)
        return int(stringKeys.size());
    return int(floatKeys.size());
}

void SEkStoryboardParamAnimation::finishKeys()
{
    using Bezier = SEkStoryboardEffectDescRegistry;
    // Visits the float keys in runs of neighbouring Bezier keys: in the modes 0, Bezier, 0 the
    // middle key turns linear, while two Bezier keys in a row are left alone.
    for (auto it = floatKeys.begin(); it != floatKeys.end();) {
        if (it->second.curveMode != Bezier::BezierCurveMode) {
            ++it;
            continue;
        }
        auto runEnd = std::next(it);
        while (runEnd != floatKeys.end() && runEnd->second.curveMode == Bezier::BezierCurveMode)
            ++runEnd;
        // A Bezier segment joins two Bezier keys.
        if (std::next(it) == runEnd)
            it->second.curveMode = 0;
        it = runEnd;
    }
    if (param && param->type == EkFxParamString) {
        if (!stringKeys.empty()) {
            firstKeyTime = stringKeys.begin()->first;
            lastKeyTime = stringKeys.rbegin()->first;
        }
    }
    else if (!floatKeys.empty()) {
        firstKeyTime = floatKeys.begin()->first;
        lastKeyTime = floatKeys.rbegin()->first;
    }
}

double SEkStoryboardParamAnimation::defaultValue() const
{
    return param && param->type == EkFxParamFloat
               ? param->limitsAs<SEkFxParamDef::FloatLimits>().defaultValue
               : 0.0;
}

double SEkStoryboardParamAnimation::intervalTime(double t, double start) const
{
    const double c = t - start;
    const double L = intervalLength;
    return start + (wrapMode == IntervalRepeat ? std::fmod(c, L) : mirrored(c, L));
}

double SEkStoryboardParamAnimation::mapTime(double t) const
{
    const double a = firstKeyTime;
    const double f = lastKeyTime;
    // Two distinct keys make f - a positive, which the fmod calls below need as their divisor.
    if (keyCount() <= 1 || t <= a || wrapMode == NoWrap)
        return t;
    switch (wrapMode) {
    case Repeat:
        // The last key's time already wraps to the first: with keys at 0 and 1000, t = 1000 gives
        // 0 and t = 1250 gives 250.
        return a + std::fmod(t - a, f - a);
    case MirroredRepeat:
        return a + mirrored(t - a, f - a);
    case IntervalRepeat:
    case IntervalMirroredRepeat:
        break;
    default:
        return t;
    }
    const double L = intervalLength;
    if (intervalEndOffset == 0.0) {
        if (L > f - a || L <= 0.0)
            return t;
        // Only the last L before the final key loops. With keys from 0 to 1000 and L = 400, d is
        // 600, and t = 1100 maps to 700 when repeating or 900 when mirrored.
        const double d = f - L;
        return t <= d ? t : intervalTime(t, d);
    }
    // The hold interval ends |O| before the last key; the part after it
    // plays at the end of the duration.
    const double O = -intervalEndOffset;
    if (L + O > f - a || f >= duration || L == 0.0)
        return t;
    const double d = f - L - O;
    if (t <= d)
        return t;
    // k is the number of whole passes that fit before the tail. With keys from 0 to 1000, L = 300,
    // O = 200 and a duration of 2000, d is 500 and k is 4; from t = 1700 on, 900 is subtracted, so
    // the tail runs from 800 to 1000.
    const int k = int((duration - d - O) / L);
    if (k == 0)
        return t;
    if (t >= d + k * L)
        return t - (k - 1) * L;
    return intervalTime(t, d);
}

double SEkStoryboardParamAnimation::keyValue(const SEkStoryboardKeyframe& key,
                                             const SEkExpressionContext& context) const
{
    return key.expression ? key.expression->evaluate(context).toDouble() : key.value;
}

double SEkStoryboardParamAnimation::evaluate(double time, const SEkExpressionContext& context) const
{
    if (!param)
        return 0.0;
    double value;
    if (floatKeys.empty()) {
        value = defaultValue();
    }
    else if (floatKeys.size() == 1) {
        value = keyValue(floatKeys.begin()->second, context);
    }
    else {
        const double t = mapTime(time);
        if (t <= firstKeyTime) {
            value = keyValue(floatKeys.begin()->second, context);
        }
        else if (t >= lastKeyTime) {
            value = keyValue(floatKeys.rbegin()->second, context);
        }
        else {
            // Here t lies strictly between the end keys, so next exists and has a key before it,
            // as segmentValue requires.
            const auto next = floatKeys.lower_bound(t);
            value =
                next->first == t ? keyValue(next->second, context) : segmentValue(next, t, context);
        }
    }
    // NaN or an infinity from an expression would reach transforms and
    // opacities; the default is drawn instead.
    return std::isfinite(value) ? value : defaultValue();
}

double SEkStoryboardParamAnimation::segmentValue(
    const std::map<double, SEkStoryboardKeyframe>::const_iterator& next, double t,
    const SEkExpressionContext& context) const
{
    const auto previous = std::prev(next);
    const double t0 = previous->first;
    const double t1 = next->first;
    const SEkStoryboardKeyframe& k0 = previous->second;
    const SEkStoryboardKeyframe& k1 = next->second;
    if (k0.curveMode == SEkStoryboardEffectDescRegistry::BezierCurveMode) {
        // The curve leaves the start key by its forward control point (slots 8 and 9) and enters
        // the end key by its backward one (slots 6 and 7).
        const double start[10] = {t0, k0.value, 0, 0, 0, 0, 0, 0, k0.forwardTime, k0.forwardValue};
        const double end[10] = {t1, k1.value, 0, 0, 0, 0, k1.backwardTime, k1.backwardValue, 0, 0};
        return EkBezierCurve::evaluateSegment(start, end, std::clamp(t, t0, t1));
    }
    const double p = (t - t0) / (t1 - t0);
    const double y0 = keyValue(k0, context);
    const double y1 = keyValue(k1, context);
    if (k0.curveMode == 0)
        return double(float(y0 + (y1 - y0) * p));
    int32_t mode = k0.curveMode;
    // The mode comes from the key unchecked, so one outside 1 to 40 is logged on each evaluation
    // and looked up as 0.
    if (mode < 1 || mode > 40) {
        ekCritical("Invalid curve mode!");
        mode = 0;
    }
    const CEkEasingCurve* curve = effectTypes->easingCurve(
        mode, float(k0.curvePeriod), float(k0.curveAmplitude), float(k0.curveOvershoot));
    const double eased = curve->valueForProgress(float(p));
    return double(float(y0 + (y1 - y0) * eased));
}

CEkString SEkStoryboardParamAnimation::evaluateString(double time) const
{
    if (!param || stringKeys.empty())
        return CEkString();
    if (stringKeys.size() == 1)
        return stringKeys.begin()->second;
    const double t = mapTime(time);
    if (t <= firstKeyTime)
        return stringKeys.begin()->second;
    if (t >= lastKeyTime)
        return stringKeys.rbegin()->second;
    // Between two keys the later key's string is given: with "A" at 0 and "B" at 1000, t = 1
    // already gives "B".
    return stringKeys.lower_bound(t)->second;
}
