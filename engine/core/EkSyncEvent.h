#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A waitable signal. With automatic reset a successful wait consumes it; with
// manual reset it stays signalled until reset.
class CEkSyncEvent {
public:
    static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

    explicit CEkSyncEvent(bool manualReset = false, bool initiallySignalled = false)
        : m_manualReset(manualReset), m_signalled(initiallySignalled)
    {
    }
    CEkSyncEvent(const CEkSyncEvent&) = delete;
    CEkSyncEvent& operator=(const CEkSyncEvent&) = delete;

    // Signals and wakes every waiter; nothing when already signalled.
    void set();
    void reset();
    // True when signalled within `msecs` (0 polls, kWaitForever waits forever).
    bool wait(uint32_t msecs = kWaitForever);

private:
    bool consume();

    const bool m_manualReset;
    bool m_signalled;
    std::mutex m_mutex;
    std::condition_variable m_condition;
};
