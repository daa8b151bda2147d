/*
 * Checks reshape against numpy, where 0 in the target copies the input's extent and -1 takes what
 * is left. Plain data keeps its element order. Packed data is read out and filled in again in the
 * order named by data_format, so the same dims can give two different results.
 */
#include "engine/inference/ops/XnCpuReshape.h"

#include "tests/engine/inference/ops/XnLayoutModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

TEST(XnCpuReshape, PlainDataKeepsItsOrderPackedDataFollowsTheDeclaredOrder)
{
    // For 2 x 3 x 4 x 5, [0, -1] becomes 2 x 60. For the packed 72 elements, [1, 6, 2, -1] has the
    // product -12, so the last extent is 72 // 12 = 6. With data_format 1 the reference flattens
    // in NHWC order, refills in that order and transposes back to NCHW.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(XnLayoutModels()) + R"(
def reshape(dims, data_format=0):
    return Table('XnReshapeParams', dims=i32(*dims), data_format=data_format)

def target(shape, dims):
    return [shape[i] if d == 0 else d for i, d in enumerate(dims)]

cases = []
x = values([2, 3, 4, 5])
for dims in ([0, -1], [-1, 6, 5], [5, 4, 3, 2], [120]):
    cases.append(layout_case(73, x, x.reshape(target(x.shape, dims)), reshape(dims)))
n = np.arange(24, dtype=np.int32).reshape(2, 3, 4)
cases.append(layout_case(73, n, n.reshape(4, 6), reshape([-1, 6])))

# Packed: flattened and refilled in the declared order.
x = values([1, 3, 4, 6], 1)
for dims in ([1, 6, 2, -1], [1, 2, 3, 12], [0, 9, 2, 4]):
    out = target(x.shape, dims)
    if out.count(-1):
        out[out.index(-1)] = x.size // -int(np.prod(out))
    cases.append(layout_case(73, x, x.reshape(out), reshape(dims, 0), packed=True))
    nhwc = x.transpose(0, 2, 3, 1).reshape(-1)
    refilled = nhwc.reshape(out[0], out[2], out[3], out[1]).transpose(0, 3, 1, 2)
    cases.append(layout_case(73, x, np.ascontiguousarray(refilled), reshape(dims, 1), packed=True))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}
