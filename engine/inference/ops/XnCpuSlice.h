#pragma once

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <memory>

// Splits input 0 along one axis into the outputs in order, each taking its
// own extent there. Packed (NC4HW4) tensors move whole channel blocks; when
// an output other than the last has a channel count that is not a multiple
// of 4, each batch item is unpacked into a planar staging buffer and each
// output packs its channels from there.
class CXnCpuSlice : public CXnExecution {
public:
    CXnCpuSlice(CXnBackend* backend, int32_t axis) : CXnExecution(backend), m_axis(axis) {}
    // An axis outside the input's dimensions is refused (2).
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    void SplitStaged(const CXnTensor* input, const std::vector<CXnTensor*>& outputs) const;

    int32_t m_axis;
    std::unique_ptr<XnPlannedBuffer> m_staging; // only with unaligned channels
};

class CXnCpuSliceCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterSliceOps();
