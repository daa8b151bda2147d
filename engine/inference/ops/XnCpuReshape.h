#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnTensor.h"

// Reshape: plain tensors keep their bytes; a packed tensor is flattened and
// refilled in the op's declared dimension order (through a staging buffer
// in that layout), not in the packed order.
class CXnCpuReshape : public CXnExecution {
public:
    CXnCpuReshape(CXnBackend* backend, CXnTensorLayout declared);
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnCpuReshape() override;

private:
    CXnTensorLayout m_declared;
    CXnTensor* m_staging;
    CXnTensor* m_inputView;
    CXnTensor* m_outputView;
};

class CXnCpuReshapeCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// Reshape, Squeeze, Unsqueeze, Transpose and Permute.
void XnRegisterReshapeOps();

// Copies the bytes both tensors hold (the smaller size).
void XnCopyTensorBytes(const CXnTensor* source, CXnTensor* destination);
