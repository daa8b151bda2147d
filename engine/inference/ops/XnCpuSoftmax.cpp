#include "engine/inference/ops/XnCpuSoftmax.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnChannelStaging.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnMathKernels.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>

#include <immintrin.h>

namespace {

struct SoftmaxExtents {
    int64_t outside = 1;
    int32_t along = 1;
    int64_t inside = 1;

    SoftmaxExtents(const CXnTensor* tensor, int32_t axis)
    {
        for (int32_t d = 0; d < axis; ++d)
            outside *= tensor->dim[d].extent;
        along = tensor->dim[axis].extent;
        for (int32_t d = axis + 1; d < tensor->dimensions; ++d)
            inside *= tensor->dim[d].extent;
    }
};

// The largest of a row, four lanes at a time once it is long enough.
float RowMaximum(const float* row, int32_t along)
{
    float maximum = row[0];
    int32_t k = 1;
    if (along >= 5) {
        __m128 lanes = _mm_loadu_ps(row + 1);
        for (k = 5; k + 4 <= along; k += 4)
            lanes = _mm_max_ps(lanes, _mm_loadu_ps(row + k));
        alignas(16) float folded[4];
        _mm_store_ps(folded, lanes);
        maximum = std::max({maximum, folded[0], folded[1], folded[2], folded[3]});
    }
    for (; k < along; ++k)
        maximum = std::max(maximum, row[k]);
    return maximum;
}

// Divides a row of exponents by their sum: a reciprocal multiply over whole
// blocks of 4, true division for the rest.
void NormaliseRow(float* row, int32_t along)
{
    float sum = 0.0f;
    for (int32_t k = 0; k < along; ++k)
        sum += row[k];
    const int32_t blocked = along / 4 * 4;
    const __m128 reciprocal = _mm_set1_ps(1.0f / sum);
    for (int32_t k = 0; k < blocked; k += 4)
        _mm_storeu_ps(row + k, _mm_mul_ps(_mm_loadu_ps(row + k), reciprocal));
    for (int32_t k = blocked; k < along; ++k)
        row[k] /= sum;
}

} // namespace

CXnErrorCode CXnCpuSoftmax::OnResize(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>&, const xn::Op*)
{
    const CXnTensor* input = inputs[0];
    m_staging.reset();
    m_maximum.reset();
    m_sum.reset();
    if (m_axis < 0 || m_axis >= input->dimensions) {
        EkDebugLogError("Softmax: axis out of range");
        return CXnErrorCode::NotSupported;
    }
    m_packed = input->layout == CXnTensorLayout::NC4HW4;
    if (m_packed) {
        int32_t rest = 1;
        for (int32_t d = 1; d < input->dimensions; ++d)
            rest *= input->dim[d].extent;
        m_staging = std::make_unique<XnPlannedBuffer>(
            backend(), std::vector<int32_t>{input->dim[0].extent, rest});
        if (!m_staging->acquired())
            return CXnErrorCode::OutOfMemory;
    }
    const SoftmaxExtents extents(input, m_axis);
    if (extents.inside != 1) {
        const int32_t threads = XnCpuBackendOf(this)->ThreadCount();
        const std::vector<int32_t> shape{int32_t(extents.inside * threads)};
        m_maximum = std::make_unique<XnPlannedBuffer>(backend(), shape);
        m_sum = std::make_unique<XnPlannedBuffer>(backend(), shape);
        if (!m_maximum->acquired() || !m_sum->acquired())
            return CXnErrorCode::OutOfMemory;
        m_maximum->Release();
        m_sum->Release();
    }
    if (m_staging)
        m_staging->Release();
    return CXnErrorCode::NoError;
}

void CXnCpuSoftmax::Compute(const float* source, float* destination, int64_t outside, int32_t along,
                            int64_t inside) const
{
    const int32_t threads = XnCpuBackendOf(this)->ThreadCount();
    const int64_t row = int64_t(along) * inside;
    if (inside == 1) {
        XnRunOnPool(this, threads, [&](int32_t t) {
            for (int64_t o = t; o < outside; o += threads) {
                const float* x = source + o * row;
                float* y = destination + o * row;
                const float maximum = RowMaximum(x, along);
                for (int32_t k = 0; k < along; ++k)
                    y[k] = maximum - x[k];
            }
        });
    }
    else {
        float* maxima = m_maximum->data();
        XnRunOnPool(this, threads, [&](int32_t t) {
            float* m = maxima + t * inside;
            for (int64_t o = t; o < outside; o += threads) {
                const float* x = source + o * row;
                float* y = destination + o * row;
                std::copy(x, x + inside, m);
                for (int32_t k = 1; k < along; ++k)
                    for (int64_t j = 0; j < inside; ++j)
                        m[j] = std::max(m[j], x[k * inside + j]);
                for (int32_t k = 0; k < along; ++k)
                    for (int64_t j = 0; j < inside; ++j)
                        y[k * inside + j] = m[j] - x[k * inside + j];
            }
        });
    }
    const int32_t total = int32_t(outside * row);
    const auto [step, parts] = XnCpuBackendOf(this)->SplitWork(total);
    XnRunOnPool(this, parts, [&, step = step, parts = parts](int32_t t) {
        const int64_t first = int64_t(t) * step;
        const int64_t count = t == parts - 1 ? total - first : step;
        if (count > 0)
            ExpNegLine(destination + first, destination + first, int(count));
    });
    if (inside == 1) {
        XnRunOnPool(this, threads, [&](int32_t t) {
            for (int64_t o = t; o < outside; o += threads)
                NormaliseRow(destination + o * row, along);
        });
        return;
    }
    float* sums = m_sum->data();
    XnRunOnPool(this, threads, [&](int32_t t) {
        float* s = sums + t * inside;
        for (int64_t o = t; o < outside; o += threads) {
            float* y = destination + o * row;
            std::fill(s, s + inside, 0.0f);
            for (int32_t k = 0; k < along; ++k)
                for (int64_t j = 0; j < inside; ++j)
                    s[j] += y[k * inside + j];
            for (int32_t k = 0; k < along; ++k)
                for (int64_t j = 0; j < inside; ++j)
                    y[k * inside + j] /= s[j];
        }
    });
}

CXnErrorCode CXnCpuSoftmax::OnExecute(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    const SoftmaxExtents extents(input, m_axis);
    const auto* source = static_cast<const float*>(input->host);
    auto* destination = static_cast<float*>(output->host);
    if (!m_packed) {
        Compute(source, destination, extents.outside, extents.along, extents.inside);
        return CXnErrorCode::NoError;
    }
    const int32_t batch = input->dim[0].extent;
    const int32_t channels = input->dimensions > 1 ? input->dim[1].extent : 1;
    int32_t area = 1;
    for (int32_t d = 2; d < input->dimensions; ++d)
        area *= input->dim[d].extent;
    const int64_t packedBatch = int64_t(XnRoundUp4(channels)) * area;
    const int64_t plainBatch = int64_t(channels) * area;
    for (int32_t b = 0; b < batch; ++b)
        UnpackC4(destination + b * plainBatch, source + b * packedBatch, area, channels);
    float* staging = m_staging->data();
    Compute(destination, staging, extents.outside, extents.along, extents.inside);
    for (int32_t b = 0; b < batch; ++b)
        PackC4(destination + b * packedBatch, staging + b * plainBatch, area, channels);
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuSoftmaxCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>&, const xn::Op* op,
                                             CXnBackend* backend) const
{
    return new CXnCpuSoftmax(backend, XnAxisParam(op, inputs));
}

void XnRegisterSoftmaxOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Softmax, new CXnCpuSoftmaxCreator);
}
