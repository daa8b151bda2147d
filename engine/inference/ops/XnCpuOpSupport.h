#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnTensor.h"

#include <cstdint>

// What the CPU operators share: their backend's pool and the packed geometry.

inline CXnCpuBackend* XnCpuBackendOf(const CXnExecution* execution)
{
    return static_cast<CXnCpuBackend*>(execution->backend());
}

// Runs parts 0 .. count - 1 of the task on the execution's backend pool and
// returns when all are done. The part is lent, not copied: no allocation.
template <typename Part>
inline void XnRunOnPool(const CXnExecution* execution, int32_t count, const Part& part)
{
    XnCpuBackendOf(execution)->ThreadPool()->Enqueue(part, count);
}

// Batch, channels, height and width read by position: channel last (codes
// below 2) N, H, W, C, else N, C, H, W.
struct XnPlaneExtents {
    int32_t batch;
    int32_t channels;
    int32_t height;
    int32_t width;

    explicit XnPlaneExtents(const CXnTensor* tensor)
    {
        const bool last = XnIsChannelLast(tensor->layout);
        batch = tensor->dim[0].extent;
        channels = tensor->dim[last ? 3 : 1].extent;
        height = tensor->dim[last ? 1 : 2].extent;
        width = tensor->dim[last ? 2 : 3].extent;
    }
    int32_t blocks() const { return (channels + 3) / 4; }
    int64_t plane() const { return int64_t(height) * width; }
};

inline int32_t XnRoundUp4(int32_t value)
{
    return (value + 3) / 4 * 4;
}
