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

// ConvertTensor: the input's extents reordered into the target data format.
class CXnTensorConvertSizeComputer : public CXnSizeComputer {
public:
    bool OnComputeSize(const xn::Op* op, const std::vector<CXnTensor*>& inputs,
                       const std::vector<CXnTensor*>& outputs) const override;
};
