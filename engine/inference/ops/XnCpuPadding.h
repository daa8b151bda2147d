#pragma once

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <memory>

// Surrounds input 0 by the border input 1 gives ({before, after} int32 pairs
// per dimension): a constant (input 2's first four bytes, else 0) or the
// input mirrored without (reflect) or with (symmetric) its edge element.
// Mirror pads beyond what the extent can mirror (reflect: extent - 1,
// symmetric: extent) are refused (2).
class CXnCpuPadding : public CXnExecution {
public:
    CXnCpuPadding(CXnBackend* backend, int32_t mode) : CXnExecution(backend), m_mode(mode) {}
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    int32_t m_mode;
};

// Padding of an NC4HW4 input: without channel pads in constant mode rows are
// copied between the packed tensors; otherwise both sides go through planar
// staging buffers.
class CXnCpuPaddingPacked : public CXnCpuPadding {
public:
    using CXnCpuPadding::CXnCpuPadding;
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    std::unique_ptr<XnPlannedBuffer> m_stagingInput;
    std::unique_ptr<XnPlannedBuffer> m_stagingOutput;
};

class CXnCpuPaddingCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterPaddingOps();
