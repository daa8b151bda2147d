#include "engine/inference/ops/XnCpuSpaceToBatchND.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/engine/inference/ops/XnSingleOpModels.h"

#include <gtest/gtest.h>

namespace {

// pads and crops: top, bottom, left, right.
const char* kSpaceBatchModels = R"(
BATCH_TO_SPACE, SPACE_TO_BATCH = 5, 86

def space_batch_params(blocks, pads):
    return Table('XnSpaceBatchParams',
                 block_shape=Table('XnTensorContent', dims=i32(2), data_type=3, int32s=i32(*blocks)),
                 paddings=Table('XnTensorContent', dims=i32(2, 2), data_type=3, int32s=i32(*pads)))

def space_to_batch(x, blocks, pads):
    (bh, bw), (top, bottom, left, right) = blocks, pads
    n, c, h, w = x.shape
    padded = np.pad(x, ((0, 0), (0, 0), (top, bottom), (left, right)))
    oh, ow = (h + top + bottom) // bh, (w + left + right) // bw
    out = np.empty((n * bh * bw, c, oh, ow), np.float32)
    for i in range(len(out)):
        m, t = divmod(i // n, bw)
        out[i] = padded[i % n, :, m:m + oh * bh:bh, t:t + ow * bw:bw]
    return out

def batch_to_space(x, blocks, crops):
    (bh, bw), (top, bottom, left, right) = blocks, crops
    n, c, h, w = x.shape
    batch = n // (bh * bw)
    full = np.empty((batch, c, h * bh, w * bw), np.float32)
    for i in range(n):
        row, column = divmod(i // batch, bw)
        full[i % batch, :, row::bh, column::bw] = x[i]
    return full[:, :, top:h * bh - bottom, left:w * bw - right]

def space_to_batch_case(x, blocks, pads):
    return single_op_case(SPACE_TO_BATCH, [x], space_to_batch(x, blocks, pads),
                          space_batch_params(blocks, pads), packed=(0,), unpack=True,
                          label=f'to batch {x.shape} {blocks} {pads}')

def batch_to_space_case(x, blocks, crops, expected=None):
    expected = batch_to_space(x, blocks, crops) if expected is None else expected
    return single_op_case(BATCH_TO_SPACE, [x], expected, space_batch_params(blocks, crops),
                          packed=(0,), unpack=True, label=f'to space {x.shape} {blocks} {crops}')
)";

std::vector<XnOpCase> SpaceBatchCases(const std::string& script)
{
    return XnRunOpCaseScript(std::string(XnSingleOpModels()) + kSpaceBatchModels + script);
}

} // namespace

TEST(XnCpuSpaceToBatchND, MovesSpatialBlocksIntoTheBatch)
{
    const std::vector<XnOpCase> cases = SpaceBatchCases(R"(
x = np.arange(16, dtype=np.float32).reshape(1, 1, 4, 4)
example = space_to_batch(x, (2, 2), (0, 0, 0, 0))
assert (example[1, 0] == x[0, 0, 0::2, 1::2]).all() and (example[2, 0] == x[0, 0, 1::2, 0::2]).all()
top = space_to_batch(x, (2, 2), (1, 1, 0, 0))
assert (top[0, 0, 0] == 0).all() and (top[1, 0, 0] == 0).all()
emit_cases([
    space_to_batch_case(x, (2, 2), (0, 0, 0, 0)),
    space_to_batch_case(x, (2, 2), (1, 1, 0, 0)),
    space_to_batch_case(rand(2, 3, 5, 7), (2, 3), (1, 0, 2, 1)),
    space_to_batch_case(rand(1, 6, 9, 4), (3, 1), (0, 0, 0, 0)),
    space_to_batch_case(rand(3, 5, 4, 6), (1, 2), (0, 2, 1, 1)),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuBatchToSpaceND, InvertsTheReshuffleAndCrops)
{
    const std::vector<XnOpCase> cases = SpaceBatchCases(R"(
x = np.arange(16, dtype=np.float32).reshape(1, 1, 4, 4)
image = rand(2, 3, 6, 9)
emit_cases([
    batch_to_space_case(space_to_batch(x, (2, 2), (0, 0, 0, 0)), (2, 2), (0, 0, 0, 0), x),
    batch_to_space_case(space_to_batch(image, (2, 3), (0, 0, 0, 0)), (2, 3), (0, 0, 0, 0), image),
    batch_to_space_case(space_to_batch(image, (2, 3), (2, 0, 1, 2)), (2, 3), (2, 0, 1, 2), image),
    batch_to_space_case(rand(12, 3, 3, 4), (2, 3), (1, 0, 2, 1)),
    batch_to_space_case(rand(4, 5, 5, 3), (2, 1), (0, 1, 0, 0)),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuSpaceToBatchND, BothDirectionsRefuseUnpackedInput)
{
    const std::vector<XnOpCase> cases = SpaceBatchCases(R"(
x = rand(4, 3, 4, 4)
emit_cases([single_op_case(op_type, [x], x, space_batch_params((2, 2), (0, 0, 0, 0)))
            for op_type in (SPACE_TO_BATCH, BATCH_TO_SPACE)])
)");
    ASSERT_EQ(cases.size(), 2u);
    for (const XnOpCase& c : cases)
        EXPECT_NE(XnRunOpCase(c, 1).code, CXnErrorCode::NoError) << c.label;
}
