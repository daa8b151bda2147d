#include "engine/core/thread/EkThread.h"

#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThreadStorage.h"
#include "tests/engine/core/thread/EkThreadTestHelpers.h"
#include "tests/support/EkLogCapture.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <pthread.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// A thread whose run is given by the test; `loop` runs the default event loop.
class EkCustomThread : public CEkThread {
public:
    explicit EkCustomThread(std::function<void(EkCustomThread*)> body) : m_body(std::move(body)) {}
    void loop() { CEkThread::run(); }

protected:
    void run() override { m_body(this); }

private:
    std::function<void(EkCustomThread*)> m_body;
};

} // namespace

TEST(EkThread, StartsWaitsAndStartsAgainAfterFinishing)
{
    std::atomic<int> runs{0};
    EkCustomThread thread([&](EkCustomThread* self) {
        ++runs;
        self->loop();
    });
    EXPECT_TRUE(thread.wait(0)); // never started
    for (int round = 1; round <= 2; ++round) {
        thread.start();
        thread.start(); // running: nothing
        EXPECT_FALSE(thread.wait(0));
        thread.quit();
        ASSERT_TRUE(thread.wait(kDeadlockGuardMs));
        EXPECT_EQ(runs, round);
        EXPECT_TRUE(thread.wait(0));
    }
}

TEST(EkThread, AThreadCannotWaitOnItself)
{
    EkLogCapture capture;
    bool result = true;
    EkCustomThread thread([&](EkCustomThread* self) { result = self->wait(); });
    thread.start();
    ASSERT_TRUE(thread.wait(kDeadlockGuardMs));
    EXPECT_FALSE(result);
    EXPECT_TRUE(capture.contains("CEkThread::wait: Thread tried to wait on itself\n"));
}

TEST(EkThread, QuitBeforeStartIsForgottenQuitBeforeTheLoopEndsItAtOnce)
{
    CEkSyncEvent mayLoop;
    EkCustomThread thread([&](EkCustomThread* self) {
        mayLoop.wait();
        self->loop();
    });
    thread.quit();
    thread.start();
    mayLoop.set();
    // Still looping: the early quit was forgotten by start.
    EXPECT_FALSE(thread.wait(50));
    thread.quit();
    ASSERT_TRUE(thread.wait(kDeadlockGuardMs));

    thread.start();
    thread.quit(); // before the loop was entered
    mayLoop.set();
    EXPECT_TRUE(thread.wait(kDeadlockGuardMs));
}

TEST(EkThread, CurrentThreadIsTheThreadObjectOnEveryThread)
{
    CEkThread* main = CEkThread::currentThread();
    EXPECT_NE(main, nullptr);
    EXPECT_EQ(CEkThread::currentThread(), main);
    CEkThread* seen = nullptr;
    EkCustomThread thread([&](EkCustomThread*) { seen = CEkThread::currentThread(); });
    thread.start();
    ASSERT_TRUE(thread.wait(kDeadlockGuardMs));
    EXPECT_EQ(seen, &thread);
}

// A thread with no state of its own, so that destroying its object while it
// runs leaves nothing of the derived class for it to touch.
class EkBlockedThread : public CEkThread {
public:
    static CEkSyncEvent* entered;
    static CEkSyncEvent* release;
    static std::atomic<bool> ended;

protected:
    void run() override
    {
        entered->set();
        release->wait();
        ended = true;
    }
};
CEkSyncEvent* EkBlockedThread::entered = nullptr;
CEkSyncEvent* EkBlockedThread::release = nullptr;
std::atomic<bool> EkBlockedThread::ended{false};

// Destroying a thread object whose thread still runs used to free what the
// running thread goes on to use when it finishes; now it logs and waits.
TEST(EkThread, DestroyingARunningThreadLogsAndWaitsForItToFinish)
{
    EkLogCapture capture;
    CEkSyncEvent entered;
    CEkSyncEvent release;
    EkBlockedThread::entered = &entered;
    EkBlockedThread::release = &release;
    auto* thread = new EkBlockedThread;
    thread->start();
    ASSERT_TRUE(entered.wait(kDeadlockGuardMs));
    std::thread releaser([&] {
        while (!capture.contains("CEkThread: Destroyed while thread is still running\n"))
            std::this_thread::yield();
        release.set();
    });
    delete thread;
    EXPECT_TRUE(EkBlockedThread::ended);
    releaser.join();
}

