/*
 * Checks the CPU depthwise convolutions in two ways. The numeric tests let a python script write
 * models with numpy references, run them through a whole session and hold the outputs to an error
 * bound. The fixture tests skip the session: they hand one op to the creator and look at the class
 * that comes back, at the line logged for a refusal, and at what exhausted static storage leads
 * to. One more test joins the two by sending a refused op through a session.
 */
#include "engine/inference/ops/XnConvolutionDepthwise.h"

#include "engine/inference/ops/XnConvolutionDepthwise3x3.h"
#include "tests/engine/inference/ops/XnConvolutionTestSupport.h"
#include "tests/support/EkLogCapture.h"

// Depthwise convolutions against numpy's per-channel correlation, at thread
// counts 1, 2 and the machine's. Channel counts of 5, 6 and 7 leave part of
// the last block of 4 empty; 4 or fewer channels make a single block, so
// every count above 1 has more threads than blocks.
namespace {

// Pads are (top, left, bottom, right); kernel, stride and dilation are (y, x). The SAME case with
// stride 2 settles 12 rows to 6 with int((2 * 5 + 3 - 12) / 2) = 0 rows of pad before them, and 13
// columns to 7 with 1 column. In the VALID case the pads do not widen the output, which has 23 - 3
// + 1 = 21 columns, but they still shift the first window to column -1.
const char* kGeneralCases = R"(
for case in [
    dict(x_shape=(1, 6, 9, 11), kernel=(5, 5), stride=(2, 2), pads=(2, 2, 2, 2)),
    dict(x_shape=(2, 5, 1, 1), kernel=(5, 5), pads=(2, 2, 2, 2)),
    dict(x_shape=(1, 7, 4, 2), kernel=(3, 3), stride=(3, 3), pads=(1, 1, 1, 1)),
    dict(x_shape=(3, 4, 9, 8), kernel=(3, 3), dilation=(2, 2), pads=(2, 2, 2, 2), relu=True),
    dict(x_shape=(1, 9, 12, 13), kernel=(3, 3), stride=(2, 2), pad_mode=SAME, relu6=True),
    dict(x_shape=(1, 3, 14, 21), kernel=(5, 7), stride=(1, 2), pads=(1, 3, 2, 0)),
    dict(x_shape=(1, 12, 17, 19), kernel=(7, 7), pad_mode=SAME),
    dict(x_shape=(2, 8, 7, 23), kernel=(1, 3), pads=(0, 1, 0, 1), pad_mode=VALID),
]:
    conv_case(oc=case['x_shape'][1], depthwise=True, **case)
)";

// Pads (0, 1, 2, 1) on a 2 x 2 input give 2 rows, and the second reads input rows 1 to 3, of which
// only row 1 exists. Pads (2, 3, 0, 2) on 24 columns give 24 + 5 - 3 + 1 = 27; the first reads
// columns -3 to -1, so it must come out as the bias alone.
const char* k3x3Cases = R"(
for case in [
    dict(x_shape=(1, 4, 7, 7), pads=(1, 1, 1, 1)),
    dict(x_shape=(2, 6, 1, 9), pads=(1, 1, 1, 1)),
    dict(x_shape=(1, 5, 6, 9)),
    dict(x_shape=(1, 7, 5, 1), pads=(1, 1, 1, 1)),
    dict(x_shape=(1, 3, 4, 2), pads=(1, 1, 1, 1), relu=True),
    dict(x_shape=(3, 9, 2, 2), pads=(0, 1, 2, 1)),
    dict(x_shape=(1, 13, 11, 31), pad_mode=SAME, relu6=True),
    dict(x_shape=(1, 8, 10, 24), pads=(2, 3, 0, 2)),
]:
    conv_case(oc=case['x_shape'][1], kernel=(3, 3), depthwise=True, **case)
)";

std::string Label(const char* path, size_t index)
{
    return std::string(path) + " case " + std::to_string(index);
}

} // namespace

TEST(XnConvolutionDepthwise, GeneralKernelsMatchNumpy)
{
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(kGeneralCases);
    // The loop below passes on an empty list, so the count is pinned; adding a case means changing
    // it here too.
    ASSERT_EQ(cases.size(), 8u);
    for (size_t i = 0; i < cases.size(); ++i)
        XnExpectAtEveryThreadCount(cases[i], Label("general", i));
}

