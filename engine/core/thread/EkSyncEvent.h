#pragma once

#include <atomic>
#include <cstdint>

// A waitable signal. With automatic reset a successful wait consumes it; with
// manual reset it stays signalled until reset. One word, so that it costs
// little inside every pool unit and every request with a reply.
class CEkSyncEvent {
public:
    static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

    explicit CEkSyncEvent(bool manualReset = false, bool initiallySignalled = false)
        : m_manualReset(manualReset), m_state(initiallySignalled ? kSignalled : 0)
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
    // Bit 0: signalled; the bits above count the threads inside wait. Kept in
    // one word so that set touches nothing after the change that may release a
    // waiter, which may then destroy the event at once.
    static constexpr uint32_t kSignalled = 1;
    static constexpr uint32_t kOneWaiter = 2;

    bool tryConsume(uint32_t& state, uint32_t leaving);

    const bool m_manualReset;
    std::atomic<uint32_t> m_state;
};
