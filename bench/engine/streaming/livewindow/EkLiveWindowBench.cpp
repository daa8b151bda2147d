// The way of a frame to the preview:
// - Hops: a frame handed to the context (onLiveWindowFrame, as the engine's
//   threads do) until the widget has it on the GUI thread (_Ek), against two
//   bridge posts from another thread delivered on the GUI thread plus one
//   fence wait, each done alone (_Reference); the target is at most 2x.
// - Offered240Hz: frames offered at 240 per second to a widget repainting
//   at 60 Hz for two seconds a round; "rss_growth_percent" (resident memory
//   after the last round over after the first, a warm-up) must stay flat, and "most_pending" and
//   "most_ready" (the most frames a container held in each slot) at most 1.
#include "bench/support/EkPeakMemory.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/streaming/output/EkLiveWindowContainer.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"
#include "tests/engine/streaming/livewindow/EkLiveWindowGpu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A context with its engine and one connected widget, or nothing when no
// X server with EGL is at hand.
struct SPreview {
    // A hidden widget takes frames without painting them.
    explicit SPreview(bool shown)
    {
        EkLiveWindowApplication();
        context = CEkStreamingContext::init({}, 0x40);
        if (!context || !context->frameSynchronizer())
            return;
        maker = std::make_unique<CEkFrameMakerThread>();
        if (!maker->ready())
            return;
        widget = std::make_unique<CEkLiveWindowWidget>();
        widget->resize(320, 180);
        widget->setVisible(shown);
        container =
            createLiveWindowContainer(context, EkLiveWindowConnectionTimeline, widget.get());
        context->liveWindowIdMap().insert(container->liveWindowId(), container);
    }
    ~SPreview()
    {
        if (container) {
            context->liveWindowIdMap().erase(container->liveWindowId());
            delete container;
        }
        widget.reset();
        CEkStreamingContext::close();
        maker.reset();
    }
    // False, with the benchmark skipped, without an X server with EGL.
    bool usable(benchmark::State& state) const
    {
        if (!container)
            state.SkipWithError("no X server with EGL");
        return container != nullptr;
    }
    void waitForFrame(int64_t streamTime)
    {
        while (widget->videoFrameStreamTime() != streamTime)
            QCoreApplication::processEvents();
    }

    CEkStreamingContext* context = nullptr;
    std::unique_ptr<CEkLiveWindowWidget> widget;
    CEkLiveWindowContainer* container = nullptr;
    std::unique_ptr<CEkFrameMakerThread> maker;
};

// Counts bridge deliveries on the GUI thread.
class CCountingHandler : public CEkPlatformEventHandler {
public:
    void onEvent(CEkEvent*) override { ++delivered; }
    std::atomic<int64_t> delivered{0};
};

// A fresh fenced frame for each round, made outside the timing.
IEkVideoFrame* pausedFrame(benchmark::State& state, SPreview& preview)
{
    state.PauseTiming();
    IEkVideoFrame* frame = preview.maker->makeFrame(320, 180, {0.2f, 0.4f, 0.6f, 1.0f});
    state.ResumeTiming();
    return frame;
}

void BM_LiveWindowHops_Ek(benchmark::State& state)
{
    SPreview preview(false);
    if (!preview.usable(state))
        return;
    const uint32_t id = preview.container->liveWindowId();
    int64_t time = 0;
    for (auto _ : state) {
        IEkVideoFrame* frame = pausedFrame(state, preview);
        preview.context->onLiveWindowFrame(frame, ++time, id, nullptr);
        preview.waitForFrame(time);
        frame->Release();
    }
    preview.widget->clearVideoFrame();
}

void BM_LiveWindowHops_Reference(benchmark::State& state)
{
    SPreview preview(false);
    if (!preview.usable(state))
        return;
    CCountingHandler handler;
    int64_t posted = 0;
    for (auto _ : state) {
        IEkVideoFrame* frame = pausedFrame(state, preview);
        for (int post = 0; post < 2; ++post) {
            // Posted from another thread, as the synchroniser posts.
            preview.maker->run(
                [&] { CEkPlatformEventHandler::postEvent(&handler, new CEkEvent(1001)); });
            ++posted;
            while (handler.delivered.load() != posted)
                QCoreApplication::processEvents();
        }
        EkWaitVideoFrameSyncObject(frame);
        frame->Release();
    }
}

void BM_Offered240Hz(benchmark::State& state)
{
    SPreview preview(true);
    if (!preview.usable(state))
        return;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, preview.widget.get(),
                     [&] { preview.widget->repaint(); });
    repaint.start(1000 / 60);
    long rssBefore = 0, rssAfter = 0;
    int mostPending = 0, mostReady = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread offer([&] {
            for (int i = 0; i < 480; ++i) {
                IEkVideoFrame* frame = preview.maker->makeFrame(640, 360, {0.1f, 0.2f, 0.3f, 1.0f});
                preview.context->onLiveWindowFrame(frame, i + 1, preview.container->liveWindowId(),
                                                   nullptr);
                frame->Release();
                std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 240));
            }
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents();
            mostPending = std::max(mostPending, int(preview.container->hasPendingFrame()));
            mostReady = std::max(mostReady, int(preview.container->hasReadyFrame()));
        }
        offer.join();
        QCoreApplication::processEvents();
        rssAfter = EkStatusKilobytes("VmRSS:");
        if (rssBefore == 0)
            rssBefore = rssAfter;
    }
    preview.widget->clearVideoFrame();
    state.counters["rss_growth_percent"] = 100.0 * double(rssAfter - rssBefore) / double(rssBefore);
    state.counters["most_pending"] = mostPending;
    state.counters["most_ready"] = mostReady;
}

} // namespace

BENCHMARK(BM_LiveWindowHops_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveWindowHops_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Offered240Hz)->Unit(benchmark::kMillisecond)->Iterations(5);
