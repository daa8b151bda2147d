#include "engine/inference/runtime/XnInterpreter.h"
#include "engine/inference/runtime/XnModelBuffer.h"
#include "engine/inference/runtime/XnSession.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

namespace {

// Graphs made with onnx.helper, converted, and the shape ONNX's own shape
// inference gives the output of each graph's last node; then the messages
// of graphs the converter refuses. Records: an int32 length, then bytes.
const char* kScript = R"(
import onnx
from onnx import TensorProto, helper, numpy_helper, shape_inference
from xn_onnx_converter import Refused, convert

def record(data):
    emit(np.array([len(data)], dtype=np.int32).tobytes())
    emit(data)

def graph(nodes, shape, weights=()):
    inits = [numpy_helper.from_array(np.random.default_rng(1).standard_normal(w.shape).astype(np.float32), name)
             for name, w in weights]
    return helper.make_model(helper.make_graph(
        nodes, 'g', [helper.make_tensor_value_info('x', TensorProto.FLOAT, shape)],
        [helper.make_tensor_value_info('y', TensorProto.FLOAT, None)], inits))

def conv(**attributes):
    return [helper.make_node('Conv', ['x', 'w', 'b'], ['y'], **attributes)]

w = ('w', np.zeros((8, 3, 3, 3))), ('b', np.zeros(8))
dw = ('w', np.zeros((3, 1, 3, 3))), ('b', np.zeros(3))
cases = [
    graph(conv(pads=[1, 1, 1, 1]), [1, 3, 8, 8], w),
    graph(conv(strides=[2, 2], dilations=[2, 2]), [1, 3, 9, 9], w),
    graph(conv(strides=[2, 2], auto_pad='SAME_UPPER'), [1, 3, 9, 7], w),
    graph(conv(group=3, pads=[0, 1, 2, 1]), [2, 3, 6, 6], dw),
    graph([helper.make_node('MaxPool', ['x'], ['y'], kernel_shape=[2, 2], strides=[2, 2])], [1, 4, 7, 7]),
    graph([helper.make_node('MaxPool', ['x'], ['y'], kernel_shape=[2, 2], strides=[2, 2], ceil_mode=1)], [1, 4, 7, 7]),
    graph([helper.make_node('AveragePool', ['x'], ['y'], kernel_shape=[3, 3], strides=[2, 2], auto_pad='VALID')], [1, 4, 9, 8]),
    graph([helper.make_node('GlobalAveragePool', ['x'], ['y'])], [1, 5, 4, 6]),
]
for model in cases:
    record(convert(model))
    inferred = shape_inference.infer_shapes(model)
    out = [v for v in list(inferred.graph.value_info) + list(inferred.graph.output) if v.name == 'y'][-1]
    record(np.array([d.dim_value for d in out.type.tensor_type.shape.dim], dtype=np.int32).tobytes())

refused = [
    graph([helper.make_node('Gemm', ['x', 'x'], ['y'])], [1, 3]),
    graph([helper.make_node('MaxPool', ['x'], ['y'], kernel_shape=[2, 2], auto_pad='SAME_LOWER')], [1, 4, 7, 7]),
    graph([helper.make_node('AveragePool', ['x'], ['y'], kernel_shape=[2, 2], count_include_pad=1)], [1, 4, 7, 7]),
]
for model in refused:
    try:
        convert(model)
        record(b'converted')
    except Refused as error:
        record(str(error).encode())

# An activation takes the packed tensor as it is: no conversion before it.
record(convert(graph(conv() + [helper.make_node('Relu', ['y'], ['z'])], [1, 3, 8, 8], w)))
)";

struct Records {
    explicit Records(std::string bytes) : arrays(std::move(bytes)) {}
    std::vector<uint8_t> Next()
    {
        const int32_t length = arrays.Next<int32_t>(1)[0];
        return arrays.Next<uint8_t>(size_t(std::max(length, 0)));
    }
    XnEmittedArrays arrays;
};

std::vector<int32_t> Int32s(const std::vector<uint8_t>& bytes)
{
    std::vector<int32_t> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

} // namespace

TEST(XnOnnxConverter, ConvertedGraphsSizeTheirOutputsAsOnnxDoes)
{
    int status = 0;
    Records records(XnRunModelScript(kScript, &status));
    ASSERT_EQ(status, 0);
    for (int c = 0; c < 8; ++c) {
        const std::vector<uint8_t> model = records.Next();
        const std::vector<int32_t> expected = Int32s(records.Next());
        const std::pair<const void*, uint64_t> bytes{model.data(), model.size()};
        std::unique_ptr<CXnInterpreter, XnReleased> interpreter(CXnInterpreter::CreateFromBuffer(
            const_cast<std::pair<const void*, uint64_t>*>(&bytes),
            [](void* h) { return static_cast<std::pair<const void*, uint64_t>*>(h)->first; },
            [](void* h) { return static_cast<std::pair<const void*, uint64_t>*>(h)->second; },
            [](void*) {}));
        ASSERT_NE(interpreter, nullptr) << c;

        // NCHW in, packed around the op, NCHW out.
        const xn::XnModel* root = XnGetModel(model.data());
        EXPECT_EQ(root->ops()->Get(0)->type(), 34) << c;
        EXPECT_EQ(root->ops()->Get(root->ops()->size() - 1)->type(), 129) << c;
        EXPECT_EQ(root->output_names()->Get(0)->str(), "y");

        // The op has no execution here, but its output is sized before that shows.
        CXnScheduleConfig config;
        config.threadCount = 1;
        config.extraOutputs = {"y#packed"};
        std::unique_ptr<CXnSession, XnReleased> session(interpreter->CreateSession(config));
        ASSERT_NE(session, nullptr) << c;
        const CXnTensor* packed = session->GetOutput("y#packed");
        ASSERT_NE(packed, nullptr) << c;
        EXPECT_EQ(packed->layout, CXnTensorLayout::NC4HW4) << c;
        EXPECT_EQ(packed->shape(), expected) << c;
    }
    const char* refusals[] = {"Gemm", "MaxPool : auto_pad SAME_LOWER",
                              "AveragePool : unsupported attribute"};
    for (const char* refusal : refusals) {
        const std::vector<uint8_t> message = records.Next();
        EXPECT_EQ(std::string(message.begin(), message.end()).find(refusal), 0u) << refusal;
    }
    const std::vector<uint8_t> activated = records.Next();
    std::vector<int32_t> types;
    for (const xn::Op* op : *XnGetModel(activated.data())->ops())
        types.push_back(op->type());
    EXPECT_EQ(types, (std::vector<int32_t>{34, 129, 12, 69, 129}));
    EXPECT_TRUE(records.arrays.AllRead());
}
