/*
 * Implements the streaming clock on the system's monotonic time, as one stateless object shared by
 * every caller.
 */
#include "engine/streaming/engine/EkStreamingClock.h"

#include "engine/core/kernel/EkElapsedTimer.h"

#include <algorithm>
#include <chrono>

namespace {

// steady_clock waits on CLOCK_MONOTONIC, the clock EkMonotonicMilliseconds reads.
class CEkMonotonicStreamingClock : public IEkStreamingClock {
public:
    int64_t now() override { return EkMonotonicMilliseconds(); }

    bool waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                   int64_t deadline, const std::function<bool()>& woken) override
    {
        constexpr int64_t kTenDays = 10LL * 24 * 3600 * 1000;
        // A deadline already past becomes a zero wait, which still tests `woken` once. The cap of
        // 864,000,000 ms keeps a huge deadline from overflowing when the wait is converted to
        // finer units.
        const int64_t wait = std::min(std::max<int64_t>(deadline - now(), 0), kTenDays);
        return condition.wait_for(lock, std::chrono::milliseconds(wait), woken);
    }

    void sleep(int64_t milliseconds) override
    {
        // Sleeps to an absolute time in nanoseconds: 5 ms adds 5,000,000.
        EkSleepUntil(EkMonotonicNanoseconds() + milliseconds * 1000000);
    }
};

} // namespace

IEkStreamingClock* EkMonotonicStreamingClock()
{
    // Built on the first call and owned here; callers must not delete it.
    static CEkMonotonicStreamingClock clock;
    return &clock;
}
