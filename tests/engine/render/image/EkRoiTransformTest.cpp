// The region-of-interest transform of image motion: each region filling the
// output at its end of the progress, linear in between and beyond, and
// regions outside the source reported but used.
#include "engine/render/image/EkRoiTransform.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Where the transform puts a source point: scaled about the anchor, then moved.
std::pair<float, float> placed(const SEkRoiTransform& t, float x, float y)
{
    // With the region {-960, 540, 0, 0} at its end, the anchor is x = -480, the scale 1 and the
    // move 480, so the left edge goes to (-960 + 480) * 1 - 480 + 480 = -480, the output's left
    // edge.
    return {(x - t.anchorX) * t.scaleX + t.anchorX + t.translationX,
            (y - t.anchorY) * t.scaleY + t.anchorY + t.translationY};
}

// Both rectangles are centred on the origin with y pointing up, so top is greater than bottom. The
// output is half the source in each direction.
const SEkRect kSource{-960, 540, 960, -540};
const SEkRect kOutput{-480, 270, 480, -270};

TEST(EkRoiTransformTest, EachRegionFillsTheOutputAtItsEnd)
{
    // The last case has regions of 1800x200 and 200x1000, so the horizontal and vertical scales
    // must be free to differ: 960 / 1800 against 540 / 200 at the start.
    const struct {
        const char* what;
        SEkRect start, end;
    } cases[] = {
        {"whole source to its top-left quarter", kSource, {-960, 540, 0, 0}},
        {"off-centre strip to the bottom right", {-600, 300, 200, -150}, {0, 0, 960, -540}},
        {"a region wider than tall", {-900, 100, 900, -100}, {-100, 500, 100, -500}},
    };
    for (const auto& c : cases)
        for (const float p : {0.0f, 1.0f}) {
            const SEkRect& region = p == 0.0f ? c.start : c.end;
            const SEkRoiTransform t = EkComputeRoiTransform(kSource, kOutput, c.start, c.end, p);
            // Two opposite corners are enough, because scaling and moving without rotation keeps
            // the region a rectangle.
            const auto topLeft = placed(t, region.left, region.top);
            const auto bottomRight = placed(t, region.right, region.bottom);
            EXPECT_NEAR(topLeft.first, kOutput.left, 1e-3f) << c.what << " at " << p;
            EXPECT_NEAR(topLeft.second, kOutput.top, 1e-3f) << c.what << " at " << p;
            EXPECT_NEAR(bottomRight.first, kOutput.right, 1e-3f) << c.what << " at " << p;
            EXPECT_NEAR(bottomRight.second, kOutput.bottom, 1e-3f) << c.what << " at " << p;
        }
}

TEST(EkRoiTransformTest, ValuesRunLinearlyAndKeepGoingPastTheEnds)
{
    const SEkRect start = kSource;
    const SEkRect end{-960, 540, 0, 0};
    const SEkRoiTransform a = EkComputeRoiTransform(kSource, kOutput, start, end, 0.0f);
    const SEkRoiTransform b = EkComputeRoiTransform(kSource, kOutput, start, end, 1.0f);
    EXPECT_FLOAT_EQ(a.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(b.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(b.anchorX, -480.0f);
    EXPECT_FLOAT_EQ(b.translationY, -270.0f);
    // The transform's values are interpolated, not the region: at 0.5 the scale is 0.75, while a
    // region halfway in width, 1440, would give 0.67. Progress is not clamped either, so 1.5 gives
    // 1.25 and -0.5 gives 0.25.
    for (const float p : {0.25f, 0.5f, 1.5f, -0.5f}) {
        const SEkRoiTransform t = EkComputeRoiTransform(kSource, kOutput, start, end, p);
        EXPECT_FLOAT_EQ(t.scaleX, a.scaleX + (b.scaleX - a.scaleX) * p) << p;
        EXPECT_FLOAT_EQ(t.scaleY, a.scaleY + (b.scaleY - a.scaleY) * p) << p;
        EXPECT_FLOAT_EQ(t.anchorY, a.anchorY + (b.anchorY - a.anchorY) * p) << p;
        EXPECT_FLOAT_EQ(t.translationX, a.translationX + (b.translationX - a.translationX) * p)
            << p;
    }
}

TEST(EkRoiTransformTest, AtTheStartOnlyTheStartRegionCounts)
{
    // An empty end region would make its scale infinite.
    const SEkRoiTransform t = EkComputeRoiTransform(kSource, kOutput, kSource, {0, 0, 0, 0}, 0.0f);
    // Blending in an infinite scale with weight 0 would give NaN, which fails these comparisons,
    // so the end must be left out altogether at progress 0.
    EXPECT_FLOAT_EQ(t.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(t.scaleY, 0.5f);
    EXPECT_TRUE(std::isfinite(t.anchorX) && std::isfinite(t.translationY));
}

TEST(EkRoiTransformTest, RegionsBeyondTheSourceAreReportedAndUsed)
{
    // Reaches past the source by exactly half a unit on two sides, the edge of what goes
    // unreported; the other region is 40 units out.
    const SEkRect inside{-960.5f, 540.5f, 0, 0};
    const SEkRect outside{-1000, 540, 0, 0};
    {
        EkLogCapture log;
        EkComputeRoiTransform(kSource, kOutput, kSource, inside, 1.0f);
        EXPECT_FALSE(log.contains("exceeds the source")) << "half a unit is tolerated";
    }
    EkLogCapture log;
    const SEkRoiTransform t = EkComputeRoiTransform(kSource, kOutput, kSource, outside, 1.0f);
    EXPECT_TRUE(log.contains("The end region of interest")) << log.text();
    // The full width of 1000 counts. Clamping the region to the source would give 960 / 960 = 1
    // instead of 0.96.
    EXPECT_FLOAT_EQ(t.scaleX, 960.0f / 1000.0f);
}

} // namespace