TEST(XnConvolutionDepthwise, ThreeByThreeRowTransformMatchesNumpy)
{
    // Odd widths, height 1 with pad 1, pad 0, widths 1 and 2, asymmetric
    // pads; the F(2,3) transforms cost a few bits beyond the direct sum.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(k3x3Cases);
    ASSERT_EQ(cases.size(), 8u);
    for (size_t i = 0; i < cases.size(); ++i)
        XnExpectAtEveryThreadCount(cases[i], Label("3x3", i), nullptr, 4e-5);
}

// With both flags set the tighter clamp to [0, 6] must win, so the reference uses relu6 alone. The
// input is scaled by 4 to push outputs past both ends, and the python assert fails the script if
// no output lands on 0 or none on 6, since the clamp would then go untested.
TEST(XnConvolutionDepthwise, BothActivationFlagsClampToSix)
{
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
for kernel, stride in [((3, 3), (1, 1)), ((5, 5), (2, 2))]:
    rng = np.random.default_rng(4)
    x = (4 * rng.standard_normal((1, 6, 9, 9))).astype(np.float32)
    w = rng.standard_normal((6, 1) + kernel).astype(np.float32)
    b = np.zeros(6, dtype=np.float32)
    pad = kernel[0] // 2
    geometry = Table('XnConvolutionGeometry', kernel_x=kernel[1], kernel_y=kernel[0],
                     stride_x=stride[1], stride_y=stride[0], pads=i32(pad, pad, pad, pad),
                     output_count=6, relu=True, relu6=True)
    out = (9 + 2 * pad - kernel[0]) // stride[0] + 1
    y, bound = conv_reference(x, depthwise_weights(w), b, stride, (1, 1), (pad, pad), (out, out),
                              relu6=True)
    assert (y == 6).sum() > 0 and (y == 0).sum() > 0
    emit_case(conv_model(x.shape, w, b, geometry, 13), x, y, bound)
)");
    ASSERT_EQ(cases.size(), 2u);
    // Unit stride sends the 3x3 case through the row transform, hence the wider factor; the 5x5
    // case keeps the default.
    XnExpectAtEveryThreadCount(cases[0], "3x3", nullptr, 4e-5);
    XnExpectAtEveryThreadCount(cases[1], "5x5 stride 2");
}

namespace {

// Depthwise ops on an input of 1 x 4 x 8 x 8, each emitted as an int32
// length and the buffer.
const char* kDepthwiseOps = R"(
def dw_op(inputs=(0,), weights=36, biases=4, **fields):
    geometry = dict(kernel_x=3, kernel_y=3, output_count=4, input_count=4)
    geometry.update({k: v for k, v in fields.items() if k != 'internal_quant'})
    params = dict(geometry=Table('XnConvolutionGeometry', **geometry))
    if weights is not None:
        params['weights'] = f32(*range(weights))
    if biases is not None:
        params['biases'] = f32(*range(biases))
    if 'internal_quant' in fields:
        params['internal_quant'] = Table('XnInternalQuantParams', word2=1)
    buffer = model_buffer([op(13, list(inputs), [9], name='dw', params=Table('XnConvolutionParams', **params))],
                          ['t%d' % i for i in range(10)])
    emit(np.array([len(buffer)], dtype=np.int32).tobytes())
    emit(buffer)

# Choices.
dw_op()
dw_op(pads=i32(1, 1, 1, 1))
dw_op(stride_x=2)
dw_op(dilate_y=2)
dw_op(kernel_x=5, kernel_y=5, weights=100)
# Refusals.
dw_op(inputs=(0, 1))
dw_op(internal_quant=True)
dw_op(weights=None)
dw_op(biases=None)
dw_op(weights=35)
dw_op(biases=5)
dw_op(output_count=5, weights=45, biases=5)
)";

