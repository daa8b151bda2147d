// The arithmetic of a storyboard frame: the scene viewport, the time
// mapping, progress edges and rectangle completion.
#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The checks are non-fatal, so one run reports each side that is off, labelled with the case name.
void expectRect(const SEkRect& actual, const SEkRect& expected, const char* name)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-4f) << name;
    EXPECT_NEAR(actual.top, expected.top, 1e-4f) << name;
    EXPECT_NEAR(actual.right, expected.right, 1e-4f) << name;
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-4f) << name;
}

} // namespace

TEST(StoryboardFrameStateTest, SceneViewportByFitMode)
{
    // A square scene of 100 in a 160 x 90 output.
    const SEkRect output{-80, 45, 80, -45};
    // The output is wider than the square scene, so mode 0 keeps the scene's width of 100 and cuts
    // the height to 100 * 90 / 160 = 56.25, which is 28.125 on either side of the centre.
    expectRect(EkStoryboardSceneViewport(output, 100, 100, 0), {-50, 28.125f, 50, -28.125f},
               "fill crops the scene");
    // Mode 1 keeps the height of 100 and widens the view to 100 * 160 / 90 = 177.78, half of which
    // is 88.8889.
    expectRect(EkStoryboardSceneViewport(output, 100, 100, 1),
               {-88.8889f, 50, 88.8889f, -50}, "fit shows all of it");
    expectRect(EkStoryboardSceneViewport(output, 100, 100, 2), output, "one unit per unit");
    expectRect(EkStoryboardSceneViewport(output, 160, 90, 0), output, "same aspect");
}

TEST(StoryboardFrameStateTest, TimeMapping)
{
    SEkStoryboardTimeMapping mapping;
    // INT64_MIN marks an unset time: without a current time or a start there is nothing to map,
    // and the call returns false.
    EXPECT_FALSE(EkMapStoryboardTime(INT64_MIN, 0, 1000, 500, false, &mapping));
    EXPECT_FALSE(EkMapStoryboardTime(0, INT64_MIN, 1000, 500, false, &mapping));

    // Clip times are in microseconds, scene times and durations in milliseconds. A 500 ms scene in
    // a 1000 ms clip has scale 0.5; stretching turns 250 ms into 125, while the plain case reports
    // the scale but leaves the time at 250. An unset end, or a scale as small as 0.01 / 1000,
    // gives scale 1.
    const struct {
        const char* name;
        int64_t current, start, end;
        double duration;
        bool stretch;
        double time, scale;
    } cases[] = {
        {"plain", 250000, 0, 1000000, 500, false, 250, 0.5},
        {"stretched over the clip", 250000, 0, 1000000, 500, true, 125, 0.5},
        {"no end", 250000, 0, INT64_MIN, 500, true, 250, 1},
        {"tiny scale", 250000, 0, 1000000, 0.01, false, 250, 1},
        // A clip of no length would scale by infinity: played as it is.
        {"end equal to start", 250000, 100000, 100000, 500, true, 150, 1},
        {"end before start", 250000, 100000, 50000, 500, true, 150, 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(
            EkMapStoryboardTime(c.current, c.start, c.end, c.duration, c.stretch, &mapping));
        EXPECT_DOUBLE_EQ(mapping.sceneTime, c.time) << c.name;
        EXPECT_DOUBLE_EQ(mapping.timeScale, c.scale) << c.name;
    }
}

TEST(StoryboardFrameStateTest, ProgressEdges)
{
    // The rows fit high = progress * (1 + softness) and low = high - softness, with 0.001 in place
    // of a softness of 0 so that the edge keeps some width. For 0.5 and 0.5 that is 0.75 and 0.25.
    const struct {
        float progress, softness, low, high;
    } cases[] = {
        {0.0f, 0.0f, -0.001f, 0.0f},
        {1.0f, 0.5f, 1.0f, 1.5f},
        {0.5f, 0.5f, 0.25f, 0.75f},
        {0.5f, 0.0f, 0.4995f, 0.5005f},
    };
    for (const auto& c : cases) {
        float low = 0, high = 0;
        EkComputeProgressEdge(c.progress, c.softness, &low, &high);
        EXPECT_NEAR(low, c.low, 1e-6f) << c.progress << " " << c.softness;
        EXPECT_NEAR(high, c.high, 1e-6f) << c.progress << " " << c.softness;
    }
}

TEST(StoryboardFrameStateTest, RectangleCompletion)
{
    // Equal top and bottom mean that the height is missing: 80 wide at aspect 2 gives 40, split
    // about y = 0. Below, 20 high at aspect 0.5 gives a width of 10 about x = 10.
    SEkRect widthOnly{-40, 0, 40, 0};
    EkCompleteStoryboardRect(widthOnly, 2.0f);
    expectRect(widthOnly, {-40, 20, 40, -20}, "height from the width");
    SEkRect heightOnly{10, 30, 10, 10};
    EkCompleteStoryboardRect(heightOnly, 0.5f);
    expectRect(heightOnly, {5, 30, 15, 10}, "width about the centre");
}
