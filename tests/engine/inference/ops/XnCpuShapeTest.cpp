#include "engine/inference/ops/XnCpuShape.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/engine/inference/ops/XnSingleOpModels.h"

#include <gtest/gtest.h>

TEST(XnCpuShape, WritesTheExtentsInTheOutputsOrder)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnSingleOpModels()) + R"(
SHAPE, NCHW, NHWC = 80, 0, 1
x = rand(1, 3, 29, 31)
emit_cases([
    single_op_case(SHAPE, [x], i32(1, 3, 29, 31), packed=(0,), default_format=NCHW),
    single_op_case(SHAPE, [x], i32(1, 29, 31, 3), packed=(0,), default_format=NHWC),
    single_op_case(SHAPE, [rand(2, 5, 3, 7)], i32(2, 5, 3, 7), default_format=NHWC),
    single_op_case(SHAPE, [rand(7, 9)], i32(7, 9)),
])
)");
    XnExpectCasesPass(cases, {1});
}

TEST(XnCpuRank, WritesTheDimensionCount)
{
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnSingleOpModels()) + R"(
emit_cases([single_op_case(66, [a], np.array(a.ndim, np.int32))
            for a in (rand(2, 3, 5, 7), rand(9), np.zeros((3, 1, 2), np.int32))])
)");
    XnExpectCasesPass(cases, {1});
}
