/*
 * Turns a progress value into an eased one according to a type number. Types below kFirstElastic
 * are free functions looked up in a table; the others are objects that carry period, amplitude and
 * overshoot. CEkEasingCurve chooses between the two when it is built, and valueForProgress clamps
 * its input before calling either. The formulas rely on that clamp, since the circular ones take
 * roots that are real only for t in 0..1. The halves of the in-out and out-in forms are scaled to
 * meet at or very near 0.5.
 */
#include "engine/core/geometry/EkEasingCurve.h"

#include "engine/core/log/EkMessageLogger.h"

#include <math.h>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

constexpr float kDefaultPeriod = 0.3f;
constexpr float kDefaultAmplitude = 1.0f;
constexpr float kDefaultOvershoot = 1.70158f;

// These bounds split the type numbers into families. kFirstElastic has to equal the length of
// kPlainFunctions, because the constructor looks up smaller types there.
constexpr int kFirstElastic = 29;
constexpr int kFirstBack = 33;
constexpr int kFirstBounce = 37;
constexpr int kLastType = 40;

float linear(float t)
{
    return t;
}

float inQuad(float t)
{
    return t * t;
}
float outQuad(float t)
{
    return -t * (t - 2.0f);
}
float inOutQuad(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f)
        return u * u / 2.0f;
    // For t = 0.75, u is 1.5 and v is 0.5, which gives -(0.5 * -1.5 - 1) / 2 = 0.875.
    const float v = u - 1.0f;
    return -(v * (v - 2.0f) - 1.0f) / 2.0f;
}
float outInQuad(float t)
{
    const float u = t * 2.0f;
    if (t < 0.5f)
        return -u * (u - 2.0f) / 2.0f;
    const float v = u - 1.0f;
    return v * v / 2.0f + 0.5f;
}

float inCubic(float t)
{
    return t * t * t;
}
float outCubic(float t)
{
    const float v = t - 1.0f;
    return v * v * v + 1.0f;
}
float inOutCubic(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f)
        return u * u * u / 2.0f;
    const float v = u - 2.0f;
    return (v * v * v + 2.0f) / 2.0f;
}
float outInCubic(float t)
{
    // v runs from -1 to 1 and is 0 in the middle, where the cubic is flat. For t = 0.25, v is -0.5
    // and the result is (-0.125 + 1) / 2 = 0.4375.
    const float v = 2.0f * t - 1.0f;
    if (t < 0.5f)
        return (v * v * v + 1.0f) / 2.0f;
    return v * v * v / 2.0f + 0.5f;
}

float inQuart(float t)
{
    return t * t * t * t;
}
float outQuart(float t)
{
    const float v = t - 1.0f;
    return -(v * v * v * v - 1.0f);
}
float inOutQuart(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f)
        return u * u * u * u / 2.0f;
    const float v = u - 2.0f;
    return -(v * v * v * v - 2.0f) / 2.0f;
}
float outInQuart(float t)
{
    const float v = 2.0f * t - 1.0f;
    // An even power loses the sign of v, so the first half has to subtract q where the cubic and
    // quintic forms add the power.
    const float q = v * v * v * v;
    if (t < 0.5f)
        return -(q - 1.0f) / 2.0f;
    return q / 2.0f + 0.5f;
}

float inQuint(float t)
{
    return t * t * t * t * t;
}
float outQuint(float t)
{
    const float v = t - 1.0f;
    return v * v * v * v * v + 1.0f;
}
float inOutQuint(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f)
        return u * u * u * u * u / 2.0f;
    const float v = u - 2.0f;
    return (v * v * v * v * v + 2.0f) / 2.0f;
}
float outInQuint(float t)
{
    const float v = 2.0f * t - 1.0f;
    if (t < 0.5f)
        return (v * v * v * v * v + 1.0f) / 2.0f;
    return v * v * v * v * v / 2.0f + 0.5f;
}

float inSine(float t)
{
    return t == 1.0f ? 1.0f : 1.0f - cosf(t * kHalfPi);
}
float outSine(float t)
{
    return sinf(t * kHalfPi);
}
float inOutSine(float t)
{
    return -(cosf(t * kPi) - 1.0f) / 2.0f;
}
float outInSine(float t)
{
    if (t < 0.5f)
        return sinf(2.0f * t * kHalfPi) / 2.0f;
    const float v = 2.0f * t - 1.0f;
    if (v == 1.0f)
        return 1.0f;
    return (1.0f - cosf(v * kHalfPi)) / 2.0f + 0.5f;
}

