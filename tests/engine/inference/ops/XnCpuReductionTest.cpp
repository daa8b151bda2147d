/*
 * Checks the reduction operator against a Python reference that repeats its passes instead of
 * calling numpy's reductions on all axes at once. The passes matter because float rounding, int32
 * wrapping and truncated integer means depend on how the axes are grouped. Most tests send whole
 * models through XnExpectCasesPass. The last one calls the executions directly with an axis of
 * extent 0 and compares the result with the identity of each operation.
 */
#include "engine/inference/ops/XnCpuReduction.h"

#include "tests/engine/inference/ops/XnLayoutModels.h"
#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The reduction in passes as the operator makes them: the listed axes
// sorted, neighbouring axes merged into one run, each run folded in k order
// in the input's own arithmetic (float32, or int32 wrapping).
const char* kReductionModels = R"(
SUM, MEAN, MAX, MIN, PROD, ANY, ALL = 0, 3, 4, 5, 6, 7, 8

def fold(operation, block):
    # block: outside x axis x inside; returns outside x inside.
    kind = block.dtype
    axis = block.shape[1]
    if operation in (MAX, MIN):
        return (block.max if operation == MAX else block.min)(axis=1)
    if operation in (ANY, ALL):
        hit = (block > 0).any(axis=1) if operation == ANY else (block != 0).all(axis=1)
        return hit.astype(kind)
    rows = kind == np.float32 and block.shape[2] % 4 == 0
    result = np.full(block[:, 0].shape, 1 if operation == PROD else 0, kind)
    for k in range(axis):
        result = result * block[:, k] if operation == PROD else result + block[:, k]
    if operation == MEAN:
        if kind == np.int32:
            wide = result.astype(np.int64)
            result = (np.sign(wide) * (np.abs(wide) // axis)).astype(np.int32)
        elif rows:
            result = result * (np.float32(1) / np.float32(axis))
        else:
            result = result / np.float32(axis)
    return result

def reduce_reference(x, operation, axes, keep):
    axes = sorted(a % x.ndim for a in axes)
    working = list(x.shape)
    data = x
    runs, start = [], 0
    for i in range(1, len(axes) + 1):
        if i == len(axes) or axes[i] != axes[i - 1] + 1:
            runs.append((axes[start], axes[i - 1] + 1))
            start = i
    for first, end in runs:
        outside = int(np.prod(working[:first]))
        inside = int(np.prod(working[end:]))
        along = int(np.prod(working[first:end]))
        data = fold(operation, data.reshape(outside, along, inside))
        working[first:end] = [1] * (end - first)
    shape = [e for d, e in enumerate(x.shape) if d not in axes or keep]
    return data.reshape([1 if d in axes else e for d, e in enumerate(x.shape)] if keep else shape)

def reduction_case(x, operation, axes, keep=False):
    params = Table('XnReductionParams', operation=operation, axes=i32(*axes), keep_dims=keep)
    expected = np.array(reduce_reference(x, operation, axes, keep), order="C")
    return layout_case(68, x, expected, params)
)";

} // namespace

TEST(XnCpuReduction, EveryOperationOnIntegersAndFloatsOverAxisRuns)
{
    // On 3 x 5 x 7 x 9, axes [1, 2] merge into one run: outside 3, along 35, inside 9. Axes [0, 2]
    // need two passes: first along 3 with inside 315, then outside 5, along 7, inside 9. An
    // integer mean is thus truncated after the division by 3, before the sum along 7. The list
    // [-1, 0] is normalised and sorted to [0, 3], so negative and unsorted axes are covered too.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kReductionModels + R"(
rng = np.random.default_rng(3)
floats = values([3, 5, 7, 9])
# Zeros and signs enough that "any" and "all" come out both ways.
floats[0, 1] = 0
floats[1] = -np.abs(floats[1])
ints = rng.integers(-6, 7, (3, 5, 7, 9)).astype(np.int32)
ints[2, 2] = np.where(ints[2, 2] == 0, 1, ints[2, 2])
cases = []
for x in (floats, ints):
    for operation in (SUM, MEAN, MAX, MIN, PROD, ANY, ALL):
        for axes in ([1, 2], [0, 2], [3], [-1, 0], [0, 1, 2, 3]):
            cases.append(reduction_case(x, operation, axes))
    cases.append(reduction_case(x, SUM, [0, 2], keep=True))
    cases.append(reduction_case(x, MAX, [1], keep=True))
emit_cases(cases)
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuReduction, FloatSumsAndMeansOnTheRowAndTheElementPaths)
{
    // The inside extents 8 and 12 take the row rule, 1 and 5 the element rule. The two cases with
    // 1, 2, 4 show why they are kept apart: in float32, 7 / 3 and 7 * (1 / 3) differ by one unit
    // in the last place. The tiled case puts the same three values in 4 columns to reach the row
    // rule.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kReductionModels + R"(
# inside a multiple of 4: rows added and the mean times 1/axis; else
# elements added from 0 and the mean divided.
emit_cases([reduction_case(values(shape, seed) * 100, operation, [1])
            for seed, shape in enumerate(([5, 3, 8], [5, 3, 1], [7, 3, 5], [3, 11, 12]))
            for operation in (SUM, MEAN)] +
           [reduction_case(f32(1, 2, 4).reshape(1, 3, 1), MEAN, [1]),
            reduction_case(np.tile(f32(1, 2, 4), 4).reshape(1, 4, 3).transpose(0, 2, 1).copy(),
                           MEAN, [1])])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuReduction, IntegerSumsWrapAndMeansTruncateTowardZero)
{
    // Three times 2^30 + 7 is 3221225493, which wraps to -1073741803. The mean over [1, 2] divides
    // the wrapped sum of 15 elements, not the true one. The small cases fix the rounding: -3 / 2
    // gives -1, where a floor would give -2, and both -2 / 3 and 2 / 3 give 0.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kReductionModels + R"(
big = np.full((2, 3, 5), 2**30 + 7, np.int32)
big[1] *= -1
emit_cases([reduction_case(big, SUM, [1]), reduction_case(big, MEAN, [1, 2]),
            reduction_case(big, PROD, [2]),
            reduction_case(i32(1, 2).reshape(1, 2), MEAN, [1]),
            reduction_case(i32(-1, -2).reshape(1, 2), MEAN, [1]),
            reduction_case(i32(-7, 2, 3, 7, -2, -3).reshape(2, 3), MEAN, [-1])])
)");
    XnExpectCasesPass(cases);
}

