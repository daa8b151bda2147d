#pragma once

#include "engine/streaming/engine/EkStreamingClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

// A streaming clock that moves only when the test says so. Timed waits end
// once the test has moved the clock to their deadline; sleeps only yield,
// since the loops that sleep poll the clock anyway.
class EkVirtualStreamingClock : public IEkStreamingClock {
public:
    int64_t now() override { return m_now.load(); }

    bool waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                   int64_t deadline, const std::function<bool()>& woken) override
    {
        addDeadline(deadline, +1);
        bool result = true;
        while (!woken()) {
            if (now() >= deadline) {
                result = false;
                break;
            }
            condition.wait_for(lock, std::chrono::milliseconds(1));
        }
        addDeadline(deadline, -1);
        return result;
    }

    void sleep(int64_t) override { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

    void set(int64_t milliseconds) { m_now = milliseconds; }
    // Moves the clock a millisecond at a time, leaving the threads a moment
    // to act at each step.
    void advanceTo(int64_t milliseconds)
    {
        while (now() < milliseconds) {
            ++m_now;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    // True once some thread waits for the deadline; false after ten seconds.
    bool awaitWaiter(int64_t deadline)
    {
        for (int i = 0; i < 50000; ++i) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_deadlines.count(deadline))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

private:
    void addDeadline(int64_t deadline, int delta)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (delta > 0)
            m_deadlines.insert(deadline);
        else
            m_deadlines.erase(m_deadlines.find(deadline));
    }

    std::atomic<int64_t> m_now{0};
    std::mutex m_mutex;
    std::multiset<int64_t> m_deadlines;
};
