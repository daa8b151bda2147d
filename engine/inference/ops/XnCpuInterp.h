#pragma once

#include "engine/inference/ops/XnCpuResizeCommon.h"
#include "engine/inference/runtime/XnCpuBackend.h"

#include <cstdint>

// Interp: height and width resampled by nearest (mode 1), bilinear (2) or
// cubic (3) sampling. Bilinear follows corner alignment and half-pixel
// centres; nearest takes the scales only; cubic neither.
class CXnCpuInterp : public CXnCpuResizeCommon {
public:
    CXnCpuInterp(CXnBackend* backend, int32_t mode, bool cornersAligned, bool halfPixel)
        : CXnCpuResizeCommon(backend), m_mode(mode), m_cornersAligned(cornersAligned),
          m_halfPixel(halfPixel)
    {
    }
    // Modes other than 1, 2 and 3 are refused (2).
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    CXnErrorCode PlanSampling(const CXnTensor* input, const CXnTensor* output) override;

private:
    int32_t m_mode;
    bool m_cornersAligned;
    bool m_halfPixel;
};

class CXnCpuInterpCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};
