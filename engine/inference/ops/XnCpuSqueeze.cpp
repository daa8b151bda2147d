/*
 * Forwards input 0 to output 0 through the byte copy helper that Transpose uses too; the creator
 * ignores the op and the tensors, so no axis list is read here.
 */
#include "engine/inference/ops/XnCpuSqueeze.h"

#include "engine/inference/ops/XnCpuReshape.h"

CXnErrorCode CXnCpuSqueeze::OnExecute(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>& outputs)
{
    XnCopyTensorBytes(inputs[0], outputs[0]);
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuSqueezeCreator::OnCreate(const std::vector<CXnTensor*>&,
                                             const std::vector<CXnTensor*>&, const xn::Op*,
                                             CXnBackend* backend) const
{
    return new CXnCpuSqueeze(backend);
}
