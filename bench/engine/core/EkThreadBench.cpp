// Thread runtime work done by the engine (_Ek) beside the same work done by Qt
// (_Qt); EkBenchMain prints the ratios.
#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/thread/EkRunnable.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/core/thread/EkThreadPool.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

constexpr int kEvents = 1000000;
// The submit loops and UnitCount::left both start from this number, so the countdown ends exactly
// with the last unit. Changing one without the other would leave the submitter waiting or release
// it early.
constexpr int kRunnables = 100000;
// 1000 is QEvent::User, the lowest type that Qt hands to customEvent(). The engine side also uses
// 1001, for the probe that EkCounter answers instead of counting.
constexpr int kEventType = 1000;

void ensureApplication()
{
    // QCoreApplication keeps a reference to argc and the argv pointer for its whole life, and this
    // one is never deleted, so the three variables are static rather than locals that die on
    // return.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Counts the events it receives; the last one of a round signals the poster.
class EkCounter : public CEkObject {
public:
    // The poster writes expected while the counter lives on the worker thread, hence the atomic.
    // The plain received is incremented by the worker and reset by the poster, which is only
    // allowed between rounds, once the worker has answered.
    std::atomic<int> expected{0};
    int received = 0;
    CEkSyncEvent done;

protected:
    void customEvent(CEkEvent* event) override
    {
        // The probe returns before the count below, so it never shifts received. The cast relies
        // on type 1001 being posted only as a CEkReplyEvent, as both engine benchmarks do.
        if (event->type() == kEventType + 1) {
            static_cast<CEkReplyEvent*>(event)->reply();
            return;
        }
        // The equality holds once per round: received climbs from 1 to 1,000,000 and only the last
        // event sets done. If received were not reset, the next round would go past expected
        // without a signal.
        if (++received == expected.load(std::memory_order_relaxed))
            done.set();
    }
};

class QtCounter : public QObject {
public:
    std::atomic<int> expected{0};
    int received = 0;
    CEkSyncEvent done;

protected:
    // This side has no probe branch, because the blocking invokeMethod() call reaches the object
    // as a meta-call event and does not pass through customEvent().
    void customEvent(QEvent*) override
    {
        if (++received == expected.load(std::memory_order_relaxed))
            done.set();
    }
};

void PostEvents_Ek(benchmark::State& state)
{
    CEkThread thread;
    auto* counter = new EkCounter;
    counter->moveToThread(&thread);
    thread.start();
    for (auto _ : state) {
        // The reply event holds the address of this local, so the wait below must finish before
        // the iteration's scope ends.
        CEkSyncEvent idle;
        CEkObject::postEvent(counter, new CEkReplyEvent(kEventType + 1, &idle));
        idle.wait();
        counter->received = 0; // the worker is idle: no event is in flight
        counter->expected = kEvents;
        for (int i = 0; i < kEvents; ++i)
            CEkObject::postEvent(counter, new CEkEvent(kEventType));
        counter->done.wait();
    }
    counter->deleteLater();
    thread.quit();
    thread.wait();
}

void PostEvents_Qt(benchmark::State& state)
{
    ensureApplication();
    QThread thread;
    auto* counter = new QtCounter;
    counter->moveToThread(&thread);
    thread.start();
    for (auto _ : state) {
        // The blocking call returns once the worker has run the empty lambda, which queues behind
        // events posted earlier, so received can then be reset. It would deadlock if made from the
        // counter's own thread.
        QMetaObject::invokeMethod(
            counter, [] {}, Qt::BlockingQueuedConnection);
        counter->received = 0;
        counter->expected = kEvents;
        // Qt takes ownership of a posted event and deletes it after delivery, so each one needs
        // its own heap allocation. That cost is part of the measured time on both sides.
        for (int i = 0; i < kEvents; ++i)
            QCoreApplication::postEvent(counter, new QEvent(QEvent::Type(kEventType)));
        counter->done.wait();
    }
    // finished is emitted on the worker thread, and Qt handles the deferred deletions there before
    // the thread ends. The connection must exist before quit(), or the counter would not be
    // deleted.
    QObject::connect(&thread, &QThread::finished, counter, &QObject::deleteLater);
    thread.quit();
    thread.wait();
}

void ReplyRoundTrip_Ek(benchmark::State& state)
{
    CEkThread thread;
    auto* counter = new EkCounter;
    counter->moveToThread(&thread);
    thread.start();
    for (auto _ : state) {
        // One iteration is one probe posted and answered, with nothing else queued, so the figure
        // is latency and not throughput.
        CEkSyncEvent answered;
        CEkObject::postEvent(counter, new CEkReplyEvent(kEventType + 1, &answered));
        answered.wait();
    }
    counter->deleteLater();
    thread.quit();
    thread.wait();
}

void ReplyRoundTrip_Qt(benchmark::State& state)
{
    ensureApplication();
    QThread thread;
    auto* receiver = new QObject;
    receiver->moveToThread(&thread);
    thread.start();
    for (auto _ : state)
        QMetaObject::invokeMethod(
            receiver, [] {}, Qt::BlockingQueuedConnection);
    QObject::connect(&thread, &QThread::finished, receiver, &QObject::deleteLater);
    thread.quit();
    thread.wait();
}

// Both pools run the same nearly empty unit; the last one signals the submitter.
struct UnitCount {
    std::atomic<int> left{kRunnables};
    CEkSyncEvent done;
    void finishOne()
    {
        // fetch_sub returns the value before the subtraction, so the unit that sees 1 is the last
        // of the 100,000. acq_rel makes what the other units wrote before their decrement visible
        // to it.
        if (left.fetch_sub(1, std::memory_order_acq_rel) == 1)
            done.set();
    }
};

void Runnables_Ek(benchmark::State& state)
{
    // The pool lives outside the timed loop, so the iterations share it and its construction is
    // not measured.
    CEkThreadPool pool(EkGetIdealThreadCount(), "BenchPool");
    for (auto _ : state) {
        // A fresh count starts again at 100,000. The units hold its address, so the iteration has
        // to wait for them before count goes out of scope.
        UnitCount count;
        for (int i = 0; i < kRunnables; ++i) {
            // The lambda captures nothing and reaches count through the user pointer, whereas the
            // Qt side captures it by reference.
            auto* runnable = new CEkSimpleRunnable(
                [](void* user) -> int32_t {
                    static_cast<UnitCount*>(user)->finishOne();
                    return 0;
                },
                &count);
            pool.start(runnable);
            // The submitter gives up its own reference only after start() has been handed the
            // pointer.
            runnable->release();
        }
        count.done.wait();
    }
}

void Runnables_Qt(benchmark::State& state)
{
    QThreadPool pool;
    // Both pools get the same thread limit, so the ratio compares scheduling cost and not the
    // degree of parallelism.
    pool.setMaxThreadCount(EkGetIdealThreadCount());
    for (auto _ : state) {
        UnitCount count;
        for (int i = 0; i < kRunnables; ++i)
            pool.start(QRunnable::create([&count] { count.finishOne(); }));
        count.done.wait();
    }
}

} // namespace

BENCHMARK(PostEvents_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(PostEvents_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplyRoundTrip_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplyRoundTrip_Qt)->Unit(benchmark::kMicrosecond);
BENCHMARK(Runnables_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(Runnables_Qt)->Unit(benchmark::kMillisecond);
