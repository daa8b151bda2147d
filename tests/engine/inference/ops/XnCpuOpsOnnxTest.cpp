#include "engine/inference/ops/XnCpuOps.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

// Single-op ONNX graphs, converted to model buffers, run through sessions
// over the registered operators against numpy.
TEST(XnCpuOps, ConvertedOnnxGraphsMatchNumpy)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(R"(
import onnx
from onnx import TensorProto, helper, numpy_helper
from xn_onnx_converter import convert

TYPES = {np.dtype(np.float32): TensorProto.FLOAT, np.dtype(np.int32): TensorProto.INT32}
rng = np.random.default_rng(8)

def onnx_case(kind, inputs, expected, initializers=(), opset=11, tolerance=0.0, **attributes):
    names = [f'in{i}' for i in range(len(inputs))]
    node = helper.make_node(kind, names + [name for name, _ in initializers], ['y'], **attributes)
    graph = helper.make_graph(
        [node], kind,
        [helper.make_tensor_value_info(n, TYPES[a.dtype], a.shape) for n, a in zip(names, inputs)],
        [helper.make_tensor_value_info('y', TensorProto.FLOAT, None)],
        [numpy_helper.from_array(value, name) for name, value in initializers])
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid('', opset)])
    return case(convert(model), list(zip(names, inputs)), [('y', np.ascontiguousarray(expected))],
                tolerance=tolerance, label=f'{kind} {[a.shape for a in inputs]} {attributes}')

def v(*shape):
    return rng.standard_normal(shape).astype(np.float32)

cases = []
a, row, one = v(2, 3, 4, 5), v(4, 5), v(1)
for kind, rule in (('Add', np.add), ('Sub', np.subtract), ('Mul', np.multiply),
                   ('Div', np.divide), ('Max', np.maximum), ('Min', np.minimum)):
    for b in (row, one, v(2, 3, 4, 5)):
        cases.append(onnx_case(kind, [a, b], rule(a, b)))
for kind, rule in (('Greater', np.greater), ('Less', np.less), ('Equal', np.equal)):
    b = np.where(rng.random((4, 5)) < 0.3, a[0, 0], row).astype(np.float32)
    cases.append(onnx_case(kind, [a, b], rule(a, b).astype(np.int32)))
base = np.abs(a) + np.float32(0.5)
# powf against numpy: within 2 units in the last place.
cases.append(onnx_case('Pow', [base, row], np.power(base, row), tolerance=2.4e-7))
n, m = rng.integers(-50, 50, (3, 7)).astype(np.int32), rng.integers(1, 9, (7,)).astype(np.int32)
for kind, rule in (('Add', np.add), ('Mul', np.multiply), ('Max', np.maximum)):
    cases.append(onnx_case(kind, [n, m], rule(n, m).astype(np.int32)))
cases.append(onnx_case('Div', [n, m], (np.trunc(n / m)).astype(np.int32)))

x = v(1, 6, 5, 3)
cases.append(onnx_case('LeakyRelu', [x], np.where(x < 0, x * np.float32(0.1), x), alpha=0.1))
slopes = v(6, 1, 1)
cases.append(onnx_case('PRelu', [x], np.where(x < 0, x * slopes, x), [('slope', slopes)]))
cases.append(onnx_case('PRelu', [x], np.where(x < 0, x * np.float32(0.5), x), [('slope', f32(0.5))]))
cases.append(onnx_case('Transpose', [x], np.transpose(x, (0, 2, 3, 1)), perm=[0, 2, 3, 1]))
cases.append(onnx_case('Transpose', [n], n.T, perm=[1, 0]))
cases.append(onnx_case('Reshape', [x], x.reshape(6, -1), [('shape', np.array([6, -1], np.int64))]))
s = v(1, 3, 1, 5)
cases.append(onnx_case('Squeeze', [s], s.reshape(3, 5), axes=[0, 2]))
cases.append(onnx_case('Unsqueeze', [row], row.reshape(1, 4, 1, 5), axes=[0, 2]))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}
