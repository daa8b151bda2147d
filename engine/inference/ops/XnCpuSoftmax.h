#pragma once

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <memory>

// exp(x - max) / sum of exp(x - max) along one axis of 32-bit floats, in
// three pool passes: the distance below each row's maximum, one vector
// exponent over the whole buffer, the normalisation. A packed (NC4HW4)
// input is unpacked into the output buffer, worked into a planar staging
// buffer and packed back, so the padding lanes come out as 0.
class CXnCpuSoftmax : public CXnExecution {
public:
    CXnCpuSoftmax(CXnBackend* backend, int32_t axis) : CXnExecution(backend), m_axis(axis) {}
    // An axis outside the input's dimensions is refused (2).
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    void Compute(const float* source, float* destination, int64_t outside, int32_t along,
                 int64_t inside) const;

    int32_t m_axis;
    bool m_packed = false;
    std::unique_ptr<XnPlannedBuffer> m_staging;
    std::unique_ptr<XnPlannedBuffer> m_maximum; // inside floats per thread
    std::unique_ptr<XnPlannedBuffer> m_sum;     // the same
};

class CXnCpuSoftmaxCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterSoftmaxOps();