// The defaults of dw_op agree with each other: 4 * 1 * 3 * 3 = 36 weights and 4 biases. The
// position of a call in the script is the index the tests use, 0 to 4 for accepted ops and 5 to 11
// for refused ones, so a call inserted in the middle shifts the later indices.
class XnConvolutionDepthwiseCreatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_models = XnEmittedModels(kDepthwiseOps);
        ASSERT_EQ(m_models.size(), 12u);
    }

    // Calls OnCreate without a resize or a run, so a test sees just the creator's decision: null
    // for a refusal, otherwise an execution that the caller owns.
    XnExecutionPtr Create(size_t index, CXnBackend* backend)
    {
        const xn::Op* op = XnGetModel(m_models[index].data())->ops()->Get(0);
        std::vector<CXnTensor*> inputs{m_input.get()};
        if (op->inputs()->size() > 1)
            inputs.push_back(m_input.get());
        return XnExecutionPtr(m_creator.OnCreate(inputs, {m_output.get()}, op, backend));
    }

    std::vector<std::vector<uint8_t>> m_models;
    XnTensorPtr m_input = XnPackedTensor({1, 4, 8, 8});
    XnTensorPtr m_output = XnPackedTensor({1, 4, 8, 8});
    CXnCpuConvolutionDepthwiseCreator m_creator;
};

// A CPU backend whose static storage is exhausted.
class NoStaticBackend : public CXnCpuBackend {
public:
    NoStaticBackend() : CXnCpuBackend(1, 0, 0, 0) {}
    bool OnAcquireBuffer(CXnTensor* tensor, CXnStorageKind kind) override
    {
        // Static requests fail before the base class is reached; other kinds are served as usual.
        return kind != CXnStorageKind::Static && CXnCpuBackend::OnAcquireBuffer(tensor, kind);
    }
};

} // namespace

TEST_F(XnConvolutionDepthwiseCreatorTest, UnitStride3x3KernelsTakeTheRowTransform)
{
    XnBackendPtr backend(new CXnCpuBackend(1, 0, 0, 0));
    for (const size_t index : {0, 1})
        EXPECT_NE(dynamic_cast<CXnConvolutionDepthwise3x3*>(Create(index, backend.get()).get()),
                  nullptr)
            << index;
    // These depart from the row transform's case in one respect each: stride 2 in x alone,
    // dilation 2 in y alone, and a 5x5 kernel with its 4 * 5 * 5 = 100 weights.
    for (const size_t index : {2, 3, 4})
        EXPECT_NE(dynamic_cast<CXnCpuConvolutionDepthwise*>(Create(index, backend.get()).get()),
                  nullptr)
            << index;
}

TEST_F(XnConvolutionDepthwiseCreatorTest, RefusesWithOneLineEach)
{
    // Models 9 and 10 are off by one in a single count. Model 11 agrees with itself, 5 * 1 * 3 * 3
    // = 45 weights and 5 biases, so the clash with the input's 4 channels is what must be
    // reported.
    const std::pair<size_t, const char*> refusals[] = {
        {5, "Depthwise convolution with multiplie inputs is not supported!"},
        {6, "Internal quantization is not supported!"},
        {7, "dw has no weight or bias!"},
        {8, "dw has no weight or bias!"},
        {9, "dw: 35 weights and 4 biases do not fit 4 x 1 x 3 x 3!"},
        {10, "dw: 36 weights and 5 biases do not fit 4 x 1 x 3 x 3!"},
        {11, "dw: 4 input channels for 5 depthwise kernels!"},
    };
    XnBackendPtr backend(new CXnCpuBackend(1, 0, 0, 0));
    for (const auto& [index, line] : refusals) {
        EkLogCapture log;
        EXPECT_EQ(Create(index, backend.get()), nullptr) << line;
        // Comparing the whole list also fails on a second line or a missing CR LF.
        EXPECT_EQ(log.messages(), std::vector<std::string>{std::string(line) + "\r\n"}) << index;
    }
}

// Unlike a refusal, this still returns an execution, and the failure shows in its valid flag.
// Model 0 covers the row transform and model 2 the general execution.
TEST_F(XnConvolutionDepthwiseCreatorTest, ExhaustedStaticStorageLeavesTheExecutionInvalid)
{
    XnBackendPtr backend(new NoStaticBackend());
    for (const size_t index : {0, 2})
        EXPECT_EQ(Create(index, backend.get())->valid, 0) << index;
}

