/*
 * Hands numbered passes to a team of threads and waits for them to finish. A pass stores its
 * callback and member count, then a new number in each member's slot; a member sees the number
 * change, runs the callback and counts m_pending down. The caller waits for zero. Both sides wait
 * by polling first and then sleeping on a condition variable, and shutdown uses the same wake-up
 * with m_stop set.
 */
#include "engine/core/thread/EkParallelRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <immintrin.h>

namespace {

// Polls between looks at the clock; each poll pauses the core briefly. The
// thread yields at every look, so a loaded core still gets to its other work.
constexpr int kPollsPerClockLook = 64;

} // namespace

CEkParallelRunner::~CEkParallelRunner()
{
    shutdown();
}

bool CEkParallelRunner::startup(int count, uint32_t stackSize, EkThreadPriority priority)
{
    if (m_started)
        return false;
    const int n = count < 1 ? 1 : count;
    m_stop.store(false);
    // All slots exist before any thread starts, because the threads index m_slots without a lock
    // and push_back may move its storage.
    for (int i = 0; i < n; ++i) {
        auto slot = std::make_unique<Slot>();
        slot->thread = new CEkParallelRunnerTaskThread(this, i);
        slot->thread->setStackSize(stackSize);
        m_slots.push_back(std::move(slot));
    }
    for (const std::unique_ptr<Slot>& slot : m_slots)
        slot->thread->start(priority);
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
    // With 8 threads, members 3 wakes 2 of them: they get indices 0 and 1, the caller 2, and count
    // is 3. Members of 1 or less leaves the caller to work alone.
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
        for (int poll = 0; poll < kPollsPerClockLook; ++poll) {
            if (done())
                return true;
            _mm_pause();
        }
        // One more look after the time is up catches a change made since the last poll.
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::yield();
    }
}

template <typename Done>
void CEkParallelRunner::waitUntil(Done done, std::atomic<bool>& sleeping, std::mutex& mutex,
                                  std::condition_variable& wake) const
{
    if (spinUntil(done))
        return;
    std::unique_lock<std::mutex> lock(mutex);
    sleeping.store(true);
    // wait tests done before it blocks, with sleeping already set; that is the last look which
    // notifySleeper relies on.
    wake.wait(lock, done);
    sleeping.store(false, std::memory_order_relaxed);
}

void CEkParallelRunner::notifySleeper(std::atomic<bool>& sleeping, std::mutex& mutex,
                                      std::condition_variable& wake)
{
    if (!sleeping.load())
        return;
    // The sleeper holds the mutex from its last look until it waits.
    { std::lock_guard<std::mutex> lock(mutex); }
    wake.notify_one();
}

void CEkParallelRunner::pass(Callback callback, void* user, int threads, bool callerJoins)
{
    m_callback = callback;
    m_user = user;
    m_passCount = threads + (callerJoins ? 1 : 0);
    // Set before any number is handed out, or a quick member would count down the previous pass's
    // value.
    m_pending.store(threads, std::memory_order_relaxed);
    const uint64_t number = ++m_passNumber;
    // Threads beyond this range keep their old number and stay asleep or polling.
    for (int i = 0; i < threads; ++i) {
        Slot& slot = *m_slots[size_t(i)];
        slot.pass.store(number);
        notifySleeper(slot.sleeping, slot.mutex, slot.wake);
    }
    if (callerJoins && callback)
        callback(user, threads, threads + 1);
    waitUntil([this] { return m_pending.load() == 0; }, m_callerSleeping, m_doneMutex, m_done);
}

void CEkParallelRunner::memberFinished()
{
    // fetch_sub returns the value before the change, so 1 marks the last member.
    if (m_pending.fetch_sub(1) == 1)
        notifySleeper(m_callerSleeping, m_doneMutex, m_done);
}

void CEkParallelRunner::shutdown()
{
    if (!m_started)
        return;
    // Taking each mutex after the store means that a thread which missed m_stop is already waiting
    // when the notification comes.
    m_stop.store(true);
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        { std::lock_guard<std::mutex> lock(slot->mutex); }
        slot->wake.notify_one();
        // The thread uses its slot until it ends, so it is joined before the slots are cleared.
        slot->thread->wait();
        delete slot->thread;
    }
    m_slots.clear();
    m_started = false;
}

void CEkParallelRunnerTaskThread::run()
{
    CEkParallelRunner* runner = m_runner;
    CEkParallelRunner::Slot& slot = *runner->m_slots[size_t(m_index)];
    // Pass numbers start at 1: a pass given before this thread first looks
    // is still new to it.
    uint64_t seen = 0;
    for (;;) {
        uint64_t next = seen;
        runner->waitUntil(
            [&] {
                next = slot.pass.load();
                // Tested for difference, not for the next number: a thread left out of passes 2
                // and 3 goes from 1 to 4.
                return next != seen || runner->m_stop.load();
            },
            slot.sleeping, slot.mutex, slot.wake);
        if (runner->m_stop.load())
            return;
        seen = next;
        if (runner->m_callback)
            runner->m_callback(runner->m_user, m_index, runner->m_passCount);
        // Must come last: once the count reaches zero the caller may return and overwrite the
        // callback for another pass.
        runner->memberFinished();
    }
}
