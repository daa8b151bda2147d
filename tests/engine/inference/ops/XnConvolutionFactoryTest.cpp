/*
 * Tests what the factory makes of a convolution op: which execution class it picks, and which line
 * it logs when it refuses. A python script writes one-op models, and the fixture's Create hands
 * one of them to the factory with packed tensors of fixed shape, without resizing or running
 * anything. The last test takes a refused op through a whole session instead, where the log line
 * must be joined by a resize error.
 */
#include "engine/inference/ops/XnConvolutionFactory.h"

#include "engine/inference/ops/XnConvolution1x1Strassen.h"
#include "engine/inference/ops/XnConvolutionTiledExecutor.h"
#include "engine/inference/ops/XnConvolutionWinograd.h"
#include "tests/engine/inference/ops/XnConvolutionTestSupport.h"
#include "tests/support/EkLogCapture.h"

namespace {

// Ops of one-op models, each emitted as an int32 length and the buffer; the
// op reads input 0 of 1 x 3 x 8 x 8.
const char* kOps = R"(
def conv_op(name='conv', inputs=(0,), weights=27 * 4, biases=4, **fields):
    geometry = dict(kernel_x=3, kernel_y=3, output_count=4, input_count=3)
    geometry.update({k: v for k, v in fields.items() if k not in ('internal_quant',)})
    params = dict(geometry=Table('XnConvolutionGeometry', **geometry))
    if weights is not None:
        params['weights'] = f32(*range(weights))
    if biases is not None:
        params['biases'] = f32(*range(biases))
    if 'internal_quant' in fields:
        params['internal_quant'] = Table('XnInternalQuantParams', word2=1)
    record(model_buffer([op(12, list(inputs), [9], name=name, params=Table('XnConvolutionParams', **params))],
                        ['t%d' % i for i in range(10)]))

def record(buffer):
    emit(np.array([len(buffer)], dtype=np.int32).tobytes())
    emit(buffer)

# Choices.
conv_op(kernel_x=1, kernel_y=1, stride_x=2, stride_y=2, weights=12)
conv_op(kernel_x=1, kernel_y=1, pads=i32(1, 1, 1, 1), weights=12)
conv_op(stride_x=2, stride_y=2)
conv_op(group=1)
# The four refusals of the factory.
conv_op(inputs=(0, 1))
conv_op(internal_quant=True)
conv_op(biases=None)
conv_op(group=2)
# Model values that do not describe what the executions read.
conv_op(weights=27 * 4 - 1)
conv_op(biases=5)
conv_op(output_count=0, weights=0, biases=0)
conv_op(pads=i32(1))
conv_op(dilate_x=0)
conv_op(kernel_y=-3, weights=27 * 4)
record(model_buffer([op(12, [0], [9], name='conv', params=Table('XnAxisParams', axis=1))],
                    ['t%d' % i for i in range(10)]))
)";

// Model indices follow the order of the calls in kOps: 0 to 3 are accepted and 4 to 14 refused, so
// a call added in the middle shifts the later ones. The defaults describe a consistent op with 4 *
// 3 * 3 * 3 = 108 weights and 4 biases; the 1x1 models bring 4 * 3 = 12 weights.
class XnConvolutionFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_models = XnEmittedModels(kOps);
        ASSERT_EQ(m_models.size(), 15u);
    }

    // The factory's execution for model `index` on an input of 1 x 3 x 8 x 8
    // (and a second input for ops that name two).
    XnExecutionPtr Create(size_t index, CXnCpuBackend* backend)
    {
        const xn::Op* op = XnGetModel(m_models[index].data())->ops()->Get(0);
        std::vector<CXnTensor*> inputs{m_input.get()};
        if (op->inputs()->size() > 1)
            inputs.push_back(m_input.get());
        return XnExecutionPtr(m_factory.OnCreate(inputs, {m_output.get()}, op, backend));
    }

    std::vector<std::vector<uint8_t>> m_models;
    XnTensorPtr m_input = XnPackedTensor({1, 3, 8, 8});
    XnTensorPtr m_output = XnPackedTensor({1, 4, 8, 8});
    CXnConvolutionFactory m_factory;
};

} // namespace

