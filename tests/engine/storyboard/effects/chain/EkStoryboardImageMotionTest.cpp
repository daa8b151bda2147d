// Image motion: the output size and the zoom and region-of-interest
// transforms over the motion's progress.
#include "engine/storyboard/effects/chain/EkStoryboardImageMotion.h"

#include <gtest/gtest.h>

namespace {

// Corners run left, top, right, bottom with y pointing up. Both rectangles are centred on the
// origin, and the output is half the source's 1920 x 1080 in each direction, so fitting alone
// gives a scale of 0.5.
const SEkRect kSource{-960, 540, 960, -540};
const SEkRect kOutput{-480, 270, 480, -270};

SEkStoryboardImageMotion zoom(uint32_t mode)
{
    SEkStoryboardImageMotion motion;
    motion.enabled = 1;
    motion.mode = mode;
    motion.width = 1920;
    motion.height = 1080;
    motion.duration = 4000;
    motion.scale = 0.5f;
    return motion;
}

TEST(EkStoryboardImageMotionTest, OutputSize)
{
    const struct {
        float width, height, scale;
        int32_t expectedWidth, expectedHeight;
    } cases[] = {{1920, 1080, 0.5f, 960, 540},
                 {1920, 1080, 1.0f, 1920, 1080},
                 {1080, 1920, 0.25f, 270, 480},
                 {4, 3, 0.1f, 1, 1}};
    // The last case would give 0.4 x 0.3; each side comes out as 1 instead of an empty size.
    for (const auto& c : cases) {
        SEkStoryboardImageMotion motion;
        motion.width = c.width;
        motion.height = c.height;
        motion.scale = c.scale;
        int32_t width = 0, height = 0;
        ASSERT_TRUE(EkImageMotionOutputSize(motion, &width, &height));
        EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height << " at " << c.scale;
        EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height << " at " << c.scale;
    }
    for (const float bad : {0.0f, -5.0f}) {
        SEkStoryboardImageMotion motion;
        motion.width = 1920;
        motion.height = bad;
        int32_t width = -1, height = -1;
        EXPECT_FALSE(EkImageMotionOutputSize(motion, &width, &height)) << bad;
        // A refused size leaves the output argument as it was.
        EXPECT_EQ(width, -1);
    }
}

TEST(EkStoryboardImageMotionTest, ZoomsFitThenGrowByATenthAndKeepGoing)
{
    // Mode 0 scales the fit of 0.5 by 1 + 0.1 x time / 4000: at time 8000 that is 1.2, hence 0.6.
    // Mode 1 runs down from 1.1: at time 6000 it has reached 0.95, hence 0.475. Neither stops at
    // the end of the duration.
    const struct {
        uint32_t mode;
        double time;
        float expectedScale;
    } cases[] = {{0, 0, 0.5f},  {0, 4000, 0.55f}, {0, 2000, 0.525f}, {0, 8000, 0.6f},
                 {1, 0, 0.55f}, {1, 4000, 0.5f},  {1, 6000, 0.475f}};
    for (const auto& c : cases) {
        const SEkRoiTransform t = EkImageMotionTransform(zoom(c.mode), kSource, kOutput, c.time);
        EXPECT_FLOAT_EQ(t.scaleX, c.expectedScale) << "mode " << c.mode << " at " << c.time;
        EXPECT_FLOAT_EQ(t.scaleY, c.expectedScale) << "mode " << c.mode << " at " << c.time;
        EXPECT_FLOAT_EQ(t.anchorX, 0.0f);
        EXPECT_FLOAT_EQ(t.translationX, 0.0f);
    }
    // A square source is contained: its height decides.
    const SEkRoiTransform square =
        EkImageMotionTransform(zoom(0), {100, 600, 1100, -400}, kOutput, 0);
    // The source is 1000 x 1000, and 540 / 1000 is less than 960 / 1000. The anchor is its centre
    // (600, 100), which the translation moves to the output's centre at the origin.
    EXPECT_FLOAT_EQ(square.scaleX, 0.54f);
    EXPECT_FLOAT_EQ(square.anchorX, 600.0f);
    EXPECT_FLOAT_EQ(square.translationX, -600.0f);
    EXPECT_FLOAT_EQ(square.translationY, -100.0f);
}

TEST(EkStoryboardImageMotionTest, MotionWithoutDurationStaysAtItsStart)
{
    SEkStoryboardImageMotion motion = zoom(1);
    motion.duration = 0;
    // Progress stays 0 when there is no duration to divide by; with a duration of 4000, time 3000
    // would give 0.5125.
    EXPECT_FLOAT_EQ(EkImageMotionTransform(motion, kSource, kOutput, 3000).scaleX, 0.55f);
}

TEST(EkStoryboardImageMotionTest, RegionsOfInterestAreNormalisedOverTheSource)
{
    SEkStoryboardImageMotion motion = zoom(2);
    // -1 to 1 spans the source in both directions, so the start is the whole source and the end,
    // times 960 and 540, is its upper right quarter {0, 540, 960, 0}.
    const float start[4] = {-1, 1, 1, -1};
    const float end[4] = {0, 1, 1, 0};
    std::copy(start, start + 4, motion.startRoi);
    std::copy(end, end + 4, motion.endRoi);
    for (const double time : {0.0, 2000.0, 4000.0}) {
        const SEkRoiTransform t = EkImageMotionTransform(motion, kSource, kOutput, time);
        const SEkRoiTransform expected =
            EkComputeRoiTransform(kSource, kOutput, kSource, {0, 540, 960, 0}, float(time / 4000));
        EXPECT_FLOAT_EQ(t.scaleX, expected.scaleX) << time;
        EXPECT_FLOAT_EQ(t.anchorY, expected.anchorY) << time;
        EXPECT_FLOAT_EQ(t.translationX, expected.translationX) << time;
    }
    EXPECT_FLOAT_EQ(EkImageMotionTransform(motion, kSource, kOutput, 4000).anchorX, 480.0f);
}

} // namespace
