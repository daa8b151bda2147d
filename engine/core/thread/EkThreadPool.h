#pragma once

#include "engine/core/text/EkByteArray.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class CEkRunnable;
class CEkThreadPoolWorker;

// A named set of worker threads that run queued units one by one in queue
// order. The workers live as long as the pool.
class CEkThreadPool {
public:
    // At least one worker; an empty name becomes "PoolThread". The workers
    // are named after the pool: "DecodePool-0", "DecodePool-1", ...
    CEkThreadPool(int workerCount, const char* name);
    CEkThreadPool(const CEkThreadPool&) = delete;
    CEkThreadPool& operator=(const CEkThreadPool&) = delete;
    // Runs every queued unit first, then stops and deletes the workers.
    ~CEkThreadPool();

    // Queues the unit (the queue holds a reference); null is ignored.
    void start(CEkRunnable* runnable);

    const CEkByteArray& name() const { return m_name; }

private:
    friend class CEkThreadPoolWorker;

    bool claimWakeUp();

    CEkByteArray m_name;
    std::vector<CEkThreadPoolWorker*> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_progress;
    std::deque<CEkRunnable*> m_queue;
    int m_idleWorkers = 0;
    bool m_wakeUpPending = false;
};
