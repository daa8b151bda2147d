#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <memory>

namespace xn {
struct XnPReluParams;
}

// The rectifiers over 32-bit floats: output 0 gets as many elements as
// input 0 holds, whole 4-float blocks shared out over the backend's pool in
// contiguous runs, the last 1 to 3 elements on the calling thread.

// y = x * slope for x < 0, else x.
class CXnCpuRelu : public CXnExecution {
public:
    CXnCpuRelu(CXnBackend* backend, float slope) : CXnExecution(backend), m_slope(slope) {}
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    float m_slope;
};

// y = min(max(x, 0), 6).
class CXnCpuRelu6 : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

// Per-channel slopes over an NC4HW4 tensor, one plane per pool part. The
// slope buffer covers the slopes the op lists and the input's channel
// blocks, zero where the list holds nothing.
class CXnCpuPRelu : public CXnExecution {
public:
    CXnCpuPRelu(CXnBackend* backend, const xn::XnPReluParams* params, int32_t channels);
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    struct AlignedFree {
        void operator()(float* block) const;
    };
    std::unique_ptr<float[], AlignedFree> m_slopes;
    int32_t m_slopeLength = 0; // a multiple of 4
};

// ReLU (slope from its parameters, 0 without them) and PReLU: one slope
// runs as CXnCpuRelu, several as CXnCpuPRelu; PReLU without its parameters
// and PReLU over other than NC4HW4 input are refused.
class CXnCpuReluCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

class CXnCpuRelu6Creator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// ReLU, PReLU, ReLU6, Sigmoid and Scale.
void XnRegisterActivationOps();
