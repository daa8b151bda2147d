#include "engine/core/geometry/EkVector2D.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EkVector2D, NormalizedCopies)
{
    struct Case {
        CEkVector2D in;
        CEkVector2D out;
    };
    const float root = float(std::sqrt(double(0.6f) * 0.6f + double(0.8f) * 0.8f));
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{1e-7f, 0}, {0, 0}},
        {{1, 0}, {1, 0}},
        // Single-precision 0.6 and 0.8 miss unit length by more than 1e-12.
        {{0.6f, 0.8f}, {float(0.6f / double(root)), float(0.8f / double(root))}},
        {{3, 4}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        const CEkVector2D n = c.in.normalized();
        EXPECT_FLOAT_EQ(n.x(), c.out.x()) << c.in.x() << ", " << c.in.y();
        EXPECT_FLOAT_EQ(n.y(), c.out.y()) << c.in.x() << ", " << c.in.y();
    }
}

TEST(EkVector2D, NormalizeInPlaceLeavesZeroLength)
{
    CEkVector2D v(3, 4);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x(), 0.6f);
    EXPECT_FLOAT_EQ(v.y(), 0.8f);
    CEkVector2D zero;
    zero.normalize();
    EXPECT_EQ(zero, CEkVector2D());
    CEkVector2D tiny(1e-7f, 0);
    tiny.normalize();
    EXPECT_EQ(tiny.x(), 1e-7f);
}

TEST(EkVector2D, LengthsAndProducts)
{
    EXPECT_EQ(CEkVector2D(3, 4).length(), 5.0f);
    EXPECT_EQ(CEkVector2D(3, 4).lengthSquared(), 25.0f);
    EXPECT_EQ(CEkVector2D::dotProduct({1, 2}, {-3, 0.5f}), -2.0f);
    EXPECT_EQ(CEkVector2D::crossProduct({1, 0}, {0, 1}), 1.0f);
    EXPECT_EQ(CEkVector2D::crossProduct({0, 1}, {1, 0}), -1.0f);
}