// Floats count for "any" when above 0 and against "all" when equal to 0;
// the result is 1.0 or 0.0 (they wrote nothing before).
TEST(XnCpuReduction, AnyAndAllComputeOnFloats)
{
    // The row -1, 0, -0.5 has nonzero values but none above 0, so "any" gives 0, and its zero
    // makes "all" 0 as well. The row 1, -1, 1e-30 gives 1 for both: a tiny value still counts as
    // nonzero. Negating the absolute values leaves nothing above 0, and adding 5 leaves no zero.
    const std::vector<XnOpCase> cases =
        XnRunOpCaseScript(std::string(XnLayoutModels()) + kReductionModels + R"(
x = f32(-1, 0, -0.5, 0, 0, 0, 2, -3, 0.25, 1, -1, 1e-30, 0, 0, 0).reshape(5, 3)
emit_cases([reduction_case(x, ANY, [1]), reduction_case(x, ALL, [1]),
            reduction_case(x, ANY, [0, 1]), reduction_case(-np.abs(x), ANY, [0, -1]),
            reduction_case(x + 5, ALL, [0, 1])])
)");
    XnExpectCasesPass(cases);
}

// An axis of extent 0 writes the operation's identity for each result.
TEST(XnCpuReduction, AnEmptyAxisGivesTheIdentity)
{
    XnRegisterCpuOps();
    std::unique_ptr<CXnCpuBackend, XnReleased> backend(new CXnCpuBackend(1, 0, 1, 0));
    // C++ has no arrays of length 0, so one element stands in for an empty input; with an axis of
    // 0 there is nothing to read from it.
    const float fs[1] = {};
    const int32_t is[1] = {};
    const float inf = std::numeric_limits<float>::infinity();
    struct Identity {
        // A raw pointer owned by the table; the loop below releases it.
        Reduction* execution;
        float floatIdentity;
        int32_t intIdentity;
    };
    // Folding a value with its identity returns that value, hence -inf for the float maximum and
    // the lowest int32 for the integer one.
    const Identity identities[] = {
        {new SumReduce(backend.get()), 0.0f, 0},
        {new MeanReduce(backend.get()), 0.0f, 0},
        {new MaxReduce(backend.get()), -inf, std::numeric_limits<int32_t>::min()},
        {new MinReduce(backend.get()), inf, std::numeric_limits<int32_t>::max()},
        {new ProdReduce(backend.get()), 1.0f, 1},
        {new AnyReduce(backend.get()), 0.0f, 0},
        {new AllReduce(backend.get()), 1.0f, 1},
    };
    for (const Identity& identity : identities) {
        // 4 is a multiple of 4 and takes the row rule, while 1 and 3 do not, so the identity is
        // checked for both.
        for (const int32_t inside : {1, 4, 3}) {
            // Two outside rows of 'inside' results, filled with 7, which is no operation's
            // identity: an element left unwritten fails the comparison.
            std::vector<float> floats(size_t(2 * inside), 7.0f);
            std::vector<int32_t> ints(size_t(2 * inside), 7);
            identity.execution->OnReduceFloat(fs, floats.data(), inside, 2, 0);
            identity.execution->OnReduceInt(is, ints.data(), inside, 2, 0);
            for (size_t i = 0; i < floats.size(); ++i) {
                EXPECT_EQ(floats[i], identity.floatIdentity) << i;
                EXPECT_EQ(ints[i], identity.intIdentity) << i;
            }
        }
        // Released after all three extents have used it, and while the backend it was created with
        // is still alive.
        identity.execution->release();
    }
}