// Model 0 has stride 2 and model 1 has pad 1, and neither may steer a 1x1 kernel away from this
// class.
TEST_F(XnConvolutionFactoryTest, OneByOneKernelsGoToStrassenWhateverTheirStridesAndPads)
{
    XnBackendPtr backend(new CXnCpuBackend(1, 0, 0, 0));
    for (const size_t index : {0, 1}) {
        XnExecutionPtr execution = Create(index, backend.get());
        EXPECT_NE(dynamic_cast<CXnConvolution1x1Strassen*>(execution.get()), nullptr) << index;
    }
}

TEST_F(XnConvolutionFactoryTest, UnitStrideSquareKernelsAreWinogradOutsideMode2)
{
    // A 3x3 stride 2 kernel is tiled in every mode; a 3x3 unit-stride one
    // (its group count written out as 1) is Winograd, unless mode 2 rules
    // Winograd out.
    for (const uint32_t mode : {0u, 2u}) {
        // The mode is the second argument and the only thing that changes between the rounds, so a
        // different class for model 3 can come from nothing else.
        XnBackendPtr backend(new CXnCpuBackend(2, mode, 0, 0));
        XnExecutionPtr strided = Create(2, backend.get());
        EXPECT_NE(dynamic_cast<CXnConvolutionTiledExecutor*>(strided.get()), nullptr) << mode;
        XnExecutionPtr unit = Create(3, backend.get());
        if (mode == 2)
            EXPECT_NE(dynamic_cast<CXnConvolutionTiledExecutor*>(unit.get()), nullptr);
        else
            EXPECT_NE(dynamic_cast<CXnConvolutionWinograd*>(unit.get()), nullptr);
    }
}

TEST_F(XnConvolutionFactoryTest, RefusesWithOneLineEach)
{
    // Some entries pin more than a message. Model 10 has 0 weights and 0 biases, which equal the
    // product 0 * 3 * 3 * 3, so matching counts alone must not get an op accepted. Model 13's
    // kernel height of -3 cannot fit 108 weights either, but the line about positive values has to
    // be the one logged. Model 14 carries the parameter table of another kind of op.
    const std::pair<size_t, const char*> refusals[] = {
        {4, "Convolution with multiplie inputs is not supported!"},
        {5, "Internal quantization is not supported!"},
        {6, "conv has no weight or bias!"},
        {7, "Convolution with more than one group is not supported!"},
        {8, "conv: 107 weights and 4 biases do not fit 4 x 3 x 3 x 3!"},
        {9, "conv: 108 weights and 5 biases do not fit 4 x 3 x 3 x 3!"},
        {10, "conv: 0 weights and 0 biases do not fit 0 x 3 x 3 x 3!"},
        {11, "conv: the pad list holds fewer than 2 pads!"},
        {12, "conv: kernel, stride and dilation must be positive!"},
        {13, "conv: kernel, stride and dilation must be positive!"},
        {14, "conv has no convolution parameters!"},
    };
    XnBackendPtr backend(new CXnCpuBackend(1, 0, 0, 0));
    for (const auto& [index, line] : refusals) {
        EkLogCapture log;
        EXPECT_EQ(Create(index, backend.get()), nullptr) << line;
        // The whole list is compared, so a refusal that logs a second line fails too.
        EXPECT_EQ(log.messages(), std::vector<std::string>{std::string(line) + "\r\n"}) << index;
    }
}

// The weights number 4 * 2 * 3 * 3 = 72 against the 108 needed for 3 input channels. The geometry
// leaves input_count out, so the channel count in the expected line has to come from the input
// tensor.
TEST(XnConvolutionFactory, ARefusedOpFailsTheSessionResizeWithNotSupported)
{
    // Weights for 2 input channels where the input has 3.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
x = np.ones((1, 3, 5, 5), dtype=np.float32)
geometry = Table('XnConvolutionGeometry', kernel_x=3, kernel_y=3, output_count=4)
emit_case(conv_model(x.shape, np.ones((4, 2, 3, 3)), np.zeros(4), geometry), x,
          np.zeros((1, 4, 3, 3)), np.zeros((1, 4, 3, 3)))
)");
    ASSERT_EQ(cases.size(), 1u);
    EkLogCapture log;
    CXnErrorCode code = CXnErrorCode::NoError;
    EXPECT_TRUE(XnRunConvolutionSession(cases[0], 1, nullptr, &code).empty());
    EXPECT_NE(code, CXnErrorCode::NoError);
    EXPECT_TRUE(log.contains("conv: 72 weights and 4 biases do not fit 4 x 3 x 3 x 3!"));
    EXPECT_TRUE(log.contains("Resize error for conv! code=2")) << log.text();
}
