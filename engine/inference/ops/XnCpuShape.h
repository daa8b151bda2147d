#pragma once

#include "engine/inference/ops/XnCpuPlainCreator.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

// Shape: input 0's extents as int32 values in dimension order; a packed
// (NC4HW4) input read into a channel-last (NHWC) output gives batch,
// height, width, channels.
class CXnCpuShape : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

// Rank: input 0's dimension count as one int32 value.
class CXnCpuRank : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

using CXnCpuShapeCreator = XnCpuPlainCreator<CXnCpuShape>;

using CXnCpuRankCreator = XnCpuPlainCreator<CXnCpuRank>;

// Shape and Rank.
void XnRegisterShapeOps();
