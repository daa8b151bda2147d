#pragma once

#include "engine/inference/ops/XnCpuConvolution.h"
#include "engine/inference/ops/XnInt8ConvolutionParameters.h"
#include "engine/inference/runtime/XnCpuBackend.h"

#include <cstdint>

// The int8 depthwise convolution (DepthwiseConvInt8) on NC4HW4 int8
// tensors: every channel with its own kernel, summed in 32 bits from the
// channel's bias, scaled per channel, rounded half away from zero and
// saturated to [-128, 127]. Per channel block the pixels whose window
// reaches outside the input take a bounds-checked route, the inner
// rectangle an unchecked one (3x3 kernels of unit dilations and horizontal
// stride a dedicated one); channel blocks are dealt out to the pool's parts.
class CXnCpuDepthwiseConvInt8 : public CXnCpuConvolution {
public:
    // `lists` has passed XnInt8ConvolutionLists.
    CXnCpuDepthwiseConvInt8(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend,
                            const xn::XnInt8QuantParams* lists);

    // InvalidInput when input 0 does not hold the geometry's channels.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

    struct Plan;

protected:
    ~CXnCpuDepthwiseConvInt8() override;

private:
    const int32_t m_channels;
    const bool m_threeByThree;
    const bool m_activation;
    XnInt8ConvolutionParameters m_parameters;
    Plan* m_plan = nullptr;
    int32_t m_parts = 1;
};

class CXnCpuDepthwiseConvInt8Creator : public CXnCpuBackend::Creator {
public:
    // Null (with a log line) when the weight, bias or scale lists are
    // shorter than the geometry needs.
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterDepthwiseConvInt8Ops();
