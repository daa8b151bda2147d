#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"

// The CPU creator of Convolution ops (12): checks the op and its model
// buffer values, then gives 1x1 kernels (whatever their strides and pads)
// to CXnConvolution1x1Strassen, the kernels Winograd can compute and pays
// for to CXnConvolutionWinograd (unless the backend's mode is 2), and every
// other kernel to CXnConvolutionTiledExecutor. A refused op gets no execution and a log line.
class CXnConvolutionFactory : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

namespace xn {
struct XnConvolutionParams;
}

// Checks shared by the float convolution creators. The op's convolution
// parameters when it has a geometry, weights and biases, one input and no
// internal quantisation table; else null after a log line, `multipleInputs`
// being the line for two or more inputs.
const xn::XnConvolutionParams* XnFloatConvolutionParams(const std::vector<CXnTensor*>& inputs,
                                                        const std::vector<CXnTensor*>& outputs,
                                                        const xn::Op* op,
                                                        const char* multipleInputs);
// Whether the model's values describe what the executions read: positive
// kernel, stride and dilation fields, a usable pad list, and exactly
// oc x groupInputs x ky x kx weights and oc biases, oc from the geometry.
// Logs what does not fit. The op has passed XnFloatConvolutionParams.
bool XnConvolutionValuesFit(const xn::Op* op, int64_t groupInputs);

// Enters the convolution creators into the CPU backend's registry.
void XnRegisterConvolutionOps();
