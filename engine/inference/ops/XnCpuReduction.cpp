#include "engine/inference/ops/XnCpuReduction.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnArithmeticKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Each result folded over k in increasing order: from `start`, or from the
// element for k = 0 when `fromFirst`. An empty axis leaves `start`. Rows are
// walked whole so that every result sees its elements in k order.
template <typename T, typename Combine>
void Fold(const T* source, T* destination, int32_t inside, int32_t outside, int32_t axis, T start,
          bool fromFirst, Combine combine)
{
    const bool first = fromFirst && axis > 0;
    for (int64_t o = 0; o < outside; ++o) {
        const T* block = source + o * axis * inside;
        T* row = destination + o * inside;
        if (first)
            std::copy(block, block + inside, row);
        else
            std::fill(row, row + inside, start);
        for (int32_t k = first ? 1 : 0; k < axis; ++k) {
            const T* line = block + int64_t(k) * inside;
            for (int32_t j = 0; j < inside; ++j)
                row[j] = combine(row[j], line[j]);
        }
    }
}

int32_t WrappingAdd(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

template <typename T>
T Larger(T a, T b)
{
    return a < b ? b : a;
}

template <typename T>
T Smaller(T a, T b)
{
    return b < a ? b : a;
}

} // namespace

CXnErrorCode Reduction::OnResize(const std::vector<CXnTensor*>& inputs,
                                 const std::vector<CXnTensor*>&, const xn::Op* op)
{
    m_steps = ComputeReduceDims(inputs, op);
    m_intermediates.clear();
    for (size_t i = 0; i + 1 < m_steps.size(); ++i) {
        const int32_t count = m_steps[i].outside * m_steps[i].inside;
        m_intermediates.push_back(
            std::make_unique<XnPlannedBuffer>(backend(), std::vector<int32_t>{count}));
        if (!m_intermediates.back()->acquired()) {
            EkDebugLogError("Reduction: no memory for an intermediate of %d elements", count);
            return CXnErrorCode::OutOfMemory;
        }
    }
    // Released at once: the addresses stay usable while this op runs, and
    // later ops may plan the same memory.
    for (auto& intermediate : m_intermediates)
        intermediate->Release();
    return CXnErrorCode::NoError;
}

CXnErrorCode Reduction::OnExecute(const std::vector<CXnTensor*>& inputs,
                                  const std::vector<CXnTensor*>& outputs)
{
    const uint8_t code = inputs[0]->type.code;
    if (code != CXnElementType::Float && code != CXnElementType::Int)
        return CXnErrorCode::NoError;
    const void* source = inputs[0]->host;
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const XnReduceDim& step = m_steps[i];
        void* destination = i + 1 < m_steps.size() ? m_intermediates[i]->data() : outputs[0]->host;
        if (code == CXnElementType::Float)
            OnReduceFloat(static_cast<const float*>(source), static_cast<float*>(destination),
                          step.inside, step.outside, step.axis);
        else
            OnReduceInt(static_cast<const int32_t*>(source), static_cast<int32_t*>(destination),
                        step.inside, step.outside, step.axis);
        source = destination;
    }
    return CXnErrorCode::NoError;
}

void Reduction::SumFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                         int32_t axis, bool mean) const
{
    const int32_t threads = XnCpuBackendOf(this)->ThreadCount();
    // Whole rows of 4 add row by row and take 1/axis; the others add from 0
    // and divide, as the two finishing rules of the mean ask.
    const bool rows = inside % 4 == 0 && axis > 0;
    const float reciprocal = axis > 0 ? 1.0f / float(axis) : 0.0f;
    XnRunOnPool(this, threads, [&](int32_t t) {
        for (int64_t o = t; o < outside; o += threads) {
            const float* block = source + o * axis * inside;
            float* row = destination + o * inside;
            if (rows) {
                std::memcpy(row, block, size_t(inside) * sizeof(float));
                MatrixAddLine(row, row, block + inside, inside, 0, 0, inside, axis - 1);
            }
            else {
                std::fill(row, row + inside, 0.0f);
                for (int32_t k = 0; k < axis; ++k) {
                    const float* line = block + int64_t(k) * inside;
                    for (int32_t j = 0; j < inside; ++j)
                        row[j] += line[j];
                }
            }
            if (!mean || axis == 0)
                continue;
            for (int32_t j = 0; j < inside; ++j)
                row[j] = rows ? row[j] * reciprocal : row[j] / float(axis);
        }
    });
}

