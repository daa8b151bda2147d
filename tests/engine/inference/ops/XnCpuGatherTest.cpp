#include "engine/inference/ops/XnCpuGather.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/engine/inference/ops/XnSingleOpModels.h"

#include <gtest/gtest.h>

namespace {

const char* kGatherModels = R"(
GATHER, GATHER_V2 = 30, 31

def gather_case(x, indexes, axis=None):
    consts = () if axis is None else (i32(axis),)
    return single_op_case(GATHER_V2 if axis is not None else GATHER, [x, indexes],
                          np.take(x, indexes, axis=axis or 0), consts=consts,
                          label=f'axis {axis} {x.shape} {indexes.shape}')

def gather_v2_two_inputs(x, indexes):
    return single_op_case(GATHER_V2, [x, indexes], np.take(x, indexes, axis=0))

def picks(count, extent, *shape, seed=0):
    return np.random.default_rng(seed).integers(0, extent, shape or (count,)).astype(np.int32)
)";

std::vector<XnOpCase> GatherCases(const std::string& script)
{
    return XnRunOpCaseScript(std::string(XnSingleOpModels()) + kGatherModels + script);
}

} // namespace

TEST(XnCpuGather, CopiesTheIndexedRows)
{
    const std::vector<XnOpCase> cases = GatherCases(R"(
emit_cases([
    gather_case(rand(3, 4), i32(2, 0)),
    gather_case(rand(5, 3, 7), picks(0, 5, 2, 3)),
    gather_case(np.arange(45, dtype=np.int32).reshape(9, 5), picks(11, 9, seed=1)),
    gather_case(rand(7), i32(6, 6, 0)),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuGatherV2, CopiesSlicesAlongAnyAxis)
{
    const std::vector<XnOpCase> cases = GatherCases(R"(
x = rand(2, 3)
assert (np.take(x, i32(2, 2), axis=-1) == [[x[0, 2], x[0, 2]], [x[1, 2], x[1, 2]]]).all()
emit_cases([
    gather_case(x, i32(2, 2), axis=-1),
    gather_case(rand(3, 5, 7), picks(4, 5, seed=2), axis=1),
    gather_case(rand(3, 5, 7), picks(0, 7, 2, 3, seed=3), axis=2),
    gather_case(rand(3, 5, 7), picks(0, 7, 3, seed=4), axis=-1),
    gather_case(np.arange(105, dtype=np.int32).reshape(3, 5, 7), picks(5, 3, seed=5), axis=0),
    gather_v2_two_inputs(rand(5, 3), i32(4, 1, 1)),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuGather, IndexesOutsideTheExtentOrNot32BitGiveInvalidInput)
{
    const std::vector<XnOpCase> cases = GatherCases(R"(
x = rand(3, 4)
emit_cases([single_op_case(GATHER, [x, i32(0, 3)], x[:2]),
            single_op_case(GATHER, [x, i32(-1)], x[:1]),
            single_op_case(GATHER_V2, [x, i32(1, 4)], x[:, :2], consts=(i32(-1),)),
            single_op_case(GATHER_V2, [x, i32(3)], x[:1]),
            single_op_case(GATHER, [x, np.array([0, 1], np.uint8)], x[:2])])
)");
    ASSERT_EQ(cases.size(), 5u);
    for (const XnOpCase& c : cases)
        EXPECT_EQ(XnRunOpCase(c, 1).code, CXnErrorCode::InvalidInput) << c.label;
}
