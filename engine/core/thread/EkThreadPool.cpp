#include "engine/core/thread/EkThreadPool.h"

#include "engine/core/thread/EkRunnable.h"
#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkThreadPoolWorker.h"

CEkThreadPool::CEkThreadPool(int workerCount, const char* name)
    : m_name(name && *name ? name : "PoolThread")
{
    const int count = workerCount < 1 ? 1 : workerCount;
    for (int i = 0; i < count; ++i) {
        auto* worker = new CEkThreadPoolWorker(this, i);
        CEkByteArray workerName = m_name;
        workerName.append('-').append(CEkByteArray::number(i));
        worker->setObjectName(CEkString::fromUtf8(workerName));
        worker->start(EkInheritPriority);
        m_workers.push_back(worker);
    }
}

CEkThreadPool::~CEkThreadPool()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_progress.wait(lock, [this] { return m_queue.empty(); });
    }
    for (CEkThreadPoolWorker* worker : m_workers) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            worker->requestStop();
        }
        m_workAvailable.notify_all();
        worker->wait();
        delete worker;
    }
}

void CEkThreadPool::start(CEkRunnable* runnable)
{
    if (!runnable)
        return;
    runnable->addRef();
    bool wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(runnable);
        wake = claimWakeUp();
    }
    if (wake)
        m_workAvailable.notify_one();
}

// Called with the mutex held. Wakes one idle worker at a time: a woken worker
// that finds more units queued wakes the next, so a burst of small units does
// not pay a wake-up per unit on the submitting thread.
bool CEkThreadPool::claimWakeUp()
{
    if (m_idleWorkers == 0 || m_wakeUpPending || m_queue.empty())
        return false;
    m_wakeUpPending = true;
    return true;
}

void CEkThreadPoolWorker::run()
{
    CEkThreadPool* pool = m_pool;
    std::unique_lock<std::mutex> lock(pool->m_mutex);
    while (!m_stop) {
        while (!pool->m_queue.empty() && !m_stop) {
            // The queue's reference becomes this worker's.
            CEkRunnable* runnable = pool->m_queue.front();
            pool->m_queue.pop_front();
            const bool wakeNext = pool->claimWakeUp();
            lock.unlock();
            if (wakeNext)
                pool->m_workAvailable.notify_one();
            runnable->m_result = runnable->run();
            runnable->m_completion.set();
            // Released outside the lock: the last reference deletes the unit.
            runnable->release();
            lock.lock();
            pool->m_progress.notify_all();
        }
        if (!m_stop) {
            ++pool->m_idleWorkers;
            pool->m_workAvailable.wait(lock);
            --pool->m_idleWorkers;
            pool->m_wakeUpPending = false;
        }
    }
}
