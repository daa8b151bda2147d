#include "engine/core/thread/EkSyncEvent.h"

#include "tests/engine/core/thread/EkThreadTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(EkSyncEvent, AutomaticResetConsumesTheSignalManualResetKeepsIt)
{
    CEkSyncEvent automatic(false, true);
    EXPECT_TRUE(automatic.wait(0));
    EXPECT_FALSE(automatic.wait(0));

    CEkSyncEvent manual(true, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(manual.wait(0));
    manual.reset();
    EXPECT_FALSE(manual.wait(0));

    automatic.set();
    automatic.set(); // already signalled: counts once
    EXPECT_TRUE(automatic.wait(0));
    EXPECT_FALSE(automatic.wait(0));
    EXPECT_FALSE(manual.wait(5)); // a timed wait that runs out
}

TEST(EkSyncEvent, SetWakesAllWaitersAndOnlyOneConsumesAnAutomaticSignal)
{
    constexpr int kWaiters = 4;
    CEkSyncEvent event;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&] {
            if (event.wait(kDeadlockGuardMs))
                ++woken;
        });
    }
    // Each set releases one waiter; the others go back to waiting.
    for (int i = 0; i < kWaiters; ++i) {
        event.set();
        while (woken < i + 1)
            std::this_thread::yield();
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, kWaiters);
    EXPECT_FALSE(event.wait(0));
}
