#pragma once

#include "engine/core/thread/EkThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CEkParallelRunnerTaskThread;

// A fixed team of threads that all run the same callback at once, each with
// its own index; the caller waits until every one has returned.
class CEkParallelRunner {
public:
    using Callback = void (*)(void* user, int64_t index, int64_t count);

    CEkParallelRunner() = default;
    CEkParallelRunner(const CEkParallelRunner&) = delete;
    CEkParallelRunner& operator=(const CEkParallelRunner&) = delete;
    ~CEkParallelRunner();

    // Creates and starts max(count, 1) threads; false when already started.
    bool startup(int count, uint32_t stackSize, EkThreadPriority priority);
    // One pass: every thread calls callback(user, index, count); returns when
    // all have. One caller at a time.
    void run(Callback callback, void* user);
    // The same pass with the calling thread as one more member: count is
    // threadCount() + 1 and the caller takes the last index, so a pass of n
    // blocks wakes n - 1 threads.
    void runWithCaller(Callback callback, void* user);
    // The same with at most `members` members, caller included: a pass with
    // less work than the team wakes only the threads it needs, since waking
    // and waiting for an idle one costs about what a small block does.
    void runWithCaller(Callback callback, void* user, int members);
    // For passes shorter than a thread's wake-up: after a pass each thread
    // polls for the next one for up to `microseconds` before it sleeps, and
    // the caller polls for the pass's end as long before it sleeps. 0 (the
    // default) never polls; polling costs the cores it runs on.
    // May be called while the threads run.
    void setSpinMicroseconds(int microseconds)
    {
        m_spinMicroseconds.store(microseconds, std::memory_order_relaxed);
    }
    void shutdown();
    int threadCount() const { return int(m_slots.size()); }

private:
    friend class CEkParallelRunnerTaskThread;

    struct Slot {
        CEkParallelRunnerTaskThread* thread;
        bool workPending;
    };

    void pass(Callback callback, void* user, int threads, bool callerJoins);
    // Polls `done` for up to the spin time; true once it holds.
    template <typename Done>
    bool spinUntil(Done done) const;

    bool m_started = false;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    bool m_stop = false;
    std::atomic<int32_t> m_pending{0};
    // Counts the passes, so that polling threads see a new one without the lock.
    std::atomic<uint64_t> m_generation{0};
    std::atomic<int> m_spinMicroseconds{0};
    int64_t m_passCount = 0;
    Callback m_callback = nullptr;
    void* m_user = nullptr;
};

class CEkParallelRunnerTaskThread : public CEkThread {
public:
    CEkParallelRunnerTaskThread(CEkParallelRunner* runner, int index)
        : m_runner(runner), m_index(index)
    {
    }

protected:
    void run() override;

private:
    CEkParallelRunner* m_runner;
    int m_index;
};
