#include "engine/core/geometry/EkRect.h"

#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkTransform.h"

#include <gtest/gtest.h>

namespace {

void expectRectEdges(const SEkRect& r, float left, float top, float right, float bottom)
{
    EXPECT_FLOAT_EQ(r.left, left);
    EXPECT_FLOAT_EQ(r.top, top);
    EXPECT_FLOAT_EQ(r.right, right);
    EXPECT_FLOAT_EQ(r.bottom, bottom);
}

} // namespace

TEST(EkRect, IntersectionsAndUnions)
{
    const SEkRect a{0, 2, 2, 0};
    const SEkRect b{1, 3, 3, 1};
    const SEkRect touching{2, 2, 4, 0};
    const SEkRect empty{5, 5, 5, 6};

    EXPECT_TRUE(a.intersects(b));
    expectRectEdges(a.intersected(b), 1, 2, 2, 1);
    EXPECT_FALSE(a.intersects(touching));
    expectRectEdges(a.intersected(touching), 0, 0, 0, 0);
    expectRectEdges(a.united(b), 0, 3, 3, 0);
    expectRectEdges(empty.united(a), 0, 2, 2, 0);
    expectRectEdges(a.united(empty), 0, 2, 2, 0);
    expectRectEdges(empty.united(SEkRect{}), 0, 0, 0, 0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(SEkRect{}.isEmpty());
    EXPECT_FALSE(a.isEmpty());
    // Deltas come in the order left, bottom, right, top.
    expectRectEdges(a.adjusted(1, 2, 3, 4), 1, 6, 5, 2);
}

TEST(EkRect, MappedIsTheBoundingRectangleOfTheCorners)
{
    CEkTransform t;
    t.rotate(90.0f);
    t.translate(10.0f, 0.0f); // applied before the turn: (x, y) -> (-y, x + 10)
    expectRectEdges(SEkRect{0, 1, 2, 0}.mapped(t), -1, 12, 0, 10);
    expectRectEdges(SEkRect{0, 1, 2, 0}.mapped(CEkTransform()), 0, 1, 2, 0);
}

TEST(EkRect, FitAndPanAndScan)
{
    const SEkRect wide{0, 1, 2, 0};
    SEkRect r;
    wide.fitAspectRatio(1, 1, &r);
    expectRectEdges(r, 0.5f, 1, 1.5f, 0);

    const SEkRect tall{0, 4, 1, 0};
    tall.fitAspectRatio(1, 2, &r);
    expectRectEdges(r, 0, 3, 1, 1);

    // Factor 0 is the fitted rectangle; factor 1 covers the full width.
    wide.panAndScan(1, 1, 0, 0, &r);
    expectRectEdges(r, 0.5f, 1, 1.5f, 0);
    wide.panAndScan(4, 1, 0, 1, &r); // a 4:1 view of a 2:1 frame at full height
    expectRectEdges(r, -1, 1, 3, 0);
    wide.panAndScan(1, 1, -1, 1, &r); // as wide as the frame: 2 high, tops aligned
    expectRectEdges(r, 0, 1, 2, -1);
    wide.panAndScan(1, 1, 1, 1, &r); // bottoms aligned
    expectRectEdges(r, 0, 2, 2, 0);

    // Taller than the ratio: -1 aligns the right edges, 1 the left ones.
    tall.panAndScan(1, 1, -1, 1, &r);
    expectRectEdges(r, -3, 4, 1, 0);
    tall.panAndScan(1, 1, 1, 1, &r);
    expectRectEdges(r, 0, 4, 4, 0);
    tall.panAndScan(1, 1, 0, 0.5f, &r);
    expectRectEdges(r, -0.75f, 3.25f, 1.75f, 0.75f);
}

TEST(EkRect, FillModeScales)
{
    struct Case {
        int targetWidth, targetHeight, mode, sourceWidth, sourceHeight;
        SEkRational pixelAspect;
        float sx, sy;
    };
    const Case cases[] = {
        {1920, 1080, 0, 1440, 1080, {4, 3}, 1, 1},      {1920, 1080, 1, 1440, 1080, {4, 3}, 1, 1},
        {1920, 1080, 2, 1440, 1080, {4, 3}, 1, 1},      {1920, 1080, 0, 960, 1080, {1, 1}, 1, 1},
        {1920, 1080, 1, 960, 1080, {1, 1}, 0.5f, 0.5f}, {1920, 1080, 2, 960, 1080, {1, 1}, 0.5f, 1},
        {1920, 1080, 7, 3840, 1080, {1, 1}, 2, 2},
    };
    for (const Case& c : cases) {
        float sx = 0, sy = 0;
        EkComputeFillModeScale(c.targetWidth, c.targetHeight, c.mode, c.sourceWidth, c.sourceHeight,
                               c.pixelAspect, &sx, &sy);
        EXPECT_FLOAT_EQ(sx, c.sx) << "mode " << c.mode << " width " << c.sourceWidth;
        EXPECT_FLOAT_EQ(sy, c.sy) << "mode " << c.mode << " width " << c.sourceWidth;
    }
}

TEST(EkColor, FuzzyEqualityWithinAThousandth)
{
    const SEkColor base{0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_TRUE(base.fuzzyEquals(SEkColor{0.5009f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FALSE(base.fuzzyEquals(SEkColor{0.5f, 0.5f, 0.502f, 1.0f}));
    EXPECT_FALSE(base.fuzzyEquals(SEkColor{0.5f, 0.5f, 0.5f, 0.998f}));
}
