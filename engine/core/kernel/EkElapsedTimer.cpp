/*
 * Reads steady_clock in nanoseconds and derives whole milliseconds by truncating division. The
 * timer and both sleeps share this clock, so setting the system time does not disturb them.
 */
#include "engine/core/kernel/EkElapsedTimer.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1000000;
// A single sleep never asks for more than ten days; the loop looks again.
constexpr int64_t kLongestSleepNanoseconds = 864000000000000;

} // namespace

int64_t EkMonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t EkMonotonicMilliseconds()
{
    return EkMonotonicNanoseconds() / kNanosecondsPerMillisecond;
}

void CEkElapsedTimer::start()
{
    m_start = EkMonotonicNanoseconds();
}

int64_t CEkElapsedTimer::elapsed() const
{
    return (EkMonotonicNanoseconds() - m_start) / kNanosecondsPerMillisecond;
}

int64_t CEkElapsedTimer::restart()
{
    // One reading ends the old interval and begins the new one, so no time falls between them.
    const int64_t now = EkMonotonicNanoseconds();
    // The remainder is dropped, not carried over: 1.9 ms returns 1.
    const int64_t before = (now - m_start) / kNanosecondsPerMillisecond;
    m_start = now;
    return before;
}

int64_t CEkElapsedTimer::msecsTo(const CEkElapsedTimer& other) const
{
    return (other.m_start - m_start) / kNanosecondsPerMillisecond;
}

void EkSleepUntil(int64_t deadlineNanoseconds)
{
    for (;;) {
        const int64_t now = EkMonotonicNanoseconds();
        if (now >= deadlineNanoseconds)
            return;
        // A capped step wakes before the deadline, and the next turn sleeps for what is left.
        const int64_t step = std::min(deadlineNanoseconds - now, kLongestSleepNanoseconds);
        std::this_thread::sleep_for(std::chrono::nanoseconds(step));
    }
}

void EkMSleep(uint32_t msecs)
{
    if (msecs == 0)
        return;
    const int64_t now = EkMonotonicNanoseconds();
    const int64_t delay = int64_t(msecs) * kNanosecondsPerMillisecond;
    // Comparing against max - delay avoids signed overflow in now + delay; a sum out of range
    // becomes the largest deadline.
    const int64_t deadline = now > std::numeric_limits<int64_t>::max() - delay
                                 ? std::numeric_limits<int64_t>::max()
                                 : now + delay;
    EkSleepUntil(deadline);
}
