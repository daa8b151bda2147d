#include "engine/streaming/livewindow/EkLiveWindowContainerQt.h"

#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/processor/EkVideoFrameSynchronizer.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"
#include "tests/engine/streaming/livewindow/EkLiveWindowTestSupport.h"
#include "tests/support/EkEventLoopWait.h"

#include <QImage>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// How long a wait for the engine's threads may take before the test goes on
// to fail on what it finds.
constexpr int kWaitLimitMs = 60000;

// Holds the thread of an object (the synchroniser's) until opened.
class CThreadGate : public CEkObject {
public:
    static constexpr uint16_t kType = 60001;
    explicit CThreadGate(CEkThread* thread) { moveToThread(thread); }
    // Blocks the thread at its next event.
    void close() { postEvent(this, new CEkEvent(kType)); }
    void open() { m_open.set(); }
    // Returns once the thread has handled everything posted before.
    void flush()
    {
        m_open.set();
        CEkSyncEvent done;
        m_done = &done;
        postEvent(this, new CEkEvent(kType + 1));
        done.wait();
    }

protected:
    void customEvent(CEkEvent* event) override
    {
        if (event->type() == kType)
            m_open.wait();
        else
            m_done.load()->set();
    }

private:
    CEkSyncEvent m_open{true, false};
    std::atomic<CEkSyncEvent*> m_done{nullptr};
};

// A GPU frame whose texture lookup, the first one off the GUI thread,
// waits for a signal: the synchroniser is then held inside its fence wait.
class CHeldFenceFrame final : public IEkVideoFrame {
public:
    explicit CHeldFenceFrame(IEkVideoFrame* frame) : m_frame(frame) {}
    ~CHeldFenceFrame() { m_frame->Release(); }

    CEkSyncEvent waiting{true, false};
    CEkSyncEvent release{true, false};
    int32_t references() const { return m_references.load(); }

    EkResult QueryInterface(const SEkGuid& id, void** object) override
    {
        return m_frame->QueryInterface(id, object);
    }
    uint32_t AddRef() override { return uint32_t(++m_references); }
    uint32_t Release() override { return uint32_t(--m_references); }
    int32_t GetPixelFormat() override { return m_frame->GetPixelFormat(); }
    int32_t GetMemoryLocation() override { return m_frame->GetMemoryLocation(); }
    EkResult GetImagePosition(SEkImagePosition* p) override { return m_frame->GetImagePosition(p); }
    EkResult GetPixelAspectRatio(SEkRational* r) override
    {
        return m_frame->GetPixelAspectRatio(r);
    }
    EkResult GetProxyScale(SEkRational* s) override { return m_frame->GetProxyScale(s); }
    EkResult SetDisplayRotation(int32_t turns) override
    {
        return m_frame->SetDisplayRotation(turns);
    }
    int32_t GetDisplayRotation() override { return m_frame->GetDisplayRotation(); }
    EkResult GetHostPlanes(SEkImagePlanes* planes) override
    {
        return m_frame->GetHostPlanes(planes);
    }
    CXraTexture* GetTexture() override
    {
        if (QThread::currentThread() != qApp->thread() && !m_held.exchange(true)) {
            waiting.set();
            release.wait();
        }
        return m_frame->GetTexture();
    }
    EkResult SetTimestamp(int64_t t) override { return m_frame->SetTimestamp(t); }
    int64_t GetTimestamp() override { return m_frame->GetTimestamp(); }
    EkResult SetAuxValue(int64_t v) override { return m_frame->SetAuxValue(v); }
    int64_t GetAuxValue() override { return m_frame->GetAuxValue(); }
    void SetAttribute(const char* name, const CEkVariant& v) override
    {
        m_frame->SetAttribute(name, v);
    }
    CEkVariant GetAttribute(const char* name) override { return m_frame->GetAttribute(name); }
    EkResult SetArbitraryData(const SEkGuid& id, IUnknown* o) override
    {
        return m_frame->SetArbitraryData(id, o);
    }
    EkResult GetArbitraryData(const SEkGuid& id, IUnknown** o) override
    {
        return m_frame->GetArbitraryData(id, o);
    }

private:
    IEkVideoFrame* const m_frame;
    std::atomic<int32_t> m_references{1};
    std::atomic<bool> m_held{false};
};

class CSeekRecorder : public CEkDummyStreamingContextCallback {
public:
    void onSeekingTimelinePosition(CEkProjTimeline* timeline, int64_t streamTime) override
    {
        seekTimeline = timeline;
        seekTime = streamTime;
    }
    CEkProjTimeline* seekTimeline = nullptr;
    int64_t seekTime = -1;
};

