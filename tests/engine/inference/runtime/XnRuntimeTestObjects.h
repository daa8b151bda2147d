#pragma once

#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnRefCountedObjBase.h"
#include "engine/inference/runtime/XnTensor.h"

#include <memory>
#include <vector>

// Owning pointers over counted runtime objects.
struct XnReleased {
    void operator()(CXnRefCountedObjBase* object) const { object->release(); }
};
using XnTensorPtr = std::unique_ptr<CXnTensor, XnReleased>;

inline XnTensorPtr XnShapedTensor(const std::vector<int32_t>& shape, CXnTensorLayout layout)
{
    return XnTensorPtr(CXnTensor::CreateWithShape(shape, CXnElementType{}, layout));
}

// An Op table of the given type and name, kept alive with its buffer.
struct XnOpBuffer {
    XnOpBuffer(int32_t type, const char* name)
    {
        builder.Finish(xn::CreateOp(builder, 0, xn::XnOpParams_NONE, 0,
                                    name ? builder.CreateString(name) : 0, 0, type));
    }
    const xn::Op* op() const { return flatbuffers::GetRoot<xn::Op>(builder.GetBufferPointer()); }
    flatbuffers::FlatBufferBuilder builder;
};
