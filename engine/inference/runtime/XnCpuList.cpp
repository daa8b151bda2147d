#include "engine/inference/runtime/XnCpuList.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

int ProcessorCount()
{
    static const int count = [] {
        const long configured = sysconf(_SC_NPROCESSORS_CONF);
        return configured > 0 ? int(configured) : 0;
    }();
    return count;
}

} // namespace

std::vector<int> XnCpuListFor(int n, int processorCount)
{
    std::vector<int> cpus;
    for (int i = 0, count = std::min(processorCount, n); i < count; ++i)
        cpus.push_back(processorCount - 1 - i);
    return cpus;
}

std::vector<int> XnCpuList(int n)
{
    return XnCpuListFor(n, ProcessorCount());
}

uint64_t XnWorkerAffinityMask(const std::vector<int>& cpus)
{
    uint64_t mask = 0;
    for (size_t i = 0; i + 1 < cpus.size(); ++i)
        mask |= uint64_t(1) << (cpus[i] % 64);
    return mask;
}

int XnPinCurrentThread(uint64_t mask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < 64; ++cpu) {
        if (mask & (uint64_t(1) << cpu))
            CPU_SET(cpu, &set);
    }
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}
