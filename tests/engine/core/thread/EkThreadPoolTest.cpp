#include "engine/core/thread/EkThreadPool.h"

#include "engine/core/thread/EkRunnable.h"
#include "tests/engine/core/thread/EkThreadTestHelpers.h"
#include "tests/support/EkLogCapture.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// Records the order units ran in and the native names of the threads they ran on.
struct EkRunLog {
    std::mutex mutex;
    std::vector<int> order;
    std::set<std::string> threadNames;

    void record(int value)
    {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(value);
        threadNames.insert(name);
    }
};

class EkLoggedRunnable : public CEkRunnable {
public:
    EkLoggedRunnable(EkRunLog* log, int value, std::atomic<int>* destroyed = nullptr)
        : m_log(log), m_value(value), m_destroyed(destroyed)
    {
    }
    ~EkLoggedRunnable() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    int32_t run() override
    {
        m_log->record(m_value);
        return m_value * 10;
    }

private:
    EkRunLog* m_log;
    int m_value;
    std::atomic<int>* m_destroyed;
};

} // namespace

TEST(EkThreadPool, WorkerCountAndNames)
{
    struct {
        int workers;
        const char* name;
        std::set<std::string> threadNames; // of the threads that ran the units
    } const cases[] = {
        {0, "", {"PoolThread-0"}},
        {-3, nullptr, {"PoolThread-0"}},
        {1, "DecodePool", {"DecodePool-0"}},
        {1, "Glyph Mask Generator", {"Glyph Mask Gene"}}, // cut to the 15 bytes Linux keeps
    };
    for (const auto& c : cases) {
        EkRunLog log;
        {
            CEkThreadPool pool(c.workers, c.name);
            for (int i = 0; i < 20; ++i) {
                auto* runnable = new EkLoggedRunnable(&log, i);
                pool.start(runnable);
                runnable->release();
            }
        }
        EXPECT_EQ(log.threadNames, c.threadNames) << c.workers << " " << (c.name ? c.name : "");
    }
}

TEST(EkThreadPool, AOneWorkerPoolRunsUnitsInSubmissionOrder)
{
    EkRunLog log;
    std::vector<int> expected;
    CEkThreadPool pool(1, "Ordered");
    for (int i = 0; i < 200; ++i) {
        auto* runnable = new EkLoggedRunnable(&log, i);
        pool.start(runnable);
        runnable->release();
        expected.push_back(i);
    }
    pool.start(nullptr); // ignored
    auto* last = new EkLoggedRunnable(&log, 200);
    pool.start(last);
    expected.push_back(200);
    int32_t result = 0;
    ASSERT_TRUE(last->waitForDone(kDeadlockGuardMs, &result));
    EXPECT_EQ(result, 2000);
    last->release();
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(log.order, expected);
}

TEST(EkThreadPool, DestroyingAPoolRunsEveryQueuedUnitAndReleasesThem)
{
    EkRunLog log;
    std::atomic<int> destroyed{0};
    constexpr int kUnits = 1000;
    std::vector<CEkRunnable*> kept;
    {
        CEkThreadPool pool(4, "Busy");
        for (int i = 0; i < kUnits; ++i) {
            auto* runnable = new EkLoggedRunnable(&log, i, &destroyed);
            pool.start(runnable);
            if (i % 100 == 0)
                kept.push_back(runnable); // the submitter keeps these
            else
                runnable->release();
        }
    }
    EXPECT_EQ(log.order.size(), size_t(kUnits));
    EXPECT_EQ(log.threadNames.size() <= 4, true);
    EXPECT_EQ(destroyed, kUnits - int(kept.size()));
    for (CEkRunnable* runnable : kept) {
        int32_t result = -1;
        EXPECT_TRUE(runnable->waitForDone(0, &result)); // stays done
        EXPECT_TRUE(runnable->waitForDone(0));
        runnable->release();
    }
    EXPECT_EQ(destroyed, kUnits);
}

TEST(EkThreadPool, SimpleRunnablesReportTheirFunctionsResult)
{
    CEkSyncEvent mayRun;
    CEkThreadPool pool(1, "Simple");
    auto* blocker = new CEkSimpleRunnable(
        [](void* user) -> int32_t { return static_cast<CEkSyncEvent*>(user)->wait() ? 1 : 0; },
        &mayRun);
    auto* missing = new CEkSimpleRunnable(nullptr, nullptr);
    pool.start(blocker);
    pool.start(missing);
    EXPECT_FALSE(missing->waitForDone(0)); // not yet run
    EkLogCapture capture;
    mayRun.set();
    int32_t result = 0;
    ASSERT_TRUE(blocker->waitForDone(kDeadlockGuardMs, &result));
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(missing->waitForDone(kDeadlockGuardMs, &result));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(capture.text(), "Runnable: function is missing!\n");
    blocker->release();
    missing->release();
}
