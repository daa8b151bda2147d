/*
 * Ties tensors to a backend's static storage and builds a float convolution's weight and bias
 * buffers on them. XnAcquireStatic and XnReleaseStatic form a pair, used by the int8 parameters
 * too. The backend pointer is kept for the destructor, so the backend must outlive the object.
 */
#include "engine/inference/ops/XnPackedWeights.h"

#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <vector>

CXnTensor* XnAcquireStatic(CXnBackend* backend, const std::vector<int32_t>& shape,
                           CXnElementType type)
{
    CXnTensor* tensor = CXnTensor::CreateWithShape(shape, type, CXnTensorLayout::NCHW);
    if (tensor && !backend->OnAcquireBuffer(tensor, CXnStorageKind::Static)) {
        // The tensor is dropped here, so a null result leaves the caller nothing to release.
        tensor->release();
        return nullptr;
    }
    return tensor;
}

void XnReleaseStatic(CXnBackend* backend, CXnTensor* tensor)
{
    if (!tensor)
        return;
    backend->OnReleaseBuffer(tensor, CXnStorageKind::Static);
    tensor->release();
}

// biasCount and kernelPositions must not be 0, as both divide. With 1080 weights, 9 positions and
// 10 biases, ic is 12, the weight shape {3, 108, 4} and the bias length 12. m_inputChannels has to
// stay declared before m_weights, whose shape uses it.
XnPackedWeights::XnPackedWeights(CXnBackend* backend, int64_t weightCount, int32_t kernelPositions,
                                 const float* biases, int64_t biasCount)
    : m_backend(backend), m_inputChannels(int32_t(weightCount / biasCount / kernelPositions)),
      m_outputChannels(int32_t(biasCount)),
      m_weights(XnAcquireStatic(
          backend, {int32_t(biasCount + 3) / 4, kernelPositions * m_inputChannels, 4})),
      m_biases(XnAcquireStatic(backend, {int32_t(biasCount + 3) / 4 * 4}))
{
    if (m_biases) {
        auto* values = static_cast<float*>(m_biases->host);
        std::copy(biases, biases + biasCount, values);
        std::fill(values + biasCount, values + m_biases->dim[0].extent, 0.0f);
    }
}

XnPackedWeights::~XnPackedWeights()
{
    XnReleaseStatic(m_backend, m_biases);
    XnReleaseStatic(m_backend, m_weights);
}

bool XnPackedWeights::Fits(const CXnTensor* input, const CXnTensor* output) const
{
    return input->channel() == m_inputChannels && output->channel() == m_outputChannels;
}

bool XnPackedWeights::FitsDepthwise(const CXnTensor* input, const CXnTensor* output) const
{
    return input->channel() == m_outputChannels && output->channel() == m_outputChannels;
}

float* XnPackedWeights::weightData() const
{
    return static_cast<float*>(m_weights->host);
}
