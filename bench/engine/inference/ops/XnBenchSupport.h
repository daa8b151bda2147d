#pragma once

#include "engine/inference/runtime/XnRefCountedObjBase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

// What the operator benchmarks share: counted runtime objects held until
// the benchmark ends, and the thread count of the argument (0: the
// machine's).

struct XnBenchReleased {
    void operator()(CXnRefCountedObjBase* object) const { object->release(); }
};
template <typename T>
using XnBenchCounted = std::unique_ptr<T, XnBenchReleased>;

inline int XnBenchThreads(const benchmark::State& state)
{
    return state.range(0) ? int(state.range(0)) : int(std::thread::hardware_concurrency());
}
