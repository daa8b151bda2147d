// Where a text track's layout lands in the scene and in output pixels.
#include "engine/storyboard/effects/text/EkTextLayerTransform.h"

#include "engine/storyboard/EkStoryboardTextLayout.h"

#include <gtest/gtest.h>

namespace {

void expectRect(const SEkRect& r, float left, float top, float right, float bottom,
                const char* name)
{
    EXPECT_NEAR(r.left, left, 1e-3f) << name;
    EXPECT_NEAR(r.top, top, 1e-3f) << name;
    EXPECT_NEAR(r.right, right, 1e-3f) << name;
    EXPECT_NEAR(r.bottom, bottom, 1e-3f) << name;
}

} // namespace

TEST(TextLayerTransformTest, FreeCaptionsSitAtTheirAnchor)
{
    SEkStoryboardTextLayout layout;
    layout.fontSize = 128; // half the reference size
    layout.posX = 100.0f;
    layout.posY = 50.0f;
    const SEkTextRect reference{10.0f, 20.0f, 200.0f, 80.0f};
    const struct {
        const char* name;
        int32_t alignX, alignY;
        float left, top; // where the reference rectangle's top-left lands
    } cases[] = {
        {"right, top", 2, 2, 0.0f, 50.0f},
        {"left, bottom", 1, 1, 100.0f, 90.0f},
        {"centre", 0, 0, 50.0f, 70.0f},
    };
    for (const auto& c : cases) {
        layout.alignX = c.alignX;
        layout.alignY = c.alignY;
        SEkTextLayerTransform transform;
        transform.build(layout, 256.0f, reference);
        expectRect(transform.mapRect(reference), c.left, c.top, c.left + 100.0f, c.top - 40.0f,
                   c.name);
    }
}

TEST(TextLayerTransformTest, AnEmptyLayoutGetsAOnePixelBox)
{
    SEkStoryboardTextLayout layout;
    layout.fontSize = 64;
    layout.posX = 10.0f;
    layout.posY = 20.0f;
    layout.alignX = 1;
    layout.alignY = 1;
    SEkTextLayerTransform transform;
    transform.build(layout, 256.0f, SEkTextRect{});
    // The box is 1 x 1 with its bottom-left at the anchor: the layout origin
    // is its top-left.
    const CEkPointF origin = transform.layoutToScene.map(CEkPointF(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(origin.x, 10.0f);
    EXPECT_FLOAT_EQ(origin.y, 20.0f);
}

TEST(TextLayerTransformTest, FrameCaptionsStartAtTheTextFrameTopLeft)
{
    SEkStoryboardTextLayout layout;
    layout.fontSize = 64;
    layout.frameCaption = true;
    layout.textFrameRect = SEkRect{-300.0f, 120.0f, 260.0f, -40.0f};
    layout.posX = 999.0f; // not used by frame captions
    SEkTextLayerTransform transform;
    transform.build(layout, 256.0f, SEkTextRect{5.0f, 5.0f, 10.0f, 10.0f});
    const CEkPointF origin = transform.layoutToScene.map(CEkPointF(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(origin.x, -300.0f);
    EXPECT_FLOAT_EQ(origin.y, 120.0f);
    // 256 layout units are one font size (64 scene units), downwards.
    const CEkPointF unit = transform.layoutToScene.map(CEkPointF(256.0f, 256.0f));
    EXPECT_FLOAT_EQ(unit.x, -236.0f);
    EXPECT_FLOAT_EQ(unit.y, 56.0f);
}

TEST(TextLayerTransformTest, TrackToPixelsMatchesAHandComputation)
{
    // A 1280 x 720 scene centred on the origin shown over 640 x 360 pixels
    // starting at (0, 0); the track moves by (100, -60) first.
    const CEkTransform track = CEkTransform::fromTranslate(100.0f, -60.0f);
    const SEkRect scene{-640.0f, 360.0f, 640.0f, -360.0f};
    const SEkRect pixels{0.0f, 360.0f, 640.0f, 0.0f};
    const CEkTransform toPixels = EkTrackToPixelTransform(track, scene, pixels);
    const struct {
        float x, y, px, py;
    } cases[] = {
        {-740.0f, 420.0f, 0.0f, 360.0f}, // moves onto the top-left corner
        {0.0f, 0.0f, 370.0f, 150.0f},    // (100, -60) -> ((100 + 640) / 2, (-60 + 360) / 2)
        {540.0f, -300.0f, 640.0f, 0.0f}, // the bottom-right corner
    };
    for (const auto& c : cases) {
        const CEkPointF p = toPixels.map(CEkPointF(c.x, c.y));
        EXPECT_NEAR(p.x, c.px, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(p.y, c.py, 1e-3f) << c.x << "," << c.y;
    }
}

TEST(TextLayerTransformTest, MappedBoundingRectsOfTurnedRectangles)
{
    CEkTransform turn(0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f); // 90 degrees
    expectRect(EkMappedBoundingRect(turn, SEkRect{0.0f, 2.0f, 4.0f, 0.0f}), -2.0f, 4.0f, 0.0f,
               0.0f, "turned");
    // The second form maps through the inner transform first.
    const CEkTransform moved = CEkTransform::fromTranslate(10.0f, 0.0f);
    expectRect(EkMappedBoundingRect(moved, turn, SEkRect{0.0f, 2.0f, 4.0f, 0.0f}), 8.0f, 4.0f,
               10.0f, 0.0f, "turned, then moved");
}
