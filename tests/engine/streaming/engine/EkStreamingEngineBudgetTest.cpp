/*
 * Checks how the streaming engine limits its work: the depth of the video pipeline, the video and
 * audio credits, and the memory budget of its components. The table tests build a new recording
 * engine for each row, so no row inherits state from the one before. Depth depends on picture
 * size, compile and single-frame mode and the engine flags, and the video credits start equal to
 * it. Budgets depend on the engine flags and on a pool size read from the environment.
 */
#include "engine/streaming/engine/EkStreamingEngineBudget.h"

#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class EkEngineBudgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        ASSERT_TRUE(EkEnsureQtEventHandler());
    }
    // Removes the value left by the last table row, so that a later test in the same process
    // starts with the variable unset.
    void TearDown() override { unsetenv("EK_ENGINE_POOL_SIZE_IN_BYTE"); }
};

// One unit is 8294400 bytes; the expected budgets below are whole multiples of a unit.
constexpr uint32_t kHdUnit = 1920 * 1080 * 4;

} // namespace

TEST_F(EkEngineBudgetTest, PipelineDepthTable)
{
    struct Case {
        uint32_t engineFlags;
        uint32_t width, height;
        bool compile, singleFrame;
        int32_t depth;
    };
    // Neighbouring rows show the limits: one line more than 1920x1080 lowers playback from 6 to 4,
    // and compiling goes from 3 to 2 at 3840x2160. The depth flag gives 3 for large playback and
    // leaves compiling at 1920x1080 at 3.
    const Case cases[] = {
        {0, 1920, 1080, false, false, 6},
        {0, 1920, 1081, false, false, 4},
        {EkEngineFlagPlaybackDepth3, 3840, 2160, false, false, 3},
        {0, 1920, 1080, false, true, 2},
        {0, 1920, 1080, true, false, 3},
        {0, 3840, 2160, true, false, 2},
        {EkEngineFlagPlaybackDepth3, 1920, 1080, true, false, 3},
        {0, 3840, 2160, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " " << c.compile << " " << c.singleFrame);
        EkRecordingEngine rig(c.engineFlags);
        rig.engine->setupVideoPipeline(c.width, c.height, c.compile, c.singleFrame);
        EXPECT_EQ(rig.engine->pipelineDepth(), c.depth);
        EXPECT_EQ(rig.engine->videoCredits(), c.depth);
        // Credits run out at the depth and come back with the stop.
        for (int32_t taken = 0; taken < c.depth; ++taken)
            EXPECT_TRUE(rig.engine->takeVideoCredit());
        // A refused take must leave the count at 0, not push it below.
        EXPECT_FALSE(rig.engine->takeVideoCredit());
        EXPECT_EQ(rig.engine->videoCredits(), 0);
        // The state changes after the setup because the pipeline can be set up only while stopped.
        // The stop then restores 6 whatever the row had set, for example from 1 in the last row.
        rig.engine->setState(EkStreamingEnginePlayback, 0, false);
        rig.engine->stop(0);
        EXPECT_EQ(rig.engine->pipelineDepth(), 6);
        EXPECT_EQ(rig.engine->videoCredits(), 6);
    }
}

TEST_F(EkEngineBudgetTest, PipelineRefusedOutsideStoppedState)
{
    EkRecordingEngine rig(0);
    EkLogCapture log;
    rig.engine->setState(EkStreamingEngineSeeking, 0, false);
    rig.engine->setupVideoPipeline(1920, 1080, true, true);
    EXPECT_TRUE(log.contains("Setup video pipeline while not in stopped state!"));
    // No compiling row in the table above gives 6, so this value shows that the refused setup
    // changed nothing.
    EXPECT_EQ(rig.engine->pipelineDepth(), 6);
}

TEST_F(EkEngineBudgetTest, AudioCreditsStartAt14)
{
    EkRecordingEngine rig(0);
    // No pipeline is set up first: audio credits are there from the start, and the fifteenth take
    // fails.
    for (int taken = 0; taken < 14; ++taken)
        EXPECT_TRUE(rig.engine->takeAudioCredit());
    EXPECT_FALSE(rig.engine->takeAudioCredit());
    EXPECT_EQ(rig.engine->audioCredits(), 0);
}

// Above 10 units the pool is shared 1/3, 1/2 and 1/6 among the video
// source, processor and file writer; at 10 units or less, unset, or in the
// 8K and 16K classes the defaults apply.
TEST_F(EkEngineBudgetTest, MemoryBudgetTable)
{
    struct Case {
        const char* pool;
        uint32_t engineFlags;
        uint32_t source, processor, writer;
    };
    const uint32_t k4kUnit = 3840 * 2160 * 4;
    // The strings are named variables because the table keeps pointers into them, which must stay
    // valid through the loop.
    const std::string tenUnits = std::to_string(10ull * kHdUnit);
    // One byte over the limit is enough to switch to sharing. A third of the pool is 3.33 units
    // and becomes 3, a half is 5, and a sixth is 1.67 and becomes 2, so shares round to the
    // nearest unit.
    const std::string justAbove = std::to_string(10ull * kHdUnit + 1);
    const std::string sixtyUnits = std::to_string(60ull * kHdUnit);
    const std::string fourKAbove = std::to_string(12ull * k4kUnit);
    const Case cases[] = {
        {nullptr, 0, 9 * kHdUnit, 14 * kHdUnit, kHdUnit},
        {tenUnits.c_str(), 0, 9 * kHdUnit, 14 * kHdUnit, kHdUnit},
        {justAbove.c_str(), 0, 3 * kHdUnit, 5 * kHdUnit, 2 * kHdUnit},
        {sixtyUnits.c_str(), 0, 20 * kHdUnit, 30 * kHdUnit, 10 * kHdUnit},
        {fourKAbove.c_str(), EkEngineFlag4K, 4 * k4kUnit, 6 * k4kUnit, 2 * k4kUnit},
        {sixtyUnits.c_str(), EkEngineFlag8K, EkComputeFramePoolBudget(1, EkEngineFlag8K),
         EkComputeFramePoolBudget(4, EkEngineFlag8K), EkComputeFramePoolBudget(8, EkEngineFlag8K)},
        {"garbage", 0, 9 * kHdUnit, 14 * kHdUnit, kHdUnit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool ? c.pool : "unset");
        // Set or cleared before the row's engine is made. The first row clears it too, which drops
        // any value the process inherited.
        if (c.pool)
            setenv("EK_ENGINE_POOL_SIZE_IN_BYTE", c.pool, 1);
        else
            unsetenv("EK_ENGINE_POOL_SIZE_IN_BYTE");
        EkRecordingEngine rig(c.engineFlags);
        EXPECT_EQ(rig.engine->componentMemoryBudget(EkFramePoolVideoSource), c.source);
        EXPECT_EQ(rig.engine->componentMemoryBudget(EkFramePoolVideoProcessor), c.processor);
        EXPECT_EQ(rig.engine->componentMemoryBudget(EkFramePoolFileWriter), c.writer);
        // Component 2 gets no budget in any row, with or without a pool size.
        EXPECT_EQ(rig.engine->componentMemoryBudget(2), 0u);
    }
}
