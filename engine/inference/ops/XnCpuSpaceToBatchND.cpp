#include "engine/inference/ops/XnCpuSpaceToBatchND.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <cstring>

namespace {

// The op's blocks (two positive values) and its top and left pads or crops;
// false after a log line when they are missing.
bool ReadBlocks(const xn::Op* op, XnSpaceBatchBlocks* blocks)
{
    const xn::XnSpaceBatchParams* params = op ? op->params_as_XnSpaceBatchParams() : nullptr;
    const auto* shape = params && params->block_shape() ? params->block_shape()->int32s() : nullptr;
    const auto* pads = params && params->paddings() ? params->paddings()->int32s() : nullptr;
    if (!shape || shape->size() < 2 || shape->Get(0) < 1 || shape->Get(1) < 1 || !pads ||
        pads->size() < 4) {
        EkDebugLogError("SpaceBatch: the op lacks its blocks or pads");
        return false;
    }
    *blocks = {shape->Get(0), shape->Get(1), pads->Get(0), pads->Get(2)};
    return true;
}

bool IsPackedFloat(const std::vector<CXnTensor*>& inputs)
{
    if (!inputs.empty() && inputs[0]->layout == CXnTensorLayout::NC4HW4 &&
        inputs[0]->type == CXnElementType{})
        return true;
    EkDebugLogError("SpaceBatch: the input is not packed float");
    return false;
}

// Float offsets of image n, block z and pixel (y, x) of a packed tensor.
struct PackedImages {
    explicit PackedImages(const CXnTensor* tensor)
        : extents(tensor), plane(int64_t(extents.height) * extents.width * 4)
    {
    }
    int64_t at(int64_t n, int32_t z, int64_t y, int64_t x) const
    {
        return (n * extents.blocks() + z) * plane + (y * extents.width + x) * 4;
    }
    XnPlaneExtents extents;
    int64_t plane;
};

} // namespace

CXnErrorCode CXnCpuSpaceToBatchND::OnExecute(const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>& outputs)
{
    const PackedImages in(inputs[0]), out(outputs[0]);
    const float* source = static_cast<const float*>(inputs[0]->host);
    float* destination = static_cast<float*>(outputs[0]->host);
    std::memset(destination, 0, size_t(outputs[0]->size()));
    const int32_t bh = m_blocks.blockHeight, bw = m_blocks.blockWidth;
    const int32_t top = m_blocks.top, left = m_blocks.left;
    for (int32_t i = 0; i < out.extents.batch; ++i) {
        const int32_t q = i / in.extents.batch;
        const int32_t m = q / bw, t = q % bw;
        const int32_t rowFirst = std::max((bh + top - m - 1) / bh, 0);
        const int32_t rowEnd =
            std::min((in.extents.height + bh + top - m - 1) / bh, out.extents.height);
        const int32_t columnFirst = std::max((bw + left - t - 1) / bw, 0);
        const int32_t columnEnd =
            std::min((in.extents.width + bw + left - t - 1) / bw, out.extents.width);
        const int32_t count = columnEnd - columnFirst;
        if (count <= 0)
            continue;
        for (int32_t z = 0; z < in.extents.blocks(); ++z)
            for (int32_t j = rowFirst; j < rowEnd; ++j)
                CopyC4BlocksStrided(source + in.at(i % in.extents.batch, z, j * bh + m - top,
                                                   columnFirst * bw + t - left),
                                    destination + out.at(i, z, j, columnFirst), bw * 4, 4, count);
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuBatchToSpaceND::OnResize(const std::vector<CXnTensor*>&,
                                            const std::vector<CXnTensor*>&, const xn::Op* op)
{
    return ReadBlocks(op, &m_blocks) ? CXnErrorCode::NoError : CXnErrorCode::NotSupported;
}

CXnErrorCode CXnCpuBatchToSpaceND::OnExecute(const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>& outputs)
{
    const PackedImages in(inputs[0]), out(outputs[0]);
    if (out.extents.batch <= 0)
        return CXnErrorCode::NoError;
    const float* source = static_cast<const float*>(inputs[0]->host);
    float* destination = static_cast<float*>(outputs[0]->host);
    const int32_t bh = m_blocks.blockHeight, bw = m_blocks.blockWidth;
    const int32_t top = m_blocks.top, left = m_blocks.left;
    for (int32_t i = 0; i < in.extents.batch; ++i) {
        const int32_t q = i / out.extents.batch;
        const int32_t h = q / bw, m = q % bw;
        const int32_t rowFirst = std::max((bh + top - h - 1) / bh, 0);
        const int32_t rowEnd =
            std::min((out.extents.height + bh + top - h - 1) / bh, in.extents.height);
        const int32_t columnFirst = std::max((bw + left - m - 1) / bw, 0);
        const int32_t columnEnd =
            std::min((bw + left + out.extents.width - m - 1) / bw, in.extents.width);
        const int32_t count = columnEnd - columnFirst;
        if (count <= 0)
            continue;
        for (int32_t z = 0; z < in.extents.blocks(); ++z)
            for (int32_t k = rowFirst; k < rowEnd; ++k)
                CopyC4BlocksStrided(source + in.at(i, z, k, columnFirst),
                                    destination + out.at(i % out.extents.batch, z, k * bh + h - top,
                                                         columnFirst * bw + m - left),
                                    4, bw * 4, count);
    }
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuSpaceToBatchNDCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                                    const std::vector<CXnTensor*>&,
                                                    const xn::Op* op, CXnBackend* backend) const
{
    XnSpaceBatchBlocks blocks;
    if (!IsPackedFloat(inputs) || !ReadBlocks(op, &blocks))
        return nullptr;
    return new CXnCpuSpaceToBatchND(backend, blocks);
}

CXnExecution* CXnCpuBatchToSpaceNDCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                                    const std::vector<CXnTensor*>&, const xn::Op*,
                                                    CXnBackend* backend) const
{
    return IsPackedFloat(inputs) ? new CXnCpuBatchToSpaceND(backend) : nullptr;
}

void XnRegisterSpaceBatchOps()
{
    CXnCpuBackend::AddCreator(XnOpType_SpaceToBatchND, new CXnCpuSpaceToBatchNDCreator);
    CXnCpuBackend::AddCreator(XnOpType_BatchToSpaceND, new CXnCpuBatchToSpaceNDCreator);
}
