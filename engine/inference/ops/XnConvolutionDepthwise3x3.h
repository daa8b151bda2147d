#pragma once

#include "engine/inference/ops/XnCpuConvolution.h"
#include "engine/inference/ops/XnPackedWeights.h"
#include "engine/inference/runtime/XnThreadPool.h"

// The float depthwise convolution of 3x3 kernels with unit strides and
// dilations: each output row from three input rows by a one-dimensional
// Winograd F(2,3) along the width, 4 multiplications per kernel row and
// output pair instead of 6. Every input row is transformed once into a
// thread's 3-row cache and serves the output rows that read it. Channel
// blocks are dealt out to the pool; NC4HW4 in and out.
class CXnConvolutionDepthwise3x3 : public CXnCpuConvolution {
public:
    // `weights` holds [C][3][3] values, `biases` C; the caller has checked
    // the counts. Invalid when static storage is exhausted.
    CXnConvolutionDepthwise3x3(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend,
                               const float* weights, int64_t weightCount, const float* biases,
                               int64_t biasCount);

    // Plans the row cache and records the job of these extents;
    // OutOfMemory when the cache cannot be had, InvalidInput when input 0
    // or output 0 does not hold the C channels.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnConvolutionDepthwise3x3() override = default;

private:
    // Transformed weights {ceil(C / 4), kernel row, transformed tap, 4}.
    XnPackedWeights m_packed;
    std::vector<XnThreadTask> m_jobs;
};
