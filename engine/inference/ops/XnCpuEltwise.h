#pragma once

#include "engine/inference/ops/XnChannelScales.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <vector>

// Product, sum, maximum or difference of two or more float tensors of equal
// size, element by element: output = in0 op in1, then output op in_k for
// every further input, on contiguous shares of the elements.
class CXnCpuEltwise : public CXnExecution {
public:
    CXnCpuEltwise(CXnBackend* backend, int32_t operation, std::vector<float> coefficients);
    // Inputs with another element count than input 0, or an output with
    // fewer, are refused (10): the work reads and writes input 0's count.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    // Coefficients (1, 0, ...) copy input 0; any other coefficients give 2
    // and an unknown operation 10 ("Don't support %d type for eltwise!"),
    // the output untouched.
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    int32_t m_operation;
    std::vector<float> m_coefficients;
};

// Scaled sum of two packed int8 tensors, requantised to int8:
// (a * sa + b * sb) * so per channel, clamped to [-127, 127] and truncated.
class CXnCpuEltwiseInt8 : public CXnExecution {
public:
    // Without its three scale lists (or their storage) the execution is not valid.
    CXnCpuEltwiseInt8(CXnBackend* backend, const std::vector<float>& inputAScales,
                      const std::vector<float>& inputBScales,
                      const std::vector<float>& outputScales);
    // Tensors that are not packed alike, or channels without scales, are refused (10).
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    XnChannelScales m_scaleA;
    XnChannelScales m_scaleB;
    XnChannelScales m_scaleOutput;
};

class CXnCpuEltwiseCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

class CXnCpuEltwiseInt8Creator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// Eltwise and EltwiseInt8.
void XnRegisterEltwiseOps();
