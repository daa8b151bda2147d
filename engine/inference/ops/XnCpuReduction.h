#pragma once

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/ops/kernels/XnIndexKernels.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <memory>
#include <vector>

// Reduces 32-bit integers or floats over a list of axes. Neighbouring axes
// form one run, reduced in one pass; separate runs pass through planned
// intermediate buffers. Each pass reads outside x axis x inside elements and
// writes outside x inside. An empty axis (extent 0) gives the operation's
// identity. Integer sums and products wrap modulo 2^32.
class Reduction : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

    // One pass: destination (o, j) is the reduction over k of source
    // ((o * axis + k) * inside + j).
    virtual void OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside,
                             int32_t outside, int32_t axis) const = 0;
    virtual void OnReduceFloat(const float* source, float* destination, int32_t inside,
                               int32_t outside, int32_t axis) const = 0;

private:
    std::vector<XnReduceDim> m_steps;
    std::vector<std::unique_ptr<XnPlannedBuffer>> m_intermediates; // one per step but the last
};

// The execution of one operation: its rule holds the two routines.
template <typename Rule>
class XnReductionOf : public Reduction {
public:
    using Reduction::Reduction;
    void OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside, int32_t outside,
                     int32_t axis) const override;
    void OnReduceFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                       int32_t axis) const override;
};

struct XnSumRule;
struct XnMeanRule;
struct XnMaxRule;
struct XnMinRule;
struct XnProdRule;
struct XnAnyRule;
struct XnAllRule;

using SumReduce = XnReductionOf<XnSumRule>;
// Integers: the wrapped sum divided by the extent, truncating toward zero.
// Floats: the sum times 1/extent when inside is a multiple of 4 (the row
// path), else divided by the extent.
using MeanReduce = XnReductionOf<XnMeanRule>;
using MaxReduce = XnReductionOf<XnMaxRule>;
using MinReduce = XnReductionOf<XnMinRule>;
using ProdReduce = XnReductionOf<XnProdRule>;
// 1 when some element is above 0, else 0.
using AnyReduce = XnReductionOf<XnAnyRule>;
// 1 when no element equals 0, else 0.
using AllReduce = XnReductionOf<XnAllRule>;

extern template class XnReductionOf<XnSumRule>;
extern template class XnReductionOf<XnMeanRule>;
extern template class XnReductionOf<XnMaxRule>;
extern template class XnReductionOf<XnMinRule>;
extern template class XnReductionOf<XnProdRule>;
extern template class XnReductionOf<XnAnyRule>;
extern template class XnReductionOf<XnAllRule>;

// Refuses (null) inputs other than 32-bit integers or floats and operations
// without a CPU execution (1 and 2).
class CXnCpuReductionCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterReductionOps();
