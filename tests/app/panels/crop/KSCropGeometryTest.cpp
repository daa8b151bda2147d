/*
 * Checks the crop arithmetic on plain numbers, with no panel or timeline. Each case table runs
 * through one loop: frame sizes give fitted half extents, corner points divided by such halves
 * give edges from -1 to 1, and those edges give an anchor and a scale. The last test covers input
 * that must yield no placement.
 */
#include "app/panels/crop/KSCropGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(KSCropGeometryTest, FramesFitTheirCanvasByWidthOrHeight)
{
    // The tighter side decides: 1080x1920 on 1280x720 scales by 720/1920 = 0.375 to 405x720, so
    // the halves are 202.5 and 360. A zero side gives zero halves, not a division by zero.
    const struct {
        float fw, fh, cw, ch;
        QSizeF halves;
    } cases[] = {
        {1920, 1080, 1280, 720, {640, 360}},
        {1080, 1920, 1280, 720, {202.5, 360}},
        {1920, 800, 1280, 720, {640, 266.66667}},
        {720, 720, 720, 1280, {360, 360}},
        {0, 1080, 1280, 720, {0, 0}},
        {1920, 1080, 1280, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        const QSizeF halves = fittedFrameHalves(c.fw, c.fh, c.cw, c.ch);
        EXPECT_NEAR(halves.width(), c.halves.width(), 1e-3) << c.fw << "x" << c.fh;
        EXPECT_NEAR(halves.height(), c.halves.height(), 1e-3) << c.fw << "x" << c.fh;
    }
}

TEST(KSCropGeometryTest, RotationZoomKeepsTheTurnedFrameCovering)
{
    // At 30 degrees on 1280x720 the height needs cos 30 + 1280/720 * sin 30 = 0.8660 + 0.8889 =
    // 1.7549. The sign of the angle and angles past 90 make no difference.
    const struct {
        double angle;
        float w, h, zoom;
    } cases[] = {
        {0, 1280, 720, 1.0f},       {30, 1280, 720, 1.7549f},  {-30, 1280, 720, 1.7549f},
        {90, 1280, 720, 1.7778f},   {150, 1280, 720, 1.7549f}, {180, 1280, 720, 1.0f},
        {90, 405, 720, 1.7778f},    {0, 405, 720, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(cropRotationZoom(c.angle, c.w, c.h), c.zoom, 0.0005) << c.angle << " on "
                                                                          << c.w << "x" << c.h;
}

TEST(KSCropGeometryTest, EdgesAndPlacementOfCommonCrops)
{
    // Half of the 1280x720 that a 1920x1080 frame fills, matching the sizes passed to
    // cropPlacement below. Y points up, so top exceeds bottom.
    const QSizeF halves(640, 360);
    // Anchors are the crop's centre in source pixels: the upper left quarter gives -0.5 * 960 =
    // -480 and 0.5 * 540 = 270. Its 640x360 needs scale 2, while the right half already has full
    // height and stays at 1.
    const struct {
        QPointF topLeft, bottomRight;
        float left, right, top, bottom, anchorX, anchorY, scale;
    } cases[] = {
        {{-640, 360}, {640, -360}, -1, 1, 1, -1, 0, 0, 1},
        {{0, 360}, {640, -360}, 0, 1, 1, -1, 480, 0, 1},
        {{-640, 360}, {0, 0}, -1, 0, 1, 0, -480, 270, 2},
        {{-320, 180}, {320, -180}, -0.5, 0.5, 0.5, -0.5, 0, 0, 2},
    };
    for (const auto& c : cases) {
        const SKSCropEdges e = normalisedCropEdges(c.topLeft, c.bottomRight, halves);
        EXPECT_FLOAT_EQ(e.left, c.left);
        EXPECT_FLOAT_EQ(e.right, c.right);
        EXPECT_FLOAT_EQ(e.top, c.top);
        EXPECT_FLOAT_EQ(e.bottom, c.bottom);
        SKSCropPlacement placement;
        ASSERT_TRUE(cropPlacement(e, 1920, 1080, 1280, 720, placement));
        EXPECT_FLOAT_EQ(placement.anchorX, c.anchorX);
        EXPECT_FLOAT_EQ(placement.anchorY, c.anchorY);
        EXPECT_FLOAT_EQ(placement.scale, c.scale);
    }
}

TEST(KSCropGeometryTest, PlacementIsRefusedForEmptySizesAndResultsThatAreNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        SKSCropEdges edges;
        float fw, fh, pw, ph;
    } cases[] = {
        {{}, 0, 1080, 1280, 720},        // a file that could not be probed
        {{}, 1920, 1080, 0, 0},          // no project size
        {{0, 0, 1, -1}, 1920, 1080, 1280, 720},  // no width
        {{0, 1, -1, 1}, 1920, 1080, 1280, 720},  // turned inside out
        {{nan, 1, 1, -1}, 1920, 1080, 1280, 720},
        {{-1, inf, 1, -1}, 1920, 1080, 1280, 720},
    };
    for (const auto& c : cases) {
        // Marker values show that a refusal leaves the caller's placement as it was.
        SKSCropPlacement placement{7, 8, 9};
        EXPECT_FALSE(cropPlacement(c.edges, c.fw, c.fh, c.pw, c.ph, placement));
        EXPECT_EQ(placement.anchorX, 7);
        EXPECT_EQ(placement.scale, 9);
    }
    EXPECT_TRUE(allFinite({0.0, -1.0, 1e30}));
    EXPECT_FALSE(allFinite({0.0, nan}));
    EXPECT_FALSE(allFinite({-inf}));
}
