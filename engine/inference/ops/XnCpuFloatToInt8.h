#pragma once

#include "engine/inference/ops/XnChannelScales.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <vector>

// What the conversions between packed float and packed int8 tensors share:
// one scale per channel, and the refusal (10) of tensors that are not
// packed alike or have channels without a scale. Without scales (or their
// storage) a conversion is not valid.
class CXnCpuInt8Conversion : public CXnExecution {
public:
    CXnCpuInt8Conversion(CXnBackend* backend, const std::vector<float>& scales, const char* name);
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;

protected:
    XnChannelScales m_scales;

private:
    const char* m_name;
};

// byte = clamp(round half away from zero (x * scale), -127, 127).
class CXnCpuFloatToInt8 : public CXnCpuInt8Conversion {
public:
    CXnCpuFloatToInt8(CXnBackend* backend, const std::vector<float>& scales)
        : CXnCpuInt8Conversion(backend, scales, "FloatToInt8")
    {
    }
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
};

// float = float(byte) * scale.
class CXnCpuInt8ToFloat : public CXnCpuInt8Conversion {
public:
    CXnCpuInt8ToFloat(CXnBackend* backend, const std::vector<float>& scales)
        : CXnCpuInt8Conversion(backend, scales, "Int8ToFloat")
    {
    }
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;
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
