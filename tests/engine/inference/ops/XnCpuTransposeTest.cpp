#include "engine/inference/ops/XnCpuTranspose.h"

#include "engine/inference/ops/XnCpuOps.h"
#include "engine/inference/runtime/XnPipeline.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

struct TransposeRun {
    CXnErrorCode prepare = CXnErrorCode::NoError;
    CXnErrorCode execute = CXnErrorCode::NoError;
    XnCaseArray output;
};

XnTensorPtr TensorOf(const XnCaseArray& array, CXnBackend* backend)
{
    const CXnElementType type = array.type == XnCaseArray::Float
                                    ? CXnElementType{}
                                    : CXnElementType{CXnElementType::Int, 32, 1};
    XnTensorPtr tensor(CXnTensor::Create(array.shape, type, nullptr, CXnTensorLayout::NCHW));
    std::memcpy(tensor->host, array.bytes.data(), array.bytes.size());
    tensor->backend = backend;
    tensor->useCount = 2; // kept by the test, never given back to the backend
    return tensor;
}

// One pipeline unit of the case's op over the data and a constant order, as
// a session prepares and runs it (the order is settled when it is sized).
TransposeRun RunTranspose(const XnOpCase& c, int threads)
{
    XnRegisterCpuOps();
    TransposeRun run;
    std::unique_ptr<CXnCpuBackend, XnReleased> backend(new CXnCpuBackend(threads, 0, 0, 0));
    XnTensorPtr data = TensorOf(c.inputs[0], backend.get());
    XnTensorPtr order = TensorOf(c.inputs[1], backend.get());
    order->usage = CXnTensorUsage::Constant;
    XnTensorPtr output(new CXnTensor(4, CXnTensorLayout::NCHW));
    const xn::Op* op = xn::GetXnModel(c.model.data())->ops()->Get(0);
    CXnPipeline::Unit unit(op, {data.get(), order.get()}, {output.get()});
    run.prepare = unit.Prepare(backend.get(), backend.get());
    if (run.prepare != CXnErrorCode::NoError)
        return run;
    run.execute = unit.execution->OnExecute(unit.inputs, unit.outputs);
    run.output.shape = output->shape();
    const auto* bytes = static_cast<const uint8_t*>(output->host);
    run.output.bytes.assign(bytes, bytes + output->size());
    return run;
}

const char* kTransposeModel = R"(
buffer = model_buffer([op(100, [0, 1], [2], name='transpose')], ['x', 'order', 'y'], ['y'])
def transpose_case(x, order):
    order = np.asarray(order)
    return case(buffer, [('x', x), ('order', order.astype(np.int32) if order.dtype != np.float32 else order)],
                [('y', np.ascontiguousarray(np.transpose(x, order.astype(int))))], label=str(list(order)))
rng = np.random.default_rng(4)
)";

} // namespace

TEST(XnCpuTranspose, OrdersOfTwoToFiveDimensionsMatchNumpy)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kTransposeModel) + R"(
emit_cases([
    transpose_case(np.arange(6, dtype=np.int32).reshape(2, 3), [1, 0]),
    transpose_case(rng.standard_normal((4, 1, 5)).astype(np.float32), [0, 2, 1]),
    transpose_case(rng.standard_normal((3, 5, 7)).astype(np.float32), [2, 0, 1]),
    transpose_case(rng.standard_normal((2, 3, 5, 9)).astype(np.float32), [0, 3, 1, 2]),
    transpose_case(rng.integers(-9, 9, (2, 3, 4, 3, 5)).astype(np.int32), [4, 2, 0, 3, 1]),
    transpose_case(rng.standard_normal((1, 1, 6)).astype(np.float32), [2, 1, 0]),
    transpose_case(rng.standard_normal((3, 4)).astype(np.float32), [0, 1]),
])
)");
    ASSERT_FALSE(cases.empty());
    for (const XnOpCase& c : cases) {
        for (const int threads : XnTestThreadCounts()) {
            const TransposeRun run = RunTranspose(c, threads);
            ASSERT_EQ(run.prepare, CXnErrorCode::NoError) << c.label;
            EXPECT_EQ(run.execute, CXnErrorCode::NoError) << c.label;
            EXPECT_EQ(run.output.shape, c.outputs[0].shape) << c.label;
            EXPECT_EQ(run.output.bytes, c.outputs[0].bytes) << c.label;
        }
    }
}

TEST(XnCpuTranspose, RefusesBadOrdersAndMoreThanFiveDimensions)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kTransposeModel) + R"(
x = rng.standard_normal((2, 3, 4)).astype(np.float32)
six = rng.standard_normal((2, 1, 3, 2, 1, 2)).astype(np.float32)
emit_cases([
    case(buffer, [('x', x), ('order', i32(0, 3, 1))], [], label='entry out of range'),
    case(buffer, [('x', x), ('order', i32(0, -1, 1))], [], label='negative entry'),
    case(buffer, [('x', x), ('order', i32(1, 0))], [], label='too few entries'),
    case(buffer, [('x', x), ('order', f32(0, 2, 1))], [], label='float order'),
    case(buffer, [('x', six), ('order', i32(5, 4, 3, 2, 1, 0))], [], label='six dimensions'),
])
)");
    ASSERT_EQ(cases.size(), 5u);
    EkLogCapture capture;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(RunTranspose(cases[i], 1).prepare, CXnErrorCode::ComputeSizeError)
            << cases[i].label;
    }
    EXPECT_TRUE(capture.contains("Transpose: the permutation does not fit the rank 3"));
    capture.clear();
    const TransposeRun six = RunTranspose(cases[4], 1);
    EXPECT_EQ(six.prepare, CXnErrorCode::NoError);
    EXPECT_EQ(six.execute, CXnErrorCode::NotSupported);
    EXPECT_TRUE(capture.contains("Transpose only support dimension <= 5!")) << capture.text();
}
