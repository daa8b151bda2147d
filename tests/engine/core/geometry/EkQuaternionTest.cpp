#include "engine/core/geometry/EkQuaternion.h"

#include <QQuaternion>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr float kQtTolerance = 1e-5f;

void expectQuaternion(const CEkQuaternion& q, float scalar, float x, float y, float z,
                      float tolerance = 1e-6f)
{
    EXPECT_NEAR(q.scalar, scalar, tolerance);
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
}

void expectSameAsQt(const CEkQuaternion& q, const QQuaternion& qt)
{
    expectQuaternion(q, qt.scalar(), qt.x(), qt.y(), qt.z(), kQtTolerance);
}

} // namespace

TEST(EkQuaternion, QuarterYawConvertsBothWays)
{
    const CEkQuaternion q = CEkQuaternion::fromEulerAngles(0, 90, 0);
    expectQuaternion(q, 0.7071068f, 0, 0.7071068f, 0);
    float pitch = -1, yaw = -1, roll = -1;
    CEkQuaternion::getEulerAngles(q, &pitch, &yaw, &roll);
    EXPECT_NEAR(pitch, 0.0f, 1e-5f);
    EXPECT_NEAR(yaw, 90.0f, 1e-4f);
    EXPECT_NEAR(roll, 0.0f, 1e-5f);
}

TEST(EkQuaternion, AtThePitchLimitTheVerticalTurnIsAllYaw)
{
    struct Case {
        CEkQuaternion q; // exact in float, so that the pitch sine is exactly +-1
        float pitch, yaw;
    };
    // (pitch, yaw, roll) = (90, 90, 0) and (-90, 90, 0), doubled in length;
    // and a quarter pitch whose sine rounds just past 1 (not NaN).
    const Case cases[] = {
        {{1, 1, 1, -1}, 90, 90},                   // yaw 90
        {{0, 0, 1, -1}, 90, 180},                  // yaw 180
        {{1, -1, 1, 1}, -90, 90},                  // roll 90 looking down
        {{0.70710677f, 0.70710683f, 0, 0}, 90, 0}, // the sine rounds past 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q.scalar << " " << c.q.x);
        float pitch = 0, yaw = 0, roll = -1;
        CEkQuaternion::getEulerAngles(c.q, &pitch, &yaw, &roll);
        EXPECT_NEAR(pitch, c.pitch, 1e-4f);
        EXPECT_NEAR(yaw, c.yaw, 1e-4f);
        EXPECT_EQ(roll, 0.0f);
        // Yaw carries the whole turn about the vertical axis, so the angles
        // give the same rotation back.
        const CEkQuaternion unit = CEkQuaternion::normalized(c.q);
        const CEkQuaternion back = CEkQuaternion::fromEulerAngles(pitch, yaw, roll);
        const float sign =
            back.scalar * unit.scalar + back.x * unit.x + back.y * unit.y + back.z * unit.z < 0
                ? -1.0f
                : 1.0f;
        expectQuaternion(back, sign * unit.scalar, sign * unit.x, sign * unit.y, sign * unit.z,
                         1e-5f);
    }
}

TEST(EkQuaternion, NormalizedKeepsUnitAndZeroQuaternions)
{
    expectQuaternion(CEkQuaternion::normalized({0, 0, 0, 0}), 0, 0, 0, 0, 0);
    expectQuaternion(CEkQuaternion::normalized({1e-7f, 0, 0, 0}), 0, 0, 0, 0, 0);
    const CEkQuaternion unit{0.6f, 0.0f, 0.8f, 0.0f};
    const CEkQuaternion same = CEkQuaternion::normalized(unit);
    EXPECT_EQ(same.scalar, unit.scalar);
    EXPECT_EQ(same.y, unit.y);
    expectQuaternion(CEkQuaternion::normalized({2, 0, 0, -2}), 0.70710678f, 0, 0, -0.70710678f);
    // Whatever the length, the quaternion gives the angles of its unit form.
    float pitch = 0, yaw = 0, roll = 0;
    CEkQuaternion::getEulerAngles({0, 0, 3, 0}, &pitch, &yaw, &roll);
    EXPECT_NEAR(yaw, 180.0f, 1e-4f);
}

TEST(EkQuaternion, RotationToOppositeAndDegenerateDirections)
{
    // (1, 0, 0) x (1, 0, 0) is zero: the axis falls back to (0, 1, 0) x (1, 0, 0).
    expectQuaternion(CEkQuaternion::rotationTo({1, 0, 0}, {-1, 0, 0}), 0, 0, 0, -1);
    expectQuaternion(CEkQuaternion::rotationTo({0, 2, 0}, {0, -3, 0}), 0, 0, 0, 1);
    expectQuaternion(CEkQuaternion::rotationTo({0, 0, 5}, {0, 0, 1}), 1, 0, 0, 0);
    expectQuaternion(CEkQuaternion::rotationTo({1, 0, 0}, {0, 1, 0}), 0.70710678f, 0, 0,
                     0.70710678f);
    // Without a direction there is nothing to turn; NaN gives NaN, not a crash.
    expectQuaternion(CEkQuaternion::rotationTo({0, 0, 0}, {0, 1, 0}), 1, 0, 0, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(CEkQuaternion::rotationTo({nan, 0, 0}, {0, 1, 0}).scalar));
}

TEST(EkQuaternion, RandomRotationsAgreeWithQt)
{
    std::mt19937 random(131);
    // Pitch stays away from +-90, where the angles stop being unique.
    std::uniform_real_distribution<float> pitches(-85.0f, 85.0f), angles(-180.0f, 180.0f),
        components(-10.0f, 10.0f);
    for (int i = 0; i < 2000; ++i) {
        const float pitch = pitches(random), yaw = angles(random), roll = angles(random);
        SCOPED_TRACE(testing::Message() << pitch << " " << yaw << " " << roll);
        const CEkQuaternion q = CEkQuaternion::fromEulerAngles(pitch, yaw, roll);
        expectSameAsQt(q, QQuaternion::fromEulerAngles(pitch, yaw, roll));

        // Scaled quaternions exercise the division by the squared length.
        const float scale = 1.0f + float(i % 3);
        const CEkQuaternion scaled{q.scalar * scale, q.x * scale, q.y * scale, q.z * scale};
        float p = 0, y = 0, r = 0, qp = 0, qy = 0, qr = 0;
        CEkQuaternion::getEulerAngles(scaled, &p, &y, &r);
        QQuaternion(scaled.scalar, scaled.x, scaled.y, scaled.z).getEulerAngles(&qp, &qy, &qr);
        EXPECT_NEAR(p, qp, 1e-5f);
        EXPECT_NEAR(y, qy, 1e-5f);
        EXPECT_NEAR(r, qr, 1e-5f);
        EXPECT_NEAR(std::remainder(y - yaw, 360.0f), 0.0f, 1e-2f);

        const CEkVector3D from(components(random), components(random), components(random));
        const CEkVector3D to(components(random), components(random), components(random));
        expectSameAsQt(CEkQuaternion::rotationTo(from, to),
                       QQuaternion::rotationTo(QVector3D(from.x(), from.y(), from.z()),
                                               QVector3D(to.x(), to.y(), to.z())));
        const QQuaternion unitQt = QQuaternion(scaled.scalar, scaled.x, scaled.y, scaled.z);
        expectSameAsQt(CEkQuaternion::normalized(scaled), unitQt.normalized());
    }
}
