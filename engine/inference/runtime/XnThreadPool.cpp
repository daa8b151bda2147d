#include "engine/inference/runtime/XnThreadPool.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnCpuList.h"

#include <algorithm>

#include <sched.h>

struct CXnThreadPool::WorkerStart {
    CXnThreadPool* pool;
    int index;
    std::vector<int> cpus;
};

CXnThreadPool::CXnThreadPool(int threadCount, uint32_t flags)
    : m_threadCount(std::max(threadCount, 1)), m_flags(flags),
      m_ready(new std::atomic<uint8_t>[size_t(m_threadCount)])
{
    for (int i = 0; i < m_threadCount; ++i)
        m_ready[i].store(0, std::memory_order_relaxed);
    std::vector<int> cpus;
    if (flags & PinWorkers)
        cpus = XnCpuList(m_threadCount);
    for (int index = 1; index < m_threadCount; ++index) {
        auto* start = new WorkerStart{this, index, cpus};
        pthread_t thread;
        const int error = pthread_create(&thread, nullptr, &CXnThreadPool::WorkerMain, start);
        if (error != 0) {
            // Tasks are dealt over the threads that exist, so the count follows them.
            delete start;
            EkDebugLogError("Thread pool: worker %d of %d could not be started (error %d), "
                            "running with %d threads!",
                            index, m_threadCount - 1, error, index);
            m_threadCount = index;
            break;
        }
        m_workers.push_back(thread);
    }
}

CXnThreadPool::~CXnThreadPool()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    for (pthread_t worker : m_workers)
        pthread_join(worker, nullptr);
}

void* CXnThreadPool::WorkerMain(void* argument)
{
    std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(argument));
    start->pool->WorkerLoop(start->index, start->cpus);
    return nullptr;
}

void CXnThreadPool::Activate()
{
    if (sleeping())
        return;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_active.store(true);
    }
    m_wake.notify_all();
}

void CXnThreadPool::Deactivate()
{
    if (!sleeping())
        m_active.store(false);
}

void CXnThreadPool::Enqueue(XnPartRoutine routine, int32_t count)
{
    if (count > 1 && m_threadCount > 1) {
        Run(routine, count);
        return;
    }
    for (int32_t part = 0; part < count; ++part)
        routine(part);
}

void CXnThreadPool::RunPart(int index)
{
    for (int32_t part = index; part < m_partCount; part += m_partStride)
        (*m_routine)(part);
}

void CXnThreadPool::Run(const XnPartRoutine& routine, int32_t count)
{
    if (!sleeping() && !m_active.load()) {
        for (int32_t part = 0; part < count; ++part)
            routine(part);
        return;
    }
    // With more parts than threads, thread t takes parts t, t + threads, ...
    const int32_t shared = std::min(count, int32_t(m_threadCount));
    m_routine = &routine;
    m_partCount = count;
    m_partStride = shared;
    if (sleeping()) {
        {
            std::lock_guard<std::mutex> lock(m_wakeMutex);
            for (int32_t i = 1; i < shared; ++i)
                m_ready[i].store(1, std::memory_order_release);
        }
        m_wake.notify_all();
    }
    else {
        for (int32_t i = 1; i < shared; ++i)
            m_ready[i].store(1, std::memory_order_release);
    }

    RunPart(0);

    if (sleeping()) {
        std::unique_lock<std::mutex> lock(m_doneMutex);
        m_done.wait(lock, [&] { return m_finished == shared - 1; });
        m_finished = 0;
        return;
    }
    for (int32_t i = 1; i < shared; ++i) {
        while (m_ready[i].load(std::memory_order_acquire))
            sched_yield();
    }
}

void CXnThreadPool::WorkerLoop(int index, const std::vector<int>& cpus)
{
    if ((m_flags & PinWorkers) && cpus.size() > 1) {
        // A mask the system refuses (a container's cpuset) leaves the worker unpinned.
        const int error = XnPinCurrentThread(XnWorkerAffinityMask(cpus));
        if (error != 0)
            EkDebugLogError("SetThreadAffinityMask() failed! errno=0x%x", unsigned(error));
    }
    std::atomic<uint8_t>& ready = m_ready[index];
    if (sleeping()) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_wakeMutex);
                m_wake.wait(lock, [&] { return m_stop.load() || ready.load(); });
                if (m_stop.load())
                    return;
            }
            RunPart(index);
            ready.store(0, std::memory_order_release);
            {
                std::lock_guard<std::mutex> lock(m_doneMutex);
                ++m_finished;
            }
            m_done.notify_one();
        }
    }
    while (!m_stop.load()) {
        // An active pool starts a task without waking anyone: workers poll.
        while (m_active.load(std::memory_order_acquire) &&
               !m_stop.load(std::memory_order_relaxed)) {
            if (ready.load(std::memory_order_acquire)) {
                RunPart(index);
                ready.store(0, std::memory_order_release);
            }
            sched_yield();
        }
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        m_wake.wait(lock, [&] { return m_stop.load() || m_active.load(); });
    }
}