// A context with its engine, made under the X server, closed at the end.
class EkLiveWindowChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EkInLiveWindowChild())
            GTEST_SKIP() << "run under Xvfb by EkLiveWindowContainerTest";
        EkLiveWindowApplication();
        m_context = CEkStreamingContext::init({}, 0x40);
        ASSERT_NE(m_context, nullptr);
        ASSERT_NE(m_context->frameSynchronizer(), nullptr);
        m_maker = std::make_unique<CEkFrameMakerThread>();
        ASSERT_TRUE(m_maker->ready());
    }
    void TearDown() override
    {
        if (!EkInLiveWindowChild())
            return;
        closeContext();
        m_maker.reset();
    }

    // A container registered for the widget as a connection would.
    CEkLiveWindowContainer* connect(CEkLiveWindowWidget* widget)
    {
        CEkLiveWindowContainer* container =
            createLiveWindowContainer(m_context, EkLiveWindowConnectionTimeline, widget);
        m_context->liveWindowIdMap().insert(container->liveWindowId(), container);
        return container;
    }
    void disconnect(CEkLiveWindowContainer* container)
    {
        m_context->liveWindowIdMap().erase(container->liveWindowId());
        delete container;
    }
    // The id of the widget's container: ids are handed out one by one from 1.
    uint32_t liveWindowIdOf(CEkLiveWindowWidget* widget)
    {
        const CEkLiveWindowIdMap::ReadLock lock = m_context->liveWindowIdMap().readLock();
        for (uint32_t id = 1; id < 10000; ++id) {
            CEkLiveWindowContainer* container = m_context->liveWindowIdMap().find(id);
            if (container && container->widget() == widget)
                return id;
        }
        return 0;
    }
    // Delivers GUI events until the widget shows the stream time.
    static void waitForFrame(CEkLiveWindowWidget& widget, int64_t streamTime)
    {
        EkProcessEventsUntil([&] { return widget.videoFrameStreamTime() == streamTime; },
                             kWaitLimitMs);
    }
    // Made on first use; deleted on the synchroniser's thread with it.
    CThreadGate* gate()
    {
        if (!m_gate)
            m_gate = new CThreadGate(m_context->frameSynchronizer()->thread());
        return m_gate;
    }
    void closeContext()
    {
        if (m_gate)
            m_gate->deleteLater();
        m_gate = nullptr;
        CEkStreamingContext::close();
    }

    CEkStreamingContext* m_context = nullptr;
    std::unique_ptr<CEkFrameMakerThread> m_maker;
    CThreadGate* m_gate = nullptr;
};

QRgb centrePixel(CEkLiveWindowWidget& widget)
{
    const QImage image = widget.grabFramebuffer();
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

// The preview's first frame: a frame cleared on an engine thread and handed
// to the engine while it seeks appears in the connected widget, the seek
// position reaches the application, and a frame for a live window without
// container is marked and dropped.
TEST_F(EkLiveWindowChild, SeekFrameReachesTheConnectedWidget)
{
    CSeekRecorder recorder;
    m_context->setCallback(&recorder);
    CEkProjTimeline* timeline = nullptr;
    SEkVideoResolution video;
    video.imageWidth = 640;
    video.imageHeight = 360;
    ASSERT_TRUE(m_context->createTimeline(video, {30, 1}, {48000, 1, 2}, &timeline, 0));
    CEkLiveWindowWidget widget;
    widget.resize(320, 180);
    widget.show();
    ASSERT_TRUE(m_context->connectTimelineWithLiveWindow(timeline, &widget));
    const int32_t id = m_context->ensureEngineTimeline(timeline);
    ASSERT_GT(id, 0);
    CEkStreamingEngine* engine = m_context->engine();
    CEkStreamingTimeline* engineTimeline = engine->findEngineTimeline(uint32_t(id));
    ASSERT_TRUE(m_context->seekTimeline(timeline, 0, CEkStreamingContext::ProxyModeFull, 0));
    ASSERT_EQ(engine->state(), uint32_t(EkStreamingEngineSeeking));
    const uint32_t liveWindowId = liveWindowIdOf(&widget);
    ASSERT_NE(liveWindowId, 0u);
    // The seek itself renders the empty timeline black at 0 on the engine's
    // threads. Had that frame and its position come after the one handed
    // over below, they would have replaced it: wait for them first.
    ASSERT_TRUE(EkProcessEventsUntil([&] { return recorder.seekTime == 0; }, kWaitLimitMs));

    IEkVideoFrame* frame = m_maker->makeFrame(640, 360, {1.0f, 0.5f, 0.0f, 1.0f});
    m_maker->run([&] {
        engine->onVideoFrameProcessed(frame, 40000, engineTimeline, liveWindowId, nullptr, 0,
                                      nullptr);
    });
    waitForFrame(widget, 40000);
    const QRgb centre = centrePixel(widget);
    EXPECT_EQ(qRed(centre), 255);
    EXPECT_NEAR(qGreen(centre), 128, 1);
    EXPECT_EQ(qBlue(centre), 0);
    ASSERT_TRUE(EkProcessEventsUntil([&] { return recorder.seekTime == 40000; }, kWaitLimitMs));
    EXPECT_EQ(recorder.seekTimeline, timeline);

    IEkVideoFrame* stray = m_maker->makeFrame(16, 16, {0.0f, 0.0f, 1.0f, 1.0f});
    m_maker->run([&] {
        engine->onVideoFrameProcessed(stray, 80000, engineTimeline, liveWindowId + 1000, nullptr, 0,
                                      nullptr);
    });
    EXPECT_EQ(stray->GetAttribute("lw-owner").toPointer(), static_cast<void*>(m_context));
    gate()->flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.videoFrameStreamTime(), 40000);
    EXPECT_EQ(stray->Release(), 0u);
    m_context->stop(0);
    widget.clearVideoFrame();
    frame->Release();
    m_context->setCallback(nullptr);
    m_context->removeTimeline(timeline);
    timeline->release();
}

