#pragma once

#include "engine/inference/ops/XnChannelScales.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <vector>

// The conversions between packed float and packed int8 tensors, one scale
// per channel. Both refuse (10) tensors that are not packed alike or have
// channels without a scale; without scales (or their storage) they are not
// valid.
class CXnCpuFloatToInt8 : public CXnExecution {
public:
    CXnCpuFloatToInt8(CXnBackend* backend, const std::vector<float>& scales);
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    // byte = clamp(round half away from zero (x * scale), -127, 127).
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

    const XnChannelScales& scales() const { return m_scales; }

private:
    XnChannelScales m_scales;
};

class CXnCpuInt8ToFloat : public CXnExecution {
public:
    CXnCpuInt8ToFloat(CXnBackend* backend, const std::vector<float>& scales);
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    // float = float(byte) * scale.
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

    const XnChannelScales& scales() const { return m_scales; }

private:
    XnChannelScales m_scales;
};

class CXnCpuFloatToInt8Creator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

class CXnCpuInt8ToFloatCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// FloatToInt8 and Int8ToFloat.
void XnRegisterInt8ConversionOps();
