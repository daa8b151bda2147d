#include "engine/core/geometry/EkVector3D.h"

#include <QVector3D>
#include <gtest/gtest.h>

TEST(EkVector3D, LengthsAndUnitVectors)
{
    const CEkVector3D v(3, 4, 12);
    EXPECT_EQ(v.length(), 13.0f);
    const CEkVector3D n = v.normalized();
    EXPECT_FLOAT_EQ(n.x(), 3.0f / 13.0f);
    EXPECT_FLOAT_EQ(n.z(), 12.0f / 13.0f);

    CEkVector3D inPlace = v;
    inPlace.normalize();
    EXPECT_EQ(inPlace.x(), n.x());
    EXPECT_EQ(inPlace.y(), n.y());

    // A vector of (near) zero length has no direction: normalize leaves it,
    // normalized gives the zero vector.
    CEkVector3D tiny(1e-7f, 0, 0);
    tiny.normalize();
    EXPECT_EQ(tiny.x(), 1e-7f);
    EXPECT_EQ(CEkVector3D(1e-7f, 0, 0).normalized().x(), 0.0f);
    EXPECT_EQ(CEkVector3D(1, 0, 0).normalized().x(), 1.0f);
}

TEST(EkVector3D, CrossProductAgreesWithQt)
{
    const CEkVector3D c = CEkVector3D::crossProduct(CEkVector3D(1, 2, 3), CEkVector3D(-4, 5, 0.5f));
    const QVector3D q = QVector3D::crossProduct(QVector3D(1, 2, 3), QVector3D(-4, 5, 0.5f));
    EXPECT_EQ(c.x(), q.x());
    EXPECT_EQ(c.y(), q.y());
    EXPECT_EQ(c.z(), q.z());
}

TEST(EkVector3D, DotProductSquaredLengthAndNormal)
{
    EXPECT_EQ(CEkVector3D::dotProduct(CEkVector3D(1, 2, 3), CEkVector3D(-4, 5, 0.5f)), 7.5f);
    EXPECT_EQ(CEkVector3D(3, 4, 12).lengthSquared(), 169.0f);

    const CEkVector3D up = CEkVector3D::normal(CEkVector3D(2, 0, 0), CEkVector3D(0, 3, 0));
    EXPECT_EQ(up.x(), 0.0f);
    EXPECT_EQ(up.y(), 0.0f);
    EXPECT_EQ(up.z(), 1.0f);
    // Parallel vectors span no plane: the normal is the zero vector.
    const CEkVector3D none = CEkVector3D::normal(CEkVector3D(1, 1, 0), CEkVector3D(2, 2, 0));
    EXPECT_EQ(none.lengthSquared(), 0.0f);
}

TEST(EkVector3D, UnitAndZeroThresholds)
{
    struct Case {
        CEkVector3D v;
        CEkVector3D inPlace; // after normalize
        CEkVector3D copy;    // normalized
    };
    // Squared lengths within 1e-12 of 1 count as unit, within 1e-12 of 0 as zero.
    const Case cases[] = {
        {{0, 0, 1e-7f}, {0, 0, 1e-7f}, {0, 0, 0}}, {{0, 0, 1e-5f}, {0, 0, 1}, {0, 0, 1}},
        {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, 2, 0}, {0, 1, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        CEkVector3D inPlace = c.v;
        inPlace.normalize();
        const CEkVector3D copy = c.v.normalized();
        EXPECT_EQ(inPlace.z(), c.inPlace.z()) << c.v.z();
        EXPECT_EQ(inPlace.y(), c.inPlace.y()) << c.v.y();
        EXPECT_EQ(copy.z(), c.copy.z()) << c.v.z();
        EXPECT_EQ(copy.y(), c.copy.y()) << c.v.y();
    }
}
