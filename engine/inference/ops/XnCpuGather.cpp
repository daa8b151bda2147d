#include "engine/inference/ops/XnCpuGather.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <cstring>

namespace {

// Copies a block of `block` bytes for each index of `indexes`, block j
// taken from source block indexes[j] of `extent`; 10 at the first index
// outside [0, extent), and for indexes that are not 32-bit.
CXnErrorCode GatherBlocks(const uint8_t* source, uint8_t* destination, const CXnTensor* indexTensor,
                          int32_t extent, int64_t block)
{
    if (indexTensor->type.bytes() != 4) {
        EkDebugLogError("Gather: the indexes are not 32-bit integers");
        return CXnErrorCode::InvalidInput;
    }
    const auto* indexes = static_cast<const int32_t*>(indexTensor->host);
    const int64_t count = indexTensor->elementSize();
    for (int64_t j = 0; j < count; ++j) {
        const int32_t index = indexes[j];
        if (index < 0 || index >= extent) {
            EkDebugLogError("Gather: index %d outside [0, %d)", index, extent);
            return CXnErrorCode::InvalidInput;
        }
        std::memcpy(destination + j * block, source + index * block, size_t(block));
    }
    return CXnErrorCode::NoError;
}

} // namespace

CXnErrorCode CXnCpuGather::OnExecute(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* data = inputs[0];
    const int64_t row = int64_t(data->dim[0].stride) * data->type.bytes();
    return GatherBlocks(static_cast<const uint8_t*>(data->host),
                        static_cast<uint8_t*>(outputs[0]->host), inputs[1], data->dim[0].extent,
                        row);
}

CXnErrorCode CXnCpuGatherV2::OnResize(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>&, const xn::Op*)
{
    m_axis = 0;
    if (inputs.size() == 3 && (inputs[2]->elementSize() < 1 || inputs[2]->type.bytes() != 4)) {
        EkDebugLogError("GatherV2: no int32 axis in input 2");
        return CXnErrorCode::InvalidInput;
    }
    if (inputs.size() == 3)
        m_axis = static_cast<const int32_t*>(inputs[2]->host)[0];
    const int32_t dimensions = inputs[0]->dimensions;
    if (m_axis < 0)
        m_axis += dimensions;
    if (m_axis < 0 || m_axis >= dimensions) {
        EkDebugLogError("GatherV2: axis outside the rank %d", dimensions);
        return CXnErrorCode::NotSupported;
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuGatherV2::OnExecute(const std::vector<CXnTensor*>& inputs,
                                       const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* data = inputs[0];
    int64_t outer = 1;
    for (int i = 0; i < m_axis; ++i)
        outer *= data->dim[i].extent;
    if (outer <= 0)
        return CXnErrorCode::NoError;
    const int32_t extent = data->dim[m_axis].extent;
    int64_t block = outputs[0]->type.bytes();
    for (int i = m_axis + 1; i < data->dimensions; ++i)
        block *= data->dim[i].extent;
    const int64_t count = inputs[1]->elementSize();
    const auto* source = static_cast<const uint8_t*>(data->host);
    auto* destination = static_cast<uint8_t*>(outputs[0]->host);
    for (int64_t o = 0; o < outer; ++o) {
        const CXnErrorCode code = GatherBlocks(
            source + o * extent * block, destination + o * count * block, inputs[1], extent, block);
        if (code != CXnErrorCode::NoError)
            return code;
    }
    return CXnErrorCode::NoError;
}

void XnRegisterGatherOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Gather, new CXnCpuGatherCreator);
    CXnCpuBackend::AddCreator(XnOpType_GatherV2, new CXnCpuGatherV2Creator);
}
