/*
 * Builds a waitable flag from a mutex and a condition variable: set raises it and wakes the
 * waiters, and each of them tests it through consume under the same mutex.
 */
#include "engine/core/EkSyncEvent.h"

#include "engine/core/EkElapsedTimer.h"

#include <algorithm>
#include <chrono>

namespace {

// No single wait asks for more than ten days.
constexpr int64_t kLongestWaitMilliseconds = 864000000;

} // namespace

void CEkSyncEvent::set()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_signalled)
        return;
    m_signalled = true;
    // All waiters wake, but with automatic reset the first to consume clears the flag and the
    // others wait again.
    m_condition.notify_all();
}

void CEkSyncEvent::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

// Called with the mutex held.
bool CEkSyncEvent::consume()
{
    if (!m_signalled)
        return false;
    if (!m_manualReset)
        m_signalled = false;
    return true;
}

bool CEkSyncEvent::wait(uint32_t msecs)
{
    CEkElapsedTimer timer;
    if (msecs != 0 && msecs != kWaitForever)
        timer.start();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (consume())
        return true;
    if (msecs == 0)
        return false;
    for (;;) {
        if (msecs == kWaitForever) {
            m_condition.wait(lock);
        }
        else {
            // Recomputed on every pass so that wake-ups without a signal do not lengthen the wait:
            // of 1000 ms, 300 elapsed leaves 700.
            const int64_t remaining = int64_t(msecs) - timer.elapsed();
            if (remaining <= 0)
                return false;
            m_condition.wait_for(
                lock, std::chrono::milliseconds(std::min(remaining, kLongestWaitMilliseconds)));
        }
        if (consume())
            return true;
    }
}
