/*
 * Builds rotation matrices from known angles in degrees and expects the conversion to return the
 * same angles, in the order x, y, z.
 */
#include "engine/effects/beauty/face/EkEulerAngles.h"

#include "engine/core/geometry/EkMatrix4x4.h"

#include <gtest/gtest.h>

namespace {

TEST(EkEulerAnglesFromMatrix, IdentityAndQuarterTurnAboutY)
{
    const std::array<float, 3> none = EkEulerAnglesFromMatrix(CEkMatrix4x4());
    EXPECT_EQ(none, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));

    // cos y = 0 takes the gimbal-lock branch.
    CEkMatrix4x4 aboutY;
    aboutY.rotate(90.0f, 0.0f, 1.0f, 0.0f);
    const std::array<float, 3> angles = EkEulerAnglesFromMatrix(aboutY);
    EXPECT_FLOAT_EQ(angles[0], 0.0f);
    EXPECT_FLOAT_EQ(angles[1], 90.0f);
    EXPECT_FLOAT_EQ(angles[2], 0.0f);
}

TEST(EkEulerAnglesFromMatrix, RecoversComposedRotations)
{
    struct Case {
        float x, y, z;
    };
    // The y angles (20, 15, -60) stay within 90 degrees either way. Beyond that, a second set of
    // angles within the usual ranges gives the same matrix, and the input need not come back.
    for (const Case& c : {Case{10, 20, 30}, Case{-40, 15, 70}, Case{0, -60, -120}}) {
        // R = Rz Ry Rx: the x rotation applies to a point first.
        CEkMatrix4x4 m;
        m.rotate(c.z, 0, 0, 1);
        m.rotate(c.y, 0, 1, 0);
        m.rotate(c.x, 1, 0, 0);
        const std::array<float, 3> angles = EkEulerAnglesFromMatrix(m);
        EXPECT_NEAR(angles[0], c.x, 1e-3f);
        EXPECT_NEAR(angles[1], c.y, 1e-3f);
        EXPECT_NEAR(angles[2], c.z, 1e-3f);
    }
}

} // namespace
