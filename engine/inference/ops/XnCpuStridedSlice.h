#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <vector>

// Copies the 32-bit elements of input 0 picked by begin, end and stride
// (inputs 1 to 3) under the begin, end and shrink masks, for 1 to 4
// dimensions. The copy plan is made at resize and never walks outside the
// input nor writes more than the output holds: a stride whose sign disagrees
// with end - begin selects nothing, and what the output holds beyond the
// selection is 0.
class CXnCpuStridedSlice : public CXnExecution {
public:
    CXnCpuStridedSlice(CXnBackend* backend, int32_t dataType)
        : CXnExecution(backend), m_dataType(dataType)
    {
    }
    // Elements other than 4 bytes, fewer end or stride values than begin
    // values, a zero stride, or an output whose shape does not follow from
    // the masks are refused (10).
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    // Data types other than 1, 2, 3 and 9 are refused (2).
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    static constexpr int kRank = 4;

    std::vector<int32_t> m_begins;
    std::vector<int32_t> m_strides;
    std::vector<int32_t> m_extents;
    int32_t m_dataType;
    // The plan over 4 dimensions, padded at the front: the input's extents,
    // the output's (with the shrunk dimensions as 1) and the elements copied.
    int32_t m_inputExtents[kRank] = {};
    int32_t m_outputExtents[kRank] = {};
    int32_t m_copied[kRank] = {};
    bool m_clearFirst = false;
};

class CXnCpuStridedSliceCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterStridedSliceOps();
