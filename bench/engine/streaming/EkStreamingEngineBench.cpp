// The streaming engine's lifecycle costs:
// - SyncStop: one synchronous stop of an engine whose components are idle
//   (four component stop requests, the idle output stage, the delivery of
//   queued reports) (_Ek) against five bare reply-event round trips to five
//   engine threads (_ReplyEvents); the target is at most 1.5x.
// - CreateClose: 200 engine creations and deletions in one process; the
//   "rss_growth_percent" counter (resident memory after the cycles over
//   resident memory after a warm-up) must stay under 1.
#include "bench/support/EkPeakMemory.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The toolkit application the engine's reports and contexts need.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_ek_streaming";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QGuiApplication(argc, argv);
    EkEnsureQtEventHandler();
}

// Answers every reply event at once.
class Answerer : public CEkObject {
protected:
    void customEvent(CEkEvent* event) override { static_cast<CEkReplyEvent*>(event)->reply(); }
};

void BM_SyncStop_Ek(benchmark::State& state)
{
    ensureApplication();
    std::unique_ptr<CEkStreamingEngine> engine(CEkStreamingEngine::create(0));
    if (!engine) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    engine->ensureFileWriter();
    for (auto _ : state) {
        engine->setState(EkStreamingEnginePlayback, 0, false);
        engine->stop(0);
    }
}
BENCHMARK(BM_SyncStop_Ek)->UseRealTime();

void BM_SyncStop_ReplyEvents(benchmark::State& state)
{
    constexpr int kThreads = 5;
    std::vector<std::unique_ptr<CEkThread>> threads;
    std::vector<std::unique_ptr<Answerer>> answerers;
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(std::make_unique<CEkThread>());
        threads.back()->start();
        answerers.push_back(std::make_unique<Answerer>());
        answerers.back()->moveToThread(threads.back().get());
    }
    for (auto _ : state) {
        for (const auto& answerer : answerers) {
            CEkSyncEvent answered;
            CEkObject::postEvent(answerer.get(),
                                 new CEkReplyEvent(EkStreamingSyncRequestEventType, &answered));
            answered.wait();
        }
    }
    for (int i = 0; i < kThreads; ++i) {
        answerers[i]->deleteLater();
        answerers[i].release();
        threads[i]->quit();
        threads[i]->wait();
    }
}
BENCHMARK(BM_SyncStop_ReplyEvents)->UseRealTime();

void BM_CreateClose(benchmark::State& state)
{
    ensureApplication();
    constexpr int kWarmUp = 20;
    constexpr int kCycles = 200;
    const auto cycle = [] {
        std::unique_ptr<CEkStreamingEngine> engine(CEkStreamingEngine::create(0));
        if (engine)
            engine->ensureFileWriter();
        return engine != nullptr;
    };
    for (auto _ : state) {
        for (int i = 0; i < kWarmUp; ++i) {
            if (!cycle()) {
                state.SkipWithError("no OpenGL context");
                return;
            }
        }
        const long before = EkStatusKilobytes("VmRSS:");
        for (int i = 0; i < kCycles; ++i)
            cycle();
        const long after = EkStatusKilobytes("VmRSS:");
        state.counters["rss_growth_percent"] = 100.0 * double(after - before) / double(before);
        state.counters["rss_kib"] = double(after);
    }
}
BENCHMARK(BM_CreateClose)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
