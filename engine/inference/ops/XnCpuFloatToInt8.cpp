#include "engine/inference/ops/XnCpuFloatToInt8.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnInt8Kernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>

CXnCpuInt8Conversion::CXnCpuInt8Conversion(CXnBackend* backend, const std::vector<float>& scales,
                                           const char* name)
    : CXnExecution(backend), m_scales(backend, scales), m_name(name)
{
    valid = m_scales.acquired();
}

CXnErrorCode CXnCpuInt8Conversion::OnResize(const std::vector<CXnTensor*>& inputs,
                                            const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    const XnPackedPlanes planes(inputs[0]);
    if (!planes.Matches(inputs[0]) || !planes.Matches(outputs[0]) || !m_scales.Covers(inputs[0])) {
        EkDebugLogError("%s: the tensors are not packed alike or lack scales", m_name);
        return CXnErrorCode::InvalidInput;
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuFloatToInt8::OnExecute(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs)
{
    const XnPackedPlanes planes(inputs[0]);
    const int32_t threads = std::min(XnCpuBackendOf(this)->ThreadCount(), planes.blocks);
    const float* scales = m_scales.data();
    for (int32_t n = 0; n < planes.batch; ++n) {
        const float* source = static_cast<const float*>(inputs[0]->host) + n * planes.batchStride;
        int8_t* destination = static_cast<int8_t*>(outputs[0]->host) + n * planes.batchStride;
        XnRunOnPool(this, threads, [&](int32_t t) {
            for (int32_t z = t; z < planes.blocks; z += threads) {
                const int64_t start = int64_t(z) * planes.pixels * 4;
                QuantizeFloatToInt8C4(source + start, destination + start, planes.pixels,
                                      scales + 4 * z, -127, 127);
            }
        });
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuInt8ToFloat::OnExecute(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs)
{
    const XnPackedPlanes planes(inputs[0]);
    const float* scales = m_scales.data();
    for (int32_t n = 0; n < planes.batch; ++n) {
        const int8_t* source = static_cast<const int8_t*>(inputs[0]->host) + n * planes.batchStride;
        float* destination = static_cast<float*>(outputs[0]->host) + n * planes.batchStride;
        XnRunOnPool(this, planes.blocks, [&](int32_t z) {
            const int64_t start = int64_t(z) * planes.pixels * 4;
            const float* scale = scales + 4 * z;
            for (int64_t i = 0; i < int64_t(planes.pixels) * 4; i += 4)
                for (int c = 0; c < 4; ++c)
                    destination[start + i + c] = float(source[start + i + c]) * scale[c];
        });
    }
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuFloatToInt8Creator::OnCreate(const std::vector<CXnTensor*>&,
                                                 const std::vector<CXnTensor*>&, const xn::Op* op,
                                                 CXnBackend* backend) const
{
    return new CXnCpuFloatToInt8(backend, XnTensorScales(op->params_as_XnInt8QuantParams()));
}

CXnExecution* CXnCpuInt8ToFloatCreator::OnCreate(const std::vector<CXnTensor*>&,
                                                 const std::vector<CXnTensor*>&, const xn::Op* op,
                                                 CXnBackend* backend) const
{
    return new CXnCpuInt8ToFloat(backend, XnTensorScales(op->params_as_XnInt8QuantParams()));
}

void XnRegisterInt8ConversionOps()
{
    CXnCpuBackend::AddCreator(XnOpType_FloatToInt8, new CXnCpuFloatToInt8Creator);
    CXnCpuBackend::AddCreator(XnOpType_Int8ToFloat, new CXnCpuInt8ToFloatCreator);
}
