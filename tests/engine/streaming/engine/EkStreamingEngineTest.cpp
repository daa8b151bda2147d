#include "engine/streaming/engine/EkStreamingEngine.h"

#include "engine/media/web/EkWebReaderManager.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/engine/streaming/EkStreamingTestTimeline.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

class EkStreamingEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        ASSERT_TRUE(EkEnsureQtEventHandler());
    }
};

} // namespace

TEST_F(EkStreamingEngineTest, StateWordCarriesTheSubState)
{
    EkRecordingEngine rig(0);
    rig.engine->setState(EkStreamingEngineSeeking, 2, true);
    uint32_t subState = 0;
    EXPECT_EQ(rig.engine->getState(&subState), EkStreamingEngineSeeking);
    EXPECT_EQ(subState, 2u);
    // Only a changed state value is reported.
    rig.engine->setState(EkStreamingEngineSeeking, 0, true);
    EXPECT_EQ(rig.journal.lines(), (std::vector<std::string>{"state 4"}));
}

// Registered timelines are found by id, removed after a stop, and an
// unknown id only logs.
TEST_F(EkStreamingEngineTest, TimelineRegistry)
{
    EkRecordingEngine rig(0);
    EkLogCapture log;
    const std::vector<QJsonObject> cases = EkLoadTimelineCases("timelines.json");
    CTestTimeline timeline(cases[0]);
    timeline.applyOps();

    const uint32_t id = rig.engine->nextTimelineId();
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(rig.engine->nextTimelineId(), 2u);
    EXPECT_FALSE(rig.engine->addEngineTimeline(nullptr, id));
    ASSERT_TRUE(rig.engine->addEngineTimeline(&timeline.description(), id));
    ASSERT_NE(rig.engine->findEngineTimeline(id), nullptr);
    EXPECT_EQ(rig.engine->findEngineTimeline(id)->duration(), timeline.compile()->duration());

    rig.engine->removeEngineTimeline(99);
    EXPECT_TRUE(log.contains("Try to destory invalid timeline!"));
    EXPECT_NE(rig.engine->findEngineTimeline(id), nullptr);

    rig.engine->setState(EkStreamingEnginePlayback, 0, false);
    rig.engine->removeEngineTimeline(id);
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
    EXPECT_EQ(rig.engine->findEngineTimeline(id), nullptr);
}

// A report delivered while a stop is being finished may not remove a
// timeline: the stop would run inside itself.
TEST_F(EkStreamingEngineTest, TimelineRemovalRefusedDuringStop)
{
    struct RemovingCallback : EkRecordingEngineCallback {
        using EkRecordingEngineCallback::EkRecordingEngineCallback;
        CEkStreamingEngine* engine = nullptr;
        void onCompileCompleted(uint32_t id, bool, int32_t, const CEkString&, int32_t) override
        {
            engine->removeEngineTimeline(id);
        }
    };
    EkRecordingEngine rig(0);
    EkLogCapture log;
    RemovingCallback callback(rig.journal);
    callback.engine = rig.engine.get();
    rig.engine->setCallback(&callback);
    const std::vector<QJsonObject> cases = EkLoadTimelineCases("timelines.json");
    CTestTimeline timeline(cases[0]);
    timeline.applyOps();
    const uint32_t id = rig.engine->nextTimelineId();
    ASSERT_TRUE(rig.engine->addEngineTimeline(&timeline.description(), id));

    rig.engine->setState(EkStreamingEngineCompiling, 0, false);
    rig.engine->setCurrentIds(id, 0);
    CEkPlatformEventHandler::postEvent(rig.engine.get(),
                                       new CEkStreamingCompileEvent(true, 0, CEkString(), 0));
    rig.engine->stop(0);
    EXPECT_TRUE(
        log.contains("You can't destroy timeline while streaming engine is being stopped!"));
    EXPECT_NE(rig.engine->findEngineTimeline(id), nullptr);
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
    // The engine's teardown visits its timelines' effects through their
    // callbacks, which go with the test's timeline first.
    rig.engine->removeEngineTimeline(id);
}

// Deleting the engine with a playback running stops the components first,
// then asks the video processor to reclaim its resources without waiting.
TEST_F(EkStreamingEngineTest, DeletionStopsFirst)
{
    EkRecordingEngine rig(0);
    rig.engine->setState(EkStreamingEnginePlayback, 0, false);
    rig.engine->setCurrentIds(5, 0);
    rig.engine.reset();
    // Answered after everything queued before it: the reclaim is recorded.
    EkSendStreamingSyncRequest(&rig.videoProcessor, EkStreamingSyncRequestKind::Stop, 9);
    const std::vector<std::string> lines = rig.journal.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "video source+ on ");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"stopped 5", "video processor reclaim 4",
                                        "video processor stop 9"}));
}

