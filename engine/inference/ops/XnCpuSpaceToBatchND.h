#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>

// The block and pad (or crop) values of a space/batch op: block height and
// width, top and left.
struct XnSpaceBatchBlocks {
    int32_t blockHeight = 1;
    int32_t blockWidth = 1;
    int32_t top = 0;
    int32_t left = 0;
};

// SpaceToBatchND on packed float tensors: output image i holds the pixels
// of input image i mod N at rows j * bh + m - top and columns k * bw + t -
// left, where (m, t) is the block offset of i / N; pixels that fall in the
// padding are 0.
class CXnCpuSpaceToBatchND : public CXnExecution {
public:
    CXnCpuSpaceToBatchND(CXnBackend* backend, const XnSpaceBatchBlocks& blocks)
        : CXnExecution(backend), m_blocks(blocks)
    {
    }
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    XnSpaceBatchBlocks m_blocks;
};

// BatchToSpaceND, the reverse with crops: every input pixel whose place
// lies inside the output goes there; the output is not cleared first.
class CXnCpuBatchToSpaceND : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    // Reads the blocks and crops from the op (refused with 2 without them).
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    XnSpaceBatchBlocks m_blocks;
};

// Both creators refuse an input that is not packed (NC4HW4) float.
class CXnCpuSpaceToBatchNDCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

class CXnCpuBatchToSpaceNDCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// SpaceToBatchND and BatchToSpaceND.
void XnRegisterSpaceBatchOps();
