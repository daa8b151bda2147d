/*
 * Checks CEkMatrix4x4 against Qt's QMatrix4x4 by applying the same random operations to both and
 * comparing values, mapped points and normal matrices after each step. near() and
 * expectSameValues() do the comparing, and fromQt() carries a Qt matrix over so that both sides
 * multiply by the same operand. The later tests pin down what random sequences don't show: the
 * flags that record a matrix's kind, singular inverses, degenerate projections, the fuzzy
 * comparison and exact quarter turns.
 */
#include "engine/core/geometry/EkMatrix4x4.h"

#include "engine/core/geometry/EkQuaternion.h"
#include "engine/core/geometry/EkTransform.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// Within 1e-5 relative to the value (or 1); projected values are as exact
// as their homogeneous coordinates, so they get 1e-5 / |w|.
::testing::AssertionResult near(double actual, double expected, double w = 1.0)
{
    // Points on the plane through the eye divide by zero in both.
    if (!std::isfinite(expected) &&
        (actual == expected || (std::isnan(actual) && std::isnan(expected))))
        return ::testing::AssertionSuccess();
    // With expected 200 and w 0.01 the allowed error is 1e-5 * 200 / 0.01 = 0.2. A |w| above 1
    // does not tighten the limit, because the divisor is capped at 1. A NaN on one side fails,
    // since the comparison is then false.
    if (std::fabs(actual - expected) <=
        1e-5 * std::max(1.0, std::fabs(expected)) / std::min(1.0, std::fabs(w)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " vs " << expected;
}

// Uses EXPECT, so one call reports each differing element; the trace lists the operations applied
// so far and so shows which one broke the match.
void expectSameValues(const CEkMatrix4x4& m, const QMatrix4x4& q, const std::string& trace)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(near(m(r, c), q(r, c))) << trace << " at " << r << "," << c;
}

// Goes through a row-major array: the x offset at (0, 3), for instance, lands in rows[3]. Copying
// the transposed order would still pass for pure scales but not for rotations or offsets.
CEkMatrix4x4 fromQt(const QMatrix4x4& q)
{
    float rows[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r * 4 + c] = q(r, c);
    return CEkMatrix4x4(rows);
}

} // namespace

