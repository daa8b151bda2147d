/*
 * Runs convolution layers against outputs that a numpy script computes along with a bound for each
 * value, and expects the tiled path to stay within that bound. The scripts emit cases carrying a
 * model, input, expected output and bound; support helpers run them through a session at one or
 * several thread counts. The last test drives the factory, OnResize and OnExecute by hand, because
 * it needs two resizes before one execution. Backend mode 2 is set wherever a layer would
 * otherwise be open to Winograd and the test wants it tiled.
 */
#include "engine/inference/ops/XnConvolutionTiledExecutor.h"

#include "engine/inference/ops/XnConvolutionFactory.h"
#include "tests/engine/inference/ops/XnConvolutionTestSupport.h"

namespace {

// Kernels 2, 3, 5, 7 and 3x5 over strides, dilations, pads (fields, lists,
// asymmetric lists, Valid, Same), odd extents, channel counts, batches and
// activations; (y, x) pairs.
const char* kGeometryTable = R"(
table = [
    dict(x_shape=(1, 3, 8, 8), oc=4, kernel=(3, 3), pads=(1, 1, 1, 1)),
    dict(x_shape=(2, 5, 7, 5), oc=8, kernel=(2, 2), relu=True),
    dict(x_shape=(1, 8, 33, 17), oc=17, kernel=(5, 5), stride=(2, 2), pads=(2, 2, 2, 2), relu=True),
    dict(x_shape=(3, 1, 9, 9), oc=3, kernel=(7, 7), pad_mode=SAME, relu6=True),
    dict(x_shape=(1, 17, 12, 10), oc=5, kernel=(3, 5), stride=(1, 3), dilation=(2, 1), pads=(0, 1, 2, 3)),
    dict(x_shape=(1, 3, 14, 14), oc=8, kernel=(3, 3), stride=(3, 3), dilation=(3, 3), pads=(3, 3, 3, 3)),
    dict(x_shape=(2, 64, 6, 6), oc=64, kernel=(3, 3), pad_mode=VALID),
    dict(x_shape=(1, 3, 1, 1), oc=5, kernel=(3, 3), pads=(1, 1, 1, 1)),
    dict(x_shape=(1, 8, 6, 5), oc=4, kernel=(3, 3), pad_fields=(1, 2), relu6=True),
    dict(x_shape=(1, 5, 11, 9), oc=4, kernel=(7, 7), stride=(2, 2), pads=(3, 3, 3, 3)),
    dict(x_shape=(1, 3, 7, 5), oc=3, kernel=(5, 5), stride=(1, 2), pads=(4, 0, 0, 4)),
    dict(x_shape=(1, 8, 9, 9), oc=8, kernel=(3, 3), dilation=(2, 2), pads=(2, 2, 2, 2)),
    dict(x_shape=(1, 3, 9, 7), oc=8, kernel=(3, 3), stride=(2, 2), pad_mode=SAME),
    dict(x_shape=(2, 3, 6, 6), oc=4, kernel=(3, 3), pads=(5, 5, 5, 5)),
]
for index, case in enumerate(table):
    conv_case(seed=index, **case)
)";

} // namespace

TEST(XnConvolutionTiledExecutor, GeometryTableMatchesNumpyAtEveryThreadCount)
{
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(kGeometryTable);
    // The count matches the rows of the table. A script that emitted nothing would leave the loop
    // below with no case to run, and the test would pass without checking a layer.
    ASSERT_EQ(cases.size(), 14u);
    // Mode 2 keeps the unit-stride square kernels off Winograd.
    CXnBackendConfig mode2;
    mode2.mode = 2;
    // The index in the label is also the row's random seed, so a failing label names both the
    // geometry and its data.
    for (size_t i = 0; i < cases.size(); ++i)
        XnExpectAtEveryThreadCount(cases[i], "case " + std::to_string(i), &mode2);
}

