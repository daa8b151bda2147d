#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <vector>

class CXnCpuTranspose;

// Permute of an NC4HW4 tensor of up to 5 dimensions straight into packed
// output: output position k takes input axis order[k]; the lanes past the
// last real output channel are 0.
class CXnCpuPermute : public CXnExecution {
public:
    CXnCpuPermute(CXnBackend* backend, std::vector<int32_t> order);
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    std::vector<int32_t> m_order;
};

// Permute through the transpose: packed tensors are unpacked into a
// channel-first staging tensor first and packed again after.
class CXnCpuWrapPermute : public CXnExecution {
public:
    // Invalid when the order tensor cannot have memory.
    CXnCpuWrapPermute(CXnBackend* backend, const std::vector<int32_t>& order);
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnCpuWrapPermute() override;

private:
    CXnTensor* m_order = nullptr;
    CXnTensor* m_stagingInput = nullptr;
    CXnTensor* m_stagingOutput = nullptr;
    CXnCpuTranspose* m_transpose = nullptr;
    std::vector<CXnTensor*> m_innerInputs;
    std::vector<CXnTensor*> m_innerOutputs;
    bool m_packed = false;
};

// The packed execution for NC4HW4 input and orders of up to 5 entries, the
// wrapped transpose otherwise; refuses ops without an axis order and
// elements other than 4 bytes wide.
class CXnCpuPermuteCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};
