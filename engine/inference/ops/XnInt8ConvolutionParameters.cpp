/*
 * Checks an int8 convolution's quantised lists against its geometry and copies the per-channel
 * ones into static storage. XnInt8ConvolutionLists belongs before the constructor, which reads
 * `channels` biases and scales without looking at the list sizes. A buffer can be null after
 * construction, so acquired() must be true before the pointer getters are used, as they
 * dereference their tensor unchecked.
 */
#include "engine/inference/ops/XnInt8ConvolutionParameters.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnPackedWeights.h"
#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cstring>

namespace {

// Zeroed static storage of `count` values.
CXnTensor* AcquireZeroed(CXnBackend* backend, int64_t count, CXnElementType type)
{
    // The count is narrowed to int32 for the shape, so it must fit that range.
    CXnTensor* tensor = XnAcquireStatic(backend, {int32_t(count)}, type);
    if (tensor)
        std::memset(tensor->host, 0, size_t(tensor->size()));
    return tensor;
}

} // namespace

const xn::XnInt8QuantParams* XnInt8ConvolutionLists(const xn::Op* op, int64_t weightCount)
{
    const xn::XnConvolutionParams* params = op->params_as_XnConvolutionParams();
    const xn::XnInt8QuantParams* lists = params ? params->int8_quant() : nullptr;
    // Missing parameters or geometry give 0 channels, which fails the test below and ends in the
    // same log line.
    const int64_t channels = params && params->geometry() ? params->geometry()->output_count() : 0;
    const auto count = [](const auto* list) { return list ? int64_t(list->size()) : 0; };
    if (lists && channels > 0 && count(lists->weights()) >= weightCount &&
        count(lists->biases()) >= channels && count(lists->weight_scales()) >= channels)
        return lists;
    EkDebugLogError("%s: the int8 weights, biases or scales do not cover the geometry!",
                    op->name() ? op->name()->c_str() : XnOpTypeName(op->type()));
    return nullptr;
}

XnInt8ConvolutionParameters::XnInt8ConvolutionParameters(CXnBackend* backend,
                                                         const xn::XnInt8QuantParams* lists,
                                                         int32_t channels, int64_t weightValues)
    : m_backend(backend),
      m_weights(AcquireZeroed(backend, weightValues, {CXnElementType::Int, 16, 1})),
      m_biases(AcquireZeroed(backend, (channels + 3) / 4 * 4, {CXnElementType::Int, 32, 1})),
      m_scales(AcquireZeroed(backend, (channels + 3) / 4 * 4, CXnElementType{}))
{
    // Overwrites only the first `channels` values: 10 channels have a buffer of 13 / 4 * 4 = 12,
    // whose last 2 stay zero.
    if (m_biases)
        std::copy_n(lists->biases()->data(), channels, static_cast<int32_t*>(m_biases->host));
    if (m_scales)
        std::copy_n(lists->weight_scales()->data(), channels, static_cast<float*>(m_scales->host));
}

XnInt8ConvolutionParameters::~XnInt8ConvolutionParameters()
{
    // After a failed acquisition some of these are null, which XnReleaseStatic ignores.
    XnReleaseStatic(m_backend, m_scales);
    XnReleaseStatic(m_backend, m_biases);
    XnReleaseStatic(m_backend, m_weights);
}

int16_t* XnInt8ConvolutionParameters::weights() const
{
    return static_cast<int16_t*>(m_weights->host);
}

const int32_t* XnInt8ConvolutionParameters::biases() const
{
    return static_cast<const int32_t*>(m_biases->host);
}

const float* XnInt8ConvolutionParameters::scales() const
{
    return static_cast<const float*>(m_scales->host);
}
