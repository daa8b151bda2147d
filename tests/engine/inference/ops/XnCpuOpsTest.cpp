#include "engine/inference/ops/XnCpuOps.h"

#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnSizeComputer.h"
#include "tests/engine/inference/ops/XnConvolutionTestSupport.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/support/EkLogCapture.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>

namespace {

// Three layers: 3x3 stride 2 (pads 1), 1x1, 5x5 dilation 2 (pads 4). The
// bound of a later layer takes the bound of the earlier one as its input,
// so that the earlier layers' rounding is counted.
const char* kThreeLayers = R"(
LAYERS = [dict(kernel=3, stride=2, dilation=1, pad=1), dict(kernel=1, stride=1, dilation=1, pad=0),
          dict(kernel=5, stride=1, dilation=2, pad=4)]

def chain(x, weights, biases, relu6_last):
    y, bound = x.astype(np.float64), np.abs(x.astype(np.float64))
    for index, (layer, w, b) in enumerate(zip(LAYERS, weights, biases)):
        s, d, p = layer['stride'], layer['dilation'], layer['pad']
        out = [(e + 2 * p - (layer['kernel'] - 1) * d - 1) // s + 1 for e in y.shape[2:]]
        relu6 = relu6_last and index == len(LAYERS) - 1
        y, _ = conv_reference(y, w, b, (s, s), (d, d), (p, p), out, relu6=relu6)
        bound, _ = conv_reference(bound, np.abs(w), np.abs(b), (s, s), (d, d), (p, p), out)
    return y, bound

rng = np.random.default_rng(21)
x = rng.standard_normal((2, 3, 17, 15)).astype(np.float32)
channels = [3, 8, 12, 5]
weights = [rng.standard_normal((channels[i + 1], channels[i], l['kernel'], l['kernel'])).astype(np.float32)
           for i, l in enumerate(LAYERS)]
biases = [rng.standard_normal(channels[i + 1]).astype(np.float32) for i in range(len(LAYERS))]
)";

} // namespace

TEST(XnCpuOps, AThreeLayerModelMatchesNumpy)
{
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(std::string(kThreeLayers) + R"(
ops = [op(34, None, [0], name='x', params=Table('XnInputParams', dims=i32(*x.shape), data_format=0)),
       op(129, [0], [1], name='pack', params=Table('XnTensorConvertParams', destination_format=2))]
for index, (layer, w, b) in enumerate(zip(LAYERS, weights, biases)):
    geometry = Table('XnConvolutionGeometry', kernel_x=layer['kernel'], kernel_y=layer['kernel'],
                     stride_x=layer['stride'], stride_y=layer['stride'], dilate_x=layer['dilation'],
                     dilate_y=layer['dilation'], pad_x=layer['pad'], pad_y=layer['pad'],
                     output_count=w.shape[0], relu6=index == 2)
    ops.append(op(12, [index + 1], [index + 2], name='conv%d' % index,
                  params=Table('XnConvolutionParams', geometry=geometry, weights=f32(*w.ravel()),
                               biases=f32(*b.ravel()))))
ops.append(op(129, [4], [5], name='unpack', params=Table('XnTensorConvertParams', destination_format=0)))
buffer = model_buffer(ops, ['x', 'x#packed', 'a', 'b', 'c', 'y'], ['y'])
y, bound = chain(x, weights, biases, True)
assert (y == 6).sum() > 0 and (y == 0).sum() > 0
emit_case(buffer, x, y, bound)
)");
    ASSERT_EQ(cases.size(), 1u);
    XnExpectAtEveryThreadCount(cases[0], "three layers");
}

TEST(XnCpuOps, OnnxConvolutionsRunByTheirGroupCount)
{
    // Group 1: the same three layers converted from ONNX. Group = channels:
    // a depthwise op. Group 2: a convolution the factory refuses.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(std::string(kThreeLayers) + R"(
import onnx
from onnx import TensorProto, helper, numpy_helper
from xn_onnx_converter import convert

def model(nodes, shape, initializers):
    return helper.make_model(helper.make_graph(
        nodes, 'g', [helper.make_tensor_value_info('x', TensorProto.FLOAT, shape)],
        [helper.make_tensor_value_info('y', TensorProto.FLOAT, None)],
        [numpy_helper.from_array(v, k) for k, v in initializers.items()]))

nodes, initializers, source = [], {}, 'x'
for index, (layer, w, b) in enumerate(zip(LAYERS, weights, biases)):
    target = 'y' if index == 2 else 'h%d' % index
    k, s, d, p = layer['kernel'], layer['stride'], layer['dilation'], layer['pad']
    nodes.append(helper.make_node('Conv', [source, 'w%d' % index, 'b%d' % index], [target],
                                  name='conv%d' % index, strides=[s, s], dilations=[d, d],
                                  pads=[p] * 4))
    initializers.update({'w%d' % index: w, 'b%d' % index: b})
    source = target
y, bound = chain(x, weights, biases, False)
emit_case(convert(model(nodes, list(x.shape), initializers)), x, y, bound)

for group, per_group in [(4, 1), (2, 2)]:
    w = rng.standard_normal((4, per_group, 3, 3)).astype(np.float32)
    conv = helper.make_node('Conv', ['x', 'w', 'b'], ['y'], name='grouped', group=group, pads=[1] * 4)
    x4 = np.ones((1, 4, 6, 6), dtype=np.float32)
    buffer = convert(model([conv], [1, 4, 6, 6], {'w': w, 'b': np.zeros(4, dtype=np.float32)}))
    emit_case(buffer, x4, np.zeros((1, 4, 6, 6)), np.zeros((1, 4, 6, 6)))
)");
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].op()->type(), 12);
    XnExpectAtEveryThreadCount(cases[0], "converted layers");

    EXPECT_EQ(cases[1].op()->type(), 13);
    const xn::Op* grouped = cases[2].op();
    EXPECT_EQ(grouped->type(), 12);
    EXPECT_EQ(grouped->params_as_XnConvolutionParams()->geometry()->group(), 2);
    EkLogCapture log;
    CXnErrorCode code = CXnErrorCode::NoError;
    EXPECT_TRUE(XnRunConvolutionSession(cases[2], 1, nullptr, &code).empty());
    EXPECT_TRUE(log.contains("Convolution with more than one group is not supported!\r\n"));
    EXPECT_TRUE(log.contains("Resize error for grouped! code=2")) << log.text();
}

