/*
 * Checks the elementwise ops on float tensors and on quantised int8 tensors against references
 * computed in numpy. The float cases fold the inputs from left to right with one operation; the
 * int8 cases scale both inputs per channel, add them and scale the sum again. Both kinds go
 * through the same case builder and runner, with int8 inputs packed first. Refusals are checked by
 * error code, once with the log text as well.
 */
#include "engine/inference/ops/XnCpuEltwise.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/engine/inference/ops/XnSingleOpModels.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Folding from the left matters for SUBTRACT, where three inputs mean (a - b) - c. Coefficients
// that begin with 1, 0 replace the operation by a copy of the first input. In the int8 reference
// the clamp comes before the truncation and its lower end is -127, so -128 can be an input but not
// a result.
const char* kEltwiseModels = R"(
PRODUCT, SUM, MAXIMUM, SUBTRACT = 0, 1, 2, 3
KERNELS = {PRODUCT: np.multiply, SUM: np.add, MAXIMUM: lambda a, b: np.where(a > b, a, b),
           SUBTRACT: np.subtract}

def eltwise_case(operation, arrays, coefficients=None):
    expected = KERNELS[operation](arrays[0], arrays[1])
    for a in arrays[2:]:
        expected = KERNELS[operation](expected, a)
    if coefficients is not None and tuple(coefficients[:2]) == (1, 0):
        expected = arrays[0]
    fields = dict(operation=operation)
    if coefficients is not None:
        fields['coefficients'] = f32(*coefficients)
    return single_op_case(22, arrays, expected.astype(np.float32),
                          Table('XnEltwiseParams', **fields),
                          label=f'operation {operation} {arrays[0].shape} x{len(arrays)}')

def scales(values):
    return Table('XnInt8QuantParams', tensor_scales=f32(*values))

# (a * sa + b * sb) * so per channel in float32, clamped, truncated toward zero.
def eltwise_int8_case(a, b, sa, sb, so, unpack=True):
    lane = lambda s: np.asarray(s, np.float32).reshape(1, -1, 1, 1)
    value = (a.astype(np.float32) * lane(sa) + b.astype(np.float32) * lane(sb)) * lane(so)
    expected = np.trunc(np.clip(value, -127, 127)).astype(np.int8)
    if not unpack:
        expected = Expected(a.shape, reference.nc4hw4_pack(expected).view(np.uint8))
    params = Table('XnEltwiseInt8Params', input_a=scales(sa), input_b=scales(sb),
                   output=scales(so))
    return single_op_case(518, [a, b], expected, params, packed=(0, 1), unpack=unpack)

def random_scales(count, seed):
    return np.random.default_rng(seed).uniform(0.01, 1.5, count).astype(np.float32)
)";

// Joins the shared case builders, the eltwise references and the test's script; each part uses
// names from those before it.
std::vector<XnOpCase> EltwiseCases(const std::string& script)
{
    return XnRunOpCaseScript(std::string(XnSingleOpModels()) + kEltwiseModels + script);
}

} // namespace

TEST(XnCpuEltwise, CombinesTwoOrMoreInputsElementByElement)
{
    // PRODUCT with coefficients (1, 0) has to return the first input unmultiplied, and (1, 0, 5)
    // shows that a third coefficient does not change this.
    const std::vector<XnOpCase> cases = EltwiseCases(R"(
ties = [f32(1, -2, 3, 4, 5), f32(1, 2, 3, -4, 5)]
emit_cases([eltwise_case(operation, [rand(2, 3, 5, 7, seed=k) for k in range(count)])
            for operation in KERNELS for count in (2, 3)] + [
    eltwise_case(MAXIMUM, ties),
    eltwise_case(SUM, [rand(3), rand(3, seed=1)]),            # fewer elements than threads
    eltwise_case(SUBTRACT, [rand(1, 5, 33, 31, seed=k) for k in range(3)]),
    eltwise_case(PRODUCT, [rand(2, 3), rand(2, 3, seed=1)], coefficients=(1, 0)),
    eltwise_case(SUM, [rand(7, 9), rand(7, 9, seed=1)], coefficients=(1, 0, 5)),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuEltwise, RefusesOtherCoefficientsAndUnknownOperations)
{
    // Coefficients (1, 1) would describe a plain sum, yet they are refused: a given list has to
    // begin with 1, 0.
    const std::vector<XnOpCase> cases = EltwiseCases(R"(
unknown = single_op_case(22, [rand(2, 3), rand(2, 3, seed=1)], rand(2, 3),
                         Table('XnEltwiseParams', operation=7))
emit_cases([eltwise_case(SUM, [rand(2, 3), rand(2, 3, seed=1)], coefficients=(1, 1)), unknown])
)");
    ASSERT_EQ(cases.size(), 2u);
    // One capture spans both runs, but the message looked for names operation 7, which is the
    // second case.
    EkLogCapture log;
    EXPECT_EQ(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NotSupported);
    EXPECT_EQ(XnRunOpCase(cases[1], 4).code, CXnErrorCode::InvalidInput);
    EXPECT_TRUE(log.contains("Don't support 7 type for eltwise!"));
}

TEST(XnCpuEltwiseInt8, RequantisesTheScaledSumBitExactly)
{
    // In the edges case the second input is 0 and the other scales are 1, so the results come from
    // the first input alone: 1 * 126.9, 100 * 3 and -100 * 3. Multiplying the output scales by 100
    // in the extremes case drives many sums into the clamp. The packed case has 5 channels in two
    // blocks of four, which leaves three padding lanes to compare.
    const std::vector<XnOpCase> cases = EltwiseCases(R"(
# 126.9 truncates to 126; 300 and -300 clamp to 127 and -127.
edges = eltwise_int8_case(np.array([1, 100, -100], np.int8).reshape(1, 3, 1, 1),
                          np.zeros((1, 3, 1, 1), np.int8), (126.9, 3, 3), (1, 1, 1), (1, 1, 1))
extremes = np.array([127, -128, -127, 0, 127, -128], np.int8).reshape(1, 6, 1, 1)
emit_cases([edges] + [
    eltwise_int8_case(rand_int8(2, c, 5, 3), rand_int8(2, c, 5, 3, seed=1), random_scales(c, 1),
                      random_scales(c, 2), random_scales(c, 3))
    for c in (3, 7, 13)] + [
    eltwise_int8_case(extremes, extremes[:, ::-1].copy(), random_scales(6, 4),
                      random_scales(6, 5), random_scales(6, 6) * 100),
    # Packed output: the lanes past the 5 channels stay 0.
    eltwise_int8_case(rand_int8(1, 5, 3, 3), rand_int8(1, 5, 3, 3, seed=1), random_scales(5, 7),
                      random_scales(5, 8), random_scales(5, 9), unpack=False),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuEltwiseInt8, RefusesChannelsWithoutScales)
{
    // Numpy spreads a single scale over all six channels, so the reference can still be computed.
    // The op must not do the same: it has to fail when a channel has no scale of its own.
    const std::vector<XnOpCase> cases = EltwiseCases(R"(
emit_cases([eltwise_int8_case(rand_int8(1, 6, 2, 2), rand_int8(1, 6, 2, 2), (1,), (1,), (1,))])
)");
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_NE(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NoError);
}
