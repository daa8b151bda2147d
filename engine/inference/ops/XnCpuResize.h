#pragma once

#include "engine/inference/ops/XnCpuResizeCommon.h"
#include "engine/inference/runtime/XnCpuBackend.h"

// Resize: bilinear sampling at fixed horizontal and vertical scale factors;
// output column x samples source position x / scale.
class CXnCpuResize : public CXnCpuResizeCommon {
public:
    CXnCpuResize(CXnBackend* backend, float widthScale, float heightScale)
        : CXnCpuResizeCommon(backend)
    {
        m_widthScale = widthScale;
        m_heightScale = heightScale;
    }
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    CXnErrorCode PlanSampling(const CXnTensor* input, const CXnTensor* output) override;
};

class CXnCpuResizeCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// Interp and Resize.
void XnRegisterResizeOps();
