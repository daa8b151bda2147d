#include "engine/inference/ops/XnCpuConvInt8.h"

#include "engine/inference/ops/kernels/XnKernelPaths.h"
#include "tests/engine/inference/ops/XnInt8ConvolutionModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

TEST(XnCpuConvInt8, MatchesTheIntegerReferenceBitForBit)
{
    // 1x1 with Qi 2 and 6 (the 1x1 column routine; 13, 6 and 15 pixels leave
    // tails of 1, 2 and 3), at most 4 input channels (the single-block
    // routine), and the general routine: pads, strides, dilations, a 1x1
    // kernel with pads, stride 2 or an odd Qi, Same pads, batches.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnInt8ConvolutionModels()) + R"(
emit_cases([
    int8_case((1, 8, 13, 1), 6, label='1x1 Qi 2, tail 1'),
    int8_case((1, 24, 2, 3), 10, seed=1, label='1x1 Qi 6, tail 2'),
    int8_case((2, 21, 5, 3), 5, seed=2, label='1x1 Qi 6, tail 3, two items'),
    int8_case((1, 3, 7, 9), 7, (3, 3), pad=(1, 1), seed=3, label='single block 3x3'),
    int8_case((1, 4, 6, 5), 4, (2, 3), stride=(2, 1), seed=4, label='single block 2x3'),
    int8_case((1, 13, 9, 11), 9, (3, 3), stride=(2, 2), pad=(1, 1), seed=5),
    int8_case((2, 16, 8, 7), 12, (3, 3), dilation=(2, 2), pad=(2, 1), seed=6),
    int8_case((1, 9, 5, 6), 8, seed=7, label='1x1 odd Qi'),
    int8_case((1, 8, 5, 6), 8, pad=(1, 1), seed=8, label='1x1 padded'),
    int8_case((1, 8, 7, 7), 8, stride=(2, 2), seed=9, label='1x1 stride 2'),
    int8_case((1, 12, 10, 9), 11, (5, 5), stride=(2, 2), same=True, seed=10, label='same pads'),
    int8_case((1, 20, 6, 6), 16, (3, 3), pad=(1, 1), relu=True, seed=11, label='ReLU'),
    int8_case((1, 24, 3, 5), 8, relu6=True, seed=12, label='ReLU6 clamps below only'),
])
)");
    // The tile kernel's SSE2 baseline and, where the processor has it, its
    // AVX2 path.
    for (const bool baseline : {true, false}) {
        SCOPED_TRACE(baseline ? "baseline kernels" : "wide kernels");
        XnForceBaselineKernels(baseline);
        XnExpectCasesPass(cases);
    }
    XnForceBaselineKernels(false);
}

TEST(XnCpuConvInt8, RefusesListsShorterThanTheGeometryAndForeignChannelCounts)
{
    // Short lists: no execution (2, with a log line). Geometry input
    // channels other than the tensor's: the resize fails with 10.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnInt8ConvolutionModels()) + R"(
emit_cases([int8_case((1, 8, 4, 4), 6, (3, 3), short=name) for name in ('weights', 'biases', 'weight_scales')] +
           [int8_case((1, 8, 4, 4), 6, (3, 3), input_count=4)])
)");
    ASSERT_EQ(cases.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EkLogCapture log;
        EXPECT_NE(XnRunOpCase(cases[i], 1).code, CXnErrorCode::NoError);
        EXPECT_TRUE(
            log.contains("conv: the int8 weights, biases or scales do not cover the geometry!"))
            << log.text();
        EXPECT_TRUE(log.contains("Resize error for conv! code=2")) << log.text();
    }
    EkLogCapture log;
    EXPECT_NE(XnRunOpCase(cases[3], 1).code, CXnErrorCode::NoError);
    EXPECT_TRUE(log.contains("Resize error for conv! code=10")) << log.text();
}
