#pragma once

#include "engine/core/thread/EkThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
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

    // One thread's hand-over, on a cache line of its own: the number of the
    // last pass given to it, and a wake-up of its own for when it sleeps, so
    // that a pass touches its members only and a polling member takes no lock.
    struct alignas(64) Slot {
        CEkParallelRunnerTaskThread* thread = nullptr;
        std::atomic<uint64_t> pass{0};
        std::atomic<bool> sleeping{false};
        std::mutex mutex;
        std::condition_variable wake;
    };

    void pass(Callback callback, void* user, int threads, bool callerJoins);
    // Polls `done` for up to the spin time; true once it holds.
    template <typename Done>
    bool spinUntil(Done done) const;
    // Polls, then sleeps on `wake` until `done` holds. `sleeping` tells the
    // other side to notify: it stores its change before it reads `sleeping`,
    // and the sleeper sets `sleeping` before its last look, so that one of
    // the two sees the other.
    template <typename Done>
    void waitUntil(Done done, std::atomic<bool>& sleeping, std::mutex& mutex,
                   std::condition_variable& wake) const;
    static void notifySleeper(std::atomic<bool>& sleeping, std::mutex& mutex,
                              std::condition_variable& wake);
    // A member's end of a pass: the last one wakes a sleeping caller.
    void memberFinished();

    bool m_started = false;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::atomic<bool> m_stop{false};
    std::atomic<int32_t> m_pending{0};
    std::atomic<int> m_spinMicroseconds{0};
    uint64_t m_passNumber = 0;
    // The pass under way: written before the members' pass numbers, which
    // publish them, and read by the members only while the caller waits.
    Callback m_callback = nullptr;
    void* m_user = nullptr;
    int64_t m_passCount = 0;
    // The caller's sleep until the last member has finished.
    std::atomic<bool> m_callerSleeping{false};
    std::mutex m_doneMutex;
    std::condition_variable m_done;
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