// Compares after each of the five steps, not just at the end, so a difference shows up at the
// operation that caused it. The matrices carry over from step to step, which makes later
// operations start from flags and values left by earlier ones.
TEST(EkMatrix4x4, RandomOperationSequencesAgreeWithQMatrix4x4)
{
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> offset(-5.0f, 5.0f);
    // Factors stay well above zero, so a scale step can't make the matrix singular.
    std::uniform_real_distribution<float> factor(0.5f, 2.0f);
    std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float quarterTurns[] = {90.0f, -90.0f, 180.0f, -180.0f, 270.0f, -270.0f};
    // Some axes point backwards or have length 2 or 3: the result must depend on the direction
    // alone, with the sign turning the rotation round.
    const float axes[][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -3}};

    for (int sequence = 0; sequence < 400; ++sequence) {
        CEkMatrix4x4 m;
        QMatrix4x4 q;
        std::string trace;
        for (int step = 0; step < 5; ++step) {
            // Values 0 to 11 have their own case and 12 falls to the default. Random arguments are
            // drawn once and handed to both matrices; drawing again for the second one would
            // compare different operations.
            switch (random() % 13) {
            case 0: {
                const float x = offset(random), y = offset(random), z = offset(random);
                if (random() % 2) {
                    m.translate(x, y, z);
                    q.translate(x, y, z);
                }
                else {
                    m.translate(x, y);
                    q.translate(x, y);
                }
                trace += " translate";
                break;
            }
            case 1: {
                const float x = factor(random), y = factor(random), z = factor(random);
                switch (random() % 3) {
                case 0:
                    m.scale(x, y, z);
                    q.scale(x, y, z);
                    break;
                case 1:
                    m.scale(x, y);
                    q.scale(x, y);
                    break;
                default:
                    m.scale(x);
                    q.scale(x);
                    break;
                }
                trace += " scale";
                break;
            }
            case 2: {
                const float* axis = axes[random() % 6];
                // Half of the turns are exact quarter or half turns, the others arbitrary angles.
                const float a = random() % 2 ? angle(random) : quarterTurns[random() % 6];
                m.rotate(a, axis[0], axis[1], axis[2]);
                q.rotate(a, axis[0], axis[1], axis[2]);
                trace += " rotate-axis";
                break;
            }
            case 3: {
                const float a = angle(random), x = unit(random), y = unit(random), z = unit(random);
                m.rotate(a, CEkVector3D(x, y, z));
                q.rotate(a, QVector3D(x, y, z));
                trace += " rotate";
                break;
            }
            case 4: {
                // The compiler may evaluate these four draws in any order. That does no harm,
                // because both sides receive the one quaternion built here.
                const QQuaternion quaternion = QQuaternion::fromAxisAndAngle(
                    unit(random), unit(random), unit(random), angle(random));
                m.rotate(CEkQuaternion{quaternion.scalar(), quaternion.x(), quaternion.y(),
                                       quaternion.z()});
                q.rotate(quaternion);
                trace += " quaternion";
                break;
            }
            case 5:
                // The box is off centre on purpose: x runs from -2 to 3, so the x offset is -(3 -
                // 2) / (3 + 2) = -0.2 and the translation terms are tested too.
                m.ortho(-2, 3, -1, 4, 1, 50);
                q.ortho(-2, 3, -1, 4, 1, 50);
                trace += " ortho";
                break;
            case 6:
                // From here on the bottom row is no longer 0, 0, 0, 1, so mapping a point involves
                // a division by w.
                m.perspective(60, 1.5f, 1, 100);
                q.perspective(60, 1.5f, 1, 100);
                trace += " perspective";
                break;
            case 7: {
                const float e[3] = {offset(random), offset(random), offset(random)};
                m.lookAt(CEkVector3D(e[0], e[1], e[2]), CEkVector3D(0, 0, 0), CEkVector3D(0, 1, 0));
                q.lookAt(QVector3D(e[0], e[1], e[2]), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
                trace += " lookAt";
                break;
            }
            case 8: {
                bool invertible = false, qInvertible = false;
                m = m.inverted(&invertible);
                // A singular matrix gives the identity on both sides, so the sequence can go on
                // after a failed inversion.
                q = q.inverted(&qInvertible);
                EXPECT_EQ(invertible, qInvertible) << trace;
                trace += " invert";
                break;
            }
            case 9:
                // Transposing moves the offsets into the bottom row, another way to get a w other
                // than 1.
                m = m.transposed();
                q = q.transposed();
                trace += " transpose";
                break;
            case 10:
                // Works out the flags again from the values; the values themselves must stay as
                // they are.
                m.optimize();
                q.optimize();
                trace += " optimize";
                break;
            case 11: {
                QMatrix4x4 other;
                other.rotate(angle(random), unit(random), unit(random), unit(random));
                other.translate(offset(random), offset(random), offset(random));
                // The new operand goes on the right, so it acts on a column vector before the
                // operations already in m, just as translate() and rotate() do.
                m = m * fromQt(other);
                q = q * other;
                trace += " product";
                break;
            }
            default: {
                QMatrix4x4 other;
                other.scale(factor(random), factor(random), factor(random));
                m *= fromQt(other);
                q *= other;
                trace += " product-assign";
                break;
            }
            }
            expectSameValues(m, q, trace);

            const float x = unit(random), y = unit(random), z = unit(random);
            const CEkPointF p = m.map(CEkPointF(x, y));
            const QPointF qp = q.map(QPointF(x, y));
            // This is the w that map() divides by. Where it is close to zero, rounding errors grow
            // in the quotient, and near() widens its limit to match.
            const double w2 = (q * QVector4D(x, y, 0.0f, 1.0f)).w();
            EXPECT_TRUE(near(p.x, qp.x(), w2) && near(p.y, qp.y(), w2)) << trace;
            const CEkVector3D v = m.map(CEkVector3D(x, y, z));
            const QVector3D qv = q.map(QVector3D(x, y, z));
            const double w3 = (q * QVector4D(x, y, z, 1.0f)).w();
            EXPECT_TRUE(near(v.x(), qv.x(), w3) && near(v.y(), qv.y(), w3) &&
                        near(v.z(), qv.z(), w3))
                << trace;
            // The four-component product does not divide by w, so it is compared at the plain
            // tolerance.
            const CEkVector4D w = m * CEkVector4D{x, y, z, 1.0f};
            const QVector4D qw = q * QVector4D(x, y, z, 1.0f);
            EXPECT_TRUE(near(w.x, qw.x()) && near(w.w, qw.w())) << trace;

            // The array is indexed column first while Qt's operator takes the row first: n.m[2][0]
            // belongs to qn(0, 2).
            const CEkMatrix3x3 n = m.normalMatrix();
            const QMatrix3x3 qn = q.normalMatrix();
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    EXPECT_TRUE(near(n.m[c][r], qn(r, c))) << trace << " normal " << r << c;
        }
    }
}