// Only the newest frame counts: of two frames parked before the synchroniser
// runs, the first is released and only the second reaches the widget.
TEST_F(EkLiveWindowChild, OnlyTheNewestParkedFrameReachesTheWidget)
{
    CEkLiveWindowWidget widget;
    widget.resize(64, 64);
    widget.show();
    CEkLiveWindowContainer* container = connect(&widget);
    IEkVideoFrame* first = m_maker->makeFrame(32, 32, {1.0f, 0.0f, 0.0f, 1.0f});
    IEkVideoFrame* second = m_maker->makeFrame(32, 32, {0.0f, 1.0f, 0.0f, 1.0f});

    gate()->close();
    container->deliverVideoFrame(first, 1, nullptr);
    container->deliverVideoFrame(second, 2, nullptr);
    container->deliverVideoFrame(nullptr, 3, nullptr);
    EXPECT_TRUE(container->hasPendingFrame());
    EXPECT_EQ(first->AddRef(), 2u) << "the container let the first frame go";
    first->Release();
    gate()->flush();
    EXPECT_FALSE(container->hasPendingFrame());
    waitForFrame(widget, 2);
    EXPECT_FALSE(container->hasReadyFrame());
    EXPECT_EQ(qGreen(centrePixel(widget)), 255);

    disconnect(container);
    EXPECT_EQ(widget.ownerContext(), nullptr);
    widget.clearVideoFrame();
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);
}

// A container removed while the synchroniser waits on its frame's fence:
// the frame is released and nothing is posted for the gone container.
TEST_F(EkLiveWindowChild, ContainerRemovedDuringTheFenceWaitGetsNothing)
{
    auto widget = std::make_unique<CEkLiveWindowWidget>();
    CEkLiveWindowContainer* container = connect(widget.get());
    CHeldFenceFrame held(m_maker->makeFrame(32, 32, {1.0f, 1.0f, 1.0f, 1.0f}));
    container->deliverVideoFrame(&held, 7, nullptr);
    held.waiting.wait();
    disconnect(container);
    held.release.set();
    gate()->flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(held.references(), 1);
    EXPECT_EQ(widget->videoFrameStreamTime(), 0);
    widget.reset();
}

// Widgets, containers and the context go while frames are still parked,
// ready or shown: nothing is left behind or used after its end.
TEST_F(EkLiveWindowChild, TeardownWithFramesInFlight)
{
    std::vector<std::unique_ptr<CEkLiveWindowWidget>> widgets;
    for (int i = 0; i < 3; ++i) {
        widgets.push_back(std::make_unique<CEkLiveWindowWidget>());
        widgets.back()->resize(48, 48);
        widgets.back()->show();
    }
    std::vector<CEkLiveWindowContainer*> containers;
    for (auto& widget : widgets)
        containers.push_back(connect(widget.get()));
    IEkVideoFrame* frame = m_maker->makeFrame(32, 32, {0.0f, 0.0f, 1.0f, 1.0f});
    frame->SetAttribute("lw-owner", CEkVariant(static_cast<void*>(m_context)));
    containers[0]->deliverVideoFrame(frame, 5, nullptr);
    waitForFrame(*widgets[0], 5);
    gate()->close();
    containers[1]->deliverVideoFrame(frame, 6, nullptr);
    containers[2]->deliverVideoFrame(frame, 7, nullptr);

    // The first widget goes with its frame shown, the second with its frame
    // parked; the context drops the third widget's frame when it closes.
    disconnect(containers[0]);
    widgets[0].reset();
    disconnect(containers[1]);
    widgets[1].reset();
    gate()->open();
    waitForFrame(*widgets[2], 7);
    disconnect(containers[2]);
    closeContext();
    EXPECT_EQ(widgets[2]->videoFrameStreamTime(), 7);
    EXPECT_EQ(frame->Release(), 0u);
    widgets[2].reset();
}

TEST(EkLiveWindowContainerTest, UnderXvfb)
{
    EkRunLiveWindowChildren("EkLiveWindowChild.*", 4);
}