float inExpo(float t)
{
    // The formula below gives 0.999 at t = 1 and slightly less than 0 at t = 0, so both ends are
    // returned directly.
    if (t == 0.0f || t == 1.0f)
        return t;
    return powf(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
}
float outExpo(float t)
{
    // The factor 1.001 would carry the end slightly past 1, so it is returned directly; t = 0
    // already gives 0.
    if (t == 1.0f)
        return 1.0f;
    return (1.0f - powf(2.0f, -10.0f * t)) * 1.001f;
}
float inOutExpo(float t)
{
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return 1.0f;
    const float u = t * 2.0f;
    if (u < 1.0f)
        return powf(2.0f, 10.0f * (u - 1.0f)) / 2.0f - 0.0005f;
    return (2.0f - powf(2.0f, -10.0f * (u - 1.0f))) * 0.50025f;
}
float outInExpo(float t)
{
    if (t < 0.5f)
        return outExpo(2.0f * t) / 2.0f;
    return inExpo(2.0f * t - 1.0f) / 2.0f + 0.5f;
}

float inCirc(float t)
{
    return -(sqrtf(1.0f - t * t) - 1.0f);
}
float outCirc(float t)
{
    const float v = t - 1.0f;
    return sqrtf(1.0f - v * v);
}
float inOutCirc(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f)
        return -(sqrtf(1.0f - u * u) - 1.0f) / 2.0f;
    const float v = u - 2.0f;
    return (sqrtf(1.0f - v * v) + 1.0f) / 2.0f;
}
float outInCirc(float t)
{
    const float v = 2.0f * t - 1.0f;
    // r depends only on the size of v, so the halves mirror each other around t = 0.5, where r is
    // 1 and both branches give 0.5.
    const float r = sqrtf(1.0f - v * v);
    if (t < 0.5f)
        return r / 2.0f;
    return 0.5f - (r - 1.0f) / 2.0f;
}

// The position in this table is the type number, so inserting or moving an entry changes what
// existing types evaluate to.
const EkEasingFunction kPlainFunctions[] = {
    linear,     inQuad,  outQuad,  inOutQuad,  outInQuad,  inCubic, outCubic, inOutCubic,
    outInCubic, inQuart, outQuart, inOutQuart, outInQuart, inQuint, outQuint, inOutQuint,
    outInQuint, inSine,  outSine,  inOutSine,  outInSine,  inExpo,  outExpo,  inOutExpo,
    outInExpo,  inCirc,  outCirc,  inOutCirc,  outInCirc,
};
constexpr uint32_t kPlainTypeCount = sizeof(kPlainFunctions) / sizeof(kPlainFunctions[0]);

// Runs from b at t = 0 to b + c at t = d as a sine whose swing grows by powers of two; a is the
// amplitude and p the period.
float elasticInHelper(float t, float b, float c, float d, float a, float p)
{
    if (t == 0.0f)
        return b;
    float tAdjusted = t / d;
    if (tAdjusted == 1.0f)
        return b + c;
    float s;
    // asinf needs c / a within -1..1, so a smaller amplitude is raised to c. The shift is then a
    // quarter period, the same value the other branch gives for a equal to c.
    if (fabsf(c) > a) {
        a = c;
        s = p * 0.25f;
    }
    else {
        // This shift makes the sine term amount to c where the curve ends, so the wave arrives at
        // b + c without a jump.
        s = asinf(c / a) * (p / kTwoPi);
    }
    tAdjusted -= 1.0f;
    return b - sinf((tAdjusted * d - s) * kTwoPi / p) * (powf(2.0f, 10.0f * tAdjusted) * a);
}

float elasticOutHelper(float t, float c, float a, float p)
{
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return c;
    float s;
    if (c > a) {
        a = c;
        s = p * 0.25f;
    }
    else {
        // Here the shift makes the sine term equal -c at t = 0, so the curve starts at 0 and then
        // swings around c with a shrinking wave.
        s = asinf(c / a) * (p / kTwoPi);
    }
    return sinf((t - s) * kTwoPi / p) * (powf(2.0f, -10.0f * t) * a) + c;
}

float inOutElastic(float t, float a, float p)
{
    if (t == 0.0f)
        return 0.0f;
    const float u = t * 2.0f;
    if (u == 2.0f)
        return 1.0f;
    float s;
    if (a < 1.0f) {
        a = 1.0f;
        s = p * 0.25f;
    }
    else {
        s = asinf(1.0f / a) * (p / kTwoPi);
    }
    const float w = u - 1.0f;
    // Both halves share this wave. At t = 0.5, w is 0 and the wave is -1 / a, so either branch
    // gives 0.5 whatever the amplitude.
    const float wave = sinf((w - s) * kTwoPi / p);
    if (u < 1.0f)
        return -0.5f * powf(2.0f, 10.0f * w) * a * wave;
    return 0.5f * powf(2.0f, -10.0f * w) * a * wave + 1.0f;
}

