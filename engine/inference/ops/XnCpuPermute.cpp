#include "engine/inference/ops/XnCpuPermute.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuReshape.h"
#include "engine/inference/ops/XnCpuTranspose.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnTensor.h"

#include <cstring>

namespace {

constexpr int kPackedAxes = 5;

// Extents of the five packed axes, 1 past the tensor's dimensions.
void Extents5(const CXnTensor* tensor, int32_t extent[kPackedAxes])
{
    for (int k = 0; k < kPackedAxes; ++k)
        extent[k] = k < tensor->dimensions ? tensor->dim[k].extent : 1;
}

// Replaces the tensor with a new one of `source`'s extents, float, NCHW,
// given memory and released again (the memory stays usable for the run).
bool MakeStaging(CXnTensor** staging, const CXnTensor* source, CXnBackend* backend)
{
    if (*staging)
        (*staging)->release();
    *staging = CXnTensor::CreateWithShape(source->shape(), CXnElementType{}, CXnTensorLayout::NCHW);
    if (!*staging || !backend->OnAcquireBuffer(*staging, CXnStorageKind::Dynamic))
        return false;
    backend->OnReleaseBuffer(*staging, CXnStorageKind::Dynamic);
    return true;
}

} // namespace

CXnCpuPermute::CXnCpuPermute(CXnBackend* backend, std::vector<int32_t> order)
    : CXnExecution(backend), m_order(std::move(order))
{
}

CXnErrorCode CXnCpuPermute::OnExecute(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* input = inputs[0];
    CXnTensor* output = outputs[0];
    bool identity = true;
    for (size_t i = 0; i < m_order.size(); ++i)
        identity = identity && m_order[i] == int32_t(i);
    if (identity) {
        XnCopyTensorBytes(input, output);
        return CXnErrorCode::NoError;
    }
    int32_t in[kPackedAxes], out[kPackedAxes];
    Extents5(input, in);
    Extents5(output, out);
    const int64_t inArea = int64_t(in[2]) * in[3] * in[4];
    const int32_t inBlocks = (in[1] + 3) / 4;
    const int32_t outBlocks = (out[1] + 3) / 4;
    const float* source = static_cast<const float*>(input->host);
    float* destination = static_cast<float*>(output->host);
    int32_t o[kPackedAxes];
    int32_t c[kPackedAxes] = {0, 0, 0, 0, 0};
    for (o[0] = 0; o[0] < out[0]; ++o[0])
        for (int32_t block = 0; block < outBlocks; ++block)
            for (o[2] = 0; o[2] < out[2]; ++o[2])
                for (o[3] = 0; o[3] < out[3]; ++o[3])
                    for (o[4] = 0; o[4] < out[4]; ++o[4])
                        for (int32_t lane = 0; lane < 4; ++lane) {
                            o[1] = block * 4 + lane;
                            if (o[1] >= out[1]) {
                                *destination++ = 0.0f;
                                continue;
                            }
                            for (size_t k = 0; k < m_order.size(); ++k)
                                c[m_order[k]] = o[k];
                            const int64_t pixel = (int64_t(c[2]) * in[3] + c[3]) * in[4] + c[4];
                            const int64_t offset =
                                ((int64_t(c[0]) * inBlocks + c[1] / 4) * inArea + pixel) * 4 +
                                c[1] % 4;
                            *destination++ = source[offset];
                        }
    return CXnErrorCode::NoError;
}

CXnCpuWrapPermute::CXnCpuWrapPermute(CXnBackend* backend, const std::vector<int32_t>& order)
    : CXnExecution(backend)
{
    m_order = CXnTensor::Create({int32_t(order.size())}, CXnElementType{CXnElementType::Int, 32, 1},
                                nullptr, CXnTensorLayout::NHWC);
    if (!m_order) {
        valid = 0;
        return;
    }
    std::memcpy(m_order->host, order.data(), order.size() * sizeof(int32_t));
    m_transpose = new CXnCpuTranspose(backend);
}

CXnCpuWrapPermute::~CXnCpuWrapPermute()
{
    for (CXnRefCountedObjBase* owned : std::initializer_list<CXnRefCountedObjBase*>{
             m_order, m_stagingInput, m_stagingOutput, m_transpose}) {
        if (owned)
            owned->release();
    }
}

CXnErrorCode CXnCpuWrapPermute::OnResize(const std::vector<CXnTensor*>& inputs,
                                         const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    m_packed = inputs[0]->layout == CXnTensorLayout::NC4HW4;
    if (m_packed) {
        if (!MakeStaging(&m_stagingInput, inputs[0], backend()) ||
            !MakeStaging(&m_stagingOutput, outputs[0], backend()))
            return CXnErrorCode::OutOfMemory;
        m_innerInputs = {m_stagingInput, m_order};
        m_innerOutputs = {m_stagingOutput};
    }
    else {
        m_innerInputs = {inputs[0], m_order};
        m_innerOutputs = outputs;
    }
    return m_transpose->OnResize(m_innerInputs, m_innerOutputs, op);
}

CXnErrorCode CXnCpuWrapPermute::OnExecute(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs)
{
    if (m_packed && !backend()->OnCopyBuffer(inputs[0], m_stagingInput))
        return CXnErrorCode::NotSupported;
    const CXnErrorCode code = m_transpose->OnExecute(m_innerInputs, m_innerOutputs);
    if (code != CXnErrorCode::NoError)
        return code;
    if (m_packed && !backend()->OnCopyBuffer(m_stagingOutput, outputs[0]))
        return CXnErrorCode::NotSupported;
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuPermuteCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                             const std::vector<CXnTensor*>&, const xn::Op* op,
                                             CXnBackend* backend) const
{
    const xn::XnPermuteParams* params = op->params_as_XnPermuteParams();
    if (!params || !params->dims() || params->dims()->size() == 0) {
        EkDebugLogError("Permute: no axis order");
        return nullptr;
    }
    if (!XnMovesWords(inputs, "Permute"))
        return nullptr;
    const std::vector<int32_t> order(params->dims()->begin(), params->dims()->end());
    if (order.size() > kPackedAxes || inputs[0]->dimensions > kPackedAxes ||
        inputs[0]->layout != CXnTensorLayout::NC4HW4)
        return new CXnCpuWrapPermute(backend, order);
    return new CXnCpuPermute(backend, order);
}
