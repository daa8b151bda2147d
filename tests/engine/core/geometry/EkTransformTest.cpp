#include "engine/core/geometry/EkTransform.h"

#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Equal within 1e-5, relative to the size of the values once they exceed 1.
::testing::AssertionResult transformNear(double actual, double expected)
{
    if (std::fabs(actual - expected) <= 1e-5 * std::max(1.0, std::fabs(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " vs " << expected;
}

float awayFromOne(float f)
{
    return std::fabs(f - 1.0f) < 0.1f ? f + 0.2f : f;
}

void expectSameValues(const CEkTransform& t, const QTransform& q, const std::string& trace)
{
    EXPECT_TRUE(transformNear(t.m11(), q.m11())) << trace;
    EXPECT_TRUE(transformNear(t.m12(), q.m12())) << trace;
    EXPECT_TRUE(transformNear(t.m13(), q.m13())) << trace;
    EXPECT_TRUE(transformNear(t.m21(), q.m21())) << trace;
    EXPECT_TRUE(transformNear(t.m22(), q.m22())) << trace;
    EXPECT_TRUE(transformNear(t.m23(), q.m23())) << trace;
    EXPECT_TRUE(transformNear(t.dx(), q.dx())) << trace;
    EXPECT_TRUE(transformNear(t.dy(), q.dy())) << trace;
    EXPECT_TRUE(transformNear(t.m33(), q.m33())) << trace;
}

void expectExactly(const CEkTransform& t, const float (&values)[9])
{
    const float actual[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(),
                             t.m23(), t.dx(),  t.dy(),  t.m33()};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(actual[i], values[i]) << "element " << i;
}

} // namespace

TEST(EkTransform, RandomOperationSequencesAgreeWithQTransform)
{
    std::mt19937 random(20261213);
    std::uniform_real_distribution<float> offset(-10.0f, 10.0f);
    std::uniform_real_distribution<float> factor(0.5f, 2.0f);
    std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
    // Tilts and scales stay clear of the 1e-5 within which this transform
    // (unlike Qt's, in double) treats a value as the identity's.
    std::uniform_real_distribution<float> tilt(5.0f, 30.0f);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    const float quarterTurns[] = {90.0f, -90.0f, 180.0f, 270.0f, -270.0f};

    for (int sequence = 0; sequence < 500; ++sequence) {
        CEkTransform t;
        QTransform q;
        std::string trace;
        for (int step = 0; step < 6; ++step) {
            const int op = int(random() % 8);
            if (op == 0) {
                const float x = offset(random), y = offset(random);
                t.translate(x, y);
                q.translate(x, y);
                trace += " translate";
            }
            else if (op == 1) {
                const float x = awayFromOne(factor(random)), y = awayFromOne(factor(random));
                t.scale(x, y);
                q.scale(x, y);
                trace += " scale";
            }
            else if (op == 2) {
                const float a = angle(random);
                t.rotate(a);
                q.rotate(a);
                trace += " rotate";
            }
            else if (op == 3) {
                const float a = quarterTurns[random() % 5];
                t.rotate(a);
                q.rotate(a);
                trace += " quarter";
            }
            else if (op == 4) {
                const int axis = int(random() % 2);
                const float a = random() % 2 ? tilt(random) : -tilt(random);
                t.rotate(a, axis);
                q.rotate(a, axis == 0 ? Qt::XAxis : Qt::YAxis);
                trace += " tilt";
            }
            else if (op == 5 || op == 6) {
                CEkTransform other;
                QTransform qOther;
                other.rotate(angle(random));
                other.scale(factor(random), factor(random));
                other.translate(offset(random), offset(random));
                qOther = QTransform(other.m11(), other.m12(), other.m13(), other.m21(), other.m22(),
                                    other.m23(), other.dx(), other.dy(), other.m33());
                if (op == 5) {
                    t = t * other;
                    q = q * qOther;
                }
                else {
                    t *= other;
                    q *= qOther;
                }
                trace += " product";
            }
            else {
                bool invertible = false;
                bool qInvertible = false;
                t = t.inverted(&invertible);
                q = q.inverted(&qInvertible);
                EXPECT_EQ(invertible, qInvertible) << trace;
                trace += " invert";
            }
            expectSameValues(t, q, trace);
            for (int i = 0; i < 4; ++i) {
                const float x = coordinate(random), y = coordinate(random);
                const CEkPointF p = t.map(CEkPointF(x, y));
                const QPointF qp = q.map(QPointF(x, y));
                EXPECT_TRUE(transformNear(p.x, qp.x())) << trace;
                EXPECT_TRUE(transformNear(p.y, qp.y())) << trace;
            }
        }
    }
}

TEST(EkTransform, QuarterTurnsAreExact)
{
    CEkTransform t;
    t.rotate(90.0f);
    expectExactly(t, {0, 1, 0, -1, 0, 0, 0, 0, 1});
    EXPECT_EQ(t.type(), CEkTransform::TypeRotate);

    CEkTransform half;
    half.rotate(180.0f);
    expectExactly(half, {-1, 0, 0, 0, -1, 0, 0, 0, 1});
    EXPECT_EQ(half.type(), CEkTransform::TypeScale);

    // Scaled and then turned by -90, the same exact values Qt gives.
    CEkTransform scaled;
    scaled.scale(2.0f, 3.0f);
    scaled.rotate(-90.0f);
    QTransform q;
    q.scale(2.0, 3.0);
    q.rotate(-90.0);
    expectExactly(scaled,
                  {float(q.m11()), float(q.m12()), 0, float(q.m21()), float(q.m22()), 0, 0, 0, 1});
    EXPECT_EQ(scaled.map(CEkPointF(1.0f, 1.0f)).x, float(q.map(QPointF(1, 1)).x()));
}

TEST(EkTransform, TypeFollowsTheValuesAndItsCache)
{
    EXPECT_EQ(CEkTransform().type(), CEkTransform::TypeNone);
    EXPECT_EQ(CEkTransform::fromTranslate(0.0f, 0.0f).type(), CEkTransform::TypeNone);
    EXPECT_EQ(CEkTransform::fromTranslate(1.0f, 0.0f).type(), CEkTransform::TypeTranslate);
    EXPECT_EQ(CEkTransform(1, 1, 0, 1, 1, 0, 0, 0, 1).type(), CEkTransform::TypeShear);
    EXPECT_EQ(CEkTransform(1, 0, 0.5f, 0, 1, 0, 0, 0, 1).type(), CEkTransform::TypeProject);
    // Values within 1e-5 of the identity count as the identity.
    EXPECT_EQ(CEkTransform(1.000001f, 0, 0, 0, 1, 0, 0.000001f, 0, 1).type(),
              CEkTransform::TypeNone);

    CEkTransform rotated;
    rotated.rotate(30.0f);
    rotated.translate(5.0f, 6.0f);
    EXPECT_EQ(rotated.type(), CEkTransform::TypeRotate);
}

TEST(EkTransform, TiltAboutYIsSeenFromDistance1024)
{
    CEkTransform t;
    t.rotate(30.0f, 1);
    EXPECT_EQ(t.type(), CEkTransform::TypeProject);
    const CEkPointF p = t.map(CEkPointF(1024.0f, 0.0f));
    EXPECT_NEAR(p.x, 1024.0 * std::cos(M_PI / 6) / 0.5, 1e-2);
    EXPECT_EQ(p.y, 0.0f);
}

TEST(EkTransform, SingularTransformsInvertToTheIdentity)
{
    CEkTransform tinyScale;
    tinyScale.scale(0.000001f, 1.0f);
    CEkTransform shear(1, 1, 0, 1, 1, 0, 0, 0, 1);
    CEkTransform flatProjection(1, 2, 0.001f, 2, 4, 0.002f, 3, 6, 0.003f);
    for (const CEkTransform& singular : {tinyScale, shear, flatProjection}) {
        bool invertible = true;
        const CEkTransform inverse = singular.inverted(&invertible);
        EXPECT_FALSE(invertible);
        expectExactly(inverse, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        EXPECT_EQ(inverse.type(), CEkTransform::TypeNone);
    }

    // Only an exactly zero determinant makes a shear singular.
    bool invertible = false;
    CEkTransform(1e-4f, 0, 0, 1, 1e-4f, 0, 0, 0, 1).inverted(&invertible);
    EXPECT_TRUE(invertible);
    CEkTransform(1, 1, 0, 1, 1, 0, 0, 0, 1).invertedAffine(&invertible);
    EXPECT_FALSE(invertible);
}

TEST(EkTransform, PointsOnTheVanishingLineMapToTheirAffineImage)
{
    // w = 1 - x / 100 vanishes at x = 100.
    const CEkTransform t(2, 0, -0.01f, 0, 3, 0, 1, 1, 1);
    const CEkPointF onLine = t.map(CEkPointF(100.0f, 5.0f));
    EXPECT_EQ(onLine.x, 201.0f);
    EXPECT_EQ(onLine.y, 16.0f);
    const CEkPointF elsewhere = t.map(CEkPointF(50.0f, 5.0f));
    EXPECT_FLOAT_EQ(elsewhere.x, 202.0f);
    EXPECT_FLOAT_EQ(elsewhere.y, 32.0f);
}

TEST(EkNormalizedTransform, PlacesContentInNormalisedFrameCoordinates)
{
    const CEkNormalizedTransform identity(16.0f / 9.0f, 0.5f, 0.5f, 1, 1, 0, 0, 0, 0);
    const CEkPointF flipped = identity.mapPoint(CEkPointF(0.2f, 0.3f));
    EXPECT_FLOAT_EQ(flipped.x, 0.2f);
    EXPECT_FLOAT_EQ(flipped.y, 0.7f);

    const CEkNormalizedTransform almostStill(16.0f / 9.0f, 0.3f, 0.4f, 1, 1, 0.0005f, 0, 0, 1);
    const CEkPointF same = almostStill.mapPoint(CEkPointF(0.2f, 0.3f));
    EXPECT_FLOAT_EQ(same.x, 0.2f);
    EXPECT_FLOAT_EQ(same.y, 0.3f);

    // Content moved right by 0.1 of the frame: the frame point 0.6 shows content point 0.5.
    const CEkNormalizedTransform moved(2.0f, 0.5f, 0.5f, 1, 1, 0, 0.1f, 0, 1);
    CEkPointF a(0.6f, 0.5f), b(0.6f, 0.5f), c(0.6f, 0.5f), d(0.6f, 0.5f);
    moved.mapQuad(a, b, c, d);
    for (const CEkPointF& p : {a, b, c, d}) {
        EXPECT_NEAR(p.x, 0.5f, 1e-6);
        EXPECT_NEAR(p.y, 0.5f, 1e-6);
    }

    // Doubled in size about the centre: the frame point 0.75 shows content point 0.625.
    const CEkNormalizedTransform doubled(1.0f, 0.5f, 0.5f, 2, 2, 0, 0, 0, 0);
    const CEkPointF p = doubled.mapPoint(CEkPointF(0.75f, 0.75f));
    EXPECT_FLOAT_EQ(p.x, 0.625f);
    EXPECT_FLOAT_EQ(p.y, 1.0f - 0.625f);
}

TEST(EkTransform, PointsFollowAPlacementThatTurnsAndGrows)
{
    const CEkPointF unchanged =
        EkMapPointBetweenPlacements(3, 4, 2, 2, 1, 1, 30, CEkPointF(7, 8), 1.0f, 0.0f);
    EXPECT_NEAR(unchanged.x, 7.0f, 1e-5);
    EXPECT_NEAR(unchanged.y, 8.0f, 1e-5);

    const CEkPointF turned =
        EkMapPointBetweenPlacements(0, 0, 1, 1, 0, 0, 0, CEkPointF(1, 0), 2.0f, 90.0f);
    EXPECT_EQ(turned.x, 0.0f);
    EXPECT_EQ(turned.y, 2.0f);
}

TEST(EkTransform, QuarterTurnSequencesMatchQtExactly)
{
    std::mt19937 random(90);
    const float quarterTurns[] = {90.0f, -90.0f, 180.0f, 270.0f, -270.0f};
    for (int sequence = 0; sequence < 200; ++sequence) {
        CEkTransform t;
        QTransform q;
        for (int step = 0; step < 6; ++step) {
            const float turn = quarterTurns[random() % 5];
            const float offset = float(int(random() % 21) - 10);
            const float factor = random() % 2 ? 2.0f : 0.5f;
            switch (random() % 3) {
            case 0:
                t.rotate(turn);
                q.rotate(turn);
                break;
            case 1:
                t.translate(offset, -offset);
                q.translate(offset, -offset);
                break;
            default:
                t.scale(factor, 1.0f / factor);
                q.scale(factor, 1.0f / factor);
                break;
            }
            expectExactly(t, {float(q.m11()), float(q.m12()), float(q.m13()), float(q.m21()),
                              float(q.m22()), float(q.m23()), float(q.dx()), float(q.dy()),
                              float(q.m33())});
        }
    }
}
