#pragma once

#include <cstdint>

// Nanoseconds of the monotonic clock; the time base of every engine wait.
int64_t EkMonotonicNanoseconds();
// The same clock in whole milliseconds (the timers' time base).
int64_t EkMonotonicMilliseconds();

// Measures elapsed time on the monotonic clock.
class CEkElapsedTimer {
public:
    void start();
    // Milliseconds since start.
    int64_t elapsed() const;
    // Stores now and returns the milliseconds elapsed before.
    int64_t restart();
    // other's start minus this start, in milliseconds.
    int64_t msecsTo(const CEkElapsedTimer& other) const;

private:
    int64_t m_start = 0;
};

// Sleeps until now + msecs on the monotonic clock; 0 returns at once.
void EkMSleep(uint32_t msecs);
// Sleeps until the given monotonic time in nanoseconds; a past deadline returns at once.
void EkSleepUntil(int64_t deadlineNanoseconds);
