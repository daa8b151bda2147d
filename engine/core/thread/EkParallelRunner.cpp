#include "engine/core/thread/EkParallelRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

CEkParallelRunner::~CEkParallelRunner()
{
    shutdown();
}

bool CEkParallelRunner::startup(int count, uint32_t stackSize, EkThreadPriority priority)
{
    if (m_started)
        return false;
    const int n = count < 1 ? 1 : count;
    m_stop = false;
    for (int i = 0; i < n; ++i) {
        auto* thread = new CEkParallelRunnerTaskThread(this, i);
        thread->setStackSize(stackSize);
        m_slots.push_back({thread, false});
    }
    for (Slot& slot : m_slots)
        slot.thread->start(priority);
    m_started = true;
    return true;
}

void CEkParallelRunner::run(Callback callback, void* user)
{
    pass(callback, user, threadCount(), false);
}

void CEkParallelRunner::runWithCaller(Callback callback, void* user)
{
    pass(callback, user, threadCount(), true);
}

void CEkParallelRunner::runWithCaller(Callback callback, void* user, int members)
{
    pass(callback, user, std::clamp(members - 1, 0, threadCount()), true);
}

template <typename Done>
bool CEkParallelRunner::spinUntil(Done done) const
{
    const int spin = m_spinMicroseconds.load(std::memory_order_relaxed);
    if (spin <= 0)
        return done();
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(spin);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::yield();
    }
}

void CEkParallelRunner::pass(Callback callback, void* user, int threads, bool callerJoins)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = callback;
        m_user = user;
        m_passCount = threads + (callerJoins ? 1 : 0);
        m_pending = threads;
        for (size_t i = 0; i < m_slots.size(); ++i)
            m_slots[i].workPending = int(i) < threads;
        m_generation.fetch_add(1, std::memory_order_release);
    }
    if (threads > 0)
        m_work.notify_all();
    if (callerJoins && callback)
        callback(user, threads, threads + 1);
    if (!spinUntil([this] { return m_pending.load(std::memory_order_acquire) == 0; })) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = nullptr;
    m_user = nullptr;
}

void CEkParallelRunner::shutdown()
{
    if (!m_started)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    for (Slot& slot : m_slots) {
        slot.thread->wait();
        delete slot.thread;
    }
    m_slots.clear();
    m_started = false;
}

void CEkParallelRunnerTaskThread::run()
{
    CEkParallelRunner* runner = m_runner;
    CEkParallelRunner::Slot& slot = runner->m_slots[size_t(m_index)];
    uint64_t seen = runner->m_generation.load(std::memory_order_acquire);
    for (;;) {
        runner->spinUntil(
            [&] { return runner->m_generation.load(std::memory_order_acquire) != seen; });
        std::unique_lock<std::mutex> lock(runner->m_mutex);
        runner->m_work.wait(lock, [&] { return slot.workPending || runner->m_stop; });
        if (runner->m_stop)
            return;
        slot.workPending = false;
        seen = runner->m_generation.load(std::memory_order_relaxed);
        const CEkParallelRunner::Callback callback = runner->m_callback;
        void* user = runner->m_user;
        const int64_t count = runner->m_passCount;
        lock.unlock();
        if (callback)
            callback(user, m_index, count);
        // Only the last member takes the lock, so that a caller between its
        // check and its wait cannot miss the notification.
        if (runner->m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            { std::lock_guard<std::mutex> done(runner->m_mutex); }
            runner->m_done.notify_all();
        }
    }
}
