#include "engine/streaming/engine/EkStreamingEngineEvents.h"

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

namespace {

class EkEngineEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        ASSERT_TRUE(EkEnsureQtEventHandler());
    }

    // Posts from a component thread, as the components do, and lets the
    // bridge deliver on this thread.
    static void postFromThread(CEkStreamingEngine* engine, CEkEvent* event)
    {
        std::thread([&] { CEkPlatformEventHandler::postEvent(engine, event); }).join();
        QCoreApplication::processEvents();
    }
};

} // namespace

// Each status reaches its callback operation with the current id, by state.
TEST_F(EkEngineEventsTest, StatusRoutingByState)
{
    struct Case {
        uint32_t state;
        int32_t subtype;
        int64_t first;
        int64_t second;
        const char* text;
        Lines expected;
    };
    const Case cases[] = {
        {3, EkStatusFramePresented, 0, 40000, "", {"position 7 40000"}},
        {5, EkStatusCompileProgress, 50, 1, "", {"float progress 7 0.500000"}},
        {5, EkStatusCompileProgress, 42, 0, "", {"progress 7 42"}},
        {3, EkStatusFirstFramePresented, 0, 0, "", {"first frame 7"}},
        {4, EkStatusFirstFramePresented, 0, 0, "", {}},
        {3, EkStatusPlaybackException, -5, 0, "/media/a.mp4", {"exception 7 -5 /media/a.mp4"}},
        {3, EkStatusStreamingError, 2, 0, "/media/b.mp4", {"error 2 /media/b.mp4"}},
        {3, EkStatusVideoOutputDelay, 0, 120, "", {"video delayed 7 120"}},
        {3, EkStatusAudioOutputDelay, 0, 80, "", {"audio delayed 7 80"}},
        {4, EkStatusSeekFramePresented, 12, 5000, "", {"seeking 12 5000"}},
        {3, EkStatusSeekBeforeReady, 0, 0, "", {}},
        {3, EkStatusAutoFocusComplete, 1, 1, "", {"auto focus 1 1"}},
        {3, EkStatusRecordingStarted, 2, 0, "", {"recording started 2"}},
        {3, EkStatusRecordingFinished, 2, 0, "", {"recording finished 2"}},
        {3, EkStatusRecordingError, 2, 0, "", {"recording error 2"}},
        {3, 99, 0, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        EkRecordingEngine rig(0);
        rig.engine->setState(c.state, 0, false);
        rig.engine->setCurrentIds(7, 1);
        postFromThread(rig.engine.get(), new CEkStreamingStatusEvent(c.subtype, c.first, c.second,
                                                                     CEkString(c.text)));
        EXPECT_EQ(rig.journal.lines(), c.expected);
    }
}

// The end of a playback range: the engine stops, reports the state change
// and the stop, and only then the end of playback, with the saved id.
TEST_F(EkEngineEventsTest, PlaybackEndStopsThenReports)
{
    EkRecordingEngine rig(0);
    rig.engine->setState(EkStreamingEnginePlayback, 0, false);
    rig.engine->setCurrentIds(7, 1);
    rig.engine->notifyPlaybackEOF();
    QCoreApplication::processEvents();
    Lines lines = rig.journal.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"state 0", "stopped 7", "eof 7"}));
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);

    // Outside playback the end is not posted.
    rig.journal.clear();
    rig.engine->notifyPlaybackEOF();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.journal.lines().empty());
}

// Export finished (status 13) and the compile report (2009) stop the engine.
TEST_F(EkEngineEventsTest, ExportEndStops)
{
    EkRecordingEngine rig(0);
    rig.engine->setState(EkStreamingEngineCompiling, 0, false);
    rig.engine->setCurrentIds(4, 0);
    postFromThread(rig.engine.get(), new CEkStreamingCompileEvent(false, -3, CEkString("full"), 0));
    Lines lines = rig.journal.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "compiled 4 -3 full");
    EXPECT_EQ(lines.back(), "state 0");

    rig.engine->setState(EkStreamingEngineCompiling, 0, false);
    postFromThread(rig.engine.get(), new CEkStreamingStatusEvent(EkStatusCompileFinished));
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
}

// Reports with no callback are dropped, but the stop still happens.
TEST_F(EkEngineEventsTest, NoCallbackDropsReports)
{
    EkRecordingEngine rig(0);
    rig.engine->setCallback(nullptr);
    rig.engine->setState(EkStreamingEnginePlayback, 0, false);
    rig.engine->notifyStreamingError(1, CEkString("/x"));
    rig.engine->notifyPlaybackEOF();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
    for (const std::string& line : rig.journal.lines())
        EXPECT_TRUE(line.rfind("video", 0) == 0 || line.rfind("audio", 0) == 0 ||
                    line.rfind("output", 0) == 0 || line.rfind("file", 0) == 0)
            << line;
}

TEST_F(EkEngineEventsTest, UnknownEventTypeIsLogged)
{
    EkRecordingEngine rig(0);
    EkLogCapture log;
    postFromThread(rig.engine.get(), new CEkEvent(2100));
    EXPECT_TRUE(log.contains("Invalid engine event type!"));
    EXPECT_TRUE(rig.journal.lines().empty());
}

// Next-frame events are posted for every frame of a playback: the storage of
// a delivered one serves the next, also after more were in flight than are
// kept.
TEST(EkVideoSourceNextFrameEventTest, DeliveredEventsLendTheirStorageToTheNext)
{
    std::vector<CEkEvent*> inFlight;
    for (int i = 0; i < 40; ++i)
        inFlight.push_back(new CEkVideoSourceNextFrameEvent);
    for (CEkEvent* event : inFlight) {
        EXPECT_EQ(event->type(), EkVideoSourceNextFrameEventType);
        delete event;
    }
    CEkEvent* first = new CEkVideoSourceNextFrameEvent;
    delete first;
    CEkEvent* next = new CEkVideoSourceNextFrameEvent;
    EXPECT_EQ(next, first);
    delete next;
}
