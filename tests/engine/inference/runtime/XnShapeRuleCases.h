#pragma once

#include "engine/inference/runtime/XnSizeComputer.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

// Tables of size-rule cases: inputs with shapes, types and (int32) values,
// the op with its parameters, and the output shapes the rule must give.

constexpr CXnElementType kXnInt32{CXnElementType::Int, 32, 1};

struct XnRuleInput {
    std::vector<int32_t> shape;
    CXnTensorLayout layout = CXnTensorLayout::NCHW;
    std::vector<int32_t> values = {}; // written into memory of its own when given
    CXnElementType type = {};
};

// An int32 tensor of one dimension holding `values`.
inline XnRuleInput XnRuleValues(std::vector<int32_t> values,
                                CXnTensorLayout layout = CXnTensorLayout::NCHW)
{
    const int32_t count = int32_t(values.size());
    return {{count}, layout, std::move(values), kXnInt32};
}

struct XnRuleCase {
    const char* what;
    int32_t type;
    XnParamsWriter params;
    std::vector<XnRuleInput> inputs;
    std::vector<std::vector<int32_t>> outputs; // empty: the rule fails
    const char* log = "";
    size_t outputCount = 1;
    int outputCode = -1; // the output's element type code, when checked
};

inline void XnCheckRule(const XnRuleCase& c)
{
    EkLogCapture capture;
    XnParamOp op(c.type, c.params);
    std::vector<XnTensorPtr> held;
    std::vector<CXnTensor*> inputs, outputs;
    for (const XnRuleInput& in : c.inputs) {
        CXnTensor* tensor = in.values.empty()
                                ? CXnTensor::CreateWithShape(in.shape, in.type, in.layout)
                                : CXnTensor::Create(in.shape, in.type, nullptr, in.layout);
        if (!in.values.empty())
            std::memcpy(tensor->host, in.values.data(), in.values.size() * sizeof(int32_t));
        held.emplace_back(tensor);
        inputs.push_back(tensor);
    }
    for (size_t i = 0; i < std::max(c.outputCount, c.outputs.size()); ++i) {
        held.push_back(XnShapedTensor({}, CXnTensorLayout::NHWC));
        outputs.push_back(held.back().get());
    }
    const bool sized = CXnSizeComputer::ComputeOutputSize(op.op(), inputs, outputs);
    EXPECT_EQ(sized, !c.outputs.empty()) << c.what << ": " << capture.text();
    for (size_t i = 0; sized && i < c.outputs.size(); ++i) {
        EXPECT_EQ(outputs[i]->shape(), c.outputs[i]) << c.what << " output " << i;
    }
    if (sized && c.outputCode >= 0) {
        EXPECT_EQ(outputs[0]->type.code, c.outputCode) << c.what;
    }
    EXPECT_TRUE(capture.contains(c.log)) << c.what << ": " << capture.text();
}
