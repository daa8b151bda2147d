#include "engine/core/thread/EkParallelRunner.h"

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
        auto* thread = new CEkParallelRunnerTaskThread(this, i, n);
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
    std::unique_lock<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_user = user;
    m_pending = int32_t(m_slots.size());
    for (Slot& slot : m_slots)
        slot.workPending = true;
    m_work.notify_all();
    m_done.wait(lock, [this] { return m_pending == 0; });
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
    for (;;) {
        std::unique_lock<std::mutex> lock(runner->m_mutex);
        runner->m_work.wait(lock, [&] { return slot.workPending || runner->m_stop; });
        if (runner->m_stop)
            return;
        slot.workPending = false;
        const CEkParallelRunner::Callback callback = runner->m_callback;
        void* user = runner->m_user;
        lock.unlock();
        if (callback)
            callback(user, m_index, m_count);
        lock.lock();
        if (runner->m_pending > 0)
            --runner->m_pending;
        const bool last = runner->m_pending == 0;
        lock.unlock();
        if (last)
            runner->m_done.notify_all();
    }
}
