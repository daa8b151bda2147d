/*
 * Checks the conversions between upright face coordinates and those of a frame rotated by 0, 90,
 * 180 or 270 degrees, and the turning of network angles into a pose. Boxes are mapped to the frame
 * and back, so the two directions must stay exact inverses; points are mapped one way and must
 * land where the table puts them.
 */
#include "engine/face/tracker/EkFaceFrameMapping.h"

#include <gtest/gtest.h>

namespace {

bool same(const SEkFaceBox& a, const SEkFaceBox& b)
{
    // Exact comparison is fine because the tests use whole numbers that a float holds exactly.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(EkFaceFrameMapping, BoxesAndPointsFollowTheRotationTable)
{
    // A 640 x 360 frame as given; upright box (l, t, r, b) = (10, 20, 110, 170).
    const SEkFaceBox upright{10, 20, 110, 170};
    struct Case {
        int32_t rotation;
        SEkFaceBox box;
        float x, y;
    };
    const float W = 640, H = 360;
    // At 90 degrees a point (x, y) goes to (y, H - x), so (10, 20) becomes (20, 350). The box's
    // left and right edges turn into bottom and top: 360 - 110 = 250 is the top and 360 - 10 = 350
    // the bottom.
    const Case cases[] = {
        {0, {10, 20, 110, 170}, 10, 20},
        {90, {20, H - 110, 170, H - 10}, 20, H - 10},
        {180, {W - 110, H - 170, W - 10, H - 20}, W - 10, H - 20},
        {270, {W - 170, 10, W - 20, 110}, W - 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const SEkFaceFrame frame{640, 360, c.rotation};
        const SEkFaceBox mapped = EkFaceBoxToFrame(upright, frame);
        EXPECT_TRUE(same(mapped, c.box));
        EXPECT_TRUE(same(EkFaceBoxToUpright(mapped, frame), upright));
        const SEkFaceIntBox asInts = EkFaceBoxToFrame(SEkFaceIntBox{10, 20, 110, 170}, frame);
        EXPECT_EQ(asInts.left, int32_t(c.box.left));
        EXPECT_EQ(asInts.bottom, int32_t(c.box.bottom));
        const SEkFaceIntBox back = EkFaceBoxToUpright(asInts, frame);
        EXPECT_EQ(back.left, 10);
        EXPECT_EQ(back.top, 20);
        EXPECT_EQ(back.right, 110);
        EXPECT_EQ(back.bottom, 170);
        // The same point twice, to show that the count is in points, not floats, and that the
        // second is mapped too.
        float point[4] = {10, 20, 10, 20};
        EkFacePointsToFrame(point, 2, frame);
        EXPECT_EQ(point[0], c.x);
        EXPECT_EQ(point[1], c.y);
        EXPECT_EQ(point[2], c.x);
    }
}

TEST(EkFaceFrameMapping, PoseTakesTheNetworkAnglesAndWrapsTheRoll)
{
    const float angles[3] = {30, 10, -5};
    struct Case {
        int32_t rotation;
        float roll;
    };
    // The roll is the first angle less the rotation, brought back within half a turn: 30 - 270 =
    // -240, plus 360 gives 120.
    for (const Case& c : {Case{0, 30}, Case{90, -60}, Case{270, 120}, Case{180, -150}}) {
        float pose[3] = {};
        EkFacePoseFromNetworkAngles(angles, c.rotation, pose);
        EXPECT_EQ(pose[0], -5);
        EXPECT_FLOAT_EQ(pose[1], 12);
        EXPECT_EQ(pose[2], c.roll);
    }
    // Wraps from a negative angle: -170 - 90 = -260, plus 360 gives 100.
    const float wrapped[3] = {-170, 0, 0};
    float pose[3] = {};
    EkFacePoseFromNetworkAngles(wrapped, 90, pose);
    EXPECT_EQ(pose[2], 100);
}