TEST(EkMatrix4x4, BuiltFromATransformAsQtBuildsIt)
{
    CEkTransform t;
    t.rotate(30.0f);
    t.rotate(20.0f, 1);
    t.translate(3.0f, 4.0f);
    // Qt's transform is filled from t's own values, so the test covers the step from 3x3 to 4x4
    // and not how t was built.
    const QTransform qt(t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.dx(), t.dy(),
                        t.m33());
    const CEkMatrix4x4 m(t);
    EXPECT_EQ(m.flags(), CEkMatrix4x4::General);
    expectSameValues(m, QMatrix4x4(qt), "from transform");
}

TEST(EkMatrix4x4, FlagsTakeTheShortPaths)
{
    CEkMatrix4x4 moved;
    moved.translate(1, 2, 3);
    EXPECT_EQ(moved.flags(), CEkMatrix4x4::Translation);
    bool invertible = false;
    const CEkMatrix4x4 back = moved.inverted(&invertible);
    EXPECT_TRUE(invertible);
    // Undoing a move is another move with negated offsets, so the flag survives and the values
    // below can be compared exactly.
    EXPECT_EQ(back.flags(), CEkMatrix4x4::Translation);
    EXPECT_EQ(back(0, 3), -1.0f);
    EXPECT_EQ(back(1, 3), -2.0f);
    EXPECT_EQ(back(2, 3), -3.0f);
    // The offsets now sit in the bottom row, which the Translation flag does not describe.
    EXPECT_EQ(moved.transposed().flags(), CEkMatrix4x4::General);

    CEkMatrix4x4 turned;
    turned.rotate(90.0f, 0, 0, 1);
    EXPECT_EQ(turned.flags(), CEkMatrix4x4::Rotation2D);
    // Exact zeros and ones are required; a cosine taken from a rounded pi would leave a tiny
    // remainder here.
    EXPECT_EQ(turned(0, 0), 0.0f);
    EXPECT_EQ(turned(1, 0), 1.0f);
    EXPECT_EQ(turned(0, 1), -1.0f);
    EXPECT_EQ(turned(1, 1), 0.0f);

    CEkMatrix4x4 clockwise, counter;
    clockwise.rotate(30.0f, 0, 0, -1);
    counter.rotate(-30.0f, 0, 0, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(clockwise.constData()[i], counter.constData()[i]);

    CEkMatrix4x4 identityValues(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Construction from sixteen values does not look at them, so the flags stay General until
    // optimize(). isIdentity() is true even before that.
    EXPECT_EQ(identityValues.flags(), CEkMatrix4x4::General);
    EXPECT_TRUE(identityValues.isIdentity());
    identityValues.optimize();
    EXPECT_EQ(identityValues.flags(), CEkMatrix4x4::Identity);

    // Quarter turns about two axes make an exact 3D rotation.
    CEkMatrix4x4 spatial;
    // The two turns give the rows (0, 0, 1), (1, 0, 0) and (0, 1, 0). Without rounding errors
    // optimize() can recognise them as a rotation.
    spatial.rotate(90.0f, 1, 0, 0);
    spatial.rotate(90.0f, 0, 1, 0);
    spatial.optimize();
    EXPECT_EQ(spatial.flags(), CEkMatrix4x4::Rotation2D | CEkMatrix4x4::Rotation);
    spatial.translate(1, 0, 0);
    spatial.optimize();
    EXPECT_EQ(spatial.flags(),
              CEkMatrix4x4::Translation | CEkMatrix4x4::Rotation2D | CEkMatrix4x4::Rotation);
}

TEST(EkMatrix4x4, SingularMatricesInvertToTheIdentity)
{
    CEkMatrix4x4 flat;
    flat.scale(0, 1, 1);
    EXPECT_EQ(flat.flags(), CEkMatrix4x4::Scale);

    // The upper left block has determinant 1 * 4 - 2 * 2 = 0.
    CEkMatrix4x4 sheared(1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    sheared.optimize();
    // The second row is twice the first, so this one is singular as a full 4x4 matrix, and its
    // bottom row is not affine.
    CEkMatrix4x4 projective(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 0, 0);

    for (const CEkMatrix4x4& singular : {flat, sheared, projective}) {
        // Starts as true so that the check below proves inverted() wrote the result.
        bool invertible = true;
        const CEkMatrix4x4 inverse = singular.inverted(&invertible);
        EXPECT_FALSE(invertible);
        EXPECT_EQ(inverse.flags(), CEkMatrix4x4::Identity);
        EXPECT_TRUE(inverse.isIdentity());
    }
}

TEST(EkMatrix4x4, DegenerateProjectionsChangeNothing)
{
    CEkMatrix4x4 m;
    // Starting from a move tells "left alone" apart from "reset to the identity".
    m.translate(1, 2, 3);
    const CEkMatrix4x4 before = m;
    // Eye and centre coincide, so there is no viewing direction. The next calls have a zero angle,
    // a zero aspect ratio and a box of no width, each of which would lead to a division by zero.
    m.lookAt(CEkVector3D(1, 1, 1), CEkVector3D(1, 1, 1), CEkVector3D(0, 1, 0));
    m.perspective(0, 1, 1, 10);
    m.perspective(60, 0, 1, 10);
    m.ortho(1, 1, 0, 1, 0, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.constData()[i], before.constData()[i]);
    EXPECT_EQ(m.flags(), before.flags());
}

TEST(EkMatrix4x4, FuzzyCompareIsRelative)
{
    // The limit lies between a relative difference of 1e-13 and one of 1e-11. 1e7 beside 1e20 is
    // again 1e-13 and passes, while next to zero even 1e-300 is too far away.
    EXPECT_TRUE(EkFuzzyCompare(1.0, 1.0 + 1e-13));
    EXPECT_FALSE(EkFuzzyCompare(1.0, 1.0 + 1e-11));
    EXPECT_TRUE(EkFuzzyCompare(1e20, 1e20 + 1e7));
    EXPECT_FALSE(EkFuzzyCompare(0.0, 1e-300));
}

// Whole offsets, powers of two and sines of 0 or 1 are exact in float, so the results can be
// compared without a tolerance.
TEST(EkMatrix4x4, QuarterTurnSequencesMatchQtExactly)
{
    std::mt19937 random(90);
    const float quarterTurns[] = {90.0f, -90.0f, 180.0f, -180.0f, 270.0f, -270.0f};
    const float axes[][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    for (int sequence = 0; sequence < 200; ++sequence) {
        CEkMatrix4x4 m;
        QMatrix4x4 q;
        for (int step = 0; step < 6; ++step) {
            const float* axis = axes[random() % 3];
            const float turn = quarterTurns[random() % 6];
            // Gives whole numbers from -10 to 10. The cast to int comes before the subtraction
            // because the generator's unsigned result would wrap below zero.
            const float offset = float(int(random() % 21) - 10);
            switch (random() % 3) {
            case 0:
                m.rotate(turn, axis[0], axis[1], axis[2]);
                q.rotate(turn, axis[0], axis[1], axis[2]);
                break;
            case 1:
                m.translate(offset, -offset, 2 * offset);
                q.translate(offset, -offset, 2 * offset);
                break;
            default:
                m.scale(2.0f, 0.5f, 4.0f);
                q.scale(2.0f, 0.5f, 4.0f);
                break;
            }
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(m(r, c), q(r, c)) << r << "," << c;
        }
    }
}