// Status 14 comes once per run, however many frames follow; every stop
// starts a new run. Frames presented outside playback report nothing.
TEST_F(EkStreamingEngineTest, FirstFrameReportedOncePerRun)
{
    EkRecordingEngine rig(0);
    IEkVideoFrameAllocator* allocator = nullptr;
    ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &allocator), 0);
    IEkVideoFrame* frame = nullptr;
    ASSERT_EQ(
        allocator->AllocateVideoFrame(0, SEkImagePosition{16, 16, 8, 8}, {1, 1}, {1, 1}, 0, &frame),
        0);
    rig.engine->notifyVideoFramePresented(frame, 10);
    for (uint32_t id : {5u, 6u}) {
        rig.engine->setState(EkStreamingEnginePlayback, 0, false);
        rig.engine->setCurrentIds(id, 0);
        for (int64_t time : {40, 80, 120})
            rig.engine->notifyVideoFramePresented(frame, time);
        rig.engine->notifyVideoFramePresented(nullptr, 160);
        QCoreApplication::processEvents();
        rig.engine->stop(0);
    }
    const std::vector<std::string> expected = {
        "first frame 5", "position 5 40", "position 5 80", "position 5 120", "stopped 5",
        "first frame 6", "position 6 40", "position 6 80", "position 6 120", "stopped 6"};
    std::vector<std::string> reports;
    for (const std::string& line : rig.journal.lines())
        if (line.rfind("first", 0) == 0 || line.rfind("position", 0) == 0 ||
            line.rfind("stopped", 0) == 0)
            reports.push_back(line);
    EXPECT_EQ(reports, expected);
    frame->Release();
    allocator->Release();
}

// Effect contexts free their resources, or only their caches, on the video
// processor's thread; without a processor the engine says so and refuses.
TEST_F(EkStreamingEngineTest, EffectContextCleanupGoesToTheProcessor)
{
    CFakeEffectContext context;
    {
        EkRecordingEngine rig(0);
        EXPECT_TRUE(rig.engine->releaseEffectContextResources(&context));
        EXPECT_TRUE(rig.engine->clearEffectContextCaches(&context));
        EXPECT_EQ(
            rig.linesOf("video processor"),
            (std::vector<std::string>{"video processor event 1006", "video processor event 1006"}));
    }
    EXPECT_EQ(context.references.load(), 1) << "each event held one reference";

    CEkStreamingEngine engine(0, SEkStreamingEngineComponents{});
    EkLogCapture log;
    EXPECT_FALSE(engine.releaseEffectContextResources(&context));
    EXPECT_FALSE(engine.clearEffectContextCaches(&context));
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "Failed to release resources from effect context object since video processor "
                  "is not available!\n",
                  "Failed to clear cached resources from effect context object since video "
                  "processor is not available!\n"}));
}

// A credit taken by a source comes back with the request for the next frame
// or block, which reaches the source as its event.
TEST_F(EkStreamingEngineTest, CreditsComeBackWithTheNextRequest)
{
    EkRecordingEngine rig(0);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(rig.engine->takeVideoCredit());
    EXPECT_FALSE(rig.engine->takeVideoCredit());
    EXPECT_EQ(rig.engine->videoCredits(), 0);
    rig.engine->requestNextVideoFrame();
    EXPECT_EQ(rig.engine->videoCredits(), 1);
    EXPECT_TRUE(rig.engine->takeAudioCredit());
    EXPECT_EQ(rig.engine->audioCredits(), 13);
    rig.engine->requestNextAudioSamples();
    EXPECT_EQ(rig.engine->audioCredits(), 14);
    EXPECT_EQ(rig.linesOf("video source"), std::vector<std::string>{"video source event 1016"});
    EXPECT_EQ(rig.linesOf("audio source"), std::vector<std::string>{"audio source event 1004"});
}

// A synchronous reclaim stops the engine first, then asks the selected
// components in the order video source, audio source, video processor, file
// writer and waits for each.
TEST_F(EkStreamingEngineTest, ReclaimStopsThenAsksTheSelectedComponents)
{
    EkRecordingEngine rig(0);
    rig.engine->setState(EkStreamingEnginePlayback, 0, false);
    rig.engine->reclaimResources(
        EkComponentFileWriter | EkComponentVideoProcessor | EkComponentVideoSource, 2, false);
    EXPECT_EQ(rig.engine->state(), EkStreamingEngineStopped);
    std::vector<std::string> reclaims;
    for (const std::string& line : rig.journal.lines())
        if (line.find(" reclaim ") != std::string::npos)
            reclaims.push_back(line);
    EXPECT_EQ(reclaims,
              (std::vector<std::string>{"video source reclaim 2", "video processor reclaim 2",
                                        "file writer reclaim 2"}));
}

// The engine owns a web reader manager whose waiting status reaches the
// engine's callback on the GUI thread: once when the first reader of a kind
// starts waiting, once when the last one stops.
TEST_F(EkStreamingEngineTest, WebWaitingStatusReachesTheCallback)
{
    EkRecordingEngine rig(0);
    CEkWebReaderManager* manager = rig.engine->webReaderManager();
    ASSERT_NE(manager, nullptr);
    manager->beginWaiting(CEkWebReaderManager::VideoWaiting);
    manager->beginWaiting(CEkWebReaderManager::VideoWaiting);
    manager->endWaiting(CEkWebReaderManager::VideoWaiting);
    manager->endWaiting(CEkWebReaderManager::VideoWaiting);
    manager->beginWaiting(CEkWebReaderManager::AudioWaiting);
    CEkPlatformEventHandler::sendPostedEvents(manager);
    EXPECT_EQ(rig.journal.lines(),
              (std::vector<std::string>{"web waiting 1 1", "web waiting 1", "web waiting 0 1"}));
}
