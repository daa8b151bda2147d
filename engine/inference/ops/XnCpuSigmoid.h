#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

// y = 1 / (1 + exp(-x)) over as many floats as output 0 holds, on the
// calling thread: the fast negative exponential, then a true division.
class CXnCpuSigmoid : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

class CXnCpuSigmoidCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};
