#include "engine/inference/ops/XnCpuSlice.h"

#include "tests/engine/inference/ops/XnLayoutModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

namespace {

// Input 'x' (packed when asked) split along an axis into parts of the given
// sizes, outputs 'y0', 'y1', ... unpacked again.
const char* kSliceModels = R"(
def slice_case(x, axis, sizes, packed=False):
    data_type = 3 if x.dtype == np.int32 else 1
    ops = [op(34, None, [0], name='x',
              params=Table('XnInputParams', dims=i32(*x.shape), data_type=data_type,
                           data_format=0))]
    names = ['x']
    if packed:
        ops.append(op(129, [0], [1], params=Table('XnTensorConvertParams', destination_format=2)))
        names.append('packed')
    source = len(names) - 1
    parts = list(range(len(names), len(names) + len(sizes)))
    names += [f'part{k}' for k in range(len(sizes))]
    ops.append(op(83, [source], parts, name='op',
                  params=Table('XnSliceParams', axis=axis, slice_points=i32(*sizes),
                               split_mode=True)))
    if packed:
        for k, p in enumerate(parts):
            ops.append(op(129, [p], [len(names)],
                          params=Table('XnTensorConvertParams', destination_format=0)))
            names.append(f'y{k}')
    else:
        for k, p in enumerate(parts):
            names[p] = f'y{k}'
    bounds = np.cumsum(sizes)[:-1]
    expected = np.split(x, bounds, axis=axis)
    outputs = [f'y{k}' for k in range(len(sizes))]
    return case(model_buffer(ops, names, outputs), [('x', x)],
                [(f'y{k}', e) for k, e in enumerate(expected)],
                label=f'slice {x.shape} axis {axis} {sizes} packed {packed}')
)";

} // namespace

TEST(XnCpuSlice, SplitsPlainTensorsAlongEveryAxis)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kSliceModels + R"(
x = values([3, 5, 7, 6])
n = np.arange(5 * 7, dtype=np.int32).reshape(5, 7)
emit_cases([
    slice_case(x, 0, [1, 2]),
    slice_case(x, 1, [2, 3]),
    slice_case(x, 2, [3, 1, 3]),
    slice_case(x, 3, [5, 1]),
    slice_case(x, -1, [2, 4]),
    slice_case(n, 1, [4, 3]),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuSlice, SplitsPackedTensorsByBlocksAndThroughStaging)
{
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kSliceModels + R"(
emit_cases([
    slice_case(values([1, 8, 2, 2]), 1, [4, 4], packed=True),
    slice_case(values([1, 8, 2, 2]), 1, [3, 5], packed=True),
    slice_case(values([2, 8, 3, 5]), 1, [3, 5], packed=True),
    slice_case(values([2, 7, 3, 5]), 1, [1, 2, 4], packed=True),
    slice_case(values([3, 6, 3, 5]), 0, [2, 1], packed=True),
    slice_case(values([2, 6, 5, 3]), 2, [2, 3], packed=True),
    slice_case(values([2, 6, 3, 7]), 3, [4, 3], packed=True),
])
)");
    XnExpectCasesPass(cases);
}
