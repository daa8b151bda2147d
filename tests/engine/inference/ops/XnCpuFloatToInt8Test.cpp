/*
 * Checks the conversions between float and int8 in both directions, bit for bit, against numpy
 * references with one scale per channel. Inputs are packed before the op; outputs are either
 * unpacked for comparison or compared as packed memory, so that the padding lanes count too.
 * Missing scales must make a run fail.
 */
#include "engine/inference/ops/XnCpuFloatToInt8.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"
#include "tests/engine/inference/ops/XnSingleOpModels.h"

#include <gtest/gtest.h>

namespace {

// The reference adds 0.5 with the sign of the value, truncates, then clamps to -127 and 127. The
// addition has to stay in float32 to match bit for bit. The way back to float is one
// multiplication without a clamp, so -128 is a valid input there.
const char* kConversionModels = R"(
FLOAT_TO_INT8, INT8_TO_FLOAT = 517, 514

def lanes(scales):
    return np.asarray(scales, np.float32).reshape(1, -1, 1, 1)

def packed(expected, unpack):
    if unpack:
        return expected
    memory = reference.nc4hw4_pack(expected)
    return Expected(expected.shape, memory.view(np.uint8) if memory.dtype == np.int8 else memory)

# Half away from zero on the float32 product, as an integer reference.
def quantize(x, scales):
    value = x * lanes(scales)
    rounded = np.trunc(value + np.copysign(np.float32(0.5), value).astype(np.float32))
    return np.clip(rounded, -127, 127).astype(np.int8)

def to_int8_case(x, scales, unpack=True):
    params = Table('XnInt8QuantParams', tensor_scales=f32(*scales))
    return single_op_case(FLOAT_TO_INT8, [x], packed(quantize(x, scales), unpack), params,
                          packed=(0,), unpack=unpack)

def to_float_case(q, scales, unpack=True):
    params = Table('XnInt8QuantParams', tensor_scales=f32(*scales))
    expected = (q.astype(np.float32) * lanes(scales)).astype(np.float32)
    return single_op_case(INT8_TO_FLOAT, [q], packed(expected, unpack), params, packed=(0,),
                          unpack=unpack)

def random_scales(count, seed):
    return np.random.default_rng(seed).uniform(0.05, 40, count).astype(np.float32)
)";

std::vector<XnOpCase> ConversionCases(const std::string& script)
{
    return XnRunOpCaseScript(std::string(XnSingleOpModels()) + kConversionModels + script);
}

} // namespace

// Random odd shapes (channels 3 to 13) both ways, the rounding and clamping
// edges, the int8 extremes, and packed outputs whose padding lanes stay 0.
TEST(XnCpuFloatToInt8, BothConversionsAreBitExactAgainstAnIntegerReference)
{
    // With scale 1, 2.5 becomes 3 and -2.5 becomes -3, while -200 and 1000 clamp to -127 and 127.
    // 0.49999997 is the float just below one half: adding 0.5 rounds to 1.0 in float32, so 1 is
    // expected, where rounding the exact value would give 0. The packed outputs with 7 and 5
    // channels leave one and three padding lanes.
    const std::vector<XnOpCase> cases = ConversionCases(R"(
edges = f32(2.5, -2.5, -200, 0.49999997, 1000, -0.5).reshape(1, 6, 1, 1)
assert (quantize(edges, [1] * 6).ravel()[:3] == [3, -3, -127]).all()
extremes = np.array([127, -128, -127, 0, 1, -1], np.int8).reshape(1, 6, 1, 1)
shapes = ((2, 3, 5, 7), (1, 5, 9, 1), (3, 13, 3, 5), (1, 8, 17, 19))
emit_cases([to_int8_case(edges, [1] * 6), to_float_case(extremes, random_scales(6, 1))] +
           [to_int8_case(rand(*shape), random_scales(shape[1], k)) for k, shape in enumerate(shapes)] +
           [to_float_case(rand_int8(*shape), random_scales(shape[1], k)) for k, shape in enumerate(shapes)] + [
    to_int8_case(rand(1, 7, 3, 3), random_scales(7, 1), unpack=False),
    to_float_case(rand_int8(2, 5, 3, 3), random_scales(5, 2), unpack=False),
])
)");
    XnExpectCasesPass(cases);
}

TEST(XnCpuFloatToInt8, BothConversionsRefuseChannelsWithoutScales)
{
    // Six channels meet a list of three scales and then no list, for each direction, which makes
    // four cases. The input doubles as the expected output, since no run should get far enough to
    // compare it.
    const std::vector<XnOpCase> cases = ConversionCases(R"(
short = Table('XnInt8QuantParams', tensor_scales=f32(1, 2, 3))
emit_cases([single_op_case(op_type, [x], x, params, packed=(0,), unpack=True)
            for op_type, x in ((FLOAT_TO_INT8, rand(1, 6, 2, 2)), (INT8_TO_FLOAT, rand_int8(1, 6, 2, 2)))
            for params in (short, Table('XnInt8QuantParams'))])
)");
    ASSERT_EQ(cases.size(), 4u);
    for (const XnOpCase& c : cases)
        EXPECT_NE(XnRunOpCase(c, 1).code, CXnErrorCode::NoError) << c.label;
}
