#pragma once

#include "engine/inference/ops/XnCpuPlainCreator.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>

// Gather: the rows of input 0 (along its first dimension) named by the
// int32 indexes of input 1, in index order. An index outside the rows stops
// the copy and gives 10 (the rows copied before it stay), as do indexes
// that are not 32-bit.
class CXnCpuGather : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

// GatherV2: slices of input 0 along an axis (input 2's first value when
// there are three inputs, else 0; negative counts from the end), named by
// the indexes of input 1. Indexes outside the axis give 10 as for Gather.
class CXnCpuGatherV2 : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    // An axis outside input 0's dimensions is refused (2).
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    int32_t m_axis = 0;
};

using CXnCpuGatherCreator = XnCpuPlainCreator<CXnCpuGather>;

using CXnCpuGatherV2Creator = XnCpuPlainCreator<CXnCpuGatherV2>;

// Gather and GatherV2.
void XnRegisterGatherOps();
