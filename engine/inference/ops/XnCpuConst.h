#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

// Const and TrainableParam: output 0 takes the op's stored list (float,
// int32 or uint8 by the content's data type) at resize; running does nothing.
class CXnCpuConst : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    // A list with fewer bytes than the output holds, or none for the data
    // type, is refused (10).
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&) override
    {
        return CXnErrorCode::NoError;
    }
};

class CXnCpuConstCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// Const and TrainableParam.
void XnRegisterConstOps();