namespace {

// The op types that have a size computer and those that have a CPU
// creator, once every operator is registered.
const std::set<int32_t> kSizedTypes{2,  5,   7,   9,   10,  11,  12,  13,  27,  30,  31,  35,  39,
                                    42, 45,  46,  47,  54,  66,  68,  73,  74,  80,  83,  86,  90,
                                    91, 100, 107, 118, 121, 129, 130, 266, 513, 514, 515, 516, 517};
const std::set<int32_t> kCreatedTypes{2,   5,   7,   9,   10,  11,  12,  13,  22,  27,  30,
                                      31,  35,  39,  42,  45,  46,  47,  49,  66,  68,  69,
                                      70,  73,  74,  77,  80,  81,  83,  85,  86,  90,  91,
                                      100, 107, 118, 129, 130, 266, 513, 514, 515, 517, 518};

// The op types in [-1, 1024) for which `entered` holds.
template <typename Entered>
std::set<int32_t> TypesWhere(Entered entered)
{
    std::set<int32_t> types;
    for (int32_t type = -1; type < 1024; ++type) {
        if (entered(type))
            types.insert(type);
    }
    return types;
}

} // namespace

TEST(XnCpuOps, TheRegistriesHoldEveryRunnableOpTypeAndNothingElse)
{
    ASSERT_EQ(kSizedTypes.size(), 39u);
    ASSERT_EQ(kCreatedTypes.size(), 44u);
    XnRegisterCpuOps();
    const std::set<int32_t> sized = TypesWhere(
        [](int32_t type) { return CXnSizeComputerRegistry::Get().Find(type) != nullptr; });
    const std::set<int32_t> created =
        TypesWhere([](int32_t type) { return CXnCpuBackend::HasCreator(type); });
    EXPECT_EQ(sized, kSizedTypes);
    std::vector<int32_t> missing;
    std::set_difference(kCreatedTypes.begin(), kCreatedTypes.end(), created.begin(), created.end(),
                        std::back_inserter(missing));
    std::ostringstream names;
    for (const int32_t type : missing)
        names << XnOpTypeName(type) << " ";
    EXPECT_EQ(created, kCreatedTypes) << "without a creator: " << names.str();
}

TEST(XnCpuOps, ShapeOnlyTypesFailWhenTheirExecutionIsCreated)
{
    // QuantizedConcat, Dilation2D and PoolInt8 are sized, then refused.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(R"(
x = np.ones((1, 4, 5, 5), np.float32)
geometry = Table('XnConvolutionGeometry', kernel_x=3, kernel_y=3, output_count=4, input_count=4)
shapes_only = [
    (54, [1, 1], Table('XnQuantizedConcatParams', axis=1)),
    (121, [1], Table('XnConvolutionParams', geometry=geometry, weights=f32(*np.zeros(144)),
                     biases=f32(*np.zeros(4)))),
    (516, [1], Table('XnPoolParams', kernel_x=2, kernel_y=2, stride_x=2, stride_y=2)),
]
cases = []
for op_type, inputs, params in shapes_only:
    ops = [op(34, None, [0], name='x', params=Table('XnInputParams', dims=i32(*x.shape), data_format=0)),
           op(129, [0], [1], name='pack', params=Table('XnTensorConvertParams', destination_format=2)),
           op(op_type, inputs, [2], name='op', params=params)]
    cases.append(case(model_buffer(ops, ['x', 'packed', 'y'], ['y']), [('x', x)], [],
                      label=str(op_type)))
emit_cases(cases)
)");
    ASSERT_EQ(cases.size(), 3u);
    for (const auto& [c, name] :
         {std::pair{&cases[0], "QuantizedConcat"}, std::pair{&cases[1], "Dilation2D"},
          std::pair{&cases[2], "PoolInt8"}}) {
        EkLogCapture log;
        EXPECT_NE(XnRunOpCase(*c, 1).code, CXnErrorCode::NoError) << name;
        EXPECT_TRUE(log.contains(std::string("Don't support op type [") + name + "], op"))
            << log.text();
        EXPECT_FALSE(log.contains("Can't compute size")) << log.text();
    }
}
