#pragma once

#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnRefCountedObjBase.h"
#include "engine/inference/runtime/XnTensor.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// Copies input 0 into output 0: the simplest execution a test creator makes.
class XnCopyingExecution : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override
    {
        std::memcpy(outputs[0]->host, inputs[0]->host, size_t(inputs[0]->size()));
        return CXnErrorCode::NoError;
    }
};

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

// A model buffer written in place from a list of op descriptions.
struct XnTestOp {
    XnTestOp(int32_t type, std::string name, std::vector<int32_t> inputs,
             std::vector<int32_t> outputs, std::vector<int32_t> inputDims = {},
             int8_t dataFormat = xn::XnDataFormat_NCHW)
        : type(type), name(std::move(name)), inputs(std::move(inputs)), outputs(std::move(outputs)),
          inputDims(std::move(inputDims)), dataFormat(dataFormat)
    {
    }
    // The op list holds the table of entry `index` again.
    static XnTestOp Again(int index)
    {
        XnTestOp op(0, "", {}, {});
        op.sameAs = index;
        return op;
    }
    // An Input op without its parameter table.
    static XnTestOp BareInput(std::string name, std::vector<int32_t> outputs)
    {
        XnTestOp op(34, std::move(name), {}, std::move(outputs));
        op.withoutParams = true;
        return op;
    }

    int32_t type;
    std::string name; // empty: no name
    std::vector<int32_t> inputs;
    std::vector<int32_t> outputs;
    std::vector<int32_t> inputDims; // Input ops: the declared shape
    int8_t dataFormat;              // Input ops: declared; ConvertTensor ops: the target
    int sameAs = -1;
    bool withoutParams = false;
};

struct XnTestModel {
    XnTestModel(const std::vector<XnTestOp>& ops, const std::vector<std::string>& tensorNames,
                const std::vector<std::string>& outputNames = {})
    {
        std::vector<flatbuffers::Offset<xn::Op>> written;
        for (const XnTestOp& op : ops) {
            if (op.sameAs >= 0) {
                written.push_back(written[size_t(op.sameAs)]);
                continue;
            }
            flatbuffers::Offset<void> params;
            xn::XnOpParams member = xn::XnOpParams_NONE;
            if (op.type == 34 && !op.withoutParams) {
                member = xn::XnOpParams_XnInputParams;
                params = xn::CreateXnInputParams(builder, builder.CreateVector(op.inputDims), 1,
                                                 xn::XnDataFormat(op.dataFormat))
                             .Union();
            }
            else if (op.type == 129) {
                member = xn::XnOpParams_XnTensorConvertParams;
                params =
                    xn::CreateXnTensorConvertParams(builder, 0, xn::XnDataFormat(op.dataFormat))
                        .Union();
            }
            written.push_back(
                xn::CreateOp(builder, op.inputs.empty() ? 0 : builder.CreateVector(op.inputs),
                             member, params, op.name.empty() ? 0 : builder.CreateString(op.name),
                             op.outputs.empty() ? 0 : builder.CreateVector(op.outputs), op.type));
        }
        const auto opList = builder.CreateVector(written);
        const auto outputs = builder.CreateVectorOfStrings(outputNames);
        const auto names = builder.CreateVectorOfStrings(tensorNames);
        builder.Finish(xn::CreateXnModel(builder, 0, 0, 0, opList, outputs, 0, 0, names));
    }
    const void* data() const { return builder.GetBufferPointer(); }
    uint64_t size() const { return builder.GetSize(); }
    const xn::XnModel* model() const
    {
        return flatbuffers::GetRoot<xn::XnModel>(builder.GetBufferPointer());
    }
    flatbuffers::FlatBufferBuilder builder;
};

// Writes an op's parameter table: its union member and offset.
using XnParamsWriter = std::function<std::pair<xn::XnOpParams, flatbuffers::Offset<void>>(
    flatbuffers::FlatBufferBuilder&)>;

// An Op table named "op" with the parameter table `write` makes (none for null).
struct XnParamOp {
    XnParamOp(int32_t type, const XnParamsWriter& write)
    {
        std::pair<xn::XnOpParams, flatbuffers::Offset<void>> params{xn::XnOpParams_NONE, 0};
        if (write)
            params = write(builder);
        builder.Finish(xn::CreateOp(builder, 0, params.first, params.second,
                                    builder.CreateString("op"), 0, type));
    }
    const xn::Op* op() const { return flatbuffers::GetRoot<xn::Op>(builder.GetBufferPointer()); }
    flatbuffers::FlatBufferBuilder builder;
};
