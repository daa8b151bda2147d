#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// The time base that the output stage and the audio output share: a
// millisecond clock and the timed waits on it. The engine uses the monotonic
// clock; tests drive a virtual one.
class IEkStreamingClock {
public:
    virtual ~IEkStreamingClock() = default;

    // Milliseconds on this clock (any fixed origin).
    virtual int64_t now() = 0;
    // Waits on the condition, with its lock held by the caller, until `woken`
    // holds or the clock reaches `deadline` (milliseconds on this clock);
    // true when woken before the deadline.
    virtual bool waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                           int64_t deadline, const std::function<bool()>& woken) = 0;
    // Sleeps without a lock held.
    virtual void sleep(int64_t milliseconds) = 0;
};

// The monotonic clock; deadlines farther than ten days away are capped.
IEkStreamingClock* EkMonotonicStreamingClock();

// A stopwatch on a streaming clock, restarted at every playback start.
class CEkStreamingStopwatch {
public:
    explicit CEkStreamingStopwatch(IEkStreamingClock* clock) : m_clock(clock) {}

    void restart() { m_start = m_clock->now(); }
    int64_t elapsed() const { return m_clock->now() - m_start; }
    // Milliseconds from this stopwatch's start to the other's.
    int64_t msecsTo(const CEkStreamingStopwatch& other) const { return other.m_start - m_start; }
    // The clock time at which `elapsed` reads the value.
    int64_t clockAt(int64_t elapsedValue) const { return m_start + elapsedValue; }
    IEkStreamingClock* clock() const { return m_clock; }

private:
    IEkStreamingClock* m_clock;
    int64_t m_start = 0;
};
