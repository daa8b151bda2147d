#pragma once

#include "engine/core/thread/EkThread.h"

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
    void shutdown();
    int threadCount() const { return int(m_slots.size()); }

private:
    friend class CEkParallelRunnerTaskThread;

    struct Slot {
        CEkParallelRunnerTaskThread* thread;
        bool workPending;
    };

    bool m_started = false;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    bool m_stop = false;
    int32_t m_pending = 0;
    Callback m_callback = nullptr;
    void* m_user = nullptr;
};

class CEkParallelRunnerTaskThread : public CEkThread {
public:
    CEkParallelRunnerTaskThread(CEkParallelRunner* runner, int index, int count)
        : m_runner(runner), m_index(index), m_count(count)
    {
    }

protected:
    void run() override;

private:
    CEkParallelRunner* m_runner;
    int m_index;
    int m_count;
};
