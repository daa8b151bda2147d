#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>

namespace xn {
struct XnScaleParams;
}

// y = x * scale[c] + bias[c] per channel c. NC4HW4 input runs plane by
// plane over the pool; other input on the calling thread, the channel being
// the last extent of channel-last tensors and extent 1 of the others.
class CXnCpuScale : public CXnExecution {
public:
    // Two rows in static backend memory, scales then biases, each covering
    // the listed scales and the input's channels in whole blocks of 4, zero
    // where the lists hold nothing. Invalid when the memory cannot be had.
    CXnCpuScale(CXnBackend* backend, const xn::XnScaleParams* params, int32_t channels);
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnCpuScale() override;

private:
    CXnTensor* m_scaleBias = nullptr;
    int32_t m_rowLength = 0;
};

// Refuses ops without scale parameters.
class CXnCpuScaleCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};
