#include "engine/streaming/engine/EkStreamingEngineStateManager.h"

#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/engine/streaming/EkStreamingTestTimeline.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

namespace {

// Requests against an engine over recording components, with one timeline
// registered: 9 seconds at 30 fps with 48 kHz audio.
class EkEngineRequestsTest : public ::testing::Test {
protected:
    static constexpr int64_t kDuration = 9000000;

    void SetUp() override
    {
        EkEnsureGuiApplication();
        ASSERT_TRUE(EkEnsureQtEventHandler());
        m_timeline = std::make_unique<CTestTimeline>(EkLoadTimelineCases("timelines.json")[0]);
        m_timeline->applyOps();
    }

    // The rig lives in the test; the timeline description outlives it.
    uint32_t addTimeline(EkRecordingEngine& rig)
    {
        const uint32_t id = rig.engine->nextTimelineId();
        EXPECT_TRUE(rig.engine->addEngineTimeline(&m_timeline->description(), id));
        EXPECT_EQ(rig.engine->findEngineTimeline(id)->duration(), kDuration);
        return id;
    }

    static SEkVideoResolution size(uint32_t width, uint32_t height)
    {
        SEkVideoResolution resolution;
        resolution.imageWidth = width;
        resolution.imageHeight = height;
        return resolution;
    }

