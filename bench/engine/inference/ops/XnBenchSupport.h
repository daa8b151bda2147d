#pragma once

#include "engine/inference/runtime/XnRefCountedObjBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <thread>

#include <sched.h>

// What the operator benchmarks share: counted runtime objects held until
// the benchmark ends, and the thread count of the argument (0: the
// processors the process may run on).

struct XnBenchReleased {
    void operator()(CXnRefCountedObjBase* object) const { object->release(); }
};
template <typename T>
using XnBenchCounted = std::unique_ptr<T, XnBenchReleased>;

// The processors this process may run on: all of the machine's unless it
// is pinned (taskset), so that "all cores" means the cores it was given.
inline int XnBenchProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

inline int XnBenchThreads(const benchmark::State& state)
{
    return state.range(0) ? int(state.range(0)) : XnBenchProcessors();
}
