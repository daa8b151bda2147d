#include "engine/core/thread/EkIdealThreadCount.h"

#include <sched.h>

#include <gtest/gtest.h>

#include <thread>

TEST(EkIdealThreadCount, CountsTheProcessorsThisProcessMayRunOn)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(EkGetIdealThreadCount(), CPU_COUNT(&set));
    EXPECT_LE(EkGetIdealThreadCount(), int(std::thread::hardware_concurrency()));
    EXPECT_EQ(EkGetDecoderThreadCountSetting(), 0);
    EXPECT_EQ(EkGetEncoderThreadCountSetting(), 0);
}
