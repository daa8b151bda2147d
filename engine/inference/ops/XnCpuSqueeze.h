/*
 * Declares an execution that adds no fields and no resize step of its own, so its work is done at
 * execute time, and a creator that makes one for the backend it is given.
 */
#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

// Squeeze and Unsqueeze change extents only: the bytes are copied.
class CXnCpuSqueeze : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

class CXnCpuSqueezeCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};
