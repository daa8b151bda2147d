#include "engine/inference/ops/XnCpuSpaceToBatchND.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

// The positions p in [0, limit) of the block grid whose pixel p * block +
// offset - pad lies in [0, extent): the first and the end.
std::pair<int32_t, int32_t> BlockRange(int32_t extent, int32_t block, int32_t pad, int32_t offset,
                                       int32_t limit)
{
    return {std::max((block + pad - offset - 1) / block, 0),
            std::min((extent + block + pad - offset - 1) / block, limit)};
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

// The runs of pixels that the batch side (the tensor with more images) and
// the space side share: batch image i holds at (j, k) the pixel (j * bh + m
// - top, k * bw + t - left) of space image i mod N, where N is the space
// side's image count and (m, t) the block offset of i / N. `move` gets the
// offsets of each run's first pixel on both sides and the run's length;
// along a run the batch side steps 4 floats and the space side bw * 4.
template <typename Move>
void ForSharedRuns(const CXnTensor* batchSide, const CXnTensor* spaceSide,
                   const XnSpaceBatchBlocks& blocks, const Move& move)
{
    const PackedImages batch(batchSide), space(spaceSide);
    if (space.extents.batch <= 0)
        return;
    const int32_t bh = blocks.blockHeight, bw = blocks.blockWidth;
    for (int32_t i = 0; i < batch.extents.batch; ++i) {
        const int32_t q = i / space.extents.batch;
        const int32_t m = q / bw, t = q % bw;
        const auto [rowFirst, rowEnd] =
            BlockRange(space.extents.height, bh, blocks.top, m, batch.extents.height);
        const auto [columnFirst, columnEnd] =
            BlockRange(space.extents.width, bw, blocks.left, t, batch.extents.width);
        const int32_t count = columnEnd - columnFirst;
        if (count <= 0)
            continue;
        for (int32_t z = 0; z < batch.extents.blocks(); ++z)
            for (int32_t j = rowFirst; j < rowEnd; ++j)
                move(batch.at(i, z, j, columnFirst),
                     space.at(i % space.extents.batch, z, j * bh + m - blocks.top,
                              columnFirst * bw + t - blocks.left),
                     count);
    }
}

} // namespace

CXnErrorCode CXnCpuSpaceToBatchND::OnExecute(const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>& outputs)
{
    const float* space = static_cast<const float*>(inputs[0]->host);
    float* batch = static_cast<float*>(outputs[0]->host);
    std::memset(batch, 0, size_t(outputs[0]->size()));
    const int32_t step = m_blocks.blockWidth * 4;
    ForSharedRuns(outputs[0], inputs[0], m_blocks,
                  [&](int64_t batchAt, int64_t spaceAt, int32_t count) {
                      CopyC4BlocksStrided(space + spaceAt, batch + batchAt, step, 4, count);
                  });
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
    const float* batch = static_cast<const float*>(inputs[0]->host);
    float* space = static_cast<float*>(outputs[0]->host);
    const int32_t step = m_blocks.blockWidth * 4;
    ForSharedRuns(inputs[0], outputs[0], m_blocks,
                  [&](int64_t batchAt, int64_t spaceAt, int32_t count) {
                      CopyC4BlocksStrided(batch + batchAt, space + spaceAt, 4, step, count);
                  });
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
