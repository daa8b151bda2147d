#include "engine/inference/ops/XnCpuSlice.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnChannelStaging.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <cstring>

namespace {

bool IsPacked(const CXnTensor* tensor)
{
    return tensor->layout == CXnTensorLayout::NC4HW4 && tensor->dimensions == 4;
}

// The extents of the memory as laid out: a packed tensor is N, C / 4
// blocks, H, W and the 4 lanes (counted into the element bytes).
std::vector<int64_t> MemoryExtents(const CXnTensor* tensor)
{
    if (IsPacked(tensor)) {
        const XnPlaneExtents extents(tensor);
        return {extents.batch, extents.blocks(), extents.height, extents.width};
    }
    std::vector<int64_t> extents;
    for (int32_t d = 0; d < tensor->dimensions; ++d)
        extents.push_back(tensor->dim[d].extent);
    return extents;
}

} // namespace

CXnErrorCode CXnCpuSlice::OnResize(const std::vector<CXnTensor*>& inputs,
                                   const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    const CXnTensor* input = inputs[0];
    m_staging.reset();
    if (m_axis < 0 || m_axis >= input->dimensions) {
        EkDebugLogError("Slice: axis out of range");
        return CXnErrorCode::NotSupported;
    }
    int64_t taken = 0;
    for (const CXnTensor* output : outputs)
        taken += output->dim[m_axis].extent;
    if (taken > input->dim[m_axis].extent) {
        EkDebugLogError("Slice: the outputs take more than the input holds");
        return CXnErrorCode::InvalidInput;
    }
    if (!IsPacked(input) || m_axis != 1)
        return CXnErrorCode::NoError;
    return XnPlanChannelStaging(backend(), input, outputs, &m_staging);
}

CXnErrorCode CXnCpuSlice::OnExecute(const std::vector<CXnTensor*>& inputs,
                                    const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* input = inputs[0];
    if (m_staging) {
        SplitStaged(input, outputs);
        return CXnErrorCode::NoError;
    }
    const std::vector<int64_t> extents = MemoryExtents(input);
    int64_t outside = 1;
    int64_t inner = input->type.bytes() * (IsPacked(input) ? 4 : 1);
    for (int32_t d = 0; d < m_axis; ++d)
        outside *= extents[d];
    for (size_t d = size_t(m_axis) + 1; d < extents.size(); ++d)
        inner *= extents[d];
    const int64_t along = extents[m_axis];
    const auto* source = static_cast<const uint8_t*>(input->host);
    int64_t position = 0;
    for (CXnTensor* output : outputs) {
        const int64_t taken = MemoryExtents(output)[m_axis];
        auto* destination = static_cast<uint8_t*>(output->host);
        for (int64_t j = 0; j < outside; ++j)
            std::memcpy(destination + j * taken * inner, source + (j * along + position) * inner,
                        size_t(taken * inner));
        position += taken;
    }
    return CXnErrorCode::NoError;
}

void CXnCpuSlice::SplitStaged(const CXnTensor* input, const std::vector<CXnTensor*>& outputs) const
{
    const XnPlaneExtents in(input);
    const int32_t area = in.height * in.width;
    float* staging = m_staging->data();
    for (int32_t n = 0; n < in.batch; ++n) {
        UnpackC4(staging,
                 static_cast<const float*>(input->host) + int64_t(n) * in.blocks() * area * 4, area,
                 in.channels);
        const float* planar = staging;
        for (CXnTensor* output : outputs) {
            const XnPlaneExtents out(output);
            PackC4(static_cast<float*>(output->host) + int64_t(n) * out.blocks() * area * 4, planar,
                   area, out.channels);
            planar += int64_t(out.channels) * area;
        }
    }
}

CXnExecution* CXnCpuSliceCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                           const std::vector<CXnTensor*>&, const xn::Op* op,
                                           CXnBackend* backend) const
{
    const xn::XnSliceParams* params = op->params_as_XnSliceParams();
    if (!params || inputs.empty())
        return nullptr;
    int32_t axis = params->axis();
    if (axis < 0)
        axis += inputs[0]->dimensions;
    return new CXnCpuSlice(backend, axis);
}

void XnRegisterSliceOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Slice, new CXnCpuSliceCreator);
}
