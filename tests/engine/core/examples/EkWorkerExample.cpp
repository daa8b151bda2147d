// The pattern every engine component follows, end to end:
//   - a worker object is created on its owner's thread, moved to a named
//     CEkThread of its own and reached only by posted events;
//   - several producer threads post requests to it; each producer's requests
//     arrive in the order it posted them;
//   - a sender that must block posts a request with a reply and waits;
//   - results for the GUI go through a CEkPlatformEventHandler and arrive on
//     the main thread's Qt event loop, one Qt event per burst;
//   - teardown: deleteLater on the worker, quit and wait on its thread; the
//     worker is destroyed on its own thread.
// Exits with 0 when all of that held.

#include "engine/core/kernel/EkObject.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"

#include <QCoreApplication>
#include <QTimer>

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kProducers = 3;
constexpr int kRequestsEach = 1000;
constexpr uint16_t kSquareRequest = 1000;
constexpr uint16_t kFlushRequest = 2000; // synchronous, like the engine's stop requests
constexpr uint16_t kSquareResult = 2002; // bound for the GUI

int g_failures = 0;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++g_failures;
    }
}

struct SquareRequest : CEkEvent {
    SquareRequest(int producer, int sequence)
        : CEkEvent(kSquareRequest), producer(producer), sequence(sequence)
    {
    }
    int producer;
    int sequence;
};

struct FlushRequest : CEkReplyEvent {
    FlushRequest(CEkSyncEvent* answered, int* processed)
        : CEkReplyEvent(kFlushRequest, answered), processed(processed)
    {
    }
    int* processed;
};

struct SquareResult : CEkEvent {
    SquareResult(int producer, int sequence, long long square)
        : CEkEvent(kSquareResult), producer(producer), sequence(sequence), square(square)
    {
    }
    int producer;
    int sequence;
    long long square;
};

// The GUI side: lives on the main thread, which runs the Qt event loop.
class ResultHandler : public CEkPlatformEventHandler {
public:
    std::vector<int> nextSequence = std::vector<int>(kProducers, 0);
    int received = 0;
    bool inOrder = true;
    bool onMainThread = true;
    bool squaresRight = true;
    pthread_t mainThread = pthread_self();

    void onEvent(CEkEvent* event) override
    {
        auto* result = static_cast<SquareResult*>(event);
        onMainThread = onMainThread && pthread_equal(pthread_self(), mainThread);
        inOrder = inOrder && result->sequence == nextSequence[size_t(result->producer)]++;
        squaresRight =
            squaresRight && result->square == (long long)result->sequence * result->sequence;
        if (++received == kProducers * kRequestsEach)
            QCoreApplication::quit();
    }
};

// The component: does its work on its own thread and reports to the GUI.
class SquareWorker : public CEkObject {
public:
    SquareWorker(ResultHandler* results, CEkThread** destroyedOn)
        : m_results(results), m_destroyedOn(destroyedOn)
    {
    }
    ~SquareWorker() override { *m_destroyedOn = CEkThread::currentThread(); }

    std::vector<int> nextSequence = std::vector<int>(kProducers, 0);
    bool inOrder = true;
    char nativeName[16] = {};

protected:
    void customEvent(CEkEvent* event) override
    {
        if (event->type() == kSquareRequest) {
            auto* request = static_cast<SquareRequest*>(event);
            inOrder = inOrder && request->sequence == nextSequence[size_t(request->producer)]++;
            const long long square = (long long)request->sequence * request->sequence;
            CEkPlatformEventHandler::postEvent(
                m_results, new SquareResult(request->producer, request->sequence, square));
            ++m_processed;
        }
        else if (event->type() == kFlushRequest) {
            auto* request = static_cast<FlushRequest*>(event);
            pthread_getname_np(pthread_self(), nativeName, sizeof nativeName);
            *request->processed = m_processed;
            request->reply();
        }
    }

private:
    ResultHandler* m_results;
    CEkThread** m_destroyedOn;
    int m_processed = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    check(EkEnsureQtEventHandler(), "the bridge object exists");
    ResultHandler results;

    // Created on the owner's thread, then moved to a named thread of its own.
    CEkThread thread;
    thread.setObjectName(CEkString("Square Worker"));
    CEkThread* destroyedOn = nullptr;
    auto* worker = new SquareWorker(&results, &destroyedOn);
    worker->moveToThread(&thread);
    thread.start(EkLowPriority);

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([worker, p] {
            for (int i = 0; i < kRequestsEach; ++i)
                CEkObject::postEvent(worker, new SquareRequest(p, i));
        });
    }
    for (std::thread& producer : producers)
        producer.join();

    // Block until the worker has answered: it has handled everything before.
    CEkSyncEvent answered;
    int processed = -1;
    CEkObject::postEvent(worker, new FlushRequest(&answered, &processed));
    EkWaitForReply(answered, CEkString("Unable to flush the square worker"));
    check(processed == kProducers * kRequestsEach, "the worker handled every request");
    check(worker->inOrder, "requests kept each producer's order");
    check(std::strcmp(worker->nativeName, "Square Worker") == 0, "the native thread is named");

    // The results arrive through the bridge on this thread's Qt loop.
    QTimer::singleShot(20000, &application, [] {
        check(false, "the results arrived in time");
        QCoreApplication::quit();
    });
    if (results.received < kProducers * kRequestsEach)
        application.exec();
    check(results.received == kProducers * kRequestsEach, "every result reached the GUI thread");
    check(results.onMainThread, "results are handled on the main thread");
    check(results.inOrder, "results keep each producer's order");
    check(results.squaresRight, "results are right");

    // Teardown the engine's way; the worker goes on its own thread.
    worker->deleteLater();
    thread.quit();
    check(thread.wait(), "the worker thread finished");
    check(destroyedOn == &thread, "the worker was destroyed on its own thread");

    std::printf("%d requests from %d producers handled on \"%s\"; %s\n", kProducers * kRequestsEach,
                kProducers, "Square Worker", g_failures ? "FAILED" : "all checks passed");
    return g_failures ? 1 : 0;
}
