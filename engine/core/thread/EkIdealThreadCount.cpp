/*
 * Counts the processors in the affinity mask of the calling thread and falls back to the
 * hardware's count.
 */
#include "engine/core/thread/EkIdealThreadCount.h"

#include <sched.h>

#include <thread>

namespace {

int g_decoderThreadCount = 0;
int g_encoderThreadCount = 0;

} // namespace

int EkGetIdealThreadCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pinned to 4 of 16 processors, this gives 4. The call fails when the kernel's mask is larger
    // than cpu_set_t.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? int(hardware) : 1;
}

int EkGetDecoderThreadCountSetting()
{
    return g_decoderThreadCount;
}
int EkGetEncoderThreadCountSetting()
{
    return g_encoderThreadCount;
}
