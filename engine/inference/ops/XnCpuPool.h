#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <functional>

// Maximum and average pooling over the height-width planes of a float
// NC4HW4 tensor, one packed channel block per plane, planes dealt over the
// backend's pool.
class CXnCpuPool : public CXnExecution {
public:
    using CXnExecution::CXnExecution;

    // Settles kernel, strides and pads; NotSupported ("Pooling: stride must
    // be at least 1") for a zero or negative stride.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    int32_t m_threadCount = 0;
    std::function<void(int32_t)> m_planeTask;
};

// Refuses ops without pooling parameters and inputs that are not float NC4HW4.
class CXnCpuPoolCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterPoolOps();
