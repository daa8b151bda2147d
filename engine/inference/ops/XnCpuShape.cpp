#include "engine/inference/ops/XnCpuShape.h"

#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>

CXnErrorCode CXnCpuShape::OnExecute(const std::vector<CXnTensor*>& inputs,
                                    const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* input = inputs[0];
    int32_t* values = static_cast<int32_t*>(outputs[0]->host);
    if (input->layout == CXnTensorLayout::NC4HW4 && outputs[0]->layout == CXnTensorLayout::NHWC &&
        outputs[0]->elementSize() >= 4) {
        for (const int index : {0, 2, 3, 1})
            *values++ = input->dim[index].extent;
        return CXnErrorCode::NoError;
    }
    const int64_t count = std::min<int64_t>(input->dimensions, outputs[0]->elementSize());
    for (int64_t i = 0; i < count; ++i)
        values[i] = input->dim[i].extent;
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuRank::OnExecute(const std::vector<CXnTensor*>& inputs,
                                   const std::vector<CXnTensor*>& outputs)
{
    static_cast<int32_t*>(outputs[0]->host)[0] = inputs[0]->dimensions;
    return CXnErrorCode::NoError;
}

void XnRegisterShapeOps()
{
    CXnCpuBackend::AddCreator(XnOpType_Shape, new CXnCpuShapeCreator);
    CXnCpuBackend::AddCreator(XnOpType_Rank, new CXnCpuRankCreator);
}
