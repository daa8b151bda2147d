#include "engine/core/thread/EkSyncEvent.h"

#include "engine/core/kernel/EkElapsedTimer.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>

namespace {

// No single wait asks for more than ten days.
constexpr int64_t kLongestWaitMilliseconds = 864000000;

// Sleeps while the word still holds `expected`, at most `msecs` (-1: no limit).
void futexWait(std::atomic<uint32_t>* word, uint32_t expected, int64_t msecs)
{
    timespec timeout{};
    timespec* limit = nullptr;
    if (msecs >= 0) {
        timeout.tv_sec = time_t(msecs / 1000);
        timeout.tv_nsec = long(msecs % 1000) * 1000000;
        limit = &timeout;
    }
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, limit,
            nullptr, 0);
}

void futexWakeAll(std::atomic<uint32_t>* word)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
            nullptr, 0);
}

} // namespace

void CEkSyncEvent::set()
{
    const uint32_t before = m_state.fetch_or(kSignalled, std::memory_order_acq_rel);
    if (!(before & kSignalled) && before >= kOneWaiter)
        futexWakeAll(&m_state);
}

void CEkSyncEvent::reset()
{
    m_state.fetch_and(~kSignalled, std::memory_order_acq_rel);
}

// Takes the signal when it is there (clearing it unless manual reset) and, in
// the same step, removes `leaving` from the waiter count.
bool CEkSyncEvent::tryConsume(uint32_t& state, uint32_t leaving)
{
    while (state & kSignalled) {
        const uint32_t next = (m_manualReset ? state : state & ~kSignalled) - leaving;
        if (m_state.compare_exchange_weak(state, next, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

bool CEkSyncEvent::wait(uint32_t msecs)
{
    CEkElapsedTimer timer;
    if (msecs != 0 && msecs != kWaitForever)
        timer.start();
    uint32_t state = m_state.load(std::memory_order_acquire);
    if (tryConsume(state, 0))
        return true;
    if (msecs == 0)
        return false;

    state = m_state.fetch_add(kOneWaiter, std::memory_order_acq_rel) + kOneWaiter;
    for (;;) {
        if (tryConsume(state, kOneWaiter))
            return true;
        int64_t remaining = -1;
        if (msecs != kWaitForever) {
            remaining = int64_t(msecs) - timer.elapsed();
            if (remaining <= 0) {
                m_state.fetch_sub(kOneWaiter, std::memory_order_acq_rel);
                return false;
            }
            remaining = std::min(remaining, kLongestWaitMilliseconds);
        }
        // Returns at once when the word changed since it was read.
        futexWait(&m_state, state, remaining);
        state = m_state.load(std::memory_order_acquire);
    }
}