TEST(EkThread, TheNativeThreadTakesTheObjectNameCutTo15Bytes)
{
    struct {
        const char* objectName;
        const char* nativeName;
    } const cases[] = {
        {"Output Thread", "Output Thread"},
        {"Video Processor Thread", "Video Processor"},
        {"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4",
         "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"},
    };
    for (const auto& c : cases) {
        char observed[16] = {};
        EkCustomThread thread([&](EkCustomThread*) {
            pthread_getname_np(pthread_self(), observed, sizeof observed);
        });
        thread.setObjectName(CEkString(c.objectName));
        thread.start();
        ASSERT_TRUE(thread.wait(kDeadlockGuardMs));
        EXPECT_STREQ(observed, c.nativeName);
    }
}

TEST(EkThread, StackSizeTakesEffectAtTheNextStart)
{
    constexpr uint32_t kStackSize = 1u << 20;
    size_t observed = 0;
    CEkSyncEvent mayEnd;
    EkCustomThread thread([&](EkCustomThread*) {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &observed);
        pthread_attr_destroy(&attributes);
        mayEnd.wait();
    });
    thread.start();
    EkLogCapture capture;
    thread.setStackSize(kStackSize);
    EXPECT_TRUE(
        capture.contains("CEkThread: cannot change stack size while the thread is running!\n"));
    mayEnd.set();
    ASSERT_TRUE(thread.wait(kDeadlockGuardMs));
    EXPECT_NE(observed, kStackSize);

    thread.start();
    mayEnd.set();
    ASSERT_TRUE(thread.wait(kDeadlockGuardMs));
    EXPECT_EQ(observed, kStackSize);
}

TEST(EkThread, PrioritiesLowerTheThreadOrAreNotedWhenRefused)
{
    errno = 0;
    const int callerNice = getpriority(PRIO_PROCESS, 0);
    struct {
        EkThreadPriority priority;
        int nice; // what the thread gets when the system grants it
    } const cases[] = {
        {EkIdlePriority, 19},
        {EkLowestPriority, 10},
        {EkLowPriority, 5},
        {EkTimeCriticalPriority, -20},
        {EkInheritPriority, callerNice},
        {EkThreadPriority(42), callerNice},
    };
    for (const auto& c : cases) {
        EkLogCapture capture;
        int observed = 0;
        EkCustomThread thread([&](EkCustomThread*) { observed = getpriority(PRIO_PROCESS, 0); });
        thread.start(c.priority);
        ASSERT_TRUE(thread.wait(kDeadlockGuardMs));
        EXPECT_FALSE(capture.contains("Failed to set thread priority")) << c.priority;
        if (c.nice < callerNice && observed != c.nice) {
            // An ordinary user may not raise a priority: a debug note, not a failure.
            EXPECT_EQ(observed, callerNice);
            EXPECT_TRUE(capture.contains("refused to raise the thread priority")) << c.priority;
        }
        else {
            EXPECT_EQ(observed, c.nice) << c.priority;
        }
    }
}

TEST(EkThread, TheToolkitEventLoopFlagGivesTheThreadAToolkitEventLoop)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    for (bool flag : {false, true}) {
        CEkThread thread;
        thread.toolkitEventLoop = flag;
        auto* object = new EkTestObject;
        object->moveToThread(&thread);
        thread.start();
        bool hasDispatcher = !flag;
        runOn(object, [&] {
            hasDispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()) != nullptr;
        });
        EXPECT_EQ(hasDispatcher, flag);
        object->deleteLater();
        thread.quit();
        ASSERT_TRUE(thread.wait(kDeadlockGuardMs));
    }
}

TEST(EkThread, AdoptedThreadsFinishLikeEngineThreadsWhenTheyEnd)
{
    // More than one wait could cover at a time on the original platform.
    constexpr int kThreads = 100;
    CEkThread::currentThread(); // this thread is the main thread, never watched
    static std::atomic<int> valuesDestroyed;
    valuesDestroyed = 0;
    CEkThreadStorage storage([](void*) { ++valuesDestroyed; });
    std::atomic<int> objectsDestroyedOnTheirThread{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            storage.set(&storage);
            auto* object = new EkTestObject;
            const std::thread::id self = std::this_thread::get_id();
            object->onDestroy = [&, self] {
                if (std::this_thread::get_id() == self)
                    ++objectsDestroyedOnTheirThread;
            };
            object->deleteLater();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(valuesDestroyed, kThreads);
    EXPECT_EQ(objectsDestroyedOnTheirThread, kThreads);
}

TEST(EkThread, ObjectsOutliveTheAdoptedThreadTheyWereCreatedOn)
{
    CEkThread::currentThread();
    EkTestObject* orphan = nullptr;
    std::thread([&] { orphan = new EkTestObject; }).join();
    EXPECT_EQ(orphan->thread(), nullptr);
    std::atomic<int> destroyed{0};
    CEkObject::postEvent(orphan, new EkCountedEvent(1000, &destroyed));
    delete orphan; // its queued event goes with it
    EXPECT_EQ(destroyed, 1);
}
