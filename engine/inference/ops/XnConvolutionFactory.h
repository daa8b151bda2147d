#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"

// The CPU creator of Convolution ops (12): checks the op and its model
// buffer values, then gives 1x1 kernels (whatever their strides and pads)
// to CXnConvolution1x1Strassen and every other kernel to
// CXnConvolutionTiledExecutor. A refused op gets no execution and a log line.
class CXnConvolutionFactory : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// Enters the convolution creators into the CPU backend's registry.
void XnRegisterConvolutionOps();
