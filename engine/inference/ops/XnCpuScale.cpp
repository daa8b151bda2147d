/*
 * Multiplies each channel by its scale and adds its bias. The constructor copies both lists into
 * one zero-filled static buffer, the scale row first and the bias row m_rowLength floats later.
 * OnExecute derives the channel count again from the input and picks a loop by layout: packed
 * planes on the pool, channel-last rows or whole channel planes on the calling thread.
 */
#include "engine/inference/ops/XnCpuScale.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnArithmeticKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"

#include <algorithm>
#include <cstring>

namespace {

// A missing list counts as empty, and the cap keeps the unsigned size from turning negative when
// narrowed.
int32_t ListLength(const flatbuffers::Vector<float>* list)
{
    return list ? int32_t(std::min<uint32_t>(list->size(), INT32_MAX)) : 0;
}

// Gives 1 when `first` is past the last dimension, so a {batch, channels} tensor has planes of one
// element.
int64_t ExtentProduct(const CXnTensor* tensor, int first)
{
    int64_t product = 1;
    for (int i = first; i < tensor->dimensions; ++i)
        product *= tensor->dim[i].extent;
    return product;
}

// The channel extent of a tensor by its layout group.
int32_t Channels(const CXnTensor* tensor)
{
    if (XnIsChannelLast(tensor->layout))
        return tensor->dimensions > 0 ? tensor->dim[tensor->dimensions - 1].extent : 1;
    return tensor->dimensions > 1 ? tensor->dim[1].extent : 1;
}

} // namespace

CXnCpuScale::CXnCpuScale(CXnBackend* backend, const xn::XnScaleParams* params, int32_t channels)
    : CXnExecution(backend)
{
    const int32_t scales = ListLength(params->scales());
    // Biases beyond the number of scales are ignored.
    const int32_t biases = std::min(ListLength(params->biases()), scales);
    // With 5 scales and 6 channels a row is 8 floats, so the biases start at float 8. Whole blocks
    // let the packed kernel read 4 entries for the last block too.
    m_rowLength = XnRoundUp4(std::max({scales, channels, 1}));
    m_scaleBias =
        CXnTensor::CreateWithShape({2, m_rowLength}, CXnElementType{}, CXnTensorLayout::NHWC);
    if (!backend->OnAcquireBuffer(m_scaleBias, CXnStorageKind::Static)) {
        m_scaleBias->release();
        // The null pointer tells the destructor that there is neither a buffer nor a descriptor
        // left to release.
        m_scaleBias = nullptr;
        valid = 0;
        return;
    }
    float* rows = static_cast<float*>(m_scaleBias->host);
    std::memset(rows, 0, size_t(m_rowLength) * 2 * sizeof(float));
    if (scales > 0)
        std::memcpy(rows, params->scales()->data(), size_t(scales) * sizeof(float));
    if (biases > 0)
        std::memcpy(rows + m_rowLength, params->biases()->data(), size_t(biases) * sizeof(float));
}

CXnCpuScale::~CXnCpuScale()
{
    if (m_scaleBias) {
        backend()->OnReleaseBuffer(m_scaleBias, CXnStorageKind::Static);
        m_scaleBias->release();
    }
}

CXnErrorCode CXnCpuScale::OnExecute(const std::vector<CXnTensor*>& inputs,
                                    const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* input = inputs[0];
    const float* source = static_cast<const float*>(input->host);
    float* destination = static_cast<float*>(outputs[0]->host);
    const float* scale = static_cast<const float*>(m_scaleBias->host);
    const float* bias = scale + m_rowLength;
    const int32_t channels = Channels(input);
    // The rows were sized from the channels seen at creation; an input with more would read past
    // them.
    if (XnRoundUp4(channels) > m_rowLength)
        return CXnErrorCode::InvalidInput;

    if (input->layout == CXnTensorLayout::NC4HW4) {
        const int32_t blocks = (channels + 3) / 4;
        const int32_t planes = input->dim[0].extent * blocks;
        const int64_t plane = ExtentProduct(input, 2);
        const int32_t threads = XnCpuBackendOf(this)->ThreadCount();
        XnRunOnPool(this, threads, [&](int32_t t) {
            for (int32_t p = t; p < planes; p += threads) {
                // Planes of all batch images are numbered in one run. With 6 channels there are 2
                // blocks per image, so plane 3 is block 1 of the second image and uses entries 4
                // to 7.
                const int32_t quad = (p % blocks) * 4;
                // Both kernels take the bias before the scale; as both are floats, a swap would
                // still compile.
                ScaleBiasC4(destination + p * plane * 4, source + p * plane * 4, bias + quad,
                            scale + quad, int(plane), 1);
            }
        });
        return CXnErrorCode::NoError;
    }
    // Guards the division and the remainder by `channels` below.
    if (channels <= 0)
        return CXnErrorCode::NoError;
    const int64_t count = input->elementSize();
    if (XnIsChannelLast(input->layout)) {
        for (int64_t r = 0; r < count / channels; ++r) {
            for (int32_t c = 0; c < channels; ++c) {
                const int64_t i = r * channels + c;
                const float product = source[i] * scale[c];
                destination[i] = product + bias[c];
            }
        }
        return CXnErrorCode::NoError;
    }
    const int64_t plane = ExtentProduct(input, 2);
    // Testing the plane first avoids a division by zero for empty extents. For {2, 3, 4, 4} there
    // are 6 planes of 16, and plane 4 is channel 1 of the second image.
    for (int64_t k = 0; plane > 0 && k < count / plane; ++k) {
        const int32_t c = int32_t(k % channels);
        ScaleAddLine(destination + k * plane, source + k * plane, bias[c], scale[c], int(plane));
    }
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuScaleCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                           const std::vector<CXnTensor*>&, const xn::Op* op,
                                           CXnBackend* backend) const
{
    const xn::XnScaleParams* params = op->params_as_XnScaleParams();
    // The input is needed here because its channel count sizes the rows.
    if (!params || inputs.empty()) {
        EkDebugLogError("Scale: no scale parameters");
        return nullptr;
    }
    return new CXnCpuScale(backend, params, Channels(inputs[0]));
}
