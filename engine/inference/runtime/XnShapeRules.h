#pragma once

#include "engine/inference/runtime/XnSizeComputer.h"

// Enters the runtime's own size computers, each op type with its own object.
void XnRegisterShapeRules(CXnSizeComputerRegistry& registry);

// The op's parameter table, or null after logging that the op lacks it.
const void* XnRequireParamsImpl(const xn::Op* op, const void* params, const char* tableName);
template <typename T>
const T* XnRequireParams(const xn::Op* op, const T* params, const char* tableName)
{
    return static_cast<const T*>(XnRequireParamsImpl(op, params, tableName));
}

// At least one input and one output.
bool XnHasInputAndOutput(const std::vector<CXnTensor*>& inputs,
                         const std::vector<CXnTensor*>& outputs);

// The values of an input read as 32-bit integers from its host memory:
// `count` of them, or as many as its dimension 0 says when count is -1. An
// input with device memory only is read through a host copy. False when
// the input has no such values (no memory, not 4-byte elements, too few).
bool XnInputValues(const CXnTensor* input, std::vector<int32_t>* values, int64_t count = -1);

// Sets the tensor's extents (strides follow later); false for more than 6.
bool XnSetExtents(CXnTensor* tensor, const std::vector<int32_t>& extents);
// The output gets the extents and `like`'s element type and layout.
bool XnSetOutput(CXnTensor* output, const std::vector<int32_t>& extents, const CXnTensor* like);

// ConvertTensor: the input's extents reordered into the target data format.
class CXnTensorConvertSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};
