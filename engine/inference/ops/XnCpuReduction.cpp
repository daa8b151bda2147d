/*
 * Reduces a 32-bit tensor as a chain of passes, each folding one run of axes. OnResize derives the
 * passes and plans a buffer between neighbours, so it has to run before OnExecute, which feeds
 * each pass the result of the one before and sends the last to output 0. A pass goes through a
 * virtual call into XnReductionOf, which forwards to a rule struct holding the start value and the
 * combining step. Float sums and means are spread over the pool; the other folds run on the
 * calling thread.
 */
#include "engine/inference/ops/XnCpuReduction.h"

#include "engine/core/log/EkMessageLogger.h"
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
    // With an empty axis there is no element for k = 0 to copy, so the row falls back to `start`.
    const bool first = fromFirst && axis > 0;
    // The 64-bit counter makes the offsets below 64-bit products too, since o * axis is evaluated
    // first.
    for (int64_t o = 0; o < outside; ++o) {
        const T* block = source + o * axis * inside;
        T* row = destination + o * inside;
        if (first)
            std::copy(block, block + inside, row);
        else
            std::fill(row, row + inside, start);
        // For a maximum with inside 2 and lines (1, 5), (4, 2), (3, 9), the row starts as (1, 5),
        // becomes (4, 5) and ends as (4, 9).
        for (int32_t k = first ? 1 : 0; k < axis; ++k) {
            const T* line = block + int64_t(k) * inside;
            for (int32_t j = 0; j < inside; ++j)
                row[j] = combine(row[j], line[j]);
        }
    }
}

// Integer sums and products wrap modulo 2^32.
int32_t Plus(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, while unsigned arithmetic wraps: 2147483647 + 1 becomes
    // -2147483648.
    return int32_t(uint32_t(a) + uint32_t(b));
}

int32_t Times(int32_t a, int32_t b)
{
    // Same detour through unsigned: 65536 * 65536 gives 0.
    return int32_t(uint32_t(a) * uint32_t(b));
}

// Overload that lets the product rule use one lambda for both element types.
float Times(float a, float b)
{
    return a * b;
}

// The float sum, and the mean when asked, over the execution's pool: thread
// t takes outside rows t, t + T, ... Whole rows of 4 add row by row and take
// 1/axis; the others add from 0 and divide.
void SumFloat(const CXnExecution* execution, const float* source, float* destination,
              int32_t inside, int32_t outside, int32_t axis, bool mean)
{
    const int32_t threads = XnCpuBackendOf(execution)->ThreadCount();
    // The row path copies the line for k = 0, so it needs at least one line as well as a width
    // divisible by 4.
    const bool rows = inside % 4 == 0 && axis > 0;
    const float reciprocal = axis > 0 ? 1.0f / float(axis) : 0.0f;
    XnRunOnPool(execution, threads, [&](int32_t t) {
        for (int64_t o = t; o < outside; o += threads) {
            const float* block = source + o * axis * inside;
            float* row = destination + o * inside;
            if (rows) {
                std::memcpy(row, block, size_t(inside) * sizeof(float));
                // The first line is already in the row, so axis - 1 lines remain, starting at
                // block + inside. The zero strides keep the running sum in place while the last
                // stride moves one line on. With axis 1 nothing is left to add.
                MatrixAddLine(row, row, block + inside, inside, 0, 0, inside, axis - 1);
            }
            else {
                // For an empty axis this fill is the whole result.
                std::fill(row, row + inside, 0.0f);
                for (int32_t k = 0; k < axis; ++k) {
                    const float* line = block + int64_t(k) * inside;
                    for (int32_t j = 0; j < inside; ++j)
                        row[j] += line[j];
                }
            }
            // An empty axis keeps its 0; dividing would turn it into NaN.
            if (!mean || axis == 0)
                continue;
            // The reciprocal is itself rounded, so the two forms can differ in the last bit.
            // Changing the row condition can thus change the means of some shapes.
            for (int32_t j = 0; j < inside; ++j)
                row[j] = rows ? row[j] * reciprocal : row[j] / float(axis);
        }
    });
}

} // namespace

CXnErrorCode Reduction::OnResize(const std::vector<CXnTensor*>& inputs,
                                 const std::vector<CXnTensor*>&, const xn::Op* op)
{
    m_steps = ComputeReduceDims(inputs, op);
    // A repeated resize starts over; m_intermediates[i] must belong to step i.
    m_intermediates.clear();
    // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty list.
    // The buffer holds what step i writes: outside 2, axis 3, inside 20 reads 120 elements and
    // leaves 40, which a following step of 8, 5, 1 reads in full.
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
        // Every step but the last writes to its own intermediate, so a pass does not overwrite the
        // output early.
        void* destination = i + 1 < m_steps.size() ? m_intermediates[i]->data() : outputs[0]->host;
        if (code == CXnElementType::Float)
            OnReduceFloat(static_cast<const float*>(source), static_cast<float*>(destination),
                          step.inside, step.outside, step.axis);
        else
            OnReduceInt(static_cast<const int32_t*>(source), static_cast<int32_t*>(destination),
                        step.inside, step.outside, step.axis);
        // The next pass reads what this one wrote.
        source = destination;
    }
    return CXnErrorCode::NoError;
}

// The rules of the seven operations: each routine for int32_t and float.

