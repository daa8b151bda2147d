#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"
#include "tests/engine/streaming/context/EkStreamingContextTestSupport.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkLogCapture.h"

#include <chrono>
#include <future>

namespace {

using Lines = std::vector<std::string>;
const char* const kNotConnected = "This timeline has not been connected with a live window!\n";

class EkStreamingContextLiveWindowsTest : public EkStreamingContextFixture {};

// With context flag 0x10 the engine may stop asynchronously (engine flag
// 0x20) when the stop flags ask for it.
class EkStreamingContextAsyncStopTest : public EkStreamingContextFixture {
protected:
    uint32_t extraContextFlags() const override { return 0x10; }
};

std::string rectOf(const SEkRect& rect)
{
    return std::to_string(int(rect.left)) + " " + std::to_string(int(rect.top)) + " " +
           std::to_string(int(rect.right)) + " " + std::to_string(int(rect.bottom));
}

} // namespace

// A widget shows one timeline and a timeline one widget: every new
// connection of either replaces the older one, reconnecting the same pair
// keeps its container, and a null widget disconnects. The container carries
// the timeline's canvas, centred with y up, and loses it on removal.
TEST_F(EkStreamingContextLiveWindowsTest, ConnectionRules)
{
    CEkProjTimeline* first = makeTimeline(1280, 720);
    CEkProjTimeline* second = makeTimeline(640, 360);
    EkStandInWidget& a = widgetA;
    EkStandInWidget& b = widgetB;

    EXPECT_TRUE(context->connectTimelineWithLiveWindow(first, nullptr)) << "nothing to disconnect";
    ASSERT_TRUE(context->connectTimelineWithLiveWindow(first, a.widget()));
    ASSERT_NE(a.container, nullptr);
    CEkLiveWindowContainer* container = a.container;
    const uint32_t firstId = container->liveWindowId();
    EXPECT_EQ(container->timeline(), first);
    EXPECT_EQ(container->connectionKind(), EkLiveWindowConnectionTimeline);
    EXPECT_EQ(container->owner(), context);
    EXPECT_EQ(rectOf(a.canvas), "-640 360 640 -360");
    EXPECT_TRUE(context->connectTimelineWithLiveWindow(first, a.widget()));
    EXPECT_EQ(a.container, container) << "the same pair keeps its container";

    ASSERT_TRUE(context->connectTimelineWithLiveWindow(first, b.widget()));
    EXPECT_EQ(a.container, nullptr);
    ASSERT_NE(b.container, nullptr);
    EXPECT_GT(b.container->liveWindowId(), firstId) << "ids only grow";

    // The widget moves to the second timeline; the first has none now.
    ASSERT_TRUE(context->connectTimelineWithLiveWindow(second, b.widget()));
    EXPECT_EQ(b.container->timeline(), second);
    EXPECT_EQ(rectOf(b.canvas), "-320 180 320 -180");
    EkLogCapture log;
    EXPECT_FALSE(context->seekTimeline(first, 0, CEkStreamingContext::ProxyModeFull, 0));
    EXPECT_EQ(log.messages(), Lines{kNotConnected});

    EXPECT_TRUE(context->connectTimelineWithLiveWindow(second, nullptr));
    EXPECT_EQ(b.container, nullptr);

    // Removal of the live window or of the timeline disconnects both sides.
    ASSERT_TRUE(context->connectTimelineWithLiveWindow(second, a.widget()));
    context->disconnectLiveWindow(a.widget());
    EXPECT_EQ(a.container, nullptr);
    context->removeLiveWindow(nullptr);
    ASSERT_TRUE(context->connectTimelineWithLiveWindow(second, a.widget()));
    EXPECT_TRUE(context->removeTimeline(second));
    EXPECT_EQ(a.container, nullptr);
    EXPECT_TRUE(context->connectTimelineWithLiveWindow(first, a.widget()));
    EXPECT_FALSE(context->connectTimelineWithLiveWindow(second, b.widget()))
        << "a removed timeline has no entry";
    EXPECT_EQ(b.container, nullptr);
}

