#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include <pthread.h>

// A task cut into `count` parts; `function` runs one part, given its index.
// Parts of one task run concurrently and write disjoint memory.
struct XnThreadTask {
    std::function<void(int32_t)> function;
    int32_t count = 0;
};

// A part routine lent to one Enqueue: it refers to the caller's callable
// without copying it, so a dispatch costs no heap allocation whatever the
// callable captures. The callable must outlive the Enqueue call.
class XnPartRoutine {
public:
    template <typename Callable,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, XnPartRoutine>>>
    XnPartRoutine(const Callable& callable)
        : m_callable(&callable), m_invoke([](const void* target, int32_t part) {
              (*static_cast<const Callable*>(target))(part);
          })
    {
    }

    void operator()(int32_t part) const { m_invoke(m_callable, part); }

private:
    const void* m_callable;
    void (*m_invoke)(const void*, int32_t);
};

// The CPU backend's workers. The calling thread is thread 0 and always runs
// part of a task itself; Enqueue returns when every part is done. Workers
// either spin (yielding) while the pool is active, or sleep on condition
// variables; they may be pinned to the machine's highest-numbered
// processors. One caller at a time.
class CXnThreadPool {
public:
    enum Flags : uint32_t {
        PinWorkers = 1u << 0,
        SleepingWorkers = 1u << 1,
    };

    // A count of 0 or less gives one thread. A worker that cannot be started
    // is logged and the pool keeps the threads that did start.
    CXnThreadPool(int threadCount, uint32_t flags);
    CXnThreadPool(const CXnThreadPool&) = delete;
    CXnThreadPool& operator=(const CXnThreadPool&) = delete;
    // Stops and joins every worker.
    ~CXnThreadPool();

    // Spinning workers poll for work only while the pool is active; both do
    // nothing for sleeping workers.
    void Activate();
    void Deactivate();

    // Runs the task's parts over the threads: part t on thread t % threads,
    // parts in order on the caller when there is nothing to share.
    void Enqueue(XnPartRoutine routine, int32_t count);
    void Enqueue(const XnThreadTask& task) { Enqueue(task.function, task.count); }

    int ThreadCount() const { return m_threadCount; }
    uint32_t Flags() const { return m_flags; }

private:
    struct WorkerStart;
    static void* WorkerMain(void* start);

    bool sleeping() const { return m_flags & SleepingWorkers; }
    void Run(const XnPartRoutine& routine, int32_t count);
    void WorkerLoop(int index, const std::vector<int>& cpus);
    void RunPart(int index);

    int m_threadCount;
    const uint32_t m_flags;
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_stop{false}; // set under the wake mutex
    std::vector<pthread_t> m_workers;

    // The task being run: part t takes items t, t + stride, ... below count.
    const XnPartRoutine* m_routine = nullptr;
    int32_t m_partCount = 0;
    int32_t m_partStride = 0;

    std::unique_ptr<std::atomic<uint8_t>[]> m_ready;
    std::condition_variable m_wake;
    std::mutex m_wakeMutex;
    std::condition_variable m_done;
    int32_t m_finished = 0; // written under the done mutex
    std::mutex m_doneMutex;
};
