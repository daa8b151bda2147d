// The positioner's arithmetic: slot windows, the cover scale of a turned
// background (against numpy) and the placement of corners by the matrix.
#include "engine/effects/geometry/EkGpuPositionerGeometry.h"
#include "engine/core/geometry/EkVector3D.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// The offsets count from the effect's start, and an out of 0 sets no limit. The window includes
// its start and excludes its end: with in 500000 and out 1500000 it runs from 1500000 up to, but
// not including, 2500000. An offset that does not fit is dropped rather than clamped, so an in
// beyond the out leaves the window open to the effect's end.
TEST(EkGpuPositionerGeometryTest, SlotWindowsFollowTheirOffsets)
{
    struct SCase {
        const char* name;
        double in, out;
        int64_t time;
        int64_t start, end; // expected window
        bool active;
    };
    // The effect runs from 1 s to 5 s.
    const SCase cases[] = {
        {"0/0 is the whole range", 0, 0, 1000000, 1000000, 5000000, true},
        {"time at the end is outside", 0, 0, 5000000, 1000000, 5000000, false},
        {"a window inside the range", 500000, 1500000, 2000000, 1500000, 2500000, true},
        {"the window's end is outside", 500000, 1500000, 2500000, 1500000, 2500000, false},
        {"before the window", 500000, 1500000, 1499999, 1500000, 2500000, false},
        {"an out past the end is ignored", 500000, 9000000, 4999999, 1500000, 5000000, true},
        {"an in past the out starts there", 3000000, 2000000, 1000000, 4000000, 5000000, false},
        {"an in past the end keeps the start", 7000000, 0, 1000000, 1000000, 5000000, true},
    };
    for (const SCase& c : cases) {
        const SEkSlotWindow window = EkPositionerSlotWindow(1000000, 5000000, c.in, c.out);
        EXPECT_EQ(window.start, c.start) << c.name;
        EXPECT_EQ(window.end, c.end) << c.name;
        EXPECT_EQ(window.contains(c.time), c.active) << c.name;
    }
}

// numpy turns the frame's corners and finds the smallest scale at which the
// turned frame contains the target's four corners.
TEST(EkGpuPositionerGeometryTest, CoverScaleOfATurnedFrameMatchesNumpy)
{
    // Left, top, right, bottom with y pointing up, centred on the origin: 160 x 90 and 128 x 72,
    // the sizes passed to the script.
    const SEkRect frame{-80.0f, 45.0f, 80.0f, -45.0f};
    const SEkRect target{-64.0f, 36.0f, 64.0f, -36.0f};
    const std::string script = R"(
import sys
import numpy as np
fw, fh, ow, oh, deg = map(float, sys.argv[1:])
t = np.radians(deg)
r = np.array([[np.cos(t), np.sin(t)], [-np.sin(t), np.cos(t)]])  # turning back
corners = np.array([[sx * ow / 2, sy * oh / 2] for sx in (-1, 1) for sy in (-1, 1)])
local = corners @ r.T
print(max(np.max(np.abs(local[:, 0])) / (fw / 2), np.max(np.abs(local[:, 1])) / (fh / 2)))
)";
    // 180 degrees needs only max(128/160, 72/90) = 0.8, so the scale may fall below 1.
    for (const float degrees : {37.0f, -37.0f, 10.0f, 90.0f, 180.0f}) {
        std::ostringstream arguments;
        arguments << "160 90 128 72 " << degrees;
        const double expected =
            std::stod(EkReadCommandOutput(EkPythonCommand(script, arguments.str())));
        EXPECT_NEAR(EkPositionerCoverScale(frame, target, degrees), expected, 1e-3) << degrees;
    }
    // A fraction of a quarter turn counts as the quarter turn.
    EXPECT_FLOAT_EQ(EkPositionerCoverScale(frame, target, 90.5f),
                    EkPositionerCoverScale(frame, target, 90.0f));
    // After a quarter turn the target's width of 128 lies along the frame's height of 90, which
    // outweighs 72 / 160. The exact answer for 90.5 degrees would be about 1.429 instead of 1.422.
    EXPECT_FLOAT_EQ(EkPositionerCoverScale(frame, target, 90.0f), 128.0f / 90.0f);
}

// Unequal scales and an anchor away from the origin make a wrong order of scaling, turning and
// moving show up in the result.
TEST(EkGpuPositionerGeometryTest, TheMatrixPutsCornersWhereTheTransformSays)
{
    const SEkRect output{-48.0f, 27.0f, 48.0f, -27.0f};
    SEkPositionerTransform transform;
    transform.translateX = 5.0f;
    transform.translateY = -3.0f;
    transform.anchorX = 10.0f;
    transform.anchorY = 4.0f;
    transform.scaleX = 0.5f;
    transform.scaleY = 0.75f;
    transform.rotation = 90.0f;
    const CEkMatrix4x4 mvp = EkPositionerMvp(output, transform, CEkMatrix4x4());
    // (x, y) -> anchor + R90 (S (p - anchor)) + translation, then onto clip space.
    for (const auto& corner : {std::array<float, 2>{-48, 27}, {48, -27}, {-48, -27}}) {
        // For corner (-48, 27) this gives (-29, 17.25). The turn and the shifts below make it
        // (-2.25, -28), and dividing by the half sizes 48 and 27 gives about (-0.047, -1.037) in
        // clip space.
        const float px = (corner[0] - 10.0f) * 0.5f, py = (corner[1] - 4.0f) * 0.75f;
        const float x = -py + 10.0f + 5.0f, y = px + 4.0f - 3.0f;
        const CEkVector4D clip = mvp * CEkVector4D{corner[0], corner[1], 0.0f, 1.0f};
        EXPECT_NEAR(clip.x, x / 48.0f, 1e-5f);
        EXPECT_NEAR(clip.y, y / 27.0f, 1e-5f);
    }
}

TEST(EkGpuPositionerGeometryTest, AWrapScaledToNothingCannotBeInverted)
{
    SEkPositionerTransform transform;
    std::array<CEkPointF, 4> coordinates;
    // The 16:9 picture has the shape of the 160 x 90 output, so with a neutral transform the
    // coordinates span exactly 0 to 1.
    ASSERT_TRUE(EkPositionerWrapTexCoords(transform, 16.0f / 9, 160, 90, true, &coordinates));
    EXPECT_FLOAT_EQ(coordinates[0].x, 0.0f);
    EXPECT_FLOAT_EQ(coordinates[0].y, 1.0f);
    EXPECT_FLOAT_EQ(coordinates[3].x, 1.0f);
    EXPECT_FLOAT_EQ(coordinates[3].y, 0.0f);
    // The coordinates come from the inverse of the transform, and a zero scale has none, so the
    // function reports false.
    transform.scaleX = 0.0f;
    EXPECT_FALSE(EkPositionerWrapTexCoords(transform, 16.0f / 9, 160, 90, true, &coordinates));
}

} // namespace
