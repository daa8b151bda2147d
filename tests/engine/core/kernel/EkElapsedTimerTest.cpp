#include "engine/core/kernel/EkElapsedTimer.h"

#include <gtest/gtest.h>

#include <limits>

TEST(EkElapsedTimer, MeasuresOnTheMonotonicClock)
{
    CEkElapsedTimer first, second;
    first.start();
    EkMSleep(2);
    second.start();
    EXPECT_GE(first.elapsed(), 2);
    EXPECT_GE(first.msecsTo(second), 2);
    EXPECT_LE(second.msecsTo(first), -2);
    const int64_t before = first.restart();
    EXPECT_GE(before, 2);
    EXPECT_LT(first.elapsed(), before + 1000);
}

TEST(EkElapsedTimer, SleepsReturnAtOnceForNoDelayOrAPastDeadline)
{
    const int64_t start = EkMonotonicNanoseconds();
    EkMSleep(0);
    EkSleepUntil(start - 1000000000);
    EkSleepUntil(std::numeric_limits<int64_t>::min());
    // Generous: only a real sleep of seconds would come near.
    EXPECT_LT(EkMonotonicNanoseconds() - start, 1000000000);
}
