#pragma once

#include <cstdint>

using EkEasingFunction = float (*)(float);

// The evaluator of one easing type with its three parameters (period,
// amplitude, overshoot). This plain form evaluates the type's plain function
// and ignores the parameters; ElasticEase, BackEase and BounceEase use them.
class CEkEasingCurveFunction {
public:
    explicit CEkEasingCurveFunction(int type) : m_type(type) {}
    virtual ~CEkEasingCurveFunction() = default;
    CEkEasingCurveFunction(const CEkEasingCurveFunction&) = delete;
    CEkEasingCurveFunction& operator=(const CEkEasingCurveFunction&) = delete;

    virtual float value(float t) const;
    virtual CEkEasingCurveFunction* copy() const;

    int type() const { return m_type; }
    float period() const { return m_period; }
    float amplitude() const { return m_amplitude; }
    float overshoot() const { return m_overshoot; }
    void setPeriod(float period) { m_period = period; }
    void setAmplitude(float amplitude) { m_amplitude = amplitude; }
    void setOvershoot(float overshoot) { m_overshoot = overshoot; }

protected:
    // A negative parameter evaluates as its default; the stored value stays.
    float effectivePeriod() const;
    float effectiveAmplitude() const;
    float effectiveOvershoot() const;

    int m_type;
    float m_period = 0.3f;
    float m_amplitude = 1.0f;
    float m_overshoot = 1.70158f;
};

class ElasticEase : public CEkEasingCurveFunction {
public:
    using CEkEasingCurveFunction::CEkEasingCurveFunction;
    float value(float t) const override;
    CEkEasingCurveFunction* copy() const override;
};

class BackEase : public CEkEasingCurveFunction {
public:
    using CEkEasingCurveFunction::CEkEasingCurveFunction;
    float value(float t) const override;
    CEkEasingCurveFunction* copy() const override;
};

class BounceEase : public CEkEasingCurveFunction {
public:
    using CEkEasingCurveFunction::CEkEasingCurveFunction;
    float value(float t) const override;
    CEkEasingCurveFunction* copy() const override;
};

// The plain function of types 0..28; null for every other type.
EkEasingFunction EkEasingFunctionForType(uint32_t type);
// ElasticEase for 29..32, BackEase for 33..36, BounceEase for 37..40, else a plain object.
CEkEasingCurveFunction* EkNewEasingCurveFunction(int type);

// Maps linear progress in 0..1 to an eased value by one of 41 fixed types:
// 0 linear, then quad, cubic, quart, quint, sine, expo, circ, elastic, back
// and bounce, each as in, out, in-out and out-in. All single precision.
class CEkEasingCurve {
public:
    // An unknown type is logged and evaluates as linear.
    explicit CEkEasingCurve(int type = 0);
    ~CEkEasingCurve();
    CEkEasingCurve(const CEkEasingCurve&) = delete;
    CEkEasingCurve& operator=(const CEkEasingCurve&) = delete;

    int type() const;
    void setPeriod(float period);
    void setAmplitude(float amplitude);
    void setOvershoot(float overshoot);

    // Progress is clamped to 0..1 first; NaN counts as 0.
    float valueForProgress(float progress) const;

private:
    struct Private;
    CEkEasingCurveFunction* functionObject();

    Private* d;
};
