/*
 * Builds models whose single op is a constant and checks that its stored list arrives in the
 * output with the right type and shape.
 */
#include "engine/inference/ops/XnCpuConst.h"

#include "tests/engine/inference/ops/XnOpSessionRunner.h"

#include <gtest/gtest.h>

namespace {

// The list holds the flattened values unless 'stored' replaces it, which lets a test declare a
// shape that the list does not fill.
const char* kConstModels = R"(
def const_case(data_type, field, values, shape, stored=None):
    content = Table('XnTensorContent', dims=i32(*shape), data_type=data_type,
                    **{field: stored if stored is not None else values.reshape(-1)})
    buffer = model_buffer([op(11, None, [0], name='c', params=content)], ['y'], ['y'])
    return case(buffer, [], [('y', values.reshape(shape))], label=f'{field} {shape}')
)";

} // namespace

TEST(XnCpuConst, FillsTheOutputFromFloatInt32AndUInt8Lists)
{
    // The bytes 250 to 254 would turn negative if read as signed, and the int32 values reach 13 *
    // 1000003, too large for 16 bits.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kConstModels) + R"(
emit_cases([
    const_case(1, 'float32s', np.linspace(-2.5, 3, 15, dtype=np.float32), [3, 5]),
    const_case(3, 'int32s', np.arange(-7, 14, dtype=np.int32) * 1000003, [1, 3, 7]),
    const_case(12, 'uint8s', np.arange(250, 255, dtype=np.uint8), [5]),
])
)");
    XnExpectCasesPass(cases, {1});
}

TEST(XnCpuConst, RefusesAListShorterThanItsOutput)
{
    // Three stored floats against the 2 * 3 = 6 that the shape asks for.
    const std::vector<XnOpCase> cases = XnRunOpCaseScript(std::string(kConstModels) + R"(
emit_cases([const_case(1, 'float32s', np.zeros(6, np.float32), [2, 3], stored=f32(1, 2, 3))])
)");
    ASSERT_EQ(cases.size(), 1u);
    // The resize fails with 10, so no session is made.
    EXPECT_NE(XnRunOpCase(cases[0], 1).code, CXnErrorCode::NoError);
}