void SumReduce::OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside,
                            int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, 0, false, WrappingAdd);
}

void SumReduce::OnReduceFloat(const float* source, float* destination, int32_t inside,
                              int32_t outside, int32_t axis) const
{
    SumFloat(source, destination, inside, outside, axis, false);
}

void MeanReduce::OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside,
                             int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, 0, false, WrappingAdd);
    if (axis == 0)
        return;
    for (int64_t i = 0, n = int64_t(inside) * outside; i < n; ++i)
        destination[i] /= axis;
}

void MeanReduce::OnReduceFloat(const float* source, float* destination, int32_t inside,
                               int32_t outside, int32_t axis) const
{
    SumFloat(source, destination, inside, outside, axis, true);
}

void MaxReduce::OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside,
                            int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, std::numeric_limits<int32_t>::min(), true,
         Larger<int32_t>);
}

void MaxReduce::OnReduceFloat(const float* source, float* destination, int32_t inside,
                              int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, -std::numeric_limits<float>::infinity(), true,
         Larger<float>);
}

void MinReduce::OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside,
                            int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, std::numeric_limits<int32_t>::max(), true,
         Smaller<int32_t>);
}

void MinReduce::OnReduceFloat(const float* source, float* destination, int32_t inside,
                              int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, std::numeric_limits<float>::infinity(), true,
         Smaller<float>);
}

void ProdReduce::OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside,
                             int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, 1, false,
         [](int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); });
}

void ProdReduce::OnReduceFloat(const float* source, float* destination, int32_t inside,
                               int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, 1.0f, false,
         [](float a, float b) { return a * b; });
}

void AnyReduce::OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside,
                            int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, 0, false,
         [](int32_t any, int32_t x) { return int32_t(any || x > 0); });
}

void AnyReduce::OnReduceFloat(const float* source, float* destination, int32_t inside,
                              int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, 0.0f, false,
         [](float any, float x) { return any != 0.0f || x > 0.0f ? 1.0f : 0.0f; });
}

void AllReduce::OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside,
                            int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, 1, false,
         [](int32_t all, int32_t x) { return int32_t(all && x != 0); });
}

void AllReduce::OnReduceFloat(const float* source, float* destination, int32_t inside,
                              int32_t outside, int32_t axis) const
{
    Fold(source, destination, inside, outside, axis, 1.0f, false,
         [](float all, float x) { return all != 0.0f && x != 0.0f ? 1.0f : 0.0f; });
}

CXnExecution* CXnCpuReductionCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                               const std::vector<CXnTensor*>&, const xn::Op* op,
                                               CXnBackend* backend) const
{
    if (inputs.empty())
        return nullptr;
    const CXnElementType type = inputs[0]->type;
    if (type.bits != 32 || (type.code != CXnElementType::Int && type.code != CXnElementType::Float))
        return nullptr;
    const xn::XnReductionParams* params = op->params_as_XnReductionParams();
    switch (params ? params->operation() : xn::XnReductionOperation_Sum) {
    case xn::XnReductionOperation_Sum:
        return new SumReduce(backend);
    case xn::XnReductionOperation_Mean:
        return new MeanReduce(backend);
    case xn::XnReductionOperation_Maximum:
        return new MaxReduce(backend);
    case xn::XnReductionOperation_Minimum:
        return new MinReduce(backend);
    case xn::XnReductionOperation_Product:
        return new ProdReduce(backend);
    case xn::XnReductionOperation_Any:
        return new AnyReduce(backend);
    case xn::XnReductionOperation_All:
        return new AllReduce(backend);
    default:
        return nullptr;
    }
}

void XnRegisterReductionOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Reduction, new CXnCpuReductionCreator);
}