struct XnSumRule {
    // The pointer type picks between the two overloads. The execution serves only to reach the
    // pool, so routines that fold on the calling thread leave it unnamed.
    static void Reduce(const CXnExecution*, const int32_t* source, int32_t* destination,
                       int32_t inside, int32_t outside, int32_t axis)
    {
        Fold(source, destination, inside, outside, axis, 0, false, Plus);
    }
    static void Reduce(const CXnExecution* execution, const float* source, float* destination,
                       int32_t inside, int32_t outside, int32_t axis)
    {
        SumFloat(execution, source, destination, inside, outside, axis, false);
    }
};

// The integer mean divides after the sum has wrapped: 2147483647 and 1 sum to -2147483648 and give
// -1073741824. Division truncates, so a sum of -7 over 2 elements gives -3.
struct XnMeanRule {
    static void Reduce(const CXnExecution* execution, const int32_t* source, int32_t* destination,
                       int32_t inside, int32_t outside, int32_t axis)
    {
        XnSumRule::Reduce(execution, source, destination, inside, outside, axis);
        // Integer division by zero is undefined; the sum has already left 0 for an empty axis.
        if (axis == 0)
            return;
        for (int64_t i = 0, n = int64_t(inside) * outside; i < n; ++i)
            destination[i] /= axis;
    }
    static void Reduce(const CXnExecution* execution, const float* source, float* destination,
                       int32_t inside, int32_t outside, int32_t axis)
    {
        SumFloat(execution, source, destination, inside, outside, axis, true);
    }
};

// Maximum and minimum start from the element for k = 0.
struct XnMaxRule {
    template <typename T>
    static void Reduce(const CXnExecution*, const T* source, T* destination, int32_t inside,
                       int32_t outside, int32_t axis)
    {
        // Used only for an empty axis: minus infinity for float, -2147483648 for int32_t.
        const T lowest = std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity()
                                                              : std::numeric_limits<T>::lowest();
        // Comparisons with NaN are false, so the running value stays. Within a pass a NaN at k = 0
        // therefore sticks and a later one is passed over: (NaN, 3) gives NaN, (3, NaN) gives 3.
        // Starting from `lowest` instead would lose the first NaN.
        Fold(source, destination, inside, outside, axis, lowest, true,
             [](T a, T b) { return a < b ? b : a; });
    }
};

// Mirror of the maximum, with the same treatment of NaN; an empty axis gives plus infinity or
// 2147483647.
struct XnMinRule {
    template <typename T>
    static void Reduce(const CXnExecution*, const T* source, T* destination, int32_t inside,
                       int32_t outside, int32_t axis)
    {
        const T highest = std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity()
                                                               : std::numeric_limits<T>::max();
        Fold(source, destination, inside, outside, axis, highest, true,
             [](T a, T b) { return b < a ? b : a; });
    }
};

struct XnProdRule {
    template <typename T>
    static void Reduce(const CXnExecution*, const T* source, T* destination, int32_t inside,
                       int32_t outside, int32_t axis)
    {
        // The lambda is needed because Times is overloaded and its bare name could not be deduced
        // as a template argument.
        Fold(source, destination, inside, outside, axis, T(1), false,
             [](T a, T b) { return Times(a, b); });
    }
};

struct XnAnyRule {
    template <typename T>
    static void Reduce(const CXnExecution*, const T* source, T* destination, int32_t inside,
                       int32_t outside, int32_t axis)
    {
        // Negative elements and NaN do not count: (-2, 0) gives 0 and (-2, 3) gives 1. Results are
        // exactly 0 or 1, so a further pass over them keeps the meaning.
        Fold(source, destination, inside, outside, axis, T(0), false,
             [](T any, T x) { return T(any != 0 || x > 0); });
    }
};

struct XnAllRule {
    template <typename T>
    static void Reduce(const CXnExecution*, const T* source, T* destination, int32_t inside,
                       int32_t outside, int32_t axis)
    {
        // Here any nonzero element counts, negative ones and NaN included: (-2, 3) gives 1, while
        // (-2, 0) gives 0.
        Fold(source, destination, inside, outside, axis, T(1), false,
             [](T all, T x) { return T(all != 0 && x != 0); });
    }
};

// The header only declares the rules, so these bodies have to stand after their definitions.
template <typename Rule>
void XnReductionOf<Rule>::OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside,
                                      int32_t outside, int32_t axis) const
{
    Rule::Reduce(this, source, destination, inside, outside, axis);
}

template <typename Rule>
void XnReductionOf<Rule>::OnReduceFloat(const float* source, float* destination, int32_t inside,
                                        int32_t outside, int32_t axis) const
{
    Rule::Reduce(this, source, destination, inside, outside, axis);
}

// These pair with the extern declarations in the header. A new rule needs a line in both places,
// or its users fail to link.
template class XnReductionOf<XnSumRule>;
template class XnReductionOf<XnMeanRule>;
template class XnReductionOf<XnMaxRule>;
template class XnReductionOf<XnMinRule>;
template class XnReductionOf<XnProdRule>;
template class XnReductionOf<XnAnyRule>;
template class XnReductionOf<XnAllRule>;

CXnExecution* CXnCpuReductionCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                               const std::vector<CXnTensor*>&, const xn::Op* op,
                                               CXnBackend* backend) const
{
    if (inputs.empty())
        return nullptr;
    const CXnElementType type = inputs[0]->type;
    // The passes read 4-byte elements through int32_t and float pointers, so the width matters as
    // much as the type code.
    if (type.bits != 32 || (type.code != CXnElementType::Int && type.code != CXnElementType::Float))
        return nullptr;
    const xn::XnReductionParams* params = op->params_as_XnReductionParams();
    // An op without reduction parameters is treated as a sum.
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
