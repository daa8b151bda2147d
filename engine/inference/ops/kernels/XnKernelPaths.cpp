/*
 * Combines a processor check made once with an atomic switch, read and written relaxed because it
 * guards no other data, to choose the kernels' path.
 */
#include "engine/inference/ops/kernels/XnKernelPaths.h"

#include <atomic>

namespace {

std::atomic<bool> g_forceBaseline{false};

bool ProcessorHasWidePaths()
{
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}

} // namespace

void XnForceBaselineKernels(bool force)
{
    g_forceBaseline.store(force, std::memory_order_relaxed);
}

bool XnWideKernelsActive()
{
    return ProcessorHasWidePaths() && !g_forceBaseline.load(std::memory_order_relaxed);
}
