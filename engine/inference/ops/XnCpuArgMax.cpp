#include "engine/inference/ops/XnCpuArgMax.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

// Unpacks (or packs, with `pack`) every batch item of a packed tensor to
// (from) planar channel-first floats.
void ConvertBatches(const CXnTensor* packed, float* planar, bool pack)
{
    const XnPlaneExtents extents(packed);
    const int32_t area = extents.height * extents.width;
    auto* data = static_cast<float*>(packed->host);
    for (int32_t n = 0; n < extents.batch; ++n) {
        float* block = data + int64_t(n) * extents.blocks() * 4 * area;
        float* plain = planar + int64_t(n) * extents.channels * area;
        if (pack)
            PackC4(block, plain, area, extents.channels);
        else
            UnpackC4(plain, block, area, extents.channels);
    }
}

std::vector<int32_t> PlainShape(const CXnTensor* tensor)
{
    const XnPlaneExtents extents(tensor);
    return {extents.batch, extents.channels, extents.height, extents.width};
}

} // namespace

CXnErrorCode CXnCpuArgMax::OnResize(const std::vector<CXnTensor*>& inputs,
                                    const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    const CXnTensor* input = inputs[0];
    m_inputCopy.reset();
    m_outputCopy.reset();
    m_outer = m_inner = m_along = 1;
    m_plain = input->layout != CXnTensorLayout::NC4HW4;
    int32_t axis = m_options.axis;
    if (m_plain) {
        if (axis < 0)
            axis += input->dimensions;
        if (axis < 0 || axis >= input->dimensions)
            return CXnErrorCode::NotSupported;
        for (int32_t d = 0; d < axis; ++d)
            m_outer *= input->dim[d].extent;
        m_along = input->dim[axis].extent;
        for (int32_t d = axis + 1; d < input->dimensions; ++d)
            m_inner *= input->dim[d].extent;
        return CXnErrorCode::NoError;
    }
    // The shape rule sizes a packed output for its last extent above 1 only.
    if (axis != 0 || input->dimensions != 4) {
        EkDebugLogError("ArgMax: packed input only along axis 0, not %d", axis);
        return CXnErrorCode::NotSupported;
    }
    m_inputCopy = std::make_unique<XnPlannedBuffer>(backend(), PlainShape(input));
    m_outputCopy = std::make_unique<XnPlannedBuffer>(backend(), PlainShape(outputs[0]));
    if (!m_inputCopy->acquired() || !m_outputCopy->acquired())
        return CXnErrorCode::OutOfMemory;
    m_inputCopy->Release();
    m_outputCopy->Release();
    const XnPlaneExtents x(input);
    const XnPlaneExtents y(outputs[0]);
    if (x.width >= 2)
        m_outer = int64_t(x.batch) * x.channels * x.height, m_along = x.width, m_inner = y.width;
    else if (x.height >= 2)
        m_outer = int64_t(x.batch) * x.channels, m_along = x.height, m_inner = y.height;
    else
        m_outer = x.batch, m_along = x.channels, m_inner = y.channels;
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuArgMax::OnExecute(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>& outputs)
{
    if (m_plain)
        ExecutePlain(inputs[0], outputs[0]);
    else
        ExecutePacked(inputs[0], outputs[0]);
    return CXnErrorCode::NoError;
}

void CXnCpuArgMax::ExecutePlain(const CXnTensor* input, CXnTensor* output) const
{
    const auto* x = static_cast<const float*>(input->host);
    auto* y = static_cast<int32_t*>(output->host);
    const bool maximum = m_options.mode == Mode::Maximum;
    for (int64_t i = 0; i < m_outer; ++i) {
        for (int64_t k = 0; k < m_inner; ++k) {
            const float* line = x + i * m_along * m_inner + k;
            float best = maximum ? -kLargest : kLargest;
            int32_t index = 0;
            for (int32_t a = 0; a < m_along; ++a) {
                const float value = line[a * m_inner];
                if (maximum ? value > best : value < best)
                    best = value, index = a;
            }
            y[i * m_inner + k] = index;
        }
    }
}

void CXnCpuArgMax::ExecutePacked(const CXnTensor* input, CXnTensor* output) const
{
    float* rows = m_inputCopy->data();
    float* results = m_outputCopy->data();
    ConvertBatches(input, rows, false);
    const float threshold = m_options.threshold ? 1.0f / float(m_along) : -kLargest;
    const int32_t top = m_options.topCount;
    std::vector<std::pair<float, int32_t>> kept;
    for (int64_t i = 0; i < m_outer; ++i) {
        const float* row = rows + i * m_along;
        kept.clear();
        for (int32_t a = 0; a < m_along; ++a)
            if (row[a] >= threshold)
                kept.emplace_back(row[a], a);
        const auto count = std::min<size_t>(kept.size(), size_t(std::max(top, 0)));
        std::partial_sort(kept.begin(), kept.begin() + count, kept.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        float* out = results + i * m_inner;
        std::fill(out, out + m_inner, 0.0f);
        for (size_t r = 0; r < count; ++r) {
            out[r] = float(kept[r].second);
            if (m_options.outputValues)
                out[top + r] = kept[r].first;
        }
    }
    ConvertBatches(output, results, true);
}

CXnExecution* CXnCpuArgMaxCreator::OnCreate(const std::vector<CXnTensor*>&,
                                            const std::vector<CXnTensor*>&, const xn::Op* op,
                                            CXnBackend* backend) const
{
    const xn::XnArgMaxParams* params = op->params_as_XnArgMaxParams();
    if (!params)
        return nullptr;
    CXnCpuArgMax::Options options;
    options.topCount = params->top_count();
    options.outputValues = params->output_values() != 0;
    options.threshold = params->threshold_flag() != 0;
    options.axis = params->axis();
    options.mode =
        op->type() == XnOpType_ArgMin ? CXnCpuArgMax::Mode::Minimum : CXnCpuArgMax::Mode::Maximum;
    return new CXnCpuArgMax(backend, options);
}

void XnRegisterArgMaxOps()
{
    CXnCpuBackend::AddCreator(XnOpType_ArgMax, new CXnCpuArgMaxCreator);
    CXnCpuBackend::AddCreator(XnOpType_ArgMin, new CXnCpuArgMaxCreator);
}
