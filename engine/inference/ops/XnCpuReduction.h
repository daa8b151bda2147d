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

protected:
    // The float sum (and mean when asked) over the backend's pool, outside
    // rows dealt out by thread.
    void SumFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                  int32_t axis, bool mean) const;

private:
    std::vector<XnReduceDim> m_steps;
    std::vector<std::unique_ptr<XnPlannedBuffer>> m_intermediates; // one per step but the last
};

class SumReduce : public Reduction {
public:
    using Reduction::Reduction;
    void OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside, int32_t outside,
                     int32_t axis) const override;
    void OnReduceFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                       int32_t axis) const override;
};

// Integers: the wrapped sum divided by the extent, truncating toward zero.
// Floats: the sum times 1/extent when inside is a multiple of 4 (the row
// path), else divided by the extent.
class MeanReduce : public Reduction {
public:
    using Reduction::Reduction;
    void OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside, int32_t outside,
                     int32_t axis) const override;
    void OnReduceFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                       int32_t axis) const override;
};

class MaxReduce : public Reduction {
public:
    using Reduction::Reduction;
    void OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside, int32_t outside,
                     int32_t axis) const override;
    void OnReduceFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                       int32_t axis) const override;
};

class MinReduce : public Reduction {
public:
    using Reduction::Reduction;
    void OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside, int32_t outside,
                     int32_t axis) const override;
    void OnReduceFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                       int32_t axis) const override;
};

class ProdReduce : public Reduction {
public:
    using Reduction::Reduction;
    void OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside, int32_t outside,
                     int32_t axis) const override;
    void OnReduceFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                       int32_t axis) const override;
};

// 1 when some element is above 0, else 0.
class AnyReduce : public Reduction {
public:
    using Reduction::Reduction;
    void OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside, int32_t outside,
                     int32_t axis) const override;
    void OnReduceFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                       int32_t axis) const override;
};

// 1 when no element equals 0, else 0.
class AllReduce : public Reduction {
public:
    using Reduction::Reduction;
    void OnReduceInt(const int32_t* source, int32_t* destination, int32_t inside, int32_t outside,
                     int32_t axis) const override;
    void OnReduceFloat(const float* source, float* destination, int32_t inside, int32_t outside,
                       int32_t axis) const override;
};

// Refuses (null) inputs other than 32-bit integers or floats and operations
// without a CPU execution (1 and 2).
class CXnCpuReductionCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterReductionOps();
