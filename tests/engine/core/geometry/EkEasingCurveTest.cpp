#include "engine/core/geometry/EkEasingCurve.h"

#include "tests/support/EkLogCapture.h"

#include <QEasingCurve>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(EkEasingCurve, All41CurvesAgreeWithQEasingCurve)
{
    for (int type = 0; type <= 40; ++type) {
        const CEkEasingCurve curve(type);
        const QEasingCurve reference{QEasingCurve::Type(type)};
        for (int i = 0; i <= 1000; ++i) {
            const float t = float(i) / 1000.0f;
            ASSERT_NEAR(curve.valueForProgress(t), reference.valueForProgress(t), 1e-5)
                << "type " << type << " at " << t;
        }
    }
}

TEST(EkEasingCurve, ParametersAgreeWithQEasingCurve)
{
    struct Case {
        int firstType;
        float period, amplitude, overshoot;
    };
    const Case cases[] = {{29, 0.5f, 2.0f, 0}, {29, 0.2f, 0.5f, 0}, {33, 0, 0, 3.0f},
                          {33, 0, 0, 0.5f},    {37, 0, 0.5f, 0},    {37, 0, 1.5f, 0}};
    for (const Case& c : cases) {
        for (int type = c.firstType; type < c.firstType + 4; ++type) {
            CEkEasingCurve curve(type);
            QEasingCurve reference{QEasingCurve::Type(type)};
            if (c.period > 0) {
                curve.setPeriod(c.period);
                reference.setPeriod(c.period);
            }
            if (c.amplitude > 0) {
                curve.setAmplitude(c.amplitude);
                reference.setAmplitude(c.amplitude);
            }
            if (c.overshoot > 0) {
                curve.setOvershoot(c.overshoot);
                reference.setOvershoot(c.overshoot);
            }
            for (int i = 0; i <= 1000; ++i) {
                const float t = float(i) / 1000.0f;
                ASSERT_NEAR(curve.valueForProgress(t), reference.valueForProgress(t), 2e-5)
                    << "type " << type << " at " << t;
            }
        }
    }
}

TEST(EkEasingCurve, InvalidTypesAreLoggedAndStayLinear)
{
    for (int type : {41, -1, 1000}) {
        EkLogCapture capture;
        const CEkEasingCurve curve(type);
        EXPECT_EQ(capture.text(),
                  "CEkEasingCurve: Invalid curve type " + std::to_string(type) + "\n");
        EXPECT_EQ(curve.type(), 0);
        for (float t : {0.0f, 0.25f, 0.7f, 1.0f})
            EXPECT_EQ(curve.valueForProgress(t), t);
    }
}

TEST(EkEasingCurve, ProgressIsClampedAndNaNCountsAsZero)
{
    const CEkEasingCurve inExpo(21);
    EXPECT_EQ(inExpo.valueForProgress(1.5f), 1.0f);
    EXPECT_EQ(inExpo.valueForProgress(-0.2f), 0.0f);
    EXPECT_EQ(inExpo.valueForProgress(NAN), 0.0f);

    const CEkEasingCurve outExpo(22);
    EXPECT_EQ(outExpo.valueForProgress(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(outExpo.valueForProgress(0.5f), (1.0f - std::pow(2.0f, -5.0f)) * 1.001f);

    const CEkEasingCurve inOutBounce(39);
    EXPECT_FLOAT_EQ(inOutBounce.valueForProgress(0.5f), 0.5f);
    EXPECT_EQ(inOutBounce.valueForProgress(1.0f), 1.0f);
}

TEST(EkEasingCurve, NegativeParametersEvaluateWithTheirDefaults)
{
    CEkEasingCurve inBack(33);
    const CEkEasingCurve reference(33);
    inBack.setOvershoot(-4.0f);
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
        EXPECT_EQ(inBack.valueForProgress(t), reference.valueForProgress(t));
        EXPECT_LT(reference.valueForProgress(t), t < 1.70158f / 2.70158f ? 0.0f : 1.0f);
    }

    // An amplitude below 1 evaluates in-out elastic with amplitude 1 and s = p / 4.
    CEkEasingCurve elastic(31);
    elastic.setAmplitude(0.5f);
    const CEkEasingCurve plainElastic(31);
    for (float t : {0.2f, 0.45f, 0.8f})
        EXPECT_EQ(elastic.valueForProgress(t), plainElastic.valueForProgress(t));

    // Parameters never change the plain curves.
    CEkEasingCurve inQuad(1);
    inQuad.setAmplitude(3.0f);
    EXPECT_EQ(inQuad.valueForProgress(0.5f), 0.25f);
}

TEST(EkEasingCurve, FunctionObjectsCopyOnlyTheParametersTheyUse)
{
    std::unique_ptr<CEkEasingCurveFunction> back(EkNewEasingCurveFunction(33));
    back->setPeriod(0.9f);
    back->setOvershoot(2.5f);
    std::unique_ptr<CEkEasingCurveFunction> backCopy(back->copy());
    EXPECT_EQ(backCopy->period(), 0.3f);
    EXPECT_EQ(backCopy->overshoot(), 2.5f);
    EXPECT_NE(dynamic_cast<BackEase*>(backCopy.get()), nullptr);

    std::unique_ptr<CEkEasingCurveFunction> elastic(EkNewEasingCurveFunction(30));
    elastic->setPeriod(0.9f);
    elastic->setOvershoot(2.5f);
    std::unique_ptr<CEkEasingCurveFunction> elasticCopy(elastic->copy());
    EXPECT_EQ(elasticCopy->period(), 0.9f);
    EXPECT_EQ(elasticCopy->overshoot(), 1.70158f);

    std::unique_ptr<CEkEasingCurveFunction> plain(EkNewEasingCurveFunction(5));
    plain->setAmplitude(4.0f);
    std::unique_ptr<CEkEasingCurveFunction> plainCopy(plain->copy());
    EXPECT_EQ(plainCopy->amplitude(), 4.0f);
    EXPECT_EQ(plainCopy->value(0.5f), 0.125f);

    // An object outside its own four types returns the progress unchanged.
    EXPECT_EQ(BounceEase(3).value(0.3f), 0.3f);
    EXPECT_EQ(EkEasingFunctionForType(29), nullptr);
    EXPECT_EQ(EkEasingFunctionForType(uint32_t(-1)), nullptr);
}