TEST(XnConvolutionTiledExecutor, TilesPartialTilesAndTasks)
{
    // Plane 30 (two full tiles and one of 6 columns); ic = 3 (one block
    // with an unused lane); plane 20 at 8 threads (2 tiles, so 2 tasks); a
    // unit-stride 3x3 layer in backend mode 2, which keeps it tiled.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
conv_case((1, 5, 5, 6), 7, kernel=(3, 3), pads=(1, 1, 1, 1), relu=True)
conv_case((2, 3, 4, 5), 4, kernel=(3, 3), pads=(1, 1, 1, 1), seed=1)
conv_case((1, 16, 12, 12), 16, kernel=(3, 3), pads=(1, 1, 1, 1), seed=2)
)");
    ASSERT_EQ(cases.size(), 3u);
    XnExpectAtEveryThreadCount(cases[0], "plane 30");
    // Plane 20 is 4 x 5 outputs: a tile of 12 and one of 8. With 8 threads there are more threads
    // than tiles, so this case runs at that count alone.
    XnExpectNearReference(XnRunConvolutionSession(cases[1], 8), cases[1], "plane 20, 8 threads");
    CXnBackendConfig mode2;
    mode2.mode = 2;
    XnExpectAtEveryThreadCount(cases[2], "mode 2", &mode2);
}

TEST(XnConvolutionTiledExecutor, ASecondResizeReplacesTheJob)
{
    // Both cases share one model buffer, hence the same weights and biases, and differ in batch
    // and extents: 1x3x8x8, then 2x3x5x6. One execution can therefore serve both. Padding 1 with a
    // 3x3 kernel keeps the extents, which is why the reference takes shape[2:] as the output size.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
rng = np.random.default_rng(5)
w = rng.standard_normal((4, 3, 3, 3)).astype(np.float32)
b = rng.standard_normal(4).astype(np.float32)
geometry = Table('XnConvolutionGeometry', kernel_x=3, kernel_y=3, output_count=4,
                 pads=i32(1, 1, 1, 1))
buffer = conv_model((1, 3, 8, 8), w, b, geometry)
for shape in [(1, 3, 8, 8), (2, 3, 5, 6)]:
    x = rng.standard_normal(shape).astype(np.float32)
    y, bound = conv_reference(x, w, b, (1, 1), (1, 1), (1, 1), shape[2:])
    emit_case(buffer, x, y, bound)
)");
    ASSERT_EQ(cases.size(), 2u);
    XnBackendPtr backend(new CXnCpuBackend(2, 0, 0, 0));
    XnTensorPtr firstInput = XnPackedTensor(cases[0].inputShape, cases[0].input.data());
    XnTensorPtr firstOutput = XnPackedTensor(cases[0].outputShape);
    XnTensorPtr input = XnPackedTensor(cases[1].inputShape, cases[1].input.data());
    XnTensorPtr output = XnPackedTensor(cases[1].outputShape);
    CXnConvolutionFactory factory;
    XnExecutionPtr execution(
        factory.OnCreate({firstInput.get()}, {firstOutput.get()}, cases[0].op(), backend.get()));
    ASSERT_NE(execution, nullptr);
    ASSERT_EQ(execution->OnResize({firstInput.get()}, {firstOutput.get()}, cases[0].op()),
              CXnErrorCode::NoError);
    // No execution happens between the two resizes, so whatever the first one prepared has to give
    // way to the second.
    ASSERT_EQ(execution->OnResize({input.get()}, {output.get()}, cases[1].op()),
              CXnErrorCode::NoError);
    backend->OnExecuteBegin();
    ASSERT_EQ(execution->OnExecute({input.get()}, {output.get()}), CXnErrorCode::NoError);
    backend->OnExecuteEnd();
    XnExpectNearReference(XnUnpackedValues(output.get()), cases[1], "second extents");
    // The first output was created without data and should still read as zeros. Work left over
    // from the first resize would have written its results there.
    const std::vector<float> untouched = XnUnpackedValues(firstOutput.get());
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](float v) { return v == 0; }));

    // An input whose channels differ from the packed weights.
    XnTensorPtr wider = XnPackedTensor({1, 5, 8, 8});
    // The kernel was packed for 3 input channels, so 5 channels have to be refused at resize,
    // before any execution could read weights that do not exist.
    EXPECT_EQ(execution->OnResize({wider.get()}, {firstOutput.get()}, cases[0].op()),
              CXnErrorCode::InvalidInput);
}
