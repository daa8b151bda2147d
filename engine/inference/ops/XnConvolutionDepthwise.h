#pragma once

#include "engine/inference/ops/XnCpuConvolution.h"
#include "engine/inference/ops/XnPackedWeights.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnThreadPool.h"

// The CPU creator of ConvolutionDepthwise ops (13): every channel convolved
// with its own kernel. 3x3 kernels of unit strides and dilations go to
// CXnConvolutionDepthwise3x3, every other kernel to
// CXnCpuConvolutionDepthwise. An op whose lists do not hold C x kh x kw
// weights and C biases, C the geometry's output channels and input 0's
// channels, gets no execution and a log line.
class CXnCpuConvolutionDepthwiseCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// The general float depthwise convolution. Packs the weights ({ceil(C / 4),
// kh x kw, 4}) and the biases once, then hands them to the inner
// BasicFloatExecution as its inputs 1 and 2. Invalid when static storage is
// exhausted.
class CXnCpuConvolutionDepthwise : public CXnExecution {
public:
    // `weights` holds [C][kh][kw] values, `biases` C; the creator has checked
    // the counts.
    CXnCpuConvolutionDepthwise(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend,
                               const float* weights, int64_t weightCount, const float* biases,
                               int64_t biasCount);

    // InvalidInput when input 0 or output 0 does not hold the C channels.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

    // Inputs {data, packed weights, packed biases}, NC4HW4. Channel blocks
    // are dealt out to min(blocks, threads) parts; per block the pixels
    // whose window reaches into the padding take the bounds-checked route,
    // the inner rectangle the unchecked one, 8 pixels per step.
    class BasicFloatExecution : public CXnCpuConvolution {
    public:
        using CXnCpuConvolution::CXnCpuConvolution;

        CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                              const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
        CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                               const std::vector<CXnTensor*>& outputs) override;

    protected:
        ~BasicFloatExecution() override = default;

    private:
        std::vector<XnThreadTask> m_jobs;
    };

protected:
    ~CXnCpuConvolutionDepthwise() override;

private:
    XnPackedWeights m_packed;
    BasicFloatExecution* m_inner = nullptr;
};

void XnRegisterDepthwiseConvolutionOps();