// Rises along a parabola to c, then follows three ever shallower arcs that dip below c and return
// to it. The amplitude a scales only the dips: with c = 1 the first dip reaches 0.75 for a = 1 and
// 0.5 for a = 2.
float bounceOutHelper(float t, float c, float a)
{
    if (t == 1.0f)
        return c;
    if (t < 0.36363637f)
        return c * 7.5625f * t * t;
    float w;
    float rest;
    if (t < 0.72727275f) {
        w = t - 0.54545456f;
        rest = 0.75f;
    }
    else if (t < 0.90909094f) {
        w = t - 0.8181818f;
        rest = 0.9375f;
    }
    else {
        w = t - 0.95454544f;
        rest = 0.984375f;
    }
    return c - a * (1.0f - (7.5625f * w * w + rest));
}

float nonNegativeOr(float value, float fallback)
{
    // Zero is kept as a real setting; only values below zero select the fallback.
    return value < 0.0f ? fallback : value;
}

} // namespace

float CEkEasingCurveFunction::effectivePeriod() const
{
    return nonNegativeOr(m_period, kDefaultPeriod);
}
float CEkEasingCurveFunction::effectiveAmplitude() const
{
    return nonNegativeOr(m_amplitude, kDefaultAmplitude);
}
float CEkEasingCurveFunction::effectiveOvershoot() const
{
    return nonNegativeOr(m_overshoot, kDefaultOvershoot);
}

float CEkEasingCurveFunction::value(float t) const
{
    // The cast turns a negative type into a large number, which the lookup answers with null, so
    // such a type evaluates as linear.
    const EkEasingFunction function = EkEasingFunctionForType(uint32_t(m_type));
    return function ? function(t) : t;
}

CEkEasingCurveFunction* CEkEasingCurveFunction::copy() const
{
    // The caller owns the new object. The stored parameters are copied as they are, so a negative
    // one still selects its default in the copy.
    auto* other = new CEkEasingCurveFunction(m_type);
    other->m_period = m_period;
    other->m_amplitude = m_amplitude;
    other->m_overshoot = m_overshoot;
    return other;
}

float ElasticEase::value(float t) const
{
    const float p = effectivePeriod();
    const float a = effectiveAmplitude();
    switch (m_type) {
    case kFirstElastic:
        return elasticInHelper(t, 0.0f, 1.0f, 1.0f, a, p);
    case kFirstElastic + 1:
        return elasticOutHelper(t, 1.0f, a, p);
    case kFirstElastic + 2:
        return inOutElastic(t, a, p);
    case kFirstElastic + 3:
        // Each half covers a change of 0.5: the first ends at 0.5 and the second starts from b =
        // 0.5. An amplitude is therefore raised here only when it is below 0.5, not below 1.
        if (t < 0.5f)
            return elasticOutHelper(t * 2.0f, 0.5f, a, p);
        return elasticInHelper(2.0f * t - 1.0f, 0.5f, 0.5f, 1.0f, a, p);
    default:
        return t;
    }
}

CEkEasingCurveFunction* ElasticEase::copy() const
{
    auto* other = new ElasticEase(m_type);
    other->m_period = m_period;
    other->m_amplitude = m_amplitude;
    return other;
}

float BackEase::value(float t) const
{
    const float o = effectiveOvershoot();
    switch (m_type) {
    case kFirstBack:
        // The bracket is negative for small t, so the curve first dips below 0. At t = 0.5 with
        // the default overshoot the result is about -0.088.
        return t * t * ((o + 1.0f) * t - o);
    case kFirstBack + 1: {
        const float w = t - 1.0f;
        return w * w * ((o + 1.0f) * w + o) + 1.0f;
    }
    case kFirstBack + 2: {
        const float u = t * 2.0f;
        // Only this type enlarges the overshoot. Both halves give 0.5 at t = 0.5 for any s,
        // because s cancels out at u = 1.
        const float s = o * 1.525f;
        if (u < 1.0f)
            return u * u * ((s + 1.0f) * u - s) / 2.0f;
        const float w = u - 2.0f;
        return (w * w * ((s + 1.0f) * w + s) + 2.0f) / 2.0f;
    }
    case kFirstBack + 3: {
        const float c = 2.0f * t - 1.0f;
        if (t < 0.5f)
            return (c * c * ((o + 1.0f) * c + o) + 1.0f) / 2.0f;
        return c * c * ((o + 1.0f) * c - o) / 2.0f + 0.5f;
    }
    default:
        return t;
    }
}

