#include "engine/inference/ops/XnCpuDepthwiseConvInt8.h"

#include "tests/engine/inference/ops/XnInt8ConvolutionModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

TEST(XnCpuDepthwiseConvInt8, MatchesTheIntegerReferenceBitForBit)
{
    // 3x3 with unit horizontal stride (the dedicated routine, also with a
    // vertical stride of 2), horizontal stride 2 and other kernels (the
    // inner routine, rows long enough for groups of 8 and 4 and single
    // pixels), a 5x5 kernel on a single pixel, channels not a multiple of 4.
    // -127.5 comes out as -128 here.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnInt8ConvolutionModels()) + R"(
emit_cases([
    int8_case((1, 10, 9, 21), 10, (3, 3), pad=(1, 1), depthwise=True, label='3x3'),
    int8_case((2, 8, 11, 17), 8, (3, 3), stride=(2, 1), pad=(1, 1), depthwise=True, seed=1,
              label='3x3 vertical stride 2'),
    int8_case((1, 7, 9, 26), 7, (3, 3), stride=(1, 2), pad=(1, 1), depthwise=True, seed=2,
              label='3x3 horizontal stride 2'),
    int8_case((1, 6, 12, 23), 6, (5, 3), dilation=(1, 2), pad=(2, 2), depthwise=True, seed=3),
    int8_case((1, 5, 1, 1), 5, (5, 5), pad=(2, 2), depthwise=True, seed=4, label='5x5 on one pixel'),
    int8_case((1, 12, 8, 8), 12, (3, 3), pad=(1, 1), relu=True, depthwise=True, seed=5, label='ReLU'),
    int8_case((1, 4, 10, 10), 4, (3, 3), stride=(2, 2), same=True, relu6=True, depthwise=True,
              seed=6, label='same pads, ReLU6'),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuDepthwiseConvInt8, RefusesListsShorterThanTheGeometryAndForeignChannelCounts)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnInt8ConvolutionModels()) + R"(
emit_cases([int8_case((1, 6, 4, 4), 6, (3, 3), depthwise=True, short=name)
            for name in ('weights', 'biases', 'weight_scales')])
)");
    ASSERT_EQ(cases.size(), 3u);
    for (const XnOpCase& c : cases) {
        EkLogCapture log;
        EXPECT_NE(XnRunOpCase(c, 1).code, CXnErrorCode::NoError);
        EXPECT_TRUE(log.contains("Resize error for conv! code=2")) << log.text();
    }
}
