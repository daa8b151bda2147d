#pragma once

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <memory>

// Joins the inputs along one axis. Packed (NC4HW4) tensors move whole
// 4-channel block planes, rows or batch items; on the channel axis, an input
// other than the last whose channel count is not a multiple of 4 would leave
// padding lanes inside the output, so each batch item is unpacked into a
// planar staging buffer and packed again.
class CXnCpuConcat : public CXnExecution {
public:
    CXnCpuConcat(CXnBackend* backend, int32_t axis) : CXnExecution(backend), m_axis(axis) {}
    // An axis outside the output's dimensions is refused (2).
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    void JoinPacked(const std::vector<CXnTensor*>& inputs, CXnTensor* output) const;
    void JoinPackedChannelsStaged(const std::vector<CXnTensor*>& inputs, CXnTensor* output) const;
    void JoinPlain(const std::vector<CXnTensor*>& inputs, CXnTensor* output) const;

    int32_t m_axis;
    std::unique_ptr<XnPlannedBuffer> m_staging; // only with unaligned channels
};

class CXnCpuConcatCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterConcatOps();
