#include "engine/inference/ops/XnConvolution1x1Strassen.h"

#include "engine/inference/ops/XnConvolutionFactory.h"
#include "tests/engine/inference/ops/XnConvolutionTestSupport.h"

TEST(XnConvolution1x1Strassen, EachPreTransformMatchesNumpyAtEveryThreadCount)
{
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
conv_case((1, 8, 7, 5), 6, relu=True)                             # the input is the left matrix
conv_case((2, 5, 6, 6), 8, seed=1)                                # batch reorder
conv_case((3, 17, 9, 8), 5, stride=(2, 2), seed=2)                # general sampling
conv_case((1, 4, 6, 6), 4, stride=(2, 2), pad_mode=SAME, seed=3)  # Same pads (4 + 1 - 6) / 2 = 0
conv_case((1, 64, 10, 10), 64, relu6=True, seed=4)
conv_case((1, 3, 1, 1), 3, seed=5)
conv_case((2, 3, 7, 9), 4, stride=(3, 2), pads=(1, 2, 1, 2), seed=6)  # general sampling with pads
)");
    ASSERT_EQ(cases.size(), 7u);
    for (size_t i = 0; i < cases.size(); ++i)
        XnExpectAtEveryThreadCount(cases[i], "case " + std::to_string(i));
}

TEST(XnConvolution1x1Strassen, APaddedBorderIsTheClampedBias)
{
    // Padded copy: the border samples nothing, so it holds the bias clamped
    // to [0, 6]; the biases are pushed beyond both ends of the range.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
rng = np.random.default_rng(3)
x = rng.standard_normal((1, 3, 5, 5)).astype(np.float32)
w = rng.standard_normal((4, 3, 1, 1)).astype(np.float32)
b = np.array([-2, 3, 9, 0.5], dtype=np.float32)
geometry = Table('XnConvolutionGeometry', output_count=4, relu6=True, pads=i32(1, 1, 1, 1))
y, bound = conv_reference(x, w, b, (1, 1), (1, 1), (1, 1), (7, 7), relu6=True)
emit_case(conv_model(x.shape, w, b, geometry), x, y, bound)
)");
    ASSERT_EQ(cases.size(), 1u);
    XnExpectAtEveryThreadCount(cases[0], "padded");
    const std::vector<float> output = XnRunConvolutionSession(cases[0], 2);
    ASSERT_EQ(output.size(), 4u * 49);
    const float clamped[] = {0, 3, 6, 0.5f};
    for (int o = 0; o < 4; ++o) {
        for (const int position : {0, 6, 7, 42, 48})
            EXPECT_EQ(output[size_t(o * 49 + position)], clamped[o]) << o << " at " << position;
    }
}

TEST(XnConvolution1x1Strassen, AnAsymmetricPadListWithoutLeadingPadsStillSamplesTheInput)
{
    // Pads only at the bottom and the right: the pads the execution reads
    // are 0 and the strides 1, yet the output is larger than the input, so
    // the input cannot serve as the left matrix of the output's columns.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
conv_case((1, 3, 5, 5), 4, pads=(0, 0, 1, 2))
conv_case((1, 6, 6, 6), 8, pads=(-1, -1, 0, 0), seed=1)
)");
    ASSERT_EQ(cases.size(), 2u);
    XnExpectAtEveryThreadCount(cases[0], "bottom and right pads");
    XnExpectAtEveryThreadCount(cases[1], "negative pads");
}

TEST(XnConvolution1x1Strassen, UnitsSplitWideProductsByColumnsAndOthersByOutputBlocks)
{
    const XnUnitSplit wide = XnSplitUnits(10000, 16, 4);
    EXPECT_TRUE(wide.byColumns);
    EXPECT_EQ(wide.units, (std::vector<std::pair<int64_t, int64_t>>{
                              {0, 2500}, {2500, 2500}, {5000, 2500}, {7500, 2500}}));
    const XnUnitSplit narrow = XnSplitUnits(100, 6, 4);
    EXPECT_FALSE(narrow.byColumns);
    EXPECT_EQ(narrow.units,
              (std::vector<std::pair<int64_t, int64_t>>{{0, 1}, {1, 1}, {2, 1}, {3, 3}}));
    EXPECT_EQ(XnSplitUnits(20, 1, 8).units, (std::vector<std::pair<int64_t, int64_t>>{{0, 1}}));
    // 98 columns a unit: the last of 100 units has none left.
    const XnUnitSplit ragged = XnSplitUnits(9701, 2, 100);
    EXPECT_TRUE(ragged.byColumns);
    EXPECT_EQ(ragged.units[98], (std::pair<int64_t, int64_t>{9604, 97}));
    EXPECT_EQ(ragged.units[99], (std::pair<int64_t, int64_t>{9702, -1}));

    // Both splits through sessions at 4 threads: E 10000 by columns, E 100
    // (a 10 x 10 plane) by blocks of 1, 1, 1 and 3.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
conv_case((1, 8, 100, 100), 64)
conv_case((1, 8, 10, 10), 24, seed=1)
)");
    ASSERT_EQ(cases.size(), 2u);
    for (const XnConvolutionCase& c : cases)
        XnExpectNearReference(XnRunConvolutionSession(c, 4), c, "4 threads");
}

TEST(XnConvolution1x1Strassen, StrassenLevelsInsideTheUnitsStayNearNumpy)
{
    // E = 1200, l = h = 256: one unit at 1 thread, two of 600 columns at 2,
    // each split by Strassen's rule. The split's extra additions bound the
    // error by 1e-4 of the sum of |w * x|.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
conv_case((1, 256, 30, 40), 256)
)");
    ASSERT_EQ(cases.size(), 1u);
    XnExpectAtEveryThreadCount(cases[0], "e 1200", nullptr, 1e-4);
}

TEST(XnConvolution1x1Strassen, RefusesTensorsOfOtherChannelsAtResize)
{
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases("conv_case((1, 4, 3, 3), 4)");
    ASSERT_EQ(cases.size(), 1u);
    XnBackendPtr backend(new CXnCpuBackend(1, 0, 0, 0));
    XnTensorPtr input = XnPackedTensor({1, 4, 3, 3});
    XnTensorPtr wider = XnPackedTensor({1, 5, 3, 3});
    XnTensorPtr output = XnPackedTensor({1, 4, 3, 3});
    XnExecutionPtr execution(CXnConvolutionFactory().OnCreate({input.get()}, {output.get()},
                                                              cases[0].op(), backend.get()));
    ASSERT_NE(execution, nullptr);
    EXPECT_EQ(execution->OnResize({wider.get()}, {output.get()}, cases[0].op()),
              CXnErrorCode::InvalidInput);
    EXPECT_EQ(execution->OnResize({input.get()}, {wider.get()}, cases[0].op()),
              CXnErrorCode::InvalidInput);
    EXPECT_EQ(execution->OnResize({input.get()}, {output.get()}, cases[0].op()),
              CXnErrorCode::NoError);
}