CEkEasingCurveFunction* BackEase::copy() const
{
    auto* other = new BackEase(m_type);
    other->m_overshoot = m_overshoot;
    return other;
}

float BounceEase::value(float t) const
{
    const float a = effectiveAmplitude();
    switch (m_type) {
    case kFirstBounce:
        // The in form is the out form reversed in time and value, so the bounces come at the
        // start.
        return 1.0f - bounceOutHelper(1.0f - t, 1.0f, a);
    case kFirstBounce + 1:
        return bounceOutHelper(t, 1.0f, a);
    case kFirstBounce + 2:
        if (t < 0.5f)
            return (1.0f - bounceOutHelper(1.0f - 2.0f * t, 1.0f, a)) / 2.0f;
        if (t == 1.0f)
            return 1.0f;
        return bounceOutHelper(2.0f * t - 1.0f, 1.0f, a) / 2.0f + 0.5f;
    case kFirstBounce + 3:
        if (t < 0.5f)
            return bounceOutHelper(2.0f * t, 0.5f, a);
        // Runs the half-height bounce backwards from 1: t = 0.5 gives 1 - 0.5 and t = 1 gives 1 -
        // 0.
        return 1.0f - bounceOutHelper(2.0f - 2.0f * t, 0.5f, a);
    default:
        return t;
    }
}

CEkEasingCurveFunction* BounceEase::copy() const
{
    auto* other = new BounceEase(m_type);
    other->m_amplitude = m_amplitude;
    return other;
}

EkEasingFunction EkEasingFunctionForType(uint32_t type)
{
    return type < kPlainTypeCount ? kPlainFunctions[type] : nullptr;
}

CEkEasingCurveFunction* EkNewEasingCurveFunction(int type)
{
    if (type >= kFirstElastic && type < kFirstBack)
        return new ElasticEase(type);
    if (type >= kFirstBack && type < kFirstBounce)
        return new BackEase(type);
    if (type >= kFirstBounce && type <= kLastType)
        return new BounceEase(type);
    return new CEkEasingCurveFunction(type);
}

// Holds the evaluator of a curve. When plain is set it is used even if function exists too;
// function is owned and may be null.
struct CEkEasingCurve::Private {
    int type = 0;
    CEkEasingCurveFunction* function = nullptr;
    EkEasingFunction plain = linear;
};

CEkEasingCurve::CEkEasingCurve(int type) : d(new Private)
{
    if (type == 0)
        return;
    // The unsigned comparison also catches negative types. The defaults stay in place, so type()
    // then reports 0.
    if (uint32_t(type) > uint32_t(kLastType)) {
        ekDebug("CEkEasingCurve: Invalid curve type %d", type);
        return;
    }
    if (type >= kFirstElastic) {
        d->function = EkNewEasingCurveFunction(type);
        // The plain pointer has to be cleared, because valueForProgress tries it first and would
        // go on returning linear values.
        d->plain = nullptr;
    }
    else {
        d->plain = EkEasingFunctionForType(uint32_t(type));
    }
    d->type = type;
}

CEkEasingCurve::~CEkEasingCurve()
{
    delete d->function;
    delete d;
}

int CEkEasingCurve::type() const
{
    return d->type;
}

CEkEasingCurveFunction* CEkEasingCurve::functionObject()
{
    // Created on the first parameter change for a plain type. The object then stores the
    // parameter, while the value still comes from the plain function.
    if (!d->function)
        d->function = EkNewEasingCurveFunction(d->type);
    return d->function;
}

void CEkEasingCurve::setPeriod(float period)
{
    functionObject()->setPeriod(period);
}
void CEkEasingCurve::setAmplitude(float amplitude)
{
    functionObject()->setAmplitude(amplitude);
}
void CEkEasingCurve::setOvershoot(float overshoot)
{
    functionObject()->setOvershoot(overshoot);
}

float CEkEasingCurve::valueForProgress(float progress) const
{
    float t = progress > 1.0f ? 1.0f : progress;
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also ends
    // up as 0.
    if (!(t > 0.0f))
        t = 0.0f;
    if (d->plain)
        return d->plain(t);
    if (d->function)
        return d->function->value(t);
    return t;
}
