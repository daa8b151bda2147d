#include "engine/inference/ops/XnCpuScatterNd.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/engine/inference/ops/XnSingleOpModels.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

const char* kScatterModels = R"(
SCATTER_ND, FILL = 118, 27

# Tuples that name a place outside the output add nothing.
def scatter_case(indices, updates, shape):
    expected = np.zeros(shape, updates.dtype)
    depth = indices.shape[-1]
    tuples = indices.reshape(-1, depth)
    slices = updates.reshape(len(tuples), -1)
    for t, tuple_ in enumerate(tuples):
        if all(0 <= v < e for v, e in zip(tuple_, shape)):
            expected[tuple(tuple_)] += slices[t].reshape(expected[tuple(tuple_)].shape)
    return single_op_case(SCATTER_ND, [indices, updates], expected, consts=(i32(*shape),),
                          label=f'{indices.shape} {updates.shape} {shape}')

def fill_case(shape, value):
    return single_op_case(FILL, [value], np.full(shape, value[0], value.dtype),
                          consts=(i32(*shape),), consts_first=True)

def picks(extent, *shape, seed=0):
    return np.random.default_rng(seed).integers(0, extent, shape).astype(np.int32)
)";

std::vector<XnOpCase> ScatterCases(const std::string& script)
{
    return XnRunOpCaseScript(std::string(XnSingleOpModels()) + kScatterModels + script);
}

} // namespace

TEST(XnCpuScatterNd, AddsTheUpdatesOfRepeatedTuples)
{
    const std::vector<XnOpCase> cases = ScatterCases(R"(
emit_cases([
    scatter_case(i32(4, 3, 1, 4).reshape(4, 1), rand(4, 3), (6, 3)),
    scatter_case(i32(2, 2).reshape(2, 1), i32(5, 7, -1, 3).reshape(2, 2), (3, 2)),
    scatter_case(picks(4, 2, 2, 2, seed=1), rand(2, 2, 3), (5, 4, 3)),
    scatter_case(picks(3, 7, 1, seed=2), picks(1000, 7, 5, 3, seed=3), (3, 5, 3)),
    scatter_case(picks(5, 9, 1, seed=4), rand(9), (5,)),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuScatterNd, SkipsTuplesOutsideTheOutputWithALogLine)
{
    const std::vector<XnOpCase> cases = ScatterCases(R"(
emit_cases([scatter_case(i32(1, 6, -1, 0, 2000000000).reshape(5, 1), rand(5, 3), (6, 3)),
            scatter_case(i32(0, 1, 4, 0, 1, -2).reshape(3, 2), rand(3, 1, 3), (4, 4, 3))])
)");
    EkLogCapture log;
    XnExpectCasesPass(cases, {1});
    EXPECT_TRUE(log.contains("ScatterNd: index tuple 1 lies outside the output"));
}

TEST(XnCpuScatterNd, RefusesUpdatesAndIndicesOfOtherTypes)
{
    const std::vector<XnOpCase> cases = ScatterCases(R"(
emit_cases([single_op_case(SCATTER_ND, [i32(0, 1).reshape(2, 1), np.ones(2, np.uint8)],
                           np.ones(2, np.uint8), consts=(i32(2),)),
            single_op_case(SCATTER_ND, [np.array([[0], [1]], np.uint8), f32(1, 2)], f32(1, 2),
                           consts=(i32(2),))])
)");
    ASSERT_EQ(cases.size(), 2u);
    EkLogCapture log;
    EXPECT_EQ(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NotSupported);
    EXPECT_TRUE(log.contains("ScatterNd support data type: 1"));
    EXPECT_EQ(XnRunOpCase(cases[1], 1).code, CXnErrorCode::InvalidInput);
}

TEST(XnCpuFill, RepeatsTheValueOverTheOutput)
{
    const std::vector<XnOpCase> cases = ScatterCases(R"(
emit_cases([fill_case((2, 3), f32(7)), fill_case((3, 1, 5), i32(-5)),
            fill_case((1, 7, 9), f32(np.nan)), fill_case((4,), f32(2.5, 9))])
)");
    XnExpectCasesPass(cases, {1});
}
