/*
 * Joins arrays with Concat in small generated models and compares the result with np.concatenate.
 * Each array enters through its own input op; in the packed cases a convert op follows every input
 * and another undoes the packing after the join, so both layouts are held to the same plain
 * reference. An op's output index is the length of the name list when the op is added, so ops and
 * names must grow in step. The last name is replaced by 'y', whichever op made that tensor.
 */
#include "engine/inference/ops/XnCpuConcat.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

namespace {

// Inputs x0, x1, ... (NCHW), each packed when asked, joined by Concat and
// unpacked again into 'y'.
const char* kConcatModels = R"(
def concat_case(arrays, axis, packed=False):
    names, ops, joined = [], [], []
    for k, a in enumerate(arrays):
        data_type = 3 if a.dtype == np.int32 else 1
        ops.append(op(34, None, [len(names)], name=f'x{k}',
                      params=Table('XnInputParams', dims=i32(*a.shape), data_type=data_type,
                                   data_format=0)))
        names.append(f'x{k}')
        if packed:
            ops.append(op(129, [len(names) - 1], [len(names)],
                          params=Table('XnTensorConvertParams', destination_format=2)))
            names.append(f'p{k}')
        joined.append(len(names) - 1)
    ops.append(op(10, joined, [len(names)], name='op', params=Table('XnAxisParams', axis=axis)))
    names.append('joined')
    if packed:
        ops.append(op(129, [len(names) - 1], [len(names)],
                      params=Table('XnTensorConvertParams', destination_format=0)))
        names.append('unpacked')
    names[-1] = 'y'
    expected = np.concatenate(arrays, axis=axis)
    return case(model_buffer(ops, names, ['y']), [(f'x{k}', a) for k, a in enumerate(arrays)],
                [('y', expected)], label=f'axis {axis} packed {packed} '
                + ' '.join(str(a.shape) for a in arrays))

def rand(*shape, seed=0):
    return np.random.default_rng(seed + sum(shape)).standard_normal(shape).astype(np.float32)
)";

} // namespace

TEST(XnCpuConcat, JoinsPlainTensorsOnEveryAxis)
{
    // rand adds the sum of the shape to its seed, so the joined inputs hold different data and a
    // swapped order would show. Axis -1 has to match axis 3, where the widths add up to 7 + 3 =
    // 10.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kConcatModels) + R"(
emit_cases([
    concat_case([rand(2, 3, 5, 7), rand(1, 3, 5, 7)], 0),
    concat_case([rand(2, 3, 5, 7), rand(2, 1, 5, 7), rand(2, 2, 5, 7)], 1),
    concat_case([rand(2, 3, 5, 7), rand(2, 3, 2, 7)], 2),
    concat_case([rand(2, 3, 5, 7), rand(2, 3, 5, 3)], 3),
    concat_case([rand(2, 3, 5, 7), rand(2, 3, 5, 3)], -1),
    concat_case([np.arange(6, dtype=np.int32).reshape(2, 3), np.arange(4, dtype=np.int32).reshape(2, 2)], 1),
    concat_case([rand(5), rand(3)], 0),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuConcat, JoinsPackedTensorsByBlocksAndThroughStaging)
{
    // With four channels to a block, 4 + 5 channels start the second input on a block boundary,
    // while 3 + 5 start it in the middle of one. In 6 + 1 + 2 the second block takes channels from
    // all three inputs. Axis -1 still means the width of the NCHW shape, not the lanes of a block.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kConcatModels) + R"(
emit_cases([
    concat_case([rand(2, 3, 5, 7), rand(2, 5, 5, 7)], 1, packed=True),
    concat_case([rand(2, 4, 5, 7), rand(2, 5, 5, 7)], 1, packed=True),
    concat_case([rand(1, 6, 3, 3), rand(1, 1, 3, 3), rand(1, 2, 3, 3)], 1, packed=True),
    concat_case([rand(2, 5, 5, 7), rand(1, 5, 5, 7)], 0, packed=True),
    concat_case([rand(2, 5, 5, 7), rand(2, 5, 3, 7)], 2, packed=True),
    concat_case([rand(2, 5, 5, 7), rand(2, 5, 5, 2)], 3, packed=True),
    concat_case([rand(2, 5, 5, 7), rand(2, 5, 5, 2)], -1, packed=True),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuConcat, RefusesAnAxisOutOfRange)
{
    // The model is written out here because concat_case would call np.concatenate, which raises
    // for axis 5 on two-dimensional arrays before there is a model to run.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kConcatModels) + R"(
c = concat_case([rand(2, 3), rand(2, 3)], 0)
emit_cases([case(model_buffer([op(34, None, [0], name='x0',
    params=Table('XnInputParams', dims=i32(2, 3), data_type=1, data_format=0)),
    op(34, None, [1], name='x1',
    params=Table('XnInputParams', dims=i32(2, 3), data_type=1, data_format=0)),
    op(10, [0, 1], [2], name='op', params=Table('XnAxisParams', axis=5))],
    ['x0', 'x1', 'y'], ['y']), [('x0', rand(2, 3)), ('x1', rand(2, 3))], [])])
)");
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_NE(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NoError);
}
