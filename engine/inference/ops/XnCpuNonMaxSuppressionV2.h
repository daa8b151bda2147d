#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <vector>

// Greedy non-maximum suppression: boxes taken by decreasing score from a
// binary max-heap (equal scores in the heap's own order), each kept unless
// its intersection over union with a box kept before exceeds the threshold,
// until the maximum count is reached. Inputs: boxes (four corner
// coordinates each, in either order per axis), scores, the maximum count
// (int32) and the threshold (float). Output: the kept indices as int32, -1
// in every slot after them.
class CXnCpuNonMaxSuppressionV2 : public CXnExecution {
public:
    explicit CXnCpuNonMaxSuppressionV2(CXnBackend* backend) : CXnExecution(backend) {}
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

// The boxes kept by the rules above, in selection order.
std::vector<int32_t> XnSelectBoxes(const float* boxes, const float* scores, int32_t count,
                                   int32_t maximum, float threshold);

class CXnCpuNonMaxSuppressionV2Creator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterNonMaxSuppressionOps();
