#pragma once

#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnThreadPool.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace xn {
struct XnConvolutionGeometry;
}

// The geometry fields a convolution reads, copied out of the model buffer at
// construction so that nothing refers to the buffer once the session has
// released its cache. A model's absent fields hold their defaults.
struct XnConvolutionGeometryValues {
    explicit XnConvolutionGeometryValues(const xn::XnConvolutionGeometry* geometry);

    int32_t kernelX, kernelY;
    int32_t strideX, strideY;
    int32_t dilateX, dilateY;
    bool samePads;
    // Explicit pads: fields 0 and 1, or entries 1 and 0 of the pad list.
    int32_t padX, padY;
    bool relu, relu6;
};

// Post kernels that add a bias vector per block of 4 channels and apply the
// activation in place (XnArithmeticKernels.h).
using XnPostFunction = void (*)(float* data, const float* bias, int pixels, int blocks);

// Base of every convolution execution: the geometry, the pads settled at
// each resize, and the post step that adds the bias and applies ReLU or
// ReLU6.
class CXnCpuConvolution : public CXnExecution {
public:
    CXnCpuConvolution(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend);

    // Settles the pads from input 0 and output 0; derived executions call it
    // first from their own resize.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;

    // ReLU6 (clamp to [0, 6]) wins over ReLU (max with 0), which wins over
    // the bias alone. The post parameters follow the same rule, so every
    // convolution path clamps a layer alike.
    XnPostFunction GetPostFunction() const;
    // [1, bias factor 1, lower bound, upper bound] for the kernels that add
    // the bias and clamp in one step.
    std::array<float, 4> GetPostParameters() const;

    const XnConvolutionGeometryValues& geometry() const { return m_geometry; }
    int32_t padX() const { return m_padX; }
    int32_t padY() const { return m_padY; }

protected:
    const XnConvolutionGeometryValues m_geometry;
    int32_t m_padX = 0;
    int32_t m_padY = 0;
    const XnPostFunction m_postFunction;
};

// Runs the jobs a resize recorded on the CPU backend's pool, one after
// another, each returning when all its parts are done.
void XnRunJobs(CXnBackend* backend, const std::vector<XnThreadTask>& jobs);

// First and end kernel tap along one axis whose sample (origin + tap *
// dilation) lies inside [0, extent).
struct XnTapRange {
    XnTapRange(int64_t origin, int32_t dilation, int32_t kernel, int32_t extent)
        : first(std::max<int64_t>(0, (dilation - origin - 1) / dilation)),
          end(std::min<int64_t>(kernel, (extent - origin + dilation - 1) / dilation))
    {
    }
    int64_t first, end;
};
