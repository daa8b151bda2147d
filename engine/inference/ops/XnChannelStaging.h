#pragma once

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/runtime/XnExecution.h"

#include <memory>
#include <vector>

// Joining or splitting packed (NC4HW4) tensors on the channel axis moves
// whole 4-channel blocks unless a part other than the last has a channel
// count that is not a multiple of 4: then one batch item of `whole` goes
// through a planar buffer, planned here (reset when not needed).
CXnErrorCode XnPlanChannelStaging(CXnBackend* backend, const CXnTensor* whole,
                                  const std::vector<CXnTensor*>& parts,
                                  std::unique_ptr<XnPlannedBuffer>* staging);

// The axis of the op's XnAxisParams (0 without them), a negative one
// counted from the end of input 0's dimensions.
int32_t XnAxisParam(const xn::Op* op, const std::vector<CXnTensor*>& inputs);