    // Delivers the bridge's events until no asynchronous stop runs.
    static void pumpUntilAsyncStopEnds(const CEkStreamingEngine& engine)
    {
        while (engine.stateManager()->isAsyncStopRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    static void expectDefaultPipeline(const CEkStreamingEngine& engine)
    {
        EXPECT_EQ(engine.pipelineDepth(), 6);
        EXPECT_EQ(engine.videoCredits(), 6);
    }

    std::unique_ptr<CTestTimeline> m_timeline;
};

} // namespace

// A playback sets the pipeline and the current ids, reports state 3 and
// starts the output stage, the processor and the source; with nothing to
// play audio on, the audio source is not started. The stop that follows
// reports the playback's end and restores the pipeline.
TEST_F(EkEngineRequestsTest, PlaybackStartsTheComponents)
{
    EkRecordingEngine rig(0);
    const uint32_t id = addTimeline(rig);
    ASSERT_TRUE(rig.engine->playbackTimeline(id, 1000000, -1, 7, size(640, 360), 0, nullptr,
                                             EkPlaybackLowLatency));
    EXPECT_EQ(rig.engine->state(), EkStreamingEnginePlayback);
    EXPECT_EQ(rig.engine->currentTimelineId(), id);
    EXPECT_EQ(rig.engine->targetId(), 7u);
    EXPECT_EQ(rig.engine->findEngineTimeline(id)->getCurrentStreamTime(), 1000000);
    EXPECT_EQ(rig.linesOf("state"), Lines{"state 3"});
    EXPECT_EQ(rig.linesOf("output"), Lines{"output start 1 1000000 low latency"});
    EXPECT_EQ(rig.linesOf("video processor"), Lines{"video processor event 1002"});
    EXPECT_EQ(rig.linesOf("video source"),
              Lines{"video source event 1011 1 1000000 9000000 16 fps 30"});
    EXPECT_TRUE(rig.linesOf("audio source").empty());

    rig.engine->stop(0);
    EXPECT_EQ(rig.linesOf("st"), (Lines{"state 3", "state 0", "stopped 1"}));
    EXPECT_EQ(rig.engine->currentTimelineId(), 0u);
    expectDefaultPipeline(*rig.engine);
}

// Unpaced playback goes without the output stage; a single-frame playback
// keeps two frames in flight.
TEST_F(EkEngineRequestsTest, UnpacedSingleFramePlayback)
{
    EkRecordingEngine rig(0);
    const uint32_t id = addTimeline(rig);
    ASSERT_TRUE(rig.engine->playbackTimeline(id, 0, 2000000, 0, size(640, 360), 0, nullptr,
                                             EkPlaybackUnpaced | EkPlaybackSingleFrame));
    EXPECT_EQ(rig.engine->pipelineDepth(), 2);
    EXPECT_TRUE(rig.linesOf("output").empty());
    EXPECT_EQ(rig.linesOf("video source"), Lines{"video source event 1011 1 0 2000000 9 fps 30"});
    rig.engine->stop(0);
    expectDefaultPipeline(*rig.engine);
}

// With the preload flag only the processor hears of the playback; its
// completion report (2005) starts the rest and reaches the callback. One
// that arrives once the engine has stopped only logs.
TEST_F(EkEngineRequestsTest, PreloadThenCompletionStartsTheRest)
{
    EkRecordingEngine rig(0);
    const uint32_t id = addTimeline(rig);
    ASSERT_TRUE(rig.engine->playbackTimeline(id, 0, -1, 4, size(640, 360), 1, nullptr, 0));
    EXPECT_EQ(rig.linesOf("video processor"), Lines{"video processor event 1001 1 0 9000000 0"});
    EXPECT_TRUE(rig.linesOf("video source").empty());

    SEkPlaybackStart start;
    start.timelineId = id;
    start.end = kDuration;
    start.targetId = 4;
    CEkPlatformEventHandler::postEvent(rig.engine.get(),
                                       new CEkPlaybackPreloadingCompletionEvent(start));
    CEkPlatformEventHandler::sendPostedEvents(rig.engine.get());
    EXPECT_EQ(rig.linesOf("video source"), Lines{"video source event 1011 1 0 9000000 0 fps 30"});
    EXPECT_EQ(rig.linesOf("output"), Lines{"output start 1 0"});
    EXPECT_EQ(rig.linesOf("preloaded"), Lines{"preloaded 1"});

    rig.engine->stop(0);
    EkLogCapture log;
    CEkPlatformEventHandler::postEvent(rig.engine.get(),
                                       new CEkPlaybackPreloadingCompletionEvent(start));
    CEkPlatformEventHandler::sendPostedEvents(rig.engine.get());
    EXPECT_TRUE(
        log.contains("Invalid streaming engine state for preload completion notification!"));
    EXPECT_EQ(rig.linesOf("preloaded"), Lines{"preloaded 1"});
}

// A seek while stopped enters state 4 and starts the processor; a seek while
// seeking goes straight to the source. The duration itself is a valid time.
TEST_F(EkEngineRequestsTest, SeeksWhileStoppedAndWhileSeeking)
{
    EkRecordingEngine rig(0);
    const uint32_t id = addTimeline(rig);
    ASSERT_TRUE(rig.engine->seekTimeline(id, 2000000, 3, size(640, 360), 5));
    ASSERT_TRUE(rig.engine->seekTimeline(id, kDuration, 3, size(640, 360), 0));
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineSeeking);
    EXPECT_EQ(rig.linesOf("state"), Lines{"state 4"});
    EXPECT_EQ(rig.linesOf("video processor"), Lines{"video processor event 1002"});
    EXPECT_EQ(rig.linesOf("video source"), (Lines{"video source seek 1 2000000 3 640 5",
                                                  "video source seek 1 9000000 3 640 0"}));
    EXPECT_EQ(rig.engine->findEngineTimeline(id)->getCurrentStreamTime(), kDuration);
    rig.engine->stop(0);
    expectDefaultPipeline(*rig.engine);
}

// An export's start is moved back to a whole 1024-sample block: 1000
// microseconds at 48 kHz are 48 samples, so it starts at 0; a second is
// 48000 samples, 46 whole blocks. The export
// keeps half the frames in flight and starts writer, processor, source
// and audio source; its request stays as the last compile request.
TEST_F(EkEngineRequestsTest, CompileStartsOnAWholeAudioBlock)
{
    struct Case {
        int64_t start;
        uint32_t flags;
        const char* writer;
        const char* source;
    };
    const Case cases[] = {
        {1000, 0, "file writer start out.mp4 0 5000000 48000 0",
         "video source event 1011 1 0 5000000 64 fps 24"},
        {1000000, EkCompileSourceFlags96, "file writer start out.mp4 981333 5000000 48000 256",
         "video source event 1011 1 981333 5000000 96 fps 24"},
        {0, EkCompileSourceFlags2112 | EkCompileSingleFrame,
         "file writer start out.mp4 0 5000000 48000 49152",
         "video source event 1011 1 0 5000000 2112 fps 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        EkRecordingEngine rig(0);
        const uint32_t id = addTimeline(rig);
        EkVariantMap configuration{{CEkString("video-bitrate"), CEkVariant(4000000)}};
        ASSERT_TRUE(rig.engine->compileTimeline(id, c.start, 5000000, CEkString("out.mp4"),
                                                size(1280, 720), {24, 1}, configuration, c.flags));
        EXPECT_EQ(rig.engine->state(), EkStreamingEngineCompiling);
        EXPECT_EQ(rig.engine->pipelineDepth(), (c.flags & EkCompileSingleFrame) ? 1 : 3);
        EXPECT_EQ(rig.linesOf("file writer"), Lines{c.writer});
        EXPECT_EQ(rig.linesOf("video source"), Lines{c.source});
        EXPECT_EQ(rig.linesOf("video processor"), Lines{"video processor event 1002"});
        const std::string audioStart = c.start == 1000000 ? "981333" : "0";
        EXPECT_EQ(rig.linesOf("audio source"),
                  Lines{"audio source event 1002 1 " + audioStart + " 5000000"});
        const auto* last = rig.engine->stateManager()->lastCompileRequest();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->configuration.at(CEkString("video-bitrate")).toInt(), 4000000);
        rig.engine->stop(0);
        expectDefaultPipeline(*rig.engine);
    }
}

// Every refusal logs its own critical line and leaves the engine stopped.
TEST_F(EkEngineRequestsTest, RefusalTexts)
{
    EkRecordingEngine rig(0);
    const uint32_t id = addTimeline(rig);
    const uint32_t emptyId = rig.engine->nextTimelineId();
    CEkEngineTimeline empty(size(640, 360), {25, 1}, 1, 48000, 2, nullptr);
    ASSERT_TRUE(rig.engine->addEngineTimeline(&empty, emptyId));
    CEkStreamingEngine& engine = *rig.engine;
    const SEkVideoResolution res = size(640, 360);
    const CEkString path("out.mp4");
    struct Case {
        const char* message;
        std::function<bool()> request;
    };
    const Case cases[] = {
        {"Invalid timeline id=42",
         [&] { return engine.playbackTimeline(42, 0, -1, 0, res, 0, nullptr, 0); }},
        {"Timeline is empty!",
         [&] { return engine.playbackTimeline(emptyId, 0, -1, 0, res, 0, nullptr, 0); }},
        {"start time out of bound!",
         [&] { return engine.playbackTimeline(id, -1, -1, 0, res, 0, nullptr, 0); }},
        {"start time out of bound!",
         [&] { return engine.playbackTimeline(id, kDuration, -1, 0, res, 0, nullptr, 0); }},
        {"end time is less than or equal to start time!",
         [&] { return engine.playbackTimeline(id, 500, 500, 0, res, 0, nullptr, 0); }},
        {"Invalid timeline id=42", [&] { return engine.seekTimeline(42, 0, 0, res, 0); }},
        {"timestamp out of bound!", [&] { return engine.seekTimeline(id, -1, 0, res, 0); }},
        {"timestamp out of bound!",
         [&] { return engine.seekTimeline(id, kDuration + 1, 0, res, 0); }},
        {"Empty AV file path!",
         [&] {
             return engine.compileTimeline(id, 0, -1, CEkString(), res, {25, 1}, {}, 0);
         }},
        {"Invalid timeline id=42",
         [&] {
             return engine.compileTimeline(42, 0, -1, path, res, {25, 1}, {}, 0);
         }},
        {"start time out of bound!",
         [&] {
             return engine.compileTimeline(id, kDuration + 100000, -1, path, res, {25, 1}, {}, 0);
         }},
        {"start time out of bound!",
         [&] {
             return engine.compileTimeline(emptyId, 0, 1000, path, res, {25, 1}, {}, 0);
         }},
        {"end time is less than or equal to start time!",
         [&] {
             return engine.compileTimeline(id, 1000, 0, path, res, {25, 1}, {}, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << ": " << c.message);
        EkLogCapture log;
        EXPECT_FALSE(c.request());
        EXPECT_EQ(log.messages(), Lines{std::string(c.message) + "\n"});
        EXPECT_EQ(engine.state(), EkStreamingEngineStopped);
    }
    EXPECT_TRUE(rig.linesOf("state").empty());
}

// Requests made from a report delivered while a stop is being finished are
// refused: the stop would run inside itself.
TEST_F(EkEngineRequestsTest, RequestsRefusedWhileStopping)
{
    struct RequestingCallback : EkRecordingEngineCallback {
        using EkRecordingEngineCallback::EkRecordingEngineCallback;
        CEkStreamingEngine* engine = nullptr;
        uint32_t id = 0;
        void onPlaybackStopped(uint32_t) override
        {
            const SEkVideoResolution res;
            EXPECT_FALSE(engine->playbackTimeline(id, 0, -1, 0, res, 0, nullptr, 0));
            EXPECT_FALSE(engine->seekTimeline(id, 0, 0, res, 0));
            EXPECT_FALSE(
                engine->compileTimeline(id, 0, -1, CEkString("a.mp4"), res, {25, 1}, {}, 0));
        }
    };
    EkRecordingEngine rig(0);
    RequestingCallback callback(rig.journal);
    callback.engine = rig.engine.get();
    callback.id = addTimeline(rig);
    rig.engine->setCallback(&callback);
    ASSERT_TRUE(rig.engine->playbackTimeline(callback.id, 0, -1, 0, size(640, 360), 0, nullptr, 0));
    EkLogCapture log;
    rig.engine->stop(0);
    const std::string seeking =
        "You can't seek timeline while streaming engine is being stopped!\n";
    EXPECT_EQ(log.messages(),
              (Lines{seeking, seeking,
                     "You can't compile timeline while streaming engine is being stopped!\n"}));
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
}

// With asynchronous stops, three playbacks made during one stop leave only
// the last, which runs when the stop ends.
TEST_F(EkEngineRequestsTest, OnlyTheLastOfThreePendingPlaybacksRuns)
{
    EkRecordingEngine rig(EkEngineFlagAsyncStop);
    const uint32_t id = addTimeline(rig);
    ASSERT_TRUE(rig.engine->seekTimeline(id, 0, 0, size(640, 360), 0));
    rig.videoSource.closeGate();
    for (int64_t start : {1000000, 2000000, 3000000}) {
        ASSERT_TRUE(rig.engine->playbackTimeline(id, start, -1, 0, size(640, 360), 0, nullptr, 0));
        if (start == 1000000) {
            ASSERT_TRUE(rig.videoSource.requestArrived.wait());
        }
        EXPECT_EQ(rig.engine->state(), EkStreamingEngineSeeking);
    }
    rig.videoSource.openGate();
    pumpUntilAsyncStopEnds(*rig.engine);
    EXPECT_EQ(rig.engine->state(), EkStreamingEnginePlayback);
    EXPECT_EQ(rig.linesOf("output start"), Lines{"output start 1 3000000"});
    EXPECT_EQ(rig.linesOf("video source event"),
              Lines{"video source event 1011 1 3000000 9000000 0 fps 30"});
    EXPECT_EQ(rig.linesOf("state"), (Lines{"state 4", "state 3"}));
    rig.engine->stop(0);
    expectDefaultPipeline(*rig.engine);
}

// An explicit asynchronous stop while a seek waits lets the seek run, then
// stops again with the stop's flags.
TEST_F(EkEngineRequestsTest, PendingSeekRunsThenStopsAgain)
{
    EkRecordingEngine rig(EkEngineFlagAsyncStop);
    const uint32_t id = addTimeline(rig);
    ASSERT_TRUE(rig.engine->playbackTimeline(id, 0, -1, 0, size(640, 360), 0, nullptr, 0));
    rig.videoSource.closeGate();
    ASSERT_TRUE(rig.engine->seekTimeline(id, 500000, 2, size(640, 360), 0));
    ASSERT_TRUE(rig.videoSource.requestArrived.wait());
    rig.engine->stop(EkStopAsync | EkStopInterrupt);
    const auto* pending = rig.engine->stateManager()->pendingRequest();
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(pending->stopAfter);
    rig.videoSource.openGate();
    // The first stop ends and the seek runs; the second stop is then under way.
    while (rig.linesOf("video source seek").empty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    pumpUntilAsyncStopEnds(*rig.engine);

    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
    EXPECT_EQ(rig.linesOf("video source seek"), Lines{"video source seek 1 500000 2 640 0"});
    EXPECT_EQ(rig.linesOf("video source stop"),
              (Lines{"video source stop 0", "video source stop 6 interrupted"}));
    // Only the explicit stop reports its state change.
    EXPECT_EQ(rig.linesOf("state"), (Lines{"state 3", "state 4", "state 0"}));
    EXPECT_EQ(rig.engine->stateManager()->pendingRequest(), nullptr);
    expectDefaultPipeline(*rig.engine);
}
