#pragma once

#include "tests/support/XnModelBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// Single-op cases written by tests/support/python/xn_op_cases.py: a model
// buffer, its input arrays and the expected output arrays by tensor name.
struct XnCaseArray {
    enum Type : int32_t { Float = 0, Int32 = 1, UInt8 = 2 };

    std::string name;
    Type type = Float;
    std::vector<int32_t> shape;
    std::vector<uint8_t> bytes;

    size_t elementBytes() const { return type == UInt8 ? 1 : 4; }
    size_t count() const { return bytes.size() / elementBytes(); }
};

struct XnOpCase {
    std::string label;
    std::vector<uint8_t> model;
    float tolerance = 0; // 0: bit-exact, NaN matching NaN; else relative above 1
    std::vector<XnCaseArray> inputs;
    std::vector<XnCaseArray> outputs;
};

namespace XnOpCasesDetail {

inline std::string Text(XnEmittedArrays* emitted)
{
    const int32_t length = emitted->Next<int32_t>(1)[0];
    const std::vector<char> text = emitted->Next<char>(size_t(std::max(length, 0)));
    return std::string(text.begin(), text.end());
}

inline std::vector<XnCaseArray> Arrays(XnEmittedArrays* emitted)
{
    std::vector<XnCaseArray> arrays(size_t(std::max(emitted->Next<int32_t>(1)[0], 0)));
    for (XnCaseArray& array : arrays) {
        array.name = Text(emitted);
        const std::vector<int32_t> head = emitted->Next<int32_t>(2);
        array.type = XnCaseArray::Type(head[0]);
        array.shape = emitted->Next<int32_t>(size_t(std::max(head[1], 0)));
        const int32_t count = emitted->Next<int32_t>(1)[0];
        array.bytes = emitted->Next<uint8_t>(size_t(std::max(count, 0)) * array.elementBytes());
    }
    return arrays;
}

} // namespace XnOpCasesDetail

// Runs the script (the xn_op_cases module and its names are imported) and
// reads the cases it emitted; empty when the script failed or wrote too little.
inline std::vector<XnOpCase> XnRunOpCaseScript(const std::string& script)
{
    int status = 0;
    XnEmittedArrays emitted(XnRunModelScript("from xn_op_cases import *\n" + script, &status));
    if (status != 0)
        return {};
    std::vector<XnOpCase> cases(size_t(std::max(emitted.Next<int32_t>(1)[0], 0)));
    for (XnOpCase& c : cases) {
        c.label = XnOpCasesDetail::Text(&emitted);
        const int32_t size = emitted.Next<int32_t>(1)[0];
        c.model = emitted.Next<uint8_t>(size_t(std::max(size, 0)));
        c.tolerance = emitted.Next<float>(1)[0];
        c.inputs = XnOpCasesDetail::Arrays(&emitted);
        c.outputs = XnOpCasesDetail::Arrays(&emitted);
    }
    if (!emitted.AllRead())
        return {};
    return cases;
}