// The 3 * 1 * 3 * 3 = 27 weights fall short of the 36 that 4 kernels need. The zero arrays only
// complete the record that XnConvolutionCases reads; no output is compared with them.
TEST(XnConvolutionDepthwise, ARefusedOpFailsTheSessionResizeWithNotSupported)
{
    // Weights for 3 channels where the input has 4.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
x = np.ones((1, 4, 5, 5), dtype=np.float32)
geometry = Table('XnConvolutionGeometry', kernel_x=3, kernel_y=3, output_count=4)
emit_case(conv_model(x.shape, np.ones((3, 1, 3, 3)), np.zeros(4), geometry, 13), x,
          np.zeros((1, 4, 3, 3)), np.zeros((1, 4, 3, 3)))
)");
    ASSERT_EQ(cases.size(), 1u);
    EkLogCapture log;
    CXnErrorCode code = CXnErrorCode::NoError;
    EXPECT_TRUE(XnRunConvolutionSession(cases[0], 1, nullptr, &code).empty());
    EXPECT_NE(code, CXnErrorCode::NoError);
    EXPECT_TRUE(log.contains("conv: 27 weights and 4 biases do not fit 4 x 1 x 3 x 3!"));
    EXPECT_TRUE(log.contains("Resize error for conv! code=2")) << log.text();
}

// Errors of one stage reach the next here. Clamping to [0, 6] cannot enlarge a difference, so an
// input error grows at most by the absolute weights, which is how the script carries the bounds
// forward. The 18 middle channels fill four blocks of 4 and half of a fifth.
TEST(XnConvolutionDepthwise, MobileNetBlockMatchesNumpy)
{
    // 1x1 expand with ReLU6, depthwise 3x3 with ReLU6, 1x1 project, at an
    // odd input size, against numpy's chain in float64.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
rng = np.random.default_rng(9)
x = rng.standard_normal((1, 6, 15, 13)).astype(np.float32)
w1 = (0.5 * rng.standard_normal((18, 6, 1, 1))).astype(np.float32)
b1 = rng.standard_normal(18).astype(np.float32)
w2 = rng.standard_normal((18, 1, 3, 3)).astype(np.float32)
b2 = rng.standard_normal(18).astype(np.float32)
w3 = (0.3 * rng.standard_normal((7, 18, 1, 1))).astype(np.float32)
b3 = rng.standard_normal(7).astype(np.float32)
h1, bound1 = conv_reference(x, w1, b1, (1, 1), (1, 1), (0, 0), (15, 13), relu6=True)
h2, bound2 = conv_reference(h1, depthwise_weights(w2), b2, (1, 1), (1, 1), (1, 1), (15, 13), relu6=True)
y, bound3 = conv_reference(h2, w3, b3, (1, 1), (1, 1), (0, 0), (15, 13))
# Each stage's bound carried through the next by its absolute weights.
_, carried2 = conv_reference(bound1, np.abs(depthwise_weights(w2)), 0 * b2, (1, 1), (1, 1), (1, 1), (15, 13))
_, carried3 = conv_reference(bound2 + carried2, np.abs(w3), 0 * b3, (1, 1), (1, 1), (0, 0), (15, 13))
def conv(index, source, w, b, **fields):
    geometry = Table('XnConvolutionGeometry', kernel_x=w.shape[3], kernel_y=w.shape[2],
                     output_count=w.shape[0], **fields)
    return op(13 if w.shape[1] == 1 and w.shape[0] > 1 else 12, [source], [index], name='c%d' % index,
              params=Table('XnConvolutionParams', geometry=geometry, weights=f32(*w.ravel()),
                           biases=f32(*b.ravel())))
ops = [
    op(34, None, [0], name='x', params=Table('XnInputParams', dims=i32(*x.shape), data_format=0)),
    op(129, [0], [1], name='pack', params=Table('XnTensorConvertParams', destination_format=2)),
    conv(2, 1, w1, b1, relu6=True),
    conv(3, 2, w2, b2, pads=i32(1, 1, 1, 1), relu6=True),
    conv(4, 3, w3, b3),
    op(129, [4], [5], name='unpack', params=Table('XnTensorConvertParams', destination_format=0)),
]
buffer = model_buffer(ops, ['x', 'x#packed', 'expand', 'depthwise', 'y#packed', 'y'], ['y'])
emit_case(buffer, x, y, bound3 + carried3)
)");
    ASSERT_EQ(cases.size(), 1u);
    XnExpectAtEveryThreadCount(cases[0], "block", nullptr, 4e-5);
}
