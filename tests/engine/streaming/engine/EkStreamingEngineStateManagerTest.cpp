#include "engine/streaming/engine/EkStreamingEngineStateManager.h"

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

namespace {

class EkStateManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        ASSERT_TRUE(EkEnsureQtEventHandler());
    }

    // Delivers the bridge's events until the engine is back in state 0.
    static void pumpUntilStopped(const CEkStreamingEngine& engine)
    {
        while (engine.state() != EkStreamingEngineStopped ||
               engine.stateManager()->isAsyncStopRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    static Lines stopLines(const std::string& flags, const std::string& thread, bool interrupted)
    {
        const std::string stop = " stop " + flags + (interrupted ? " interrupted" : "");
        Lines lines;
        for (const char* tag : {"video source", "audio source", "video processor"}) {
            lines.push_back(std::string(tag) + "+ on " + thread);
            lines.push_back(tag + stop);
            lines.push_back(std::string(tag) + "- on " + thread);
        }
        lines.push_back("output stop 0" + std::string(interrupted ? " interrupted" : ""));
        lines.push_back("file writer+ on " + thread);
        lines.push_back("file writer" + stop);
        lines.push_back("file writer- on " + thread);
        return lines;
    }
};

} // namespace

// The components stop in their fixed order, each inside its own flag; the
// interruption flag is up around all of them when the stop flags or engine
// flag 0x20000 ask for it. Every stop ends with depth and credits at 6.
TEST_F(EkStateManagerTest, SynchronousStopOrderAndInterruption)
{
    struct Case {
        uint32_t engineFlags;
        uint32_t stopFlags;
        const char* sentFlags;
        bool interrupted;
    };
    const Case cases[] = {
        {0, 0, "0", false},
        {0, EkStopInterrupt, "4", true},
        {EkEngineFlagInterruptOnStop, 0, "4", true},
        {EkEngineFlagInterruptOnStop, EkStopNoAutoInterrupt, "8", false},
        {EkEngineFlagInterruptOnStop, EkStopForComponents, "5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentFlags);
        EkRecordingEngine rig(c.engineFlags);
        rig.engine->setState(EkStreamingEnginePlayback, 0, false);
        rig.engine->setCurrentIds(7, 3);
        rig.engine->stateManager()->stop(c.stopFlags);

        Lines expected = stopLines(c.sentFlags, "", c.interrupted);
        expected.push_back("state 0");
        expected.push_back("stopped 7");
        EXPECT_EQ(rig.journal.lines(), expected);
        EXPECT_FALSE(rig.engine->interruption()->interrupted);
        EXPECT_EQ(rig.engine->currentTimelineId(), 0u);
        EXPECT_EQ(rig.engine->targetId(), 0u);
        EXPECT_EQ(rig.engine->pipelineDepth(), 6);
        EXPECT_EQ(rig.engine->videoCredits(), 6);
    }
}

TEST_F(EkStateManagerTest, StoppedEngineStopsNothing)
{
    EkRecordingEngine rig(EkEngineFlagAsyncStop);
    rig.engine->stateManager()->stop(0);
    rig.engine->stateManager()->stop(EkStopAsync);
    EXPECT_TRUE(rig.journal.lines().empty());
    EXPECT_FALSE(rig.engine->stateManager()->isAsyncStopRunning());
}

// Without engine flag 0x20 an asynchronous stop is a synchronous one.
TEST_F(EkStateManagerTest, AsyncFlagIgnoredWithoutEngineFlag)
{
    EkRecordingEngine rig(0);
    rig.engine->setState(EkStreamingEngineSeeking, 0, false);
    rig.engine->stateManager()->stop(EkStopAsync | EkStopForComponents);
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
    EXPECT_EQ(rig.journal.lines().at(1), "video source stop 1");
}

// The "Stopper" thread stops the components while the GUI thread stays
// free; event 2007 ends the stop and reports the state change.
TEST_F(EkStateManagerTest, AsynchronousStopRunsOnStopper)
{
    EkRecordingEngine rig(EkEngineFlagAsyncStop);
    rig.engine->setState(EkStreamingEnginePlayback, 0, false);
    rig.engine->setCurrentIds(7, 0);
    rig.videoSource.closeGate();
    rig.engine->stateManager()->stop(EkStopAsync);
    ASSERT_TRUE(rig.videoSource.requestArrived.wait());
    EXPECT_TRUE(rig.engine->stateManager()->isAsyncStopRunning());
    EXPECT_FALSE(rig.engine->stateManager()->isStopping());
    EXPECT_EQ(rig.engine->state(), EkStreamingEnginePlayback);
    rig.videoSource.openGate();
    pumpUntilStopped(*rig.engine);

    Lines expected = stopLines("2", "Stopper", false);
    expected.push_back("state 0");
    expected.push_back("stopped 7");
    EXPECT_EQ(rig.journal.lines(), expected);
    EXPECT_EQ(rig.engine->videoCredits(), 6);
}

// A synchronous stop during an asynchronous one waits for it and ends in
// state 0 with one report.
TEST_F(EkStateManagerTest, SynchronousStopWaitsForTheAsynchronousOne)
{
    EkRecordingEngine rig(EkEngineFlagAsyncStop);
    rig.engine->setState(EkStreamingEngineCompiling, 0, false);
    rig.videoSource.closeGate();
    rig.engine->stateManager()->stop(EkStopAsync);
    ASSERT_TRUE(rig.videoSource.requestArrived.wait());
    rig.videoSource.openGate();
    rig.engine->stateManager()->stop(0);

    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
    EXPECT_FALSE(rig.engine->stateManager()->isAsyncStopRunning());
    Lines expected = stopLines("2", "Stopper", false);
    expected.push_back("state 0");
    EXPECT_EQ(rig.journal.lines(), expected);
}

// Finishing a stop delivers the reports still queued: a compile completion
// arrives with the current id before the state change; a position report
// is dropped.
TEST_F(EkStateManagerTest, FinishStopDeliversCompletionAndDropsPosition)
{
    EkRecordingEngine rig(0);
    rig.engine->setState(EkStreamingEngineCompiling, 0, false);
    rig.engine->setCurrentIds(9, 0);
    CEkPlatformEventHandler::postEvent(rig.engine.get(),
                                       new CEkStreamingStatusEvent(EkStatusFramePresented, 0, 40));
    CEkPlatformEventHandler::postEvent(rig.engine.get(),
                                       new CEkStreamingCompileEvent(true, 0, CEkString("done"), 2));
    rig.engine->stateManager()->stop(0);
    QCoreApplication::processEvents();

    Lines lines = rig.journal.lines();
    lines.erase(lines.begin(), lines.begin() + stopLines("0", "", false).size());
    EXPECT_EQ(lines, (Lines{"compiled 9 1 2 done", "state 0"}));
}

// A component that does not answer within 5 seconds is named in a critical
// line and then waited for without limit.
TEST_F(EkStateManagerTest, SlowComponentIsLoggedAndAwaited)
{
    EkRecordingEngine rig(0);
    EkLogCapture log;
    rig.engine->setState(EkStreamingEnginePlayback, 0, false);
    rig.audioSource.closeGate();
    std::thread releaser([&] {
        while (!log.contains("System may freeze!"))
            std::this_thread::yield();
        rig.audioSource.openGate();
    });
    rig.engine->stateManager()->stop(0);
    releaser.join();
    EXPECT_TRUE(log.contains("Unable to stop streaming component audio source within 5 "
                             "seconds. System may freeze!"));
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
}
