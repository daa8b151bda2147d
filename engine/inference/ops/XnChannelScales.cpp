/*
 * Keeps per-channel scales in lane-padded static memory and measures packed tensors in whole
 * 4-channel blocks, so that a scale list and a tensor can be compared block by block. A caller
 * checks acquired() before data(), which dereferences the held tensor, and Covers() before scaling
 * a tensor's blocks.
 */
#include "engine/inference/ops/XnChannelScales.h"

#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>

XnPackedPlanes::XnPackedPlanes(const CXnTensor* tensor)
    : batch(tensor->dim[0].extent), batchStride(tensor->dim[0].stride),
      blocks((tensor->dim[1].extent + 3) / 4)
{
    for (int i = 2; i < tensor->dimensions; ++i)
        pixels *= tensor->dim[i].extent;
}

bool XnPackedPlanes::Matches(const CXnTensor* tensor) const
{
    const XnPackedPlanes other(tensor);
    // The last test rules out gaps between batch items: 6 channels of 5 x 5 pixels are 2 blocks of
    // 25 pixels, so the stride must be exactly 2 * 25 * 4 = 200.
    return tensor->layout == CXnTensorLayout::NC4HW4 && tensor->dimensions >= 2 &&
           other.batch == batch && other.batchStride == batchStride && other.blocks == blocks &&
           other.pixels == pixels && batchStride == int64_t(blocks) * pixels * 4;
}

std::vector<float> XnTensorScales(const xn::XnInt8QuantParams* params)
{
    const auto* scales = params ? params->tensor_scales() : nullptr;
    return scales ? std::vector<float>(scales->begin(), scales->end()) : std::vector<float>();
}

XnChannelScales::XnChannelScales(CXnBackend* backend, const std::vector<float>& scales)
    : m_backend(backend)
{
    if (scales.empty())
        return;
    const int32_t count = int32_t(scales.size());
    CXnTensor* tensor =
        CXnTensor::CreateWithShape({XnRoundUp4(count)}, CXnElementType{}, CXnTensorLayout::NCHW);
    if (!tensor)
        return;
    if (!backend->OnAcquireBuffer(tensor, CXnStorageKind::Static)) {
        tensor->release();
        return;
    }
    // Set only once storage is acquired, so the destructor never hands back a buffer it did not
    // get.
    m_tensor = tensor;
    auto* values = static_cast<float*>(tensor->host);
    std::copy(scales.begin(), scales.end(), values);
    // 6 scales make an extent of 8, with zeros at 6 and 7.
    std::fill(values + count, values + tensor->dim[0].extent, 0.0f);
}

XnChannelScales::~XnChannelScales()
{
    if (!m_tensor)
        return;
    m_backend->OnReleaseBuffer(m_tensor, CXnStorageKind::Static);
    m_tensor->release();
}

const float* XnChannelScales::data() const
{
    return static_cast<const float*>(m_tensor->host);
}

bool XnChannelScales::Covers(const CXnTensor* tensor) const
{
    return m_tensor && XnPackedPlanes(tensor).blocks * 4 <= m_tensor->dim[0].extent;
}