// Playback and seek need a live window unless a seek asks for none (flag
// 0x80 with the full size); the fitted size needs one even then. A timeline
// the context does not hold is refused without a message.
TEST_F(EkStreamingContextLiveWindowsTest, RequestsWithoutLiveWindow)
{
    CEkProjTimeline* timeline = makeTimeline();
    EkLogCapture log;
    for (int32_t mode :
         {CEkStreamingContext::ProxyModeFull, CEkStreamingContext::ProxyModeFitLiveWindow}) {
        EXPECT_FALSE(context->playbackTimeline(timeline, 0, -1, mode, 0, 0)) << mode;
        EXPECT_FALSE(context->seekTimeline(timeline, 0, mode, 0)) << mode;
    }
    EXPECT_FALSE(context->seekTimeline(timeline, 0, CEkStreamingContext::ProxyModeFitLiveWindow,
                                       CEkStreamingContext::kSeekWithoutLiveWindow));
    EXPECT_EQ(log.messages(), Lines(5, kNotConnected));
    EXPECT_EQ(context->engineTimelineId(timeline), 0) << "refused before the engine timeline";

    log.clear();
    auto* unknown = reinterpret_cast<CEkProjTimeline*>(&log);
    EXPECT_FALSE(context->playbackTimeline(unknown, 0, -1, 0, 0, 0));
    EXPECT_FALSE(context->seekTimeline(unknown, 0, 0, CEkStreamingContext::kSeekWithoutLiveWindow));
    EXPECT_FALSE(context->connectTimelineWithLiveWindow(unknown, nullptr));
    EXPECT_TRUE(log.messages().empty());

    EXPECT_TRUE(context->seekTimeline(timeline, 0, CEkStreamingContext::ProxyModeFull,
                                      CEkStreamingContext::kSeekWithoutLiveWindow));
    EXPECT_EQ(context->getStreamingEngineState(), uint32_t(EkStreamingEngineSeeking));
    EXPECT_GT(context->engineTimelineId(timeline), 0);
    context->stop(0xFF);
    EXPECT_EQ(context->getStreamingEngineState(), uint32_t(EkStreamingEngineStopped));
}

// A connected timeline's requests reach the engine with its engine
// timeline, whatever the proxy mode: the (empty) timeline's playback is the
// engine's to refuse, and its seek runs.
TEST_F(EkStreamingContextLiveWindowsTest, ConnectedRequestsReachTheEngine)
{
    CEkProjTimeline* timeline = makeTimeline();
    EkStandInWidget& widget = widgetA;
    widget.viewWidth = 800;
    widget.viewHeight = 450;
    ASSERT_TRUE(context->connectTimelineWithLiveWindow(timeline, widget.widget()));
    const int32_t modes[] = {CEkStreamingContext::ProxyModeFull,
                             CEkStreamingContext::ProxyModeFitLiveWindow, 7};
    for (int32_t mode : modes) {
        EkLogCapture log;
        EXPECT_FALSE(context->playbackTimeline(timeline, 0, -1, mode, 0, 0)) << mode;
        EXPECT_EQ(log.messages(), Lines{"Timeline is empty!\n"}) << mode;
        EXPECT_GT(context->engineTimelineId(timeline), 0);
        ASSERT_TRUE(context->seekTimeline(timeline, 0, mode, 0)) << mode;
        EXPECT_EQ(context->getStreamingEngineState(), uint32_t(EkStreamingEngineSeeking));
        context->stop(0);
        EXPECT_EQ(context->getStreamingEngineState(), uint32_t(EkStreamingEngineStopped));
    }
}

