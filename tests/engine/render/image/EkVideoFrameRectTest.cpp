/*
 * Checks the conversions between a frame's centre-based rectangle, its integer bounds, scaled
 * canvas coordinates and normalised device coordinates. In canvas space y grows upwards, so top is
 * the larger number, while pixel rows count downwards from it. The expected values are worked out
 * by hand, with odd sizes, uneven aspects and proxies, and empty rectangles among them. The last
 * test chains the steps: a frame's rectangle goes through its own scale into that of a render and
 * comes back as whole pixels.
 */
#include "engine/render/image/EkVideoFrameRect.h"

#include <gtest/gtest.h>

namespace {

SEkImagePosition rect(int32_t width, int32_t height, int32_t centerX, int32_t centerY)
{
    SEkImagePosition position;
    position.width = width;
    position.height = height;
    position.centerX = centerX;
    position.centerY = centerY;
    return position;
}

void expectRect(const SEkRect& actual, float left, float top, float right, float bottom)
{
    EXPECT_FLOAT_EQ(actual.left, left);
    EXPECT_FLOAT_EQ(actual.top, top);
    EXPECT_FLOAT_EQ(actual.right, right);
    EXPECT_FLOAT_EQ(actual.bottom, bottom);
}

TEST(EkVideoFrameRectTest, BoundsPutTheOddUnitRightAndBottom)
{
    // Half the size is rounded down before it is taken from the centre, and the far edge follows
    // from the full size. For 3 by 3 at 0,0 that gives left 0 - 1 = -1 and right -1 + 3 = 2, top 0
    // + 1 = 1 and bottom 1 - 3 = -2.
    const struct {
        SEkImagePosition rect;
        SEkIntBounds bounds;
    } cases[] = {
        {rect(3, 3, 0, 0), {-1, 1, 2, -2}},
        {rect(4, 2, 0, 0), {-2, 1, 2, -1}},
        {rect(1920, 1080, 100, -50), {-860, 490, 1060, -590}},
        {rect(0, 0, 7, 7), {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        const SEkIntBounds b = EkVideoFrameRectToBounds(c.rect);
        EXPECT_EQ(b.left, c.bounds.left);
        EXPECT_EQ(b.top, c.bounds.top);
        EXPECT_EQ(b.right, c.bounds.right);
        EXPECT_EQ(b.bottom, c.bounds.bottom);
    }
}

TEST(EkVideoFrameRectTest, ScaledBoundsUndoTheProxyAndStretchX)
{
    const SEkImagePosition r = rect(3, 3, 0, 0); // -1, 1, 2, -2
    // x is multiplied by the aspect and divided by the proxy, y only divided by the proxy. With
    // aspect 2/1 and proxy 1/2, left becomes -1 * 2 * 2 = -4 and top 1 * 2 = 2.
    const struct {
        SEkRational aspect, proxy;
        float left, top, right, bottom;
    } cases[] = {
        {{1, 1}, {1, 1}, -1, 1, 2, -2}, {{1, 1}, {1, 2}, -2, 2, 4, -4},
        {{2, 1}, {1, 1}, -2, 1, 4, -2}, {{2, 1}, {1, 2}, -4, 2, 8, -4},
        {{3, 3}, {5, 5}, -1, 1, 2, -2}, {{1, 2}, {2, 1}, -0.25f, 0.5f, 0.5f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.aspect.num) + "/" + std::to_string(c.proxy.den));
        expectRect(EkVideoFrameRectToScaledBounds(r, c.aspect, c.proxy), c.left, c.top, c.right,
                   c.bottom);
        // Going through the integer bounds first must give the same result as the direct call
        // above.
        expectRect(EkBoundsToScaledBounds(EkVideoFrameRectToBounds(r), c.aspect, c.proxy), c.left,
                   c.top, c.right, c.bottom);
    }
}

TEST(EkVideoFrameRectTest, PixelsMapOntoTheCanvas)
{
    const SEkImagePosition r = rect(5, 4, 10, 20); // left 8, top 22
    EXPECT_FLOAT_EQ(EkPixelXToCanvasX(0, r), 8);
    EXPECT_FLOAT_EQ(EkPixelXToCanvasX(5, r), 13);
    EXPECT_FLOAT_EQ(EkPixelYToCanvasY(0, r), 22);
    EXPECT_FLOAT_EQ(EkPixelYToCanvasY(4, r), 18);
    EXPECT_FLOAT_EQ(EkPixelXToScaledCanvasX(5, r, {1, 1}, {1, 1}), 13);
    // Canvas x 13 is stretched by the aspect 2 and doubled by the proxy 1/2: 52. The y functions
    // take no aspect, so 18 only doubles to 36.
    EXPECT_FLOAT_EQ(EkPixelXToScaledCanvasX(5, r, {2, 1}, {1, 2}), 52);
    EXPECT_FLOAT_EQ(EkPixelYToScaledCanvasY(4, r, {1, 2}), 36);
    EXPECT_FLOAT_EQ(EkPixelYToScaledCanvasY(4, r, {2, 2}), 18);
}

TEST(EkVideoFrameRectTest, NdcSpansTheBounds)
{
    // 60 units wide with the middle at x = 20. NDC 0.5 lies three quarters of the way across: -10
    // + 45 = 35.
    const SEkRect b = {-10, 30, 50, -30};
    EXPECT_FLOAT_EQ(EkBoundsToNdcX(b.left, b), -1);
    EXPECT_FLOAT_EQ(EkBoundsToNdcX(b.right, b), 1);
    EXPECT_FLOAT_EQ(EkBoundsToNdcX(20, b), 0);
    EXPECT_FLOAT_EQ(EkBoundsToNdcY(b.bottom, b), -1);
    EXPECT_FLOAT_EQ(EkBoundsToNdcY(b.top, b), 1);
    EXPECT_FLOAT_EQ(EkNdcToBoundsY(-1, b), b.bottom);
    EXPECT_FLOAT_EQ(EkNdcToBoundsY(1, b), b.top);
    EXPECT_FLOAT_EQ(EkNdcToBoundsX(0.5f, b), 35);
    EXPECT_FLOAT_EQ(EkNdcToBoundsX(EkBoundsToNdcX(7, b), b), 7);
}

TEST(EkVideoFrameRectTest, MappingToTheRenderSnapsNearWholePixels)
{
    // Scaled edges are snapped before the size and centre are formed again. An empty span grows to
    // the right and upwards: bounds 4, 4, 4, 4 become left 4, right 5, bottom 4, top 5, hence the
    // centre 4,5. In the 1/2500 case the height collapses the same way, from 0.0008 .. -0.0008 to
    // one pixel with centre y 1.
    const struct {
        SEkImagePosition rect;
        SEkRational frameAspect, frameProxy, renderAspect, renderProxy;
        SEkImagePosition mapped;
    } cases[] = {
        // Same spaces: unchanged.
        {rect(3, 3, 0, 0), {1, 1}, {1, 1}, {1, 1}, {1, 1}, rect(3, 3, 0, 0)},
        // A half-size frame in a full-size render doubles.
        {rect(10, 6, 2, 1), {1, 1}, {1, 2}, {1, 1}, {1, 1}, rect(20, 12, 4, 2)},
        // A frame of square pixels in a render of 2:1 pixels halves in x.
        {rect(8, 4, 0, 0), {1, 1}, {1, 1}, {2, 1}, {1, 1}, rect(4, 4, 0, 0)},
        // Bounds 1 .. 24999 at a scale of 1/2500 land on 0.0004 .. 9.9996: 0 .. 10.
        {rect(24998, 4, 12500, 0), {1, 1}, {2500, 1}, {1, 1}, {1, 1}, rect(10, 1, 5, 1)},
        // Empty spans become one pixel.
        {rect(0, 0, 4, 4), {1, 1}, {1, 1}, {1, 1}, {1, 1}, rect(1, 1, 4, 5)},
    };
    for (const auto& c : cases) {
        const SEkImagePosition m = EkMapFrameRectToRender(c.rect, c.frameAspect, c.frameProxy,
                                                          c.renderAspect, c.renderProxy);
        EXPECT_TRUE(EkIsSameVideoFrameRect(m, c.mapped))
            << m.width << "x" << m.height << " at " << m.centerX << "," << m.centerY;
    }
    // A difference in centerY alone must count, or the comparison in the loop would miss a shifted
    // result.
    EXPECT_FALSE(EkIsSameVideoFrameRect(rect(1, 2, 3, 4), rect(1, 2, 3, 5)));
}

} // namespace
