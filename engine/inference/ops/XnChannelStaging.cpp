/*
 * Decides at planning time whether a channel join or split needs a planar staging buffer, and
 * resolves the axis such an op works on.
 */
#include "engine/inference/ops/XnChannelStaging.h"

#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/runtime/XnModel_generated.h"

CXnErrorCode XnPlanChannelStaging(CXnBackend* backend, const CXnTensor* whole,
                                  const std::vector<CXnTensor*>& parts,
                                  std::unique_ptr<XnPlannedBuffer>* staging)
{
    staging->reset();
    bool unaligned = false;
    // The last part is left out because no part follows it that its channel count could shift: 4,
    // 8, 3 needs no staging, 3, 4 does.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        unaligned = unaligned || XnPlaneExtents(parts[i]).channels % 4 != 0;
    if (!unaligned)
        return CXnErrorCode::NoError;
    const XnPlaneExtents extents(whole);
    *staging = std::make_unique<XnPlannedBuffer>(
        backend, std::vector<int32_t>{1, extents.channels, extents.height, extents.width});
    if (!(*staging)->acquired())
        return CXnErrorCode::OutOfMemory;
    (*staging)->Release();
    return CXnErrorCode::NoError;
}

int32_t XnAxisParam(const xn::Op* op, const std::vector<CXnTensor*>& inputs)
{
    const xn::XnAxisParams* params = op->params_as_XnAxisParams();
    int32_t axis = params ? params->axis() : 0;
    // With 4 dimensions -1 becomes 3; without inputs it stays negative.
    if (axis < 0 && !inputs.empty())
        axis += inputs[0]->dimensions;
    return axis;
}