// A frame for a live window id without container is marked as this
// context's and dropped; a connected live window parks it.
TEST_F(EkStreamingContextLiveWindowsTest, LiveWindowFramesAreMarkedAndRouted)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &allocator), EkOk);
    IEkVideoFrame* frame = nullptr;
    ASSERT_EQ(allocator->AllocateVideoFrame(10, {16, 16, 0, 0}, {1, 1}, {1, 1}, 0, &frame), EkOk);

    context->onLiveWindowFrame(nullptr, 0, 1, nullptr);
    context->onLiveWindowFrame(frame, 40000, 0xFFFFFF, nullptr);
    EXPECT_EQ(frame->GetAttribute("lw-owner").toPointer(), static_cast<void*>(context));

    CEkProjTimeline* timeline = makeTimeline();
    EkStandInWidget& widget = widgetA;
    ASSERT_TRUE(context->connectTimelineWithLiveWindow(timeline, widget.widget()));
    frame->SetAttribute("lw-owner", CEkVariant());
    // The frame travels on towards the widget; with no toolkit events
    // delivered here it stops in the container's ready slot at the latest.
    context->onLiveWindowFrame(frame, 80000, widget.container->liveWindowId(), nullptr);
    EXPECT_EQ(frame->GetAttribute("lw-owner").toPointer(), static_cast<void*>(context));
    EXPECT_GT(frame->Release(), 0u) << "the live window holds it";
    allocator->Release();
}

// The frame path takes only the read lock of the live-window-id map: a
// frame is delivered while another thread holds that lock.
TEST_F(EkStreamingContextLiveWindowsTest, FramePathTakesOnlyTheReadLock)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &allocator), EkOk);
    IEkVideoFrame* frame = nullptr;
    ASSERT_EQ(allocator->AllocateVideoFrame(10, {16, 16, 0, 0}, {1, 1}, {1, 1}, 0, &frame), EkOk);
    CEkProjTimeline* timeline = makeTimeline();
    EkStandInWidget& widget = widgetA;
    ASSERT_TRUE(context->connectTimelineWithLiveWindow(timeline, widget.widget()));
    const uint32_t id = widget.container->liveWindowId();
    std::future<void> delivered;
    {
        const CEkLiveWindowIdMap::ReadLock held = context->liveWindowIdMap().readLock();
        delivered = std::async(std::launch::async,
                               [&] { context->onLiveWindowFrame(frame, 0, id, nullptr); });
        // A writer would wait for the held lock for ever.
        EXPECT_EQ(delivered.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    }
    delivered.wait();
    frame->Release();
    allocator->Release();
}

// stop keeps the caller's flag 0x2 (with 0x1 and 0x4, adding 0x8): 0xFF
// asks for an asynchronous stop, which ends when the engine's report
// arrives on the GUI thread; without 0x2 the stop is done on return.
TEST_F(EkStreamingContextAsyncStopTest, StopKeepsTheCallersLowFlags)
{
    ASSERT_TRUE(context->engine()->flags() & EkEngineFlagAsyncStop);
    CEkProjTimeline* timeline = makeTimeline();
    CEkStreamingEngineStateManager* stateManager = context->engine()->stateManager();

    ASSERT_TRUE(context->seekTimeline(timeline, 0, CEkStreamingContext::ProxyModeFull,
                                      CEkStreamingContext::kSeekWithoutLiveWindow));
    context->stop(0xFF);
    EXPECT_TRUE(stateManager->isAsyncStopRunning());
    ASSERT_TRUE(EkProcessEventsUntil([&] { return !stateManager->isAsyncStopRunning(); }, 60000));
    EXPECT_EQ(context->getStreamingEngineState(), uint32_t(EkStreamingEngineStopped));

    ASSERT_TRUE(context->seekTimeline(timeline, 0, CEkStreamingContext::ProxyModeFull,
                                      CEkStreamingContext::kSeekWithoutLiveWindow));
    context->stop(0xFFFFFFFD);
    EXPECT_FALSE(stateManager->isAsyncStopRunning());
    EXPECT_EQ(context->getStreamingEngineState(), uint32_t(EkStreamingEngineStopped));
}
